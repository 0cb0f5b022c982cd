// The department strip, the department and user lists behind the calendar's seam, and the
// reading of the organisation service's answer.
#include "PhoneBookScreenTest.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "phonebook/DepartmentViewController.h"
#include "phonebook/PhoneBookConnections.h"
#include "phonebook/SelectDepartmentViewController.h"
#include "phonebook/UserSelectViewController.h"
#include "server/WirePaths.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CompanionInfo.h"
#include "storage/phonebook/CompanionPickSeam.h"
#include "storage/phonebook/DepartmentUsers.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include "platform/time/DispatchQueue.h"

#include <chrono>

namespace qv {
namespace {

// readAnswer is asked to match this namespace. answer() puts it on the root element by default, so
// the child elements inherit it. The cases with another namespace, or with none, still parse but
// match nothing.
const std::string kOrganizeNamespace = "http://s3.quorvane.local/doc/2006-03-01/";

// The key goes into both shareTarget1 and the file info's folderid, so a department is the same
// one whichever of the two is read. The name plays no part in that: the strip tests use two
// departments called "Team" with different keys.
std::shared_ptr<CalendarLogDirectoryInfo> department(const std::string& name, const std::string& key) {
    auto folder = std::make_shared<CalendarLogDirectoryInfo>();
    folder->dirName = name;
    folder->shareTarget1 = key;
    folder->fileInfo = std::make_shared<fileInformation>();
    folder->fileInfo->folderid = key;
    return folder;
}

// Users come before memberships. An empty ns leaves the xmlns attribute out altogether instead of
// writing an empty one, which is how the "no namespace" case is made.
std::string answer(const std::string& users, const std::string& memberships, const std::string& ns = kOrganizeNamespace) {
    return "<?xml version=\"1.0\"?><OrganizeResult" + (ns.empty() ? std::string() : " xmlns=\"" + ns + "\"") + ">" + users +
           memberships + "</OrganizeResult>";
}

// Id and name go in unescaped, so they must not hold characters that mean something in XML.
std::string user(const std::string& id, const std::string& name) {
    return "<ResultInfo><user_id>" + id + "</user_id><user_nm>" + name + "</user_nm></ResultInfo>";
}

// The id is passed through as given, so a test can add a suffix such as "a|editor" and leave the
// reader to cut it.
std::string membership(const std::string& id) { return "<ResultGroupInfo><user_id>" + id + "</user_id></ResultGroupInfo>"; }

// Flattens a result to "name/key" strings so that two outcomes stay apart: an answer that could
// not be read gives {"(none)"}, one that was read and held nobody gives {}. A record whose key is
// not set shows "?", so an expected "C/" means the key is set but empty.
std::vector<std::string> namesOf(const std::optional<DepartmentUsers::Users>& users) {
    std::vector<std::string> names;
    if (!users) return {"(none)"};
    for (const auto& one : *users) names.push_back(one->user_nm.value_or("") + "/" + one->user_key.value_or("?"));
    return names;
}

// Rows follow the memberships, not the users. In the first case c, a|editor, c, x over users A, B,
// C gives C, A, C: c stays twice, the suffix is cut, B drops out for want of a membership and x
// for want of a user.
TEST(DepartmentUsersTest, MembershipsDecideWhoAndInWhichOrder) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases{
        {"membership order, twice, an editor's suffix, a user without membership",
         answer(user("a", "A") + user("b", "B") + user("c", "C"),
                membership("c") + membership("a|editor") + membership("c") + membership("x")),
         {"C/", "A/", "C/"}},
        {"users without memberships", answer(user("a", "A"), ""), {}},
        {"neither element", answer("", ""), {}},
        {"another namespace", answer(user("a", "A"), membership("a"), "urn:other"), {}},
        {"no namespace", answer(user("a", "A"), membership("a"), ""), {}},
        {"no XML", "not xml", {"(none)"}},
        {"empty", "", {"(none)"}},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(namesOf(DepartmentUsers::readAnswer(row.body, kOrganizeNamespace)), row.names) << row.what;
    }
}

TEST(DepartmentUsersTest, AtMostTwentyThousandOfEachAreRead) {
    std::string users;
    std::string memberships;
    for (size_t i = 0; i < DepartmentUsers::kMaxElements + 5; ++i) {
        users += user("u" + std::to_string(i), "n");
        // Every membership names u0, the first user, so each membership read yields exactly one
        // row. With five more than the limit written, the size of the result shows where reading
        // stopped.
        memberships += membership("u0");
    }
    const auto read = DepartmentUsers::readAnswer(answer(users, memberships), kOrganizeNamespace);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), DepartmentUsers::kMaxElements);
    // Two hundred users of one id met by two hundred memberships: rows stop at the limit too.
    std::string same;
    std::string many;
    // 200 users times 200 memberships would make 40,000 rows, although both element counts are far
    // below the limit. Only a limit on the rows themselves stops this one.
    for (int i = 0; i < 200; ++i) {
        same += user("twin", "t");
        many += membership("twin");
    }
    const auto capped = DepartmentUsers::readAnswer(answer(same, many), kOrganizeNamespace);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->size(), DepartmentUsers::kMaxElements);
}

