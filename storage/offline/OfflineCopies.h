#pragma once
// The offline copies the storage facade serves to the offline engine and the screens: how
// long the offline data stays valid (a test and a text for the offline settings screen), the
// download of one file into the offline store, whether a server path is kept offline, and the
// upload of one entry of the offline read log (the viewers' read-only test is ViewerOpeners').
//
// Validity: the storage configuration's disableUsecacheExpire (H hours; 0: never expires)
// and disapperTimeMyFolder (the moment it expires, moved forward by every success; none
// recorded: 0). An hours argument K measures from the same last success: K − H hours more.
//
// Runs on the caller's thread (the download on the engine's thread, the log upload on the
// log loop's); no alert. The facade offers these as its own.

#include "storage/files/ObjectLookup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pf {
class WriteBatch;
}

namespace qv {

class OffLineData;
class fileInformation;

class OfflineCopies {
public:
    OfflineCopies() = delete;

    static bool isTurnOffLineData();
    static bool isTurnOffLineData(int64_t hours);
    static std::string TimeOfOffLineDisapper();
    static std::string TimeOfOffLineDisapper(int64_t hours);
    // The time-left text of t seconds.
    static std::string timeLeftText(int64_t seconds);

    // The file at the server path (unescaped) into the offline copy at localPath (with the
    // 100-byte head; crash-safe: renamed into place whole); on 1 its command is kept in the
    // job's file map under the path, under the engine's job lock, and archived beside the copy
    // as ".cmd", the record that the copy is complete. With a batch the copy and its record go
    // to the batch, whose commit writes the record once the copy is on disk; without one the
    // copy is synced and the record written durably before the call returns.
    [[nodiscard]] static int64_t downloadFileToFileUseForOffLine(const std::string& localPath, const std::string& filePath,
                                                                 int64_t targetFileSize,
                                                                 const std::optional<std::string>& timestamp,
                                                                 OffLineData& data, pf::WriteBatch* batch = nullptr);
    // The path (as the map's keys: folders escaped) is in the map, and so is every folder on
    // its way, each listed in its parent's stored listing.
    static bool isHaveOfflineFile(const std::string& path, const ObjectLookup::FileMap& fileMapData);
    // POSTs the entry's UTF-8 text to "/OFFLINE_LOG"; 0 without a request for an empty text.
    [[nodiscard]] static int64_t uploadOffLineLog(const std::optional<std::string>& text);
};

}  // namespace qv
