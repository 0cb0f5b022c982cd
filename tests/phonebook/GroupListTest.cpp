// The group list: its sections, search, choosing, the sheet, deleting and the reloads.
#include "GroupScreensTest.h"

#include "phonebook/PhoneGroupSections.h"
#include "phonebook/SectionHeaderView.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "support/HeldAnswers.h"

#include "platform/ui/Button.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"


namespace qv {
namespace {

// Runs the group list against the in-process server and checks what it shows, what it asks the
// server and what it leaves in the caches. The first test files plain items into sections without
// a screen; the others open the list over the phone book and drive it by taps and direct calls.
// They share the fixture's list, the hub's caches and current group index, and the server's
// recorder, which is cleared before the steps whose requests are compared. Deletes and reloads end
// on later turns of the main loop, so their results are read after a wait for the reload and the
// activity overlay to finish.
TEST(PhoneGroupSectionsTest, GroupsGoUnderTheirTrimmedDepartmentAndTheirRange) {
    auto department = [](const std::string& name) {
        auto folder = std::make_shared<CalendarLogDirectoryInfo>();
        folder->dirName = name;
        return folder;
    };
    // The keys run own, Team, Board, all, and rows() answers one list per key in that order. Range
    // 0 goes to the first, range 2 to the last, and range 1 to the department whose name equals
    // the group's trimmed detail.
    const auto keys = PhoneGroupSections::sectionKeys("own", {department("Team"), department("Board")}, "all");
    auto make = [](const std::string& name, int64_t range, const std::string& detail) {
        auto made = std::make_shared<PhoneGroupItem>();
        made->groupName = name;
        made->shareRange = range;
        made->sharerangedetail = detail;
        return made;
    };
    // G2 reaches Team once the blanks, the tab and the ideographic spaces (bytes E3 80 80) are cut
    // off both ends. G3 names no department and G6 has its blank inside, where trimming leaves it,
    // so neither appears in a section.
    const PhoneGroupSections::Groups groups{make("G1 own", 0, ""),
                                            make("G2 padded", 1, " \t\xE3\x80\x80Team\xE3\x80\x80 "),
                                            make("G3 nowhere", 1, "Gone"),
                                            make("G4 company", 2, ""),
                                            make("G5 board", 1, "Board"),
                                            make("G6 inner blank", 1, "Te am")};
    // A section becomes one string with a semicolon after each name, so an empty section is an
    // empty string and still counts in the comparison.
    const auto names = [](const std::vector<PhoneGroupSections::Groups>& sections) {
        std::vector<std::string> lines;
        for (const auto& rows : sections) {
            std::string line;
            for (const auto& row : rows) line += row->groupName.value_or("") + ";";
            lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(names(PhoneGroupSections::rows(keys, groups, std::nullopt)),
              (std::vector<std::string>{"G1 own;", "G2 padded;", "G5 board;", "G4 company;"}));
    // Each name contains a capital G, yet G3 and G6 stay out: a matching search brings no unfiled
    // group back.
    EXPECT_EQ(names(PhoneGroupSections::rows(keys, groups, std::string("G"))),
              (std::vector<std::string>{"G1 own;", "G2 padded;", "G5 board;", "G4 company;"}));
    // Four empty strings, not an empty vector: a section without a match keeps its place, so
    // section numbers still fit the keys.
    EXPECT_EQ(names(PhoneGroupSections::rows(keys, groups, std::string("g"))), (std::vector<std::string>(4)))
        << "the search is case-sensitive";
    // nullopt means no search and an empty string means a search without a match; exchanging the
    // two would empty the list.
    EXPECT_EQ(names(PhoneGroupSections::rows(keys, groups, std::string())), (std::vector<std::string>(4)))
        << "an empty search keeps nothing";
    EXPECT_EQ(PhoneGroupSections::trimmed("\xE3\x80\x80 a b\t"), "a b");
    // The three bytes must be matched as a whole. Cutting single E3 or 80 bytes would damage other
    // characters, as many kana begin with E3 too.
    EXPECT_EQ(PhoneGroupSections::trimmed("\xE3\x80"), "\xE3\x80") << "half an ideographic space stays";
}

class GroupListTest : public test::GroupScreensTest {};

TEST_F(GroupListTest, OpensCollapsedOnOwnDepartmentsAndCompanyWithoutAsking) {
    openPhoneBook();
    // Opening the phone book has already loaded from the server. Without this clear those requests
    // would count against the list, which is why the steps of openGroupList() are written out
    // here.
    server->recorder().clear();
    book->openGroupList();
    driver.settle();
    list = std::dynamic_pointer_cast<PhoneGroupListView>(book->navigationController()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(groupRequests().empty()) << "the list reads the caches";
    EXPECT_EQ(list->title(), "word_group_select");
    EXPECT_EQ(list->sectionDataArray(), (std::vector<std::string>{AppConfig::shareRangePerson(), "Team", "Board",
                                                                 AppConfig::shareRangeCompany()}));
    EXPECT_EQ(list->sectionSet(), std::vector<bool>(4, false));
    for (int64_t section = 0; section < 4; ++section) {
        EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), section), 0) << section;
    }
    // filed() reads dataArray, which holds the rows of collapsed sections too, while
    // numberOfRowsInSection answers 0 for them above.
    EXPECT_EQ(filed(), (std::vector<std::string>{AppConfig::shareRangePerson() + ": Standard", "Team: Sales", "Board:",
                                                 AppConfig::shareRangeCompany() + ":"}));

    // The header's title expands its section, and again collapses it.
    const auto header = std::dynamic_pointer_cast<SectionHeaderView>(list->viewForHeaderInSection(*list->tableView(), 1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->expandButton()->titleForState(pf::ControlStateNormal), "group_name_prefix");
    // The handler gets just the button, which has to lead it back to section 1; the other three
    // flags must stay false.
    list->clickExpandButton(*header->expandButton());
    EXPECT_EQ(list->sectionSet(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 1), 1);
}

TEST_F(GroupListTest, ASearchExpandsEverySectionAndItsCancelCollapsesThem) {
    openGroupList();
    ASSERT_TRUE(driver.tap("search_image"));
    ASSERT_TRUE(driver.typeText("Sal"));
    ASSERT_TRUE(driver.pressReturn());
    EXPECT_TRUE(list->isSearchStatus());
    EXPECT_EQ(list->sectionSet(), std::vector<bool>(4, true)) << "empty sections too";
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 1), 1);
    // Section 0 is expanded as well, so its 0 rows come from the search dropping Standard, not
    // from a collapsed section.
    EXPECT_EQ(list->numberOfRowsInSection(*list->tableView(), 0), 0);
    list->searchBarCancelButtonClicked(*list->phoneGroupSearch());
    EXPECT_FALSE(list->isSearchStatus());
    EXPECT_EQ(list->sectionSet(), std::vector<bool>(4, false));
    EXPECT_TRUE(list->phoneGroupSearch()->isHidden());
    EXPECT_EQ(list->phoneGroupSearch()->text(), "");
}

TEST_F(GroupListTest, TwoGroupsOfOneNameEachChooseThemselves) {
    openGroupList();
    // The current group index counts from 1 in this array, 0 standing for all groups. By range,
    // section 0 holds the Twin with key G1 and section 3 holds Other and then the Twin with key
    // G3.
    hub->listCaches->phoneGroupAllArray.replace(
        {group("Twin", 0, "", "G1"), group("Other", 2, "", "G2"), group("Twin", 2, "", "G3")});
    list->refreshData();
    // Pairs of section and expected index: row 0 of section 0 is G1, at index 1, and row 1 of
    // section 3 is G3, at index 3. A search by name alone would answer 1 both times.
    for (const auto& [section, expected] : std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {3, 3}}) {
        list->selectPhoneBookList(list->groupAt(section, section == 0 ? 0 : 1));
        driver.settle();
        EXPECT_EQ(hub->currentGroupIndex, expected) << "section " << section;
        // Choosing has popped the list, so the next round needs a new one. Opening reads the
        // caches, so the replaced groups are still there.
        book->openGroupList();
        driver.settle();
        list = std::dynamic_pointer_cast<PhoneGroupListView>(book->navigationController()->topViewController());
        ASSERT_TRUE(list);
    }
    // A group without a key is found by its name.
    hub->listCaches->phoneGroupAllArray.replace({group("Other", 2), group("Keyless", 2)});
    list->refreshData();
    list->selectPhoneBookList(group("Keyless", 2));
    driver.settle();
    EXPECT_EQ(hub->currentGroupIndex, 2);
    EXPECT_EQ(book->navigationController()->topViewController(), book) << "choosing pops the list";
}