TEST(CompanionPickSeamTest, MakesNothingUntilInstalled) {
    // The makers are kept statically and outlast a test, so they are cleared first. The fixtures
    // below install them again in SetUp, which keeps the tests independent of their order.
    CompanionPickSeam::install(nullptr, nullptr);
    EXPECT_FALSE(CompanionPickSeam::makeDepartmentStrip({}, {}));
    EXPECT_FALSE(CompanionPickSeam::makeDepartmentList());
}

// The calendar's side: a host that closes its keyboard, a picker at the root.
class StripHost : public DepartmentStripHost {
public:
    // Counted rather than flagged, so a test can tell that opening a picker asks the host once and
    // not more often.
    void releaseKeyBoardDelegateFunction() override { ++released; }
    int released = 0;
};

// Plays the screen that asked for users. Its userType sets the mode of the user list: with 0
// several can be ticked, with 1 a new tick replaces the old one.
class PickerRoot : public pf::ViewController, public CompanionPickTarget {
public:
    explicit PickerRoot(int64_t type) : type_(type) {}
    // Each call adds one list, so picks shows how often something was handed back as well as who
    // and in what order. An empty picks means no call at all.
    void didSelectUser(const std::vector<std::shared_ptr<CompanionInfo>>& records) override {
        std::vector<std::string> names;
        for (const auto& record : records) names.push_back(record->user_nm.value_or(""));
        picks.push_back(names);
    }
    int64_t userType() const override { return type_; }
    std::vector<std::vector<std::string>> picks;

private:
    int64_t type_;
};

// Fixture for the strip and its picker panel. The three slots mirror the hub's shareTarget1 to
// shareTarget3, and each accepted change is expected to post "CHG_AUTH_OVER" once, which the
// observer counts.
class DepartmentChoosersTest : public test::PhoneBookScreenTest {
protected:
    void SetUp() override {
        PhoneBookScreenTest::SetUp();
        PhoneBookConnections::install();
        // The counter is shared with the observer's block, which holds its own reference, so the
        // block never points into a fixture that is gone.
        posts = std::make_shared<int>(0);
        observer = pf::ScopedObserver(pf::NotificationCenter::defaultCenter(),
                                      pf::NotificationCenter::defaultCenter().addObserver(
                                          "CHG_AUTH_OVER", [count = posts](const pf::Notification&) { ++*count; }));
    }
    void TearDown() override {
        // The observer goes first, so that nothing posted while the rest is taken down is still
        // counted.
        observer.reset();
        strip.reset();
        // The main screen is shared by all tests in the process and one test makes it 375 by 812.
        // Without the reset that size would reach the next test.
        pf::Screen::main().reset();
        PhoneBookScreenTest::TearDown();
    }
    // Fills the hub before the strip is made, since the first titles come from there. The picker
    // then has four rows: 0 for no selection, 1 Team (K1), 2 Board (K2), 3 Team (K3). A test that
    // needs another screen size must set it before calling this.
    void buildStrip() {
        hub->listCaches->shareFolderArray.replace({department("Team", "K1"), department("Board", "K2"), department("Team", "K3")});
        hub->shareTarget1 = "K1";
        hub->shareTarget2 = "K2";
        hub->shareTarget3 = "";
        host = std::make_shared<StripHost>();
        // Only the origin of this rectangle lasts. The strip sets its own size, as the layout test
        // shows: 10 by 10 goes in, 375 by 220 comes out.
        const auto made = CompanionPickSeam::makeDepartmentStrip(pf::Rect(0, 100, 10, 10), host);
        strip = std::dynamic_pointer_cast<SelectDepartmentViewController>(made);
        ASSERT_TRUE(strip);
        home->view()->addSubview(strip);
        // The picker panel is a view of its own beside the strip, not inside it, so whoever places
        // the strip has to add the panel too.
        home->view()->addSubview(strip->departmentPickerBack());
        driver.settle();
    }
    std::string slotTitle(int64_t slot) const {
        return strip->getDepartmentValuesFromIndex(slot)->titleForState(pf::ControlStateNormal).value_or("");
    }
    // Walks the whole path of a choice: selecting the slot's button makes that slot the current
    // one and opens the picker, the wheel is turned, and OK applies the row to the slot. pick(2,
    // 2) therefore offers Board to the third slot.
    void pick(int64_t slot, int64_t row) {
        strip->selectDepartment(*strip->getDepartmentValuesFromIndex(slot));
        strip->departmentPickerView()->spinToRow(row, 0);
        strip->departmentOKClick();
        driver.settle();
    }
    // "-" stands for a target that is not set, so it cannot be mistaken for the empty string of a
    // cleared slot.
    std::vector<std::string> targets() const {
        return {hub->shareTarget1.value_or("-"), hub->shareTarget2.value_or("-"), hub->shareTarget3.value_or("-")};
    }

