#pragma once
// Why an offline download stopped, and the one alert that tells the person: the reasons of
// a failing listing or file, and the alert text of each reason (none for a suspended account
// or a refused device, which end in the forced logout). One alert at a time: a failure while
// one is open shows nothing.
//
// Threads: the reasons are pure; show() runs on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class OffLineBatchThread;

class OfflineDownloadFailure {
public:
    static constexpr std::string_view kNetworkDown = "CurrentNetworkStatus.reachable == NO";
    static constexpr std::string_view kSpaceNotEnough = "SPACE_NOT_ENOUGH";
    static constexpr std::string_view kFolderNotExist = "CSCRTNotExist_Folder";
    static constexpr std::string_view kFileNotExist = "CSCRTNotExist_File";
    static constexpr std::string_view kFileCopyDest = "CSCRTFileCopyDest_File";
    static constexpr std::string_view kFileCopySource = "CSCRTFileCopySource_File";
    static constexpr std::string_view kOldFile = "CSCRTOld_File";

    OfflineDownloadFailure() = delete;

    // The reason of a failing folder listing, or of a failing file download.
    static std::string folderReason(int64_t result);
    static std::string fileReason(int64_t result);
    // The text key of the alert, nothing for none.
    static std::optional<std::string> alertKeyOf(std::string_view reason);
    // The alert of the reason, unless one is open (isShowDownloadFailedDialog); its button
    // lets the next one show.
    static void show(OffLineBatchThread& engine, const std::string& reason);
};

}  // namespace qv
