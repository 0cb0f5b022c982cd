#pragma once
// The folders the offline engine keeps on the device, listed without any request: the
// offline root with its four rows, the roots of My Folder and Share Folder as kept, every
// folder below a kept top-level folder, the favourites kept and the briefcase. Rows come
// from the listing commands the engine stored, compared with the copies on the device; they
// are appended to the caller's list (folders first, then A to Z, within the rows added).
//
//   listing          path form ("/OFFLINEFOLDER…", escaped)            record key
//   offline root     "/OFFLINEFOLDER"                                  "UK_OFFLINEFOLDER"
//   My Folder root   ".../FOLDER" or ".../マイフォルダ" escaped          "UK_OFFLINE_MYFOLDER"
//   Share root       ".../SHAREFOLDER" or ".../共有フォルダ" escaped      "UK_OFFLINE_SHAREFOLDER"
//   below them       the root path, "/", the rest                      "/FOLDER/…", "/SHAREFOLDER/…"
//   favourites       "/OFFLINEFOLDER/.Favorite.…"                      "UK_OFFLINE_FVRTFOLDER"
//   briefcase        -                                                 "UK_OFFLINE_BRIEFCASEFOLDER"
//
// Results: 1 listed; a folder not kept offline gives 0 (path form) or 2 (record form, also
// for no record, a record not marked offline, a file, or the offline function off).
// Offline use of My Folder and Share Folder is allowed while the storage configuration's
// disableOfflineMyFolder / disableOfflineShareFolder are not 0 (the server's names, inverted).
//
// Runs on the caller's thread; reads the engine's lists under the engine's locks. The storage
// facade's listings hand "/OFFLINEFOLDER" paths and offline records here.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class fileInformation;

class OfflineFolderListing {
public:
    OfflineFolderListing() = delete;

    static constexpr std::string_view kRootKey = "UK_OFFLINEFOLDER";

    [[nodiscard]] static int64_t listPath(const std::string& path, FileInfoList& fileInfo);
    [[nodiscard]] static int64_t getFolderInfoWhenOffLine(const fileInformation* folder, FileInfoList& fileInfos);
};

}  // namespace qv
