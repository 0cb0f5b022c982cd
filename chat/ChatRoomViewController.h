#pragma once
// The chat-room list: the rooms of "/CHATROOMLIST" the user can see, without those in a trash
// ("/.Trash./" in the path), sorted by the hub's chatSortType (0 name up, 1 name down by the
// locale's collation; 7 and any other value the later update time first, by its text), listed
// again on every appearance. The search narrows the list to the names that hold the text (case
// and accents as typed); a reload during a search shows every room again. A row opens the room
// (AllChatListViewController, the room's month loaded and its footer added); its menu shows the
// room's members or copies its path ("/" + the Share Folder's name + the room's path).
//
//   appear ─▶ loadBinderListEntries (silent, behind the overlay) ─▶ sort ─▶ trash left out
//
// Portrait only; main thread.

#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class SearchBar;
class TableView;
}  // namespace pf

namespace qv {

class BinderLogDirectoryInfo;

class ChatRoomViewController : public QVViewController,
                               public pf::TableViewDataSource,
                               public pf::TableViewDelegate,
                               public pf::SearchBarDelegate {
public:
    using Rooms = std::vector<std::shared_ptr<BinderLogDirectoryInfo>>;
    static constexpr const char* kHomeDirPath = "/CHATROOMLIST";
    static constexpr double kRowHeight = 60;
    static constexpr int64_t kSortByHubSetting = 1;

    ChatRoomViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void syncTable();
    void searchChatRoom();
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;
    void showMenuChatRoom(const pf::Button& sender);
    void memberUrl(const BinderLogDirectoryInfo& room);
    void copyRoomPath(const BinderLogDirectoryInfo& room);

    // The folder a room lies in, as its row's lower line: "/a/b/room" gives "a/b".
    static std::string getShowFullPath(const std::string& path);
    // Whether `first` comes before `second`: by chatSortType with the context 1, else by the
    // update time, the later first.
    static bool compareChatRooms(const BinderLogDirectoryInfo& first, const BinderLogDirectoryInfo& second,
                                 int64_t context);

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- state, for the tests and the walk
    const Rooms& tableSource() const { return tableSource_; }
    const Rooms& fillerArray() const { return fillerArray_; }
    bool isSearching() const { return isSearching_; }
    const std::shared_ptr<pf::TableView>& myTableView() const { return myTableView_; }
    const std::shared_ptr<pf::SearchBar>& searchBar() const { return searchBar_; }

private:
    std::weak_ptr<ChatRoomViewController> weakSelf();
    const Rooms& shownRooms() const { return isSearching_ ? fillerArray_ : tableSource_; }
    std::shared_ptr<BinderLogDirectoryInfo> shownRoomAt(int64_t row) const;

    bool initialized_ = false;
    std::string homeDirPath_ = kHomeDirPath;
    Rooms tableSource_;
    Rooms fillerArray_;
    bool isSearching_ = false;
    std::shared_ptr<pf::TableView> myTableView_;
    std::shared_ptr<pf::SearchBar> searchBar_;
};

}  // namespace qv