    std::shared_ptr<int> posts;
    pf::ScopedObserver observer;
    std::shared_ptr<StripHost> host;
    std::shared_ptr<SelectDepartmentViewController> strip;
};

TEST_F(DepartmentChoosersTest, TheStripShowsItsDepartmentsAndRefusesOneAnotherSlotHolds) {
    buildStrip();
    EXPECT_EQ(slotTitle(0), "Team");
    EXPECT_EQ(slotTitle(1), "Board");
    EXPECT_EQ(slotTitle(2), "");
    EXPECT_TRUE(strip->departmentPickerBack()->isHidden());
    pick(2, 2);  // Board, which slot 1 holds
    EXPECT_EQ(host->released, 1);
    EXPECT_EQ(alertText(), "custom_select / custom_selected");
    EXPECT_EQ(*posts, 0);
    EXPECT_EQ(targets(), (std::vector<std::string>{"K1", "K2", ""}));
    EXPECT_EQ(slotTitle(2), "");
    EXPECT_EQ(strip->departmentPickerBack()->alpha(), 1) << "the picker stays open";
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));

    // The other "Team" is another department: taken, posted once.
    strip->departmentPickerView()->spinToRow(3, 0);
    // The refusal left the picker open for slot 2, so OK applies row 3 without the slot being
    // selected again. K3 passes although slot 0 shows the same name, because the check for a
    // department already held goes by key.
    strip->departmentOKClick();
    driver.settle();
    EXPECT_EQ(targets(), (std::vector<std::string>{"K1", "K2", "K3"}));
    EXPECT_EQ(slotTitle(2), "Team");
    EXPECT_EQ(*posts, 1);
    EXPECT_EQ(strip->departmentPickerBack()->alpha(), 0);
    EXPECT_FALSE(strip->departmentPickerBack()->isUserInteractionEnabled()) << "transparent and deaf";
    strip->selectDepartment(*strip->getDepartmentValuesFromIndex(2));
    // A lookup by name would have stopped at row 1, the first Team.
    EXPECT_EQ(strip->departmentPickerView()->selectedRowInComponent(0), 3) << "reopened on its own Team";
    strip->departmentCancelClick();
    EXPECT_EQ(*posts, 1) << "cancel posts nothing";
}

