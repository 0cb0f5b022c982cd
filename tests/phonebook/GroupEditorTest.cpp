// The group editor: its modes, limits, the share range, saving and its results, and the
// contact editor's new group.
#include "GroupScreensTest.h"

#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "common/QVSegmentedControl.h"
#include "phonebook/PhoneBookEditView.h"
#include "phonebook/RefreshNewGroupDelegate.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

#include "platform/time/DispatchQueue.h"

#include <chrono>

namespace qv {
namespace {

// Fixture that puts group editors on the test's own navigation controller. The contact editor's
// test at the end goes through the phone book's controller instead.
class GroupEditorTest : public test::GroupScreensTest {
protected:
    // A null group opens the editor for a new group, which is saved with POST. A group with a key
    // is saved with PUT to that key.
    std::shared_ptr<PhoneGroupEditView> open(std::shared_ptr<PhoneGroupItem> group) {
        auto editor = PhoneGroupEditView::initWithPhoneGroupItem(std::move(group));
        navigation->pushViewController(editor, false);
        driver.settle();
        return editor;
    }
    // Each case of the mode table opens its own editor, and this keeps them from piling up on the
    // stack.
    void closeEditor() {
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
};

// How the three flags combine: saving needs canedit or editpermission, and the name also needs
// noDelete to be off. The comment is open with editpermission, or with canedit while noDelete is
// off. The share range is open in the first row only. The title follows canedit first, then
// editpermission, and with neither the group is only viewed.
TEST_F(GroupEditorTest, TheRecordDecidesTheModeAsOneTable) {
    struct Case {
        int64_t canedit;
        int64_t editpermission;
        bool noDelete;
        const char* title;
        bool save;
        bool name;
        bool comment;
        bool range;
    };
    const std::vector<Case> cases{
        {1, 0, false, "word_group_edit", true, true, true, true},
        {1, 1, true, "word_group_edit", true, false, true, false},
        {1, 0, true, "word_group_edit", true, false, false, false},
        {0, 1, false, "custom_group_edit_owner", true, true, true, false},
        {0, 1, true, "custom_group_edit_owner", true, false, true, false},
        {0, 0, false, "view_group", false, false, false, false},
    };
    for (const Case& row : cases) {
        auto made = group("G", 2, "Company", "G1");
        // The flags are set before the editor opens, because it works out its mode from the record
        // it is given.
        made->canedit = row.canedit;
        made->setEditpermission(row.editpermission);
        made->noDelete = row.noDelete;
        const auto editor = open(made);
        // Labels a failure with the flags, as in "word_group_edit 11s", where the s stands for
        // noDelete.
        const std::string what = std::string(row.title) + " " + std::to_string(row.canedit) +
                                 std::to_string(row.editpermission) + (row.noDelete ? "s" : "");
        EXPECT_EQ(editor->title(), row.title) << what;
        EXPECT_EQ(editor->navigationItem().rightBarButtonItem() != nullptr, row.save) << what;
        EXPECT_EQ(editor->groupNameTextField()->isEnabled(), row.name) << what;
        EXPECT_EQ(editor->memoTextField()->isEnabled(), row.comment) << what;
        EXPECT_EQ(editor->segControl()->isEnabled(), row.range) << what;
        EXPECT_EQ(editor->permissionBtn()->isEnabled(), row.range) << what;
        if (!row.range) {
            EXPECT_EQ(editor->authLabel()->text(), "custom_share_range") << what;
        }
        closeEditor();
    }
}

// The limits are 30 for the name, 1000 for the comment and 256 for a field the editor does not
// know. A false answer means the field must not make the change itself: either the editor has
// already written the cut text or there is no room left.
TEST_F(GroupEditorTest, TheFieldsKeepTheirLimitsAndAPasteIsCutToFit) {
    const auto editor = open(nullptr);
    auto& name = *editor->groupNameTextField();
    const std::string forty(40, 'x');
    // Forty characters go into an empty field. The editor writes the first 30 itself and returns
    // false, since true would let the field insert all forty.
    EXPECT_FALSE(editor->shouldChangeCharactersInRange(name, {0, 0}, forty));
    EXPECT_EQ(name.text(), std::string(30, 'x'));
    EXPECT_FALSE(editor->shouldChangeCharactersInRange(name, {30, 0}, "y")) << "full";
    EXPECT_EQ(name.text().size(), 30u);
    EXPECT_TRUE(editor->shouldChangeCharactersInRange(name, {29, 1}, "")) << "deleting always goes through";
    auto& comment = *editor->memoTextField();
    EXPECT_FALSE(editor->shouldChangeCharactersInRange(comment, {0, 0}, std::string(1001, 'c')));
    EXPECT_EQ(comment.text().size(), 1000u);
    pf::TextField other;
    EXPECT_FALSE(editor->shouldChangeCharactersInRange(other, {0, 0}, std::string(300, 'o')));
    EXPECT_EQ(other.text().size(), 256u);
    // setText does not go through the check, so a stored name can be longer than 30. Typing more
    // is refused, but the 35 characters already there are not cut.
    name.setText(std::string(35, 'l'));
    EXPECT_FALSE(editor->shouldChangeCharactersInRange(name, {35, 0}, "z")) << "a stored name over the limit takes nothing";
    EXPECT_EQ(name.text().size(), 35u);
}

TEST_F(GroupEditorTest, ANewGroupStartsOwnAndItsDepartmentSheetAnswersTheSegment) {
    openPhoneBook();
    const auto editor = open(nullptr);
    EXPECT_EQ(editor->title(), "word_group_edit");
    // The segments are 0 for the own range, 1 for a department and 2 for the company. The
    // permission button shows only once a department is chosen.
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 0);
    EXPECT_TRUE(editor->permissionBtn()->isHidden());
    EXPECT_FALSE(editor->permissionBtn()->isOn());

