#pragma once
// The file picker: the file areas as the memo creator and the chat editor use them to pick a
// file or folder on the server. A long press on a row offers its path text (the path bar, "/",
// the row's shown name, without "//"); confirmed, the pick goes out as one
// "insert_file_or_folder_path_notification" (FilePickNotification), and the picker pops.
//
//   memo pick (0): root rows My Folder and Share Folder; any row but a parent row; tag 2400
//                  ─▶ {"path"}
//   chat pick (1): root rows Share Folder, after My Folder when chat posts carry folders; a
//                  file, or a Share Folder folder when they do; tag 2401 ─▶ {"file", "path",
//                  "PATH_SELECT_IS_FOLDER"}
//
// The left button ("button_cancel_japanese") pops it; the observers go whenever it disappears.
// Main thread only.

#include "browser/ShareViewController.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class FileSelectViewController : public ShareViewController {
public:
    static constexpr int32_t kInsertIntoMemo = 0;
    static constexpr int32_t kAttachToChat = 1;
    static constexpr int64_t kPickerScreen = 11;
    static constexpr int64_t kMemoPathTag = 2400;
    static constexpr int64_t kChatAttachmentTag = 2401;
    static constexpr std::string_view kPathSelectFile = "PATH_SELECT_FILE";
    static constexpr std::string_view kPathSelectIsFolder = "PATH_SELECT_IS_FOLDER";

    FileSelectViewController();
    ~FileSelectViewController() override;

    bool isFirstCreated = false;
    int32_t fileInsertType = kInsertIntoMemo;

    Rows defaultDataArray() override;
    // The root list again, after fileInsertType was set.
    void refreshDefaultDataArray();
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool setsLeftButtonTitle() const override { return false; }
    // The left button: cancel.
    void goBack() override { cancel(); }
    void cancel();
    void handleLongPress(pf::Point pointInTable) override;
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) override;

    // The path text of a row: the path bar, "/", the shown name; "//" made "/".
    std::string pathTextOf(const fileInformation& row) const;
};

}  // namespace qv
