#pragma once
// The upload of a document's notes: the server makes a new document of the chosen name in the
// source document's folder, from the source and the posted notes (the viewer stays on the
// source). A POST of the notes document as UTF-8 to
//   "/PDF" (key "/FILE/…") or "/SHAREPDF" (key "/SHAREFILE/…")
//   + the source's full path with its last name replaced by the new one
//   + "?srcid=" + the key without its "/FILE/" or "/SHAREFILE/",
// sent at once as a memory upload of type 8; "x-xqs-uptype" is 0 when it may replace a document
// of that name, else 1 (the server then refuses a taken name with 409, result 5). In the source
// id "&", "=", "+", "#", "?" and "%" are escaped, so that the query reads back the key itself.
// Main thread (the upload is synchronous; the main loop turns while it waits).

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class fileInformation;

class AnnotationUpload {
public:
    AnnotationUpload() = delete;

    static constexpr int64_t kUploadType = 8;

    // The escaped request path, or none when the key names no file of My Folder or Share Folder.
    static std::optional<std::string> requestPath(const fileInformation& source, const std::string& newName);
    // The facade's result code; a key naming no such file gives 2 and sends nothing.
    static int64_t upload(const fileInformation& source, const std::string& newName, const std::string& notes,
                          bool overwrite);
};

}  // namespace qv