    // The department chosen, then the sheet again cancelled: the department stays.
    editor->segControl()->setSelectedSegmentIndex(1);
    driver.settle();
    EXPECT_EQ(alertButtons(), (std::vector<std::string>{"Team", "Board", "alert_cancel"}));
    ASSERT_TRUE(driver.tapAlertAction("Board"));
    driver.settle();
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 1);
    EXPECT_FALSE(editor->permissionBtn()->isHidden());
    // Remembers the key behind the chosen department, to prove below that a cancelled sheet leaves
    // it alone.
    const std::string board = hub->shareTarget1.value_or("");
    EXPECT_FALSE(board.empty());
    // The segment is already at 1. Setting it again must still bring up the sheet, or the user
    // could not change to another department.
    editor->segControl()->setSelectedSegmentIndex(1);
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(hub->shareTarget1, board);

    // From the own range, a cancelled sheet returns the segment to it.
    editor->segControl()->setSelectedSegmentIndex(0);
    // A cancelled sheet goes back to the old index, so that is moved to 0 as well as the current
    // one.
    editor->segControl()->setOldSelectedSegmentIndex(0);
    driver.settle();
    EXPECT_TRUE(editor->permissionBtn()->isHidden());
    editor->segControl()->setSelectedSegmentIndex(1);
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 0);

    // Without departments: the alert, and the segment shows the department.
    hub->listCaches->shareFolderArray.replace({});
    editor->segControl()->setSelectedSegmentIndex(1);
    driver.settle();
    // With no departments there is nothing to list, so an alert comes up in place of a sheet
    // holding only its cancel button.
    EXPECT_EQ(alertText(), "word_department / custom_not_exist");
}

TEST_F(GroupEditorTest, AnEmptyNameIsRefusedWithoutARequest) {
    openPhoneBook();
    const auto editor = open(nullptr);
    // Cleared after the editor is open, so that only requests made by the save could be recorded.
    server->recorder().clear();
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(alertText(), "menu_file_edit / message_please_group_name");
    EXPECT_TRUE(editor->groupNameTextField()->isFirstResponder());
    EXPECT_TRUE(groupRequests().empty());
    // The name is checked before the overlay goes up, so there is none to take down again.
    EXPECT_EQ(overlayCount(), 0);
}

TEST_F(GroupEditorTest, ANonOwnersSaveMarksItAndKeepsTheRange) {
    openPhoneBook();
    auto made = group("Theirs", 1, "Team", "G77");
    made->canedit = 0;
    made->setEditpermission(1);
    made->shareTarget1 = "folder-of-team";
    const auto editor = open(made);
    // Changed after the editor is open: a save that took its range from the hub would carry
    // "another" instead of the record's own folder.
    hub->shareTarget1 = "another";
    editor->memoTextField()->setText("note");
    answerWith("PUT", "/PHONEBOOKGROUP/*", 200, "", 1);
    server->recorder().clear();
    editor->saveClick();
    driver.settle();
    // One PUT and nothing else, addressed by the group's own key.
    EXPECT_EQ(groupRequests(), std::vector<std::string>{"PUT /PHONEBOOKGROUP/G77 200"});
    EXPECT_EQ(editor->phoneGroupInfo()->shareedit, 1);
    EXPECT_EQ(editor->phoneGroupInfo()->shareRange, 1);
    EXPECT_EQ(editor->phoneGroupInfo()->shareTarget1, "folder-of-team");
    EXPECT_EQ(made->groupDetail, "note") << "the record given takes the saved copy";
}

// The contact editor's side of a group editor.
class NameCatcher : public RefreshNewGroupDelegate {
public:
    // Keeps every call, so the tests can tell a name passed once from one passed twice or not at
    // all.
    void passNewGroupInfo(const std::string& groupName) override { names.push_back(groupName); }
    std::vector<std::string> names;
};

