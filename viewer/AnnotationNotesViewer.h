#pragma once
// What the notes' save, exit and upload commands (AnnotationSaveCommands) need of the page
// viewer that hosts them: its page records, its edit mode, closing it, the document, and the
// dispatcher where their dialogs report. Main thread.

#include "viewer/annotation/PSXMLDataObject.h"

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {
class View;
}

namespace qv {

class fileInformation;

class AnnotationNotesViewer {
public:
    virtual ~AnnotationNotesViewer() = default;

    // One record per page (the frame's psXmlDataArray); their lists are the editing surfaces'.
    virtual std::vector<std::shared_ptr<PSXMLDataObject>> notesRecords() = 0;
    virtual bool isEditingNotes() = 0;
    // Enters edit mode, or leaves it (forceGoToPhotoEdit).
    virtual void switchNotesEditing() = 0;
    // forceGoBack.
    virtual void closeViewer() = 0;
    virtual bool isReadOnlyFile() const = 0;
    virtual std::shared_ptr<fileInformation> notesDocument() const = 0;
    // The view the upload's overlay covers.
    virtual std::shared_ptr<pf::View> notesOverlayParent() = 0;
    // alertViewTag:didDismissWithButtonIndex:option:, where the commands' dialogs report.
    virtual void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap& option) = 0;
};

}  // namespace qv
