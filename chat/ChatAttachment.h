#pragma once
// The one attachment of a chat post being written: the server path the post names, the name
// the bar shows, what it is, and the device file uploaded for it (a photo or a movie). A plain
// value: the thread that makes one hands it over whole (a background upload task to the main
// thread), and the editor keeps it only on the main thread.

#include <optional>
#include <string>

namespace qv {

struct ChatAttachment {
    enum class Kind {
        shareFile,     // a Share Folder file, named where it is ("/SHAREFILE/…")
        shareFolder,   // a Share Folder folder, named where it is ("/SHAREFOLDER/…")
        myFolderCopy,  // a My Folder file copied into the room's attachment folder
        photo,         // a photo uploaded into the attachment folder
        movie,         // a movie uploaded into the attachment folder
    };

    std::string path;
    std::string shownName;
    Kind kind = Kind::shareFile;
    std::optional<std::string> localFile;

    bool isUploadedFromDevice() const { return kind == Kind::photo || kind == Kind::movie; }
};

}  // namespace qv
