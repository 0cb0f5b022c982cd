#pragma once
// The messages of one chat room's month, newest first (QVChatListCell rows): the base of the
// room's current month (with its refresh and search) and of a former month. A row's menu reads
// a cut message in full in the post viewer, copies its text (from the name up to 255 units,
// else from the post's body on the server) or deletes one's own post (by `owner`; the server
// decides, its refusal is the facade's alert and the row stays); its attachment button opens
// the attached Share Folder file or folder (ChatAttachmentOpener, which refuses other paths
// without a request). The footer leads to the room's former months.
//
//   syncTable / syncTable2 ─▶ loadChatListEntries (with / without the overlay) ─▶ rows replaced
//   delete ─▶ 1 ─▶ refreshViewAfterContentDeleteAction (a subclass's hook; the row stays here)
//
// The rows are replaced whole under their mutex (the current month's refresh changes them from
// its own thread); the table reads them through rowAt, and a row past the end draws empty.
// Buttons carry 2000 + the row. Portrait only; main thread.

#include "chat/ChatListLoaders.h"
#include "screens/QVViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pf {
class Button;
class TableView;
}  // namespace pf

namespace qv {

class CalendarLogMemoInfo;

class ChatListViewController : public QVViewController,
                               public pf::TableViewDataSource,
                               public pf::TableViewDelegate {
public:
    static constexpr int64_t kSheetTag = 100;
    static constexpr const char* kChatApiVersion = "2.1";
    static constexpr double kFooterHeight = 50;

    ChatListViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void syncTable();
    void syncTable2();
    void addTableFooter();
    virtual void getFormerChat();
    virtual void refreshViewAfterContentDeleteAction() {}

    void optionOpenMenu(const pf::Button& sender);
    void optionAttach(const pf::Button& sender);
    void doReadMoreAction();
    void doContentCopyAction();
    void doContentDeleteConfirm();
    void doContentDeleteAction();
    void actionSheetTag(int64_t tag, int64_t buttonIndex);

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- state, for the subclasses, the tests and the walk
    const std::string& homeDirPath() const { return homeDirPath_; }
    ChatListLoaders::Messages dataArray() const;
    const std::shared_ptr<pf::TableView>& chatTableView() const { return chatTableView_; }
    const std::shared_ptr<CalendarLogMemoInfo>& currentFile() const { return currentFile_; }
    // The row's time and author line: "chat_time_today" or "chat_time_past", two blanks, then
    // "chat_my_message" for one's own post (by `author`) or the author's name.
    static std::string timeAndMemberText(const CalendarLogMemoInfo& message);
    // The row's text: the message's text in its name, "" when there is none.
    static std::string textOf(const CalendarLogMemoInfo& message);

protected:
    void setHomeDirPath(std::string path) { homeDirPath_ = std::move(path); }
    std::weak_ptr<ChatListViewController> weakSelf();
    void replaceRows(ChatListLoaders::Messages rows);
    // Runs change(rows, dropped) under the rows' mutex; what it moves into `dropped` is let go
    // after unlocking. Where the refresh state's mutex is held too, it was taken first.
    template <typename Change>
    void changeRows(Change&& change) {
        ChatListLoaders::Messages dropped;  // outlives the hold
        {
            std::lock_guard hold(rowsMutex_);
            change(dataArray_, dropped);
        }
    }
    std::shared_ptr<CalendarLogMemoInfo> rowAt(int64_t row) const;
    void reloadRows();

    // Guards dataArray_ only; never held across a request or a wait.
    mutable std::mutex rowsMutex_;

private:
    void reload(bool showOverlay);
    void copyFromServer(const CalendarLogMemoInfo& message);

    bool initialized_ = false;
    std::string homeDirPath_;
    ChatListLoaders::Messages dataArray_;
    std::shared_ptr<pf::TableView> chatTableView_;
    std::shared_ptr<CalendarLogMemoInfo> currentFile_;
};

}  // namespace qv