TEST_F(GroupListTest, TheSheetOffersDeleteOnlyForOwnGroupsThatAreNotStandard) {
    openGroupList();
    // The two uncached groups differ in the edit permission alone. With canedit 0, permission 1
    // still offers edit but no delete, and without it the sheet offers only to show the group.
    auto others = group("Others'", 2, "", "G9");
    others->canedit = 0;
    others->setEditpermission(1);
    auto readOnly = group("Read only", 2, "", "G8");
    readOnly->canedit = 0;
    struct Case {
        std::shared_ptr<PhoneGroupItem> group;
        std::vector<std::string> buttons;
    };
    const std::vector<Case> cases{
        {cachedGroup("Sales"), {"word_phone_book_list", "menu_file_edit", "menu_file_delete", "button_cancel_japanese"}},
        {cachedGroup("Standard"), {"word_phone_book_list", "menu_file_edit", "button_cancel_japanese"}},
        {others, {"word_phone_book_list", "menu_file_edit", "button_cancel_japanese"}},
        {readOnly, {"word_phone_book_list", "menu_file_show", "button_cancel_japanese"}},
    };
    for (const Case& row : cases) {
        // cachedGroup() answers null for an unknown name; stopping here keeps the lines below from
        // dereferencing it.
        ASSERT_TRUE(row.group);
        list->openActionSheet(row.group);
        driver.settle();
        EXPECT_EQ(alertButtons(), row.buttons) << row.group->groupName.value_or("");
        // Each sheet is closed before the next opens, since alertButtons() reads whichever alert
        // is visible.
        ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
    }
}

