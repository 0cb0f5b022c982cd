#pragma once
// The device's folder of offline shortcuts, "Documents/OffLineData/.Favorite./": shortcut
// files to offline copies are written, found and deleted here, never anywhere else. A name
// made from a display name has "/" and NUL replaced by "_" and is never "." or ".."; every
// path is canonicalised and must lie inside the folder.
//
//   write: no name or no data ─▶ failed; folder not made ─▶ failed; a file of that name and
//          not forced ─▶ exists; else written atomically ─▶ written (or failed)
//
// Main thread (the folder screens and the file menu).

#include "platform/foundation/Types.h"

#include <optional>
#include <string>

namespace qv {

class OfflineShortcutStore {
public:
    OfflineShortcutStore() = delete;

    enum class Write { written, exists, failed };

    // The folder's path below the sandbox's documents.
    static std::string folder();
    // The file of that name in the folder; nothing when the name cannot be made safe.
    static std::optional<std::string> pathOf(const std::string& name);
    // createOfflineFvrtFile:filedata:isForceWrite: answered three ways.
    static Write write(const std::optional<std::string>& name, const std::optional<pf::Bytes>& data, bool force);
    // The local path, when it is a file inside the folder (canonical), else nothing.
    static std::optional<std::string> fileInside(const std::string& localPath);
    // Deletes a shortcut file of the folder; false for any path outside it or a failed removal.
    static bool remove(const std::string& localPath);
};

}  // namespace qv
