// The chat-room list, a room's members and its former months against the emulator: which
// rooms are listed and in what order, the room menu of a search hit, the members an access
// list gives, and the way from the years to a former month's messages and its search.

#include "ChatScreenTest.h"

#include "chat/AllChatListViewController.h"
#include "chat/ChatRoomViewController.h"
#include "chat/FormerChatViewController.h"
#include "chat/MemberListViewController.h"
#include "chat/MonthChatListViewController.h"
#include "chat/QVChatListCell.h"
#include "chat/QVChatRoomListCell.h"
#include "chat/YearChatViewController.h"
#include "server/ChatRooms.h"
#include "storage/schedule/BinderLogDirectoryInfo.h"
#include "storage/schedule/CalendarLogMemoInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <any>

namespace qv::test {
namespace {

// The string tables of one language while it lives (the room times are texts of them).
class StringTable {
public:
    explicit StringTable(const std::string& language) {
        const auto path = pf::Bundle::main().pathForResource("strings/" + language + ".strings");
        loaded_ = path && pf::Localization::loadFile(*path);
        pf::UserDefaults::standard().setObject(pf::Value(pf::Value::Array{pf::Value(language)}), "AppleLanguages");
    }
    ~StringTable() {
        pf::Localization::clearTable();
        pf::UserDefaults::standard().removeObjectForKey("AppleLanguages");
    }
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;
    bool loaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

class ChatRoomsScreenTest : public ChatScreenTest {
protected:
    const qvserver::Company& company() const { return server->config().companies.front(); }
    // A room below Team ("" Team itself), last changed `minutesAgo` before the post base time.
    qvserver::StoredObject room(const std::string& below, int64_t minutesAgo = 0) {
        auto made = qvserver::ChatRooms::makeRoom(server->store(), company(), "/Team" + below);
        made.modifiedMs = postBaseMs - minutesAgo * 60'000;
        server->store().update(made);
        return made;
    }
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        driver.settle();
        return screen;
    }
    static std::shared_ptr<QVChatRoomListCell> cellAt(ChatRoomViewController& screen, int64_t row) {
        auto cell = std::dynamic_pointer_cast<QVChatRoomListCell>(
            screen.cellForRowAtIndexPath(*screen.myTableView(), pf::IndexPath{0, row}));
        EXPECT_TRUE(cell) << row;
        return cell ? cell : std::make_shared<QVChatRoomListCell>();
    }
    // The row's menu button tapped (none on a cell without one).
    void tapMenu(ChatRoomViewController& screen, int64_t row, std::optional<int64_t> tag = std::nullopt) {
        const auto cell = cellAt(screen, row);  // its button's action lives in it
        const auto button = cell->optionBtn();
        ASSERT_TRUE(button);
        if (tag) button->setTag(*tag);
        button->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
        driver.settle();
    }
    static std::vector<std::string> shownNames(ChatRoomViewController& screen) {
        std::vector<std::string> names;
        const int64_t rows = screen.numberOfRowsInSection(*screen.myTableView(), 0);
        for (int64_t row = 0; row < rows; ++row) {
            const auto label = cellAt(screen, row)->labUpText();
            names.push_back(label ? label->text() : "<no label>");
        }
        return names;
    }
    void search(ChatRoomViewController& screen, const std::string& text) {
        screen.searchChatRoom();
        screen.searchBar()->setText(text);
        screen.searchBarSearchButtonClicked(*screen.searchBar());
    }
    int count(const std::string& line) const {
        const auto lines = targets();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(ChatRoomsScreenTest, RoomsOutsideTheTrashListedInTheChosenOrder) {
    const StringTable english("en");
    ASSERT_TRUE(english.loaded());
    room("", 1);
    room("/c", 30);
    room("/B", 40);
    room("/a", 20);
    const auto old = room("/Old", 0);
    const auto trash = server->store().child(team.id, ".Trash.");
    ASSERT_TRUE(trash);
    server->store().move(old.id, trash->id, "Old");
    const auto screen = push(std::make_shared<ChatRoomViewController>());
    EXPECT_TRUE(requested("GET /CHATROOMLIST"));

    struct Order {
        int64_t sortType;
        std::vector<std::string> names;
    };
    // 0 and 1 by the locale's collation (not by character code: "B" between "a" and "c"); 7 and
    // any other value by the update time's text, the latest first.
    for (const Order& order : {Order{0, {"a", "B", "c", "Team"}}, Order{1, {"Team", "c", "B", "a"}},
                               Order{7, {"Team", "a", "c", "B"}}, Order{5, {"Team", "a", "c", "B"}}}) {
        hub->chatSortType = order.sortType;
        screen->syncTable();
        EXPECT_EQ(shownNames(*screen), order.names) << order.sortType;
    }

    // The search keeps the list's order and is case-sensitive; the trashed room is no hit.
    hub->chatSortType = 0;
    screen->syncTable();
    search(*screen, "a");
    EXPECT_TRUE(screen->isSearching());
    EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"a", "Team"}));
    search(*screen, "nowhere");
    EXPECT_TRUE(shownNames(*screen).empty());
    // A reload during a search shows every room until the next search.
    screen->syncTable();
    EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"a", "B", "c", "Team"}));
    search(*screen, "B");
    screen->searchBarCancelButtonClicked(*screen->searchBar());
    EXPECT_FALSE(screen->isSearching());
    EXPECT_EQ(shownNames(*screen).size(), 4U);
}

