#pragma once
// The notes kept on the device, the configuration entity "PDFEditorInfo": one copy for the
// whole application, an XML property list of exactly two strings, the document's key (uk) and
// its notes document. Keeping the notes of one document replaces those of any other.
//
// Written atomically: a failed write keeps the old copy. A missing or damaged copy, or one of
// another shape, reads as none. The forced logout and the sign-in of another account remove it,
// so that one user's notes never open for another.
// Main thread (the viewer's save, exit and upload commands).

#include "platform/foundation/Value.h"
#include "viewer/annotation/PSXMLDataObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class AnnotationNotesStore {
public:
    AnnotationNotesStore() = delete;

    static constexpr std::string_view kEntityName = "PDFEditorInfo";

    struct KeptNotes {
        std::string uk;
        std::string notes;
    };

    static std::string path();
    static std::optional<KeptNotes> read();
    [[nodiscard]] static bool write(const std::string& uk, const std::string& notes);
    static void remove();

    // The notes a copy's contents hold (the two strings); nothing for any other shape.
    static std::optional<KeptNotes> keptNotesOf(const pf::Value& stored);
    // A copy's contents for the notes.
    static pf::Value fileValue(const std::string& uk, const std::string& notes);

    // createUploadXmlDataArrayFromXmlFile: the page records of the notes kept for `uk`, else
    // empty ones; at least `pageCount` of them.
    static std::vector<std::shared_ptr<PSXMLDataObject>> recordsFor(const std::string& uk, int64_t pageCount);
};

}  // namespace qv
