#pragma once
// The alerts of the storage facade's downloads, by result code, for the three kinds of
// download that show them: a file, an image, and a thumbnail fetched while the caller waits.
//
//   result   file                              image                      thumbnail
//   7        updating alert and a folder       updating alert, refresh    as the image
//            refresh (page images: nothing)
//   9        "alert" / "file_not_exist"        same                       same
//   16       message "message_device_failed"   "warning"/"get_photo_failed"  as the file
//   18       message "message_cache_file_not_exist"  same                 same
//   23, 24   the copy titles                   "get_photo_failed"         as the image
//   3, 26, 27  the shared rows; 1 and 4 silent; any other: "download_file_failed" for a
//   file, "get_photo_failed" for an image or thumbnail.
//
// "FOLDER_NEED_REFRESH" is posted with the application delegate as object, on the caller's
// thread. Main thread (alerts).

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class DownloadAlerts {
public:
    DownloadAlerts() = delete;

    static constexpr std::string_view kFolderNeedRefresh = "FOLDER_NEED_REFRESH";
    static constexpr std::string_view kUpdatingTitle = "message_file_updating_please_try_again";

    enum class Kind { file, image, thumbnail };

    // The alert for a failed download of `serverPath` (the path as asked for).
    static void show(int64_t result, Kind kind, const std::string& serverPath);
    // Posts "FOLDER_NEED_REFRESH" with the application delegate as object.
    static void postFolderNeedRefresh();
};

}  // namespace qv
