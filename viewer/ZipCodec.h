#pragma once
// Zip archives of the local file store, read and written through minizip: unpacking an
// archive into a folder, and packing a folder tree into an archive.
//
// Unpacking: entry names are read as Shift_JIS, else as UTF-8 (a name that is neither is
// skipped; a name the entry marks as UTF-8, as packing writes them, is read as UTF-8 first); a backslash is a folder separator; a name ending in "/" or "\" is a folder. Nothing
// is ever written outside the destination folder: an entry with a ".." component, a link entry
// or a name the local-path rules refuse writes nothing (a leading "/" adds nothing: "/a" lands
// in the folder). Files are replaced, copied in pieces of 4,096 bytes, and dated with the
// entry's time read in the device's time zone.
//
// Packing: every regular file below the folder, at any depth and in name order, deflated at
// the default level and dated with its modification time, named by its path below the folder
// ("/" between components, UTF-8), prefixed "<folder name>/" when asked. The archive is
// written to a temporary file beside it and renamed over it, so a pack that fails leaves the
// archive as it was.
//
// No state: both operations may run on any thread, several at once on different files.

#include <string>
#include <string_view>

namespace qv {

class ZipCodec {
public:
    ZipCodec() = delete;

    enum class UnpackResult {
        failed,    // the archive could not be opened, had no entries, or an entry could not be
                   // opened or described (a password-protected entry among them)
        partial,   // read to its end, but some entry was skipped or not written whole
        complete,  // every entry written
    };

    // decodezipFromPath:toPath:
    static UnpackResult decodezipFromPath(const std::string& archivePath, const std::string& folder);
    // The same, unpacking only entries whose first component is `firstComponent` (the others
    // are skipped and make the result partial).
    static UnpackResult decodezipFromPath(const std::string& archivePath, const std::string& folder,
                                          std::string_view firstComponent);

    // encodezipFromPath:toPath:isFolder: false when the archive could not be written whole
    // (the file at `archivePath` is then untouched). A source that is a file or missing gives
    // an archive without entries.
    [[nodiscard]] static bool encodezipFromPath(const std::string& sourceFolder, const std::string& archivePath,
                                                bool isFolder);
};

}  // namespace qv