TEST_F(DepartmentChoosersTest, TheFirstRowClearsASlotAndASecondCanBeClearedToo) {
    buildStrip();
    pick(0, 0);
    // A cleared slot shows a single space, while a slot that was empty from the start shows an
    // empty title. The target is an empty string in both cases.
    EXPECT_EQ(slotTitle(0), " ");
    EXPECT_EQ(targets(), (std::vector<std::string>{"", "K2", ""}));
    EXPECT_EQ(*posts, 1);
    // Two targets are already empty here. Clearing a third must not count as choosing what another
    // slot holds, so the check has to leave empty keys out.
    pick(1, 0);
    EXPECT_EQ(slotTitle(1), " ");
    EXPECT_EQ(targets(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(*posts, 2);
    strip->selectDepartment(*strip->getDepartmentValuesFromIndex(0));
    EXPECT_EQ(strip->departmentPickerView()->selectedRowInComponent(0), 0);
    EXPECT_EQ(strip->titleForRow(*strip->departmentPickerView(), 0, 0), "word_no_select");
}

TEST_F(DepartmentChoosersTest, TheStripIs220HighBothWaysAndMovesItsPanelOnTallScreens) {
    // Set before the strip is built, because the strip and its panel take their frames from the
    // screen size.
    pf::Screen::main().setPortraitSize({375, 812});
    buildStrip();
    EXPECT_EQ(strip->frame(), pf::Rect(0, 100, 375, 220));
    strip->setALLFrameYto0();
    // Folding takes the frame to height 0 but heightALL still gives the full 220, so a host can
    // work out the open layout while the strip is folded. Origin and width stay, and the slot
    // buttons are folded along with it.
    EXPECT_EQ(strip->heightALL(), 220);
    EXPECT_EQ(strip->frame(), pf::Rect(0, 100, 375, 0));
    EXPECT_EQ(strip->getDepartmentValuesFromIndex(1)->frame(), pf::Rect(10, 0, 335, 0));
    strip->setALLFrameOriganal();
    EXPECT_EQ(strip->heightALL(), 220);
    EXPECT_EQ(strip->frame(), pf::Rect(0, 100, 375, 220));
    // The third button ends at 175 + 35 = 210, which leaves 10 below it in the 220 of the strip.
    EXPECT_EQ(strip->getDepartmentValuesFromIndex(2)->frame(), pf::Rect(10, 175, 335, 35));
    // The panel's top is at 812 - 300 - 40 = 472, so its 300 points end 40 above the bottom edge
    // of the screen.
    EXPECT_EQ(strip->departmentTitleBack()->frame(), pf::Rect(0, 812 - 300 - 40, 375, 300));
    EXPECT_EQ(strip->departmentOK()->frame().origin, (pf::Point{45, 260}));
    EXPECT_EQ(strip->departmentCancel()->frame().origin, (pf::Point{210, 260}));
    EXPECT_EQ(strip->departmentPickerView()->frame().size, (pf::Size{375, 216}));
}

class UserListTest : public test::PhoneBookScreenTest {
protected:
    void SetUp() override {
        PhoneBookScreenTest::SetUp();
        PhoneBookConnections::install();
        openPhoneBook();  // the hub's share folders
    }
    void TearDown() override {
        users.reset();
        root.reset();
        PhoneBookScreenTest::TearDown();
    }
    // The calendar's way there: the department list over the picker, then "Team".
    void openTeam(int64_t userType) {
        openDepartments(userType);
        tapTeam();
    }
    // Kept apart from tapTeam so that a test can queue something between the list being shown and
    // the tap that starts the fetch.
    void openDepartments(int64_t userType) {
        root = std::make_shared<PickerRoot>(userType);
        navigation->pushViewController(root, false);
        driver.settle();
        // Cuts the stack down to the new root. The tests call this several times, and lists from
        // an earlier round would otherwise stay underneath.
        navigation->setViewControllers({root}, false);
        driver.settle();
        const auto departments = CompanionPickSeam::makeDepartmentList();
        ASSERT_TRUE(departments);
        navigation->pushViewController(departments, false);
        driver.settle();
    }
    // ASSERT_TRUE needs a function that returns void, so the list reached is left in users instead
    // of being returned. By then settle has let the fetch finish, well or badly.
    void tapTeam() {
        ASSERT_TRUE(driver.tap("Team")) << driver.lastError();
        driver.settle();
        users = std::dynamic_pointer_cast<UserSelectViewController>(navigation->topViewController());
        ASSERT_TRUE(users);
    }
    // Reads the list's data rather than its cells, so rows outside the visible area count as well.
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (const auto& one : users->tableViewDataSource()) names.push_back(one->user_nm.value_or(""));
        return names;
    }
    void tapRow(int64_t row) {
        ASSERT_TRUE(driver.tapRow(users->userTableView(), pf::IndexPath{0, row})) << driver.lastError();
        driver.settle();
    }
    std::vector<std::string> chosen() const {
        std::vector<std::string> names;
        for (const auto& one : users->companion()) names.push_back(one->user_nm.value_or(""));
        return names;
    }

    std::shared_ptr<PickerRoot> root;
    std::shared_ptr<UserSelectViewController> users;
};

TEST_F(UserListTest, SeveralAreHandedBackInTheOrderTicked) {
    openTeam(0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Alice Adams", "Bob Brown", "Carol Clark"}));
    EXPECT_FALSE(users->addBtn()->isEnabled());
    EXPECT_EQ(users->addBtn()->title(), "button_add");
    // Ticks Carol, Alice and Bob, then Alice again, which unticks her. Carol and Bob remain in the
    // order of their ticks, where list order would have given Bob first.
    tapRow(2);
    tapRow(0);
    tapRow(1);
    tapRow(0);
    EXPECT_EQ(chosen(), (std::vector<std::string>{"Carol Clark", "Bob Brown"}));
    const auto cell = users->userTableView()->cellForRowAtIndexPath(pf::IndexPath{0, 2});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessoryType(), pf::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cell->reuseIdentifier(), "OwnerCell");
    EXPECT_TRUE(users->addBtn()->isEnabled());
    users->addButtonClick();
    driver.settle();
    EXPECT_EQ(root->picks, (std::vector<std::vector<std::string>>{{"Carol Clark", "Bob Brown"}}));
    // Handing back leaves both lists at once: the department list between the picker and the users
    // is skipped.
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(UserListTest, OneIsHandedBackAndARetapUnticksIt) {
    openTeam(1);
    EXPECT_EQ(users->addBtn()->title(), "button_select");
    tapRow(0);
    tapRow(0);
    EXPECT_TRUE(chosen().empty());
    EXPECT_FALSE(users->addBtn()->isEnabled());
    tapRow(1);
    // With userType 1 the tick on Bob gives way to the one on Carol, so at most one is chosen at a
    // time.
    tapRow(2);
    EXPECT_EQ(chosen(), std::vector<std::string>{"Carol Clark"});
    EXPECT_EQ(users->selectedIndex(), 2);
    users->addButtonClick();
    driver.settle();
    EXPECT_EQ(root->picks, (std::vector<std::vector<std::string>>{{"Carol Clark"}}));
}

TEST_F(UserListTest, CancelAndBackHandNothingBack) {
    openTeam(0);
    tapRow(0);
    // Cancel goes straight to the picker, past the department list, while going back below takes a
    // single step to that list.
    users->cancelButtonClick();
    driver.settle();
    EXPECT_EQ(navigation->topViewController(), root);
    openTeam(0);
    EXPECT_TRUE(chosen().empty()) << "every list starts with nothing chosen";
    tapRow(0);
    navigation->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<DepartmentViewController>(navigation->topViewController()));
    EXPECT_TRUE(root->picks.empty());
}

TEST_F(UserListTest, AFailedFetchShowsNoRowsAndSaysNothing) {
    struct Case {
        const char* what;
        int status;
        const char* body;
    };
    const std::vector<Case> cases{
        {"not found (9)", 404, ""},
        {"refused (27)", 401, "<Error><Code>InvalidApplication</Code></Error>"},
        {"not XML", 200, "no xml"},
    };
    for (const Case& row : cases) {
        // The answer is good for one request, so each round uses up its own and leaves nothing for
        // the next.
        answerWith("GET", "/Quorvane/*", row.status, row.body, 1);
        openTeam(0);
        EXPECT_TRUE(rows().empty()) << row.what;
        EXPECT_EQ(alertText(), "(no alert) / (no alert)") << row.what;
        EXPECT_FALSE(users->addBtn()->isEnabled());
        // Even the 401 does not log the user out here: a refused user list is treated like any
        // other failed one.
        EXPECT_EQ(application->forceLogoutCalls(), 0) << row.what;
    }
    // Cancelled with the overlay's close button (4) while the answer is still on its way.
    qvserver::FaultRule slow;
    slow.pathPattern = "/Quorvane/*";
    // Long enough for the cancel to arrive while the request is still waiting.
    slow.delay = std::chrono::milliseconds(2000);
    slow.remaining = 1;
    server->faults().add(slow);
    openDepartments(0);
    // Queued rather than called, because at this point there is no request to cancel yet. It runs
    // when the main queue is next served, during tapTeam.
    pf::DispatchQueue::main()->async([] { ActivityOverlay::doCancel(); });
    tapTeam();
    EXPECT_TRUE(rows().empty()) << "cancelled";
    EXPECT_EQ(alertText(), "(no alert) / (no alert)") << "cancelled";
    // The cancelled wait has to take its overlay with it, or the screen would stay covered.
    EXPECT_EQ(overlayCount(), 0);

    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    // Without a network the department list still offers Team, so the user list opens and it is
    // the fetch behind it that fails.
    openTeam(0);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(alertText(), "(no alert) / (no alert)");
}

}  // namespace
}  // namespace qv