// One editor goes through all the failures in turn, so each save also shows that the failure
// before it left the editor usable and the typed name in place.
TEST_F(GroupEditorTest, OnlyASuccessfulSavePopsAndTellsTheName) {
    openPhoneBook();
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* alert;
    };
    const std::vector<Case> cases{
        {"not found (9)", 404, "", "word_download_failed / "},
        {"bad request (26)", 400, "<Error><Code>InvalidArgument</Code></Error>", "message_error_bad_requst_400 / "},
        {"refused (27)", 403, "<Error><Code>AccessDenied</Code></Error>", "message_network_error_ex_css / "},
        {"failed (19)", 500, "", "warning / update_phonebookgroup_failed"},
    };
    const auto catcher = std::make_shared<NameCatcher>();
    const auto editor = open(nullptr);
    editor->setDelegate(catcher);
    // The flag and the delegate together put the editor in the state of one opened from the
    // contact editor.
    editor->setIsFromPhoneBookEditView(true);
    editor->groupNameTextField()->setText("Kept");
    for (const Case& row : cases) {
        answerWith("POST", "/PHONEBOOKGROUP/", row.status, row.body, 1);
        editor->saveClick();
        driver.settle();
        EXPECT_EQ(alertText(), row.alert) << row.what;
        // The alert is closed before the next round, where it could otherwise be read as that
        // round's result.
        if (driver.visibleAlert()) {
            ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
        }
        EXPECT_EQ(navigation->topViewController(), editor) << row.what;
        EXPECT_EQ(editor->groupNameTextField()->text(), "Kept") << row.what;
    }
    // No network (3): said, kept.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    EXPECT_EQ(navigation->topViewController(), editor);
    EXPECT_EQ(editor->groupNameTextField()->text(), "Kept");
    EXPECT_TRUE(catcher->names.empty());
    // The network has to be back before the last save, which is meant to succeed.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    // The overlay's close button pressed while the save waits does not stop it: a save is an
    // upload, which answers to no cancel. The flag is left for the next request.
    qvserver::FaultRule slow;
    slow.pathPattern = "/PHONEBOOKGROUP/";
    // Holds the answer back long enough for the queued cancel to run while the save is waiting.
    slow.delay = std::chrono::milliseconds(500);
    slow.remaining = 1;
    server->faults().add(slow);
    pf::DispatchQueue::main()->async([] { ActivityOverlay::doCancel(); });
    editor->saveClick();
    driver.settle();
    EXPECT_NE(navigation->topViewController(), editor);
    EXPECT_EQ(catcher->names, std::vector<std::string>{"Kept"});
    EXPECT_TRUE(RequestWait::cancelPressed());
    // The flag is static and the save did not use it up, so it is cleared by hand to keep it from
    // cancelling a request in a later test.
    RequestWait::setCancelPressed(false);
}

TEST_F(GroupEditorTest, TheContactEditorsNewGroupRowOpensItInTheContactsRange) {
    openPhoneBook();
    ASSERT_TRUE(driver.tap("create_new_phonebook"));
    // Chooses the company range for the contact, which is why the group editor below must open on
    // segment 2.
    ASSERT_TRUE(driver.tapAlertAction(AppConfig::shareRangeCompany()));
    driver.wait(kHalfSecond);
    const auto contact = std::dynamic_pointer_cast<PhoneBookEditView>(book->navigationController()->topViewController());
    ASSERT_TRUE(contact);
    // The last row of the groups of the contact's range is the create-new entry.
    ASSERT_FALSE(hub->listCaches->phoneGroupArray.copy().empty());
    // The list was checked for entries just above, since an empty one would give -1 here.
    const int64_t last = static_cast<int64_t>(hub->listCaches->phoneGroupArray.size()) - 1;
    contact->pickerObject()->setRowIndex(last);
    // Called directly in place of closing the picker by hand. With the create-new row chosen it
    // opens the group editor instead of setting a group.
    contact->pickerOver();
    driver.settle();
    const auto editor = editorOnTop();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->segControl()->selectedSegmentIndex(), 2);
    // The range is locked so that the new group cannot end up outside the range of the contact it
    // is made for.
    EXPECT_FALSE(editor->segControl()->isEnabled()) << "the contact's range";
    editor->groupNameTextField()->setText("From contact");
    editor->saveClick();
    driver.settle();
    EXPECT_EQ(book->navigationController()->topViewController(), contact);
    bool found = false;
    // The whole list is searched, as the place of the new group among the others does not matter.
    for (const auto& listed : hub->listCaches->phoneGroupArray.copy()) found |= listed->groupName == "From contact";
    EXPECT_TRUE(found) << "the contact editor reloaded its groups";
}

}  // namespace
}  // namespace qv