TEST_F(ChatRoomsScreenTest, MenuOfASearchHitActsOnThatRoom) {
    room("");
    room("/B");
    room("/a");
    hub->chatSortType = 0;
    const auto screen = push(std::make_shared<ChatRoomViewController>());
    search(*screen, "a");  // hits: a, Team; the full list's second row is B
    tapMenu(*screen, 1);
    const auto sheet = driver.visibleAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "Team");
    ASSERT_TRUE(driver.tapAlertAction("chat_menu_view_members"));
    driver.settle();
    const auto members = std::dynamic_pointer_cast<MemberListViewController>(navigation->topViewController());
    ASSERT_TRUE(members);
    EXPECT_EQ(hub->currentChatRoomFullPath.value_or(""), "/Team");
    EXPECT_EQ(members->homeDirPath(), "/ACL/Team");
    navigation->popViewControllerAnimated(false);
    driver.settle();

    // The copied path: a slash, the Share Folder's name and the room's path, one slash between.
    tapMenu(*screen, 0);
    ASSERT_TRUE(driver.tapAlertAction("menu_copy_path_to_clipboard"));
    driver.settle();
    EXPECT_EQ(pf::Pasteboard::general().string().value_or(""), "/folder_name_sharefolder2/Team/a");
    // A tag past the shown list does nothing.
    tapMenu(*screen, 0, 5);
    EXPECT_FALSE(driver.visibleAlert());
}

TEST_F(ChatRoomsScreenTest, FolderTextDropsTheRoomsOwnName) {
    struct Case {
        const char* path;
        const char* shown;
    };
    for (const Case& c : {Case{"", ""}, Case{"/Team", ""}, Case{"/a/b/room", "a/b"}, Case{"room", ""},
                          Case{"a/b", "a"}, Case{"/Team/.Trash./Old", "Team/.Trash."}}) {
        EXPECT_EQ(ChatRoomViewController::getShowFullPath(c.path), c.shown) << c.path;
    }
    room("");
    const auto screen = push(std::make_shared<ChatRoomViewController>());
    // Team's lower line is empty, its menu button stays; a row past the list has no button.
    const auto teamCell = cellAt(*screen, 0);
    ASSERT_TRUE(teamCell->labDownText() && teamCell->optionBtn());
    EXPECT_EQ(teamCell->labDownText()->text(), "");
    EXPECT_FALSE(teamCell->optionBtn()->isHidden());
    const auto pastCell = cellAt(*screen, 1);
    ASSERT_TRUE(pastCell->optionBtn());
    EXPECT_TRUE(pastCell->optionBtn()->isHidden());
}