TEST_F(GroupListTest, AGroupInUseIsRefusedWithoutARequest) {
    openGroupList();
    const auto sales = cachedGroup("Sales");
    ASSERT_TRUE(sales);
    // A contact belongs to a group by the group's key, so giving the first cached contact the key
    // of Sales puts the group in use. The refusal comes after the confirmation, and the empty
    // request list shows that the cache alone decided it.
    hub->listCaches->phoneBookArray.change([&](auto& contacts) { contacts.front()->groupIndex = sales->keyid; });
    server->recorder().clear();
    list->openActionSheet(sales);
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    EXPECT_EQ(alertText(), "menu_file_phonegroup_delete / message_phonegroup_delete");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(alertText(), "word_group_delete_error / message_group_using_phone_book_can_not_delete");
    EXPECT_TRUE(groupRequests().empty());
}

TEST_F(GroupListTest, DeleteSendsTheKeyThenReloadsAndTheServersRefusalsKeepTheGroup) {
    openGroupList();
    const auto sales = cachedGroup("Sales");
    ASSERT_TRUE(sales);
    const auto askDelete = [&](const std::shared_ptr<PhoneGroupItem>& target) {
        list->openActionSheet(target);
        driver.settle();
        ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
        ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        // Three answered requests are the delete and the two reads of the reload. Waiting for the
        // count as well keeps the wait from ending before the reload has begun.
        ASSERT_TRUE(waitForServer([&] { return groupRequests().size() >= 3 && !list->isReloading() && overlayCount() == 0; }));
    };
    for (const auto& [status, code] : std::vector<std::pair<int, std::string>>{{409, "GroupInUse"}, {403, "AccessDenied"}}) {
        answerWith("DELETE", "/PHONEBOOKGROUP/*", status, "<Error><Code>" + code + "</Code></Error>", 1);
        server->recorder().clear();
        // A filter other than 0 is set first, so the 0 expected below proves that a refused delete
        // also returns to all groups.
        hub->setCurrentGroupIndex(2);
        askDelete(sales);
        EXPECT_EQ(alertText(), "warning / delete_file_failed") << status;
        // A missing alert is already reported by the line above; the condition lets the remaining
        // checks run instead of ending the test here.
        if (driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        }
        EXPECT_TRUE(cachedGroup("Sales")) << status << ": the server kept it";
        EXPECT_EQ(hub->currentGroupIndex, 0);
    }
    server->recorder().clear();
    // The group is taken from the cache again, as the reloads in between may have put new objects
    // there. Its key is still the one read at the start.
    askDelete(cachedGroup("Sales"));
    EXPECT_EQ(groupRequests(), (std::vector<std::string>{"DELETE /PHONEBOOKGROUP/" + sales->keyid.value_or("") + " 200",
                                                         "GET /SHAREFOLDER 200", "GET /PHONEBOOKGROUP 200"}));
    EXPECT_FALSE(cachedGroup("Sales"));
    EXPECT_EQ(driver.visibleAlert(), nullptr);
}

