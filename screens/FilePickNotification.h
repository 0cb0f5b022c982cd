#pragma once
// What the file picker of the file browser hands the memo creator and the chat editor: one
// notification per confirmed pick, posted on the main thread with the picker as its object
// (identity only) and the pick in its user information.
//
//   "path"                  the path text of the pick (always)
//   "file"                  the picked row, archived (fileInformation::initWithCoder): chat picks
//   "PATH_SELECT_IS_FOLDER" 1 for a folder, 0 for a file: chat picks

#include <string_view>

namespace qv::FilePickNotification {

inline constexpr std::string_view kName = "insert_file_or_folder_path_notification";
inline constexpr std::string_view kPathKey = "path";
inline constexpr std::string_view kFileKey = "file";
inline constexpr std::string_view kIsFolderKey = "PATH_SELECT_IS_FOLDER";

}  // namespace qv::FilePickNotification