TEST_F(ChatRoomsScreenTest, OpeningARoomShowsItsMonthWithTheFormerMonthsFooter) {
    room("/R");
    hub->chatSortType = 0;
    const auto screen = push(std::make_shared<ChatRoomViewController>());
    screen->didSelectRowAtIndexPath(*screen->myTableView(), pf::IndexPath{0, 0});
    driver.settle();
    const auto chat = std::dynamic_pointer_cast<AllChatListViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(hub->currentChatRoomFullPath.value_or(""), "/Team/R");
    EXPECT_TRUE(chat->homeDirPath().starts_with("/CHATROOM/Team/R/.CHAT./")) << chat->homeDirPath();
    EXPECT_TRUE(chat->chatTableView()->tableFooterView());
    navigation->popViewControllerAnimated(false);
    driver.settle();
}

TEST_F(ChatRoomsScreenTest, MembersAreTheAccessListLessFlagZeroLoadedAtEachAppearance) {
    struct Case {
        std::optional<std::string> flag;
        bool listed;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{"1", true}, Case{"0", false}, Case{"2", true}, Case{"00", true}}) {
        fileInformation entry;
        if (c.flag) entry.option = std::make_shared<fileInformation::RowOptions>(
                        fileInformation::RowOptions{{"flg", std::any(*c.flag)}});
        EXPECT_EQ(MemberListViewController::isListedMember(entry), c.listed) << c.flag.value_or("none");
    }
    room("");
    const auto members = push(std::make_shared<MemberListViewController>());
    EXPECT_EQ(count("GET /ACL/Team"), 1);
    // ben owns Team (flg 1); ann is a member who may not write (flg 0).
    ASSERT_EQ(members->tableSource().size(), 1U);
    EXPECT_EQ(fileInformation::textOf(members->tableSource().front()->ownername), "Ben");
    push(std::make_shared<pf::ViewController>());
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(count("GET /ACL/Team"), 2);
    // A failed listing lists nobody and says nothing.
    answerWith("GET", "/ACL/Team", 500, "", 1);
    members->syncTable();
    EXPECT_TRUE(members->tableSource().empty());
    EXPECT_EQ(visibleAlertTitle(), "(none)");
}

