#pragma once
// The rows a folder screen builds itself: folder records (kind 1, type code 15) under a
// reserved key that stands for the parent folder, the screen's today and home folders, the
// upload queue and the file areas of the root list. Which today and home rows a screen has
// follows its kind number (todoType: 1 album, 2 memo, 3 recorder, 6 file areas). No state.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class fileInformation;

class ReservedFolderRows {
public:
    ReservedFolderRows() = delete;

    static constexpr std::string_view kFrontFolder = "UK_FRONTFOLDER";
    static constexpr std::string_view kTopFolder = "UK_TOPFOLDER";
    static constexpr std::string_view kUploadFolder = "UK_UPLOADFOLDER";
    static constexpr std::string_view kMyFolder = "UK_MYFOLDER";
    static constexpr std::string_view kShareFolder = "UK_SHAREFOLDER";
    static constexpr std::string_view kFvrtFolder = "UK_FVRTFOLDER";
    static constexpr std::string_view kSlideFolder = "UK_SLIDEFOLDER";
    static constexpr std::string_view kOfflineFolder = "UK_OFFLINEFOLDER";

    static constexpr int64_t kAlbumScreen = 1;
    static constexpr int64_t kMemoScreen = 2;
    static constexpr int64_t kRecorderScreen = 3;
    static constexpr int64_t kFileAreaScreen = 6;

    // A folder row with a reserved key and the localised name of nameKey.
    static std::shared_ptr<fileInformation> folderRow(std::string_view uk, const std::string& nameKey);
    // "UK_TOPFOLDER" / "folder_name_topfolder" when the screen was opened at a date (jumpPath
    // not empty), else "UK_FRONTFOLDER" / "folder_name_frontfolder".
    static std::shared_ptr<fileInformation> parentRow(bool openedAtDate);
    static bool isParentRow(const fileInformation& row);

    // The keys and name key of a screen kind's own rows; nothing for other kinds.
    static std::optional<std::string> ukHomeOfViewController(int64_t todoType);
    static std::optional<std::string> defaultFolderNameOfViewController(int64_t todoType);
    static std::optional<std::string> ukTodayOfViewController(int64_t todoType);
};

}  // namespace qv
