#pragma once
// The storage facade's changes to the server's folder tree that need no question: delete,
// change of edit permission, new folder, the path correction moves use, and the binder
// folder removal that sends nothing. Each runs one command now and shows the alert of its
// result (FileOperationAlerts); the result code is returned unchanged. Copy and move, which
// may ask before they overwrite, are CopyAndMove. Main thread.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <string>

namespace qv {

class FileOperations {
public:
    FileOperations() = delete;

    static int64_t deleteFile(const std::string& path);
    // `option` is copied into the request (e.g. the API version of a chat file).
    static int64_t deleteFile(const std::string& path, const pf::StringMap& option);
    // The object's edit permission: 0 the owner alone, 1 others too.
    static int64_t chmodFile(const std::string& path, int64_t accessFlag);
    static int64_t makeFolder(const std::string& path);
    // Every run of "/" after the first character reduced to one; a doubled slash at the very
    // beginning stays.
    static std::string correctPath(const std::string& path);
    // Binder folders go with their content on the server's side: nothing is sent. Always 1.
    static int64_t deleteBinderFolder(const std::string& path);
};

}  // namespace qv
