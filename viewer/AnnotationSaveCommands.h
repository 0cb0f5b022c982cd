#pragma once
// The page viewer's commands around its notes: the local copy (AnnotationNotesStore) and the
// upload as a new document (AnnotationUpload), with their dialogs. Every dialog reports to the
// viewer's dispatcher, which hands tags 9892 to 9899 back here:
//
//   save button ─▶ sheet 9897 ─┬─ 0 save on the device ─▶ "saved" alert, stay
//                              └─ 1 (not read-only) save-as dialog 9898 (field 9893)
//   save-as OK ─▶ the viewer's own name? ─┬─ read-only access: refusal 9894 ─▶ dialog again
//                                         └─ else overwrite question 9899 ─▶ upload replacing
//               else (a valid name) ─▶ upload ─▶ 1 saved as a document; 5 question 9899;
//                                                11 the upload layer's size alert alone;
//                                                10 size alert; other failures one alert
//   Back in edit mode with notes unsaved ─▶ question 9896 ─┬─ 0 save on the device ─▶ 9892 close
//                                                          └─ 1 close
//   annotation button with another document's notes kept ─▶ question 9895 ─▶ 0 edit mode
//
// The notes are unsaved unless they equal the kept copy of this document or the document
// last uploaded. Main thread; the upload is synchronous under the viewer's overlay.

#include "viewer/annotation/PSXMLDataObject.h"

#include "platform/foundation/Types.h"
#include "platform/ui/TextFieldDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class AlertController;
}

namespace qv {

class AnnotationNotesViewer;
class fileInformation;

class AnnotationSaveCommands : public pf::TextFieldDelegate, public std::enable_shared_from_this<AnnotationSaveCommands> {
public:
    static constexpr int64_t kSavedAlertTag = 9892;
    static constexpr int64_t kNameFieldTag = 9893;
    static constexpr int64_t kReopenNameDialogTag = 9894;
    static constexpr int64_t kReplaceOtherNotesTag = 9895;
    static constexpr int64_t kExitQuestionTag = 9896;
    static constexpr int64_t kSaveSheetTag = 9897;
    static constexpr int64_t kSaveAsTag = 9898;
    static constexpr int64_t kOverwriteTag = 9899;
    // The option key that carries the save-as field's text to the dispatcher.
    static constexpr std::string_view kNameFieldKey = "TEXTFIELD_SAVE_NAME";
    static constexpr std::string_view kNewDocumentExtension = "pdf";

    // The viewer owns the commands.
    explicit AnnotationSaveCommands(std::weak_ptr<AnnotationNotesViewer> viewer);

    // createUploadXmlDataArrayFromXmlFile: the page records of the notes kept for the viewer's
    // document, else empty ones; at least `pageCount`. Marks the notes as loaded from the copy
    // when they hold a shape.
    std::vector<std::shared_ptr<PSXMLDataObject>> loadKeptNotes(int64_t pageCount);

    // The notes document of the viewer's records.
    std::string notesDocument() const;
    bool canSavePSInfo() const;
    bool canShowPSExitDialog() const;
    bool canPressPSEdit() const;

    void savePSInfo();
    // Back outside the slide modes: closes, or asks about unsaved notes.
    void goBack();
    void showDialogSaved();
    void showDialogDeleteXmlFile();
    std::shared_ptr<pf::AlertController> showSaveNameDialog();
    void uploadPDFInfo(bool overwrite);
    // Tags 9892 to 9899; false for any other.
    bool alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap& option);
    // What the viewer's closing owes the folder lists: a refresh after a new document was made.
    void viewerClosed();

    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

    bool isLoadFromLocalFile() const { return isLoadFromLocalFile_; }
    bool isFolderNeedRefresh() const { return isFolderNeedRefresh_; }
    bool isFirstShowDialogDeleteXmlFile() const { return isFirstShowDialogDeleteXmlFile_; }
    const std::string& savedPDFFileName() const { return savedPDFFileName_; }
    const std::string& uploadSucessString() const { return uploadSucessString_; }

private:
    enum class SaveFrom { sheet, exitQuestion };

    void saveLocally(SaveFrom from);
    void checkName(const pf::StringMap& option);
    void askToOverwrite();
    void showUploadResult(int64_t result, const std::string& notes);
    // Reports a button of a dialog to the viewer's dispatcher.
    std::function<void()> reporting(int64_t tag, int64_t buttonIndex) const;
    std::shared_ptr<fileInformation> document() const;
    std::string documentKey() const;
    std::string documentName() const;

    std::weak_ptr<AnnotationNotesViewer> viewer_;
    bool isLoadFromLocalFile_ = false;
    bool isFolderNeedRefresh_ = false;
    bool isFirstShowDialogDeleteXmlFile_ = false;
    std::string savedPDFFileName_;
    std::string uploadSucessString_;
};

}  // namespace qv