TEST_F(GroupListTest, ASaveInTheEditorReloadsOnReturnAndADiscardDoesNot) {
    openGroupList();
    list->newPhoneGroup();
    driver.settle();
    auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver.tap(editor->groupNameTextField()));
    ASSERT_TRUE(driver.typeText("Field"));
    ASSERT_TRUE(driver.tap("alert_cancel"));
    ASSERT_TRUE(driver.tapAlertAction("button_destory"));
    // Cleared before the loop settles, so that a reload started by the return to the list would be
    // recorded.
    server->recorder().clear();
    driver.settle();
    EXPECT_EQ(book->navigationController()->topViewController(), list);
    EXPECT_TRUE(groupRequests().empty());

    list->newPhoneGroup();
    driver.settle();
    editor = editorOnTop();
    ASSERT_TRUE(driver.tap(editor->groupNameTextField()));
    ASSERT_TRUE(driver.typeText("Field"));
    ASSERT_TRUE(driver.tap("button_save"));
    ASSERT_TRUE(reloadedList());
    EXPECT_EQ(book->navigationController()->topViewController(), list);
    // The recorder was last cleared at the discard and has stayed empty, so the list starts with
    // the save. The departments are read before the groups.
    EXPECT_EQ(groupRequests(),
              (std::vector<std::string>{"POST /PHONEBOOKGROUP/ 200", "GET /SHAREFOLDER 200", "GET /PHONEBOOKGROUP 200"}));
    EXPECT_TRUE(cachedGroup("Field"));
    EXPECT_FALSE(list->isNeedRefresh());
}

TEST_F(GroupListTest, ARefusedOrCancelledDepartmentReloadSkipsTheGroupsAndOnlyTheRefusalSpeaks) {
    openGroupList();
    const size_t groups = hub->listCaches->phoneGroupAllArray.size();
    // The department read fails first, so the single 401 below also shows that the group read was
    // never started.
    answerWith("GET", "/SHAREFOLDER", 401, "<Error><Code>PE005</Code></Error>", 1);
    server->recorder().clear();
    list->refreshPhoneGroupBackGround();
    ASSERT_TRUE(reloadedList());
    EXPECT_EQ(groupRequests(), std::vector<std::string>{"GET /SHAREFOLDER 401"});
    EXPECT_EQ(alertText(), "warning / get_phonebookgroup_failed");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(hub->listCaches->phoneGroupAllArray.size(), groups);

    // Cancelled (4): the cancel pressed while the departments' answer is held. The groups are
    // not asked for, nothing is said and the cache stays.
    qvtest::HeldAnswers answers(*server);
    answers.hold("GET", "/SHAREFOLDER");
    server->recorder().clear();
    list->refreshPhoneGroupBackGround();
    // The cancel has to fall within a running request, so the test first waits until the answer is
    // really held.
    ASSERT_TRUE(answers.held());
    RequestWait::setCancelPressed(true);
    ASSERT_TRUE(reloadedList());
    // The flag is static and outlives the reload. It must be down again, or it would still read as
    // pressed for whatever waits next.
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_TRUE(groupRequests().empty()) << "the departments' answer still held, no groups asked for";
    EXPECT_EQ(alertText(), "(no alert) / (no alert)");
    EXPECT_EQ(hub->listCaches->phoneGroupAllArray.size(), groups);
}

// A cancel while the delete's answer is held ends the delete without a word; the list goes
// back to all groups and reloads, the group still there.
TEST_F(GroupListTest, ACancelledDeleteSaysNothingAndTheListReloads) {
    openGroupList();
    const auto sales = cachedGroup("Sales");
    ASSERT_TRUE(sales);
    qvtest::HeldAnswers answers(*server);
    answers.hold("DELETE", "/PHONEBOOKGROUP/*");
    server->recorder().clear();
    hub->setCurrentGroupIndex(2);
    list->openActionSheet(sales);
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("menu_file_delete"));
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    ASSERT_TRUE(answers.held());
    RequestWait::setCancelPressed(true);
    // Two requests suffice here, against three for an answered delete, because the recorder lists
    // no request whose answer is held.
    ASSERT_TRUE(waitForServer([&] { return groupRequests().size() >= 2 && !list->isReloading() && overlayCount() == 0; }));
    EXPECT_EQ(groupRequests(), (std::vector<std::string>{"GET /SHAREFOLDER 200", "GET /PHONEBOOKGROUP 200"}))
        << "the reload alone: the delete's answer is still held";
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(hub->currentGroupIndex, 0);
    // Read after the reload, so it is the server's fresh list that still has Sales, not a cache
    // left untouched.
    EXPECT_TRUE(cachedGroup("Sales"));
}

}  // namespace
}  // namespace qv