TEST_F(ChatRoomsScreenTest, FormerYearsMonthsAndAMonthsMessages) {
    room("");
    const auto chat = folder(team.id, ".CHAT.");
    for (const char* year : {"2024", "2025"}) {
        const auto yearFolder = folder(chat.id, year);
        for (const char* month : {"03", "11"}) folder(yearFolder.id, month);
    }
    const auto november = server->store().child(server->store().child(chat.id, "2025")->id, "11")->id;
    post(november, "ann", "Plan for the autumn");
    post(november, "bob", "Budget draft", "", 60);
    post(november, "ann", "Lunch?", "", 120);

    const auto years = push(std::make_shared<FormerChatViewController>());
    EXPECT_TRUE(requested("GET /CHATROOM/Team/.CHAT."));
    ASSERT_EQ(years->tableSource().size(), 2U);
    EXPECT_EQ(fileInformation::textOf(years->tableSource().front()->displayName), "2025");
    years->didSelectRowAtIndexPath(*years->myTableView(), pf::IndexPath{0, 0});
    driver.settle();
    EXPECT_EQ(FormerChatViewController::storedKey("select_year"), "/SHAREFOLDER/Team/.CHAT./2025");
    const auto months = std::dynamic_pointer_cast<YearChatViewController>(navigation->topViewController());
    ASSERT_TRUE(months);
    EXPECT_TRUE(requested("GET /CHATROOM/Team/.CHAT./2025"));
    ASSERT_EQ(months->tableSource().size(), 2U);
    EXPECT_EQ(fileInformation::textOf(months->tableSource().front()->displayName), "11");
    months->didSelectRowAtIndexPath(*months->myTableView(), pf::IndexPath{0, 0});
    driver.settle();
    const auto month = std::dynamic_pointer_cast<MonthChatListViewController>(navigation->topViewController());
    ASSERT_TRUE(month);
    EXPECT_EQ(month->homeDirPath(), "/CHATROOM/Team/.CHAT./2025/11");
    ASSERT_EQ(month->dataArray().size(), 3U);
    EXPECT_EQ(month->dataArray().front()->fileName.value_or(""), "Lunch?");

    // A search over the month: hits holding the text, letter case aside; deleting one's own
    // post while hits are shown runs the search again; cancel reloads the month.
    month->searchChatContent();
    month->searchListBar()->setText("PLAN");
    month->searchBarSearchButtonClicked(*month->searchListBar());
    driver.settle();
    EXPECT_TRUE(requested("GET /CHATSEARCH/Team/.CHAT./2025/11?filename=PLAN"));
    ASSERT_TRUE(month->isSearchResultStatus());
    ASSERT_EQ(month->dataArray().size(), 1U);
    // ann's hit deleted from its menu: the search runs again and no longer finds it.
    pf::Button menu;
    menu.setTag(QVChatListCell::kButtonTagBase);
    month->optionOpenMenu(menu);
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    driver.settle();
    server->recorder().clear();
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    const auto afterDelete = targets();
    ASSERT_EQ(afterDelete.size(), 2U);
    EXPECT_TRUE(afterDelete[0].starts_with("DELETE /CHATPLAIN/Team/.CHAT./2025/11/")) << afterDelete[0];
    EXPECT_EQ(afterDelete[1], "GET /CHATSEARCH/Team/.CHAT./2025/11?filename=PLAN");
    EXPECT_TRUE(month->dataArray().empty());
    month->searchBarCancelButtonClicked(*month->searchListBar());
    driver.settle();
    EXPECT_FALSE(month->isSearchResultStatus());
    EXPECT_EQ(month->dataArray().size(), 2U);
    server->recorder().clear();
    month->refreshViewAfterContentDeleteAction();
    EXPECT_TRUE(targets().empty()) << "outside a search a delete keeps the list";

    // Back from the post viewer's back button ("NEED_REFRESH"): exactly one reload skipped.
    pf::NotificationCenter::defaultCenter().post(std::string(ChatEditViewController::kNeedRefreshNotification));
    push(std::make_shared<pf::ViewController>());
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(count("GET /CHATROOM/Team/.CHAT./2025/11"), 0);
    push(std::make_shared<pf::ViewController>());
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(count("GET /CHATROOM/Team/.CHAT./2025/11"), 1);
}

TEST_F(ChatRoomsScreenTest, StoredKeysListedUnderTheChatRoot) {
    struct Case {
        const char* key;
        const char* listed;
    };
    for (const Case& c : {Case{"/SHAREFOLDER/Team/.CHAT./2025", "/CHATROOM/Team/.CHAT./2025"},
                          Case{"/SHAREFOLDER/SHAREFOLDER/.CHAT./2025", "/CHATROOM/SHAREFOLDER/.CHAT./2025"},
                          Case{"/CHATROOM/Team/.CHAT./2025", "/CHATROOM/Team/.CHAT./2025"}, Case{"", ""}}) {
        EXPECT_EQ(FormerChatViewController::listingPathOfKey(c.key), c.listed) << c.key;
    }
}

TEST(MonthChatTitle, YearFirstOnlyInJapanese) {
    struct Case {
        const char* language;
        const char* title;
    };
    for (const Case& c : {Case{"ja", "2025年11月"}, Case{"en", "Nov 2025"}}) {
        const StringTable strings(c.language);
        ASSERT_TRUE(strings.loaded());
        EXPECT_EQ(MonthChatListViewController::monthTitle("/SHAREFOLDER/Team/.CHAT./2025", "/SHAREFOLDER/Team/.CHAT./2025/11"),
                  c.title)
            << c.language;
    }
}

}  // namespace
}  // namespace qv::test
