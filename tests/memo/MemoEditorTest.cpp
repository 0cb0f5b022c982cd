// The binder memo editor against the emulator: a new memo's requests, name and body; its
// failures keep the text; an edit a month later moves the file and writes the new text there;
// an unchanged Save sends nothing; duplicating makes a second file; the date insertion.
#include "MemoTestSupport.h"

#include "memo/MemoBottomView.h"
#include "memo/MemoCreateViewController.h"
#include "memo/MemoEditView.h"

#include "config/Settings.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <regex>

namespace qv {
namespace {

// Follows the memo editor from opening to closing against the emulator. A new memo goes under the
// hub's current binder and the month of the test clock, while an existing one is opened by its key
// and moves to that month when a changed text is saved. The tests type, save and then compare the
// requests, the stored name and the stored body, and afterwards let the close delay pass. Binder,
// settings and stored file have to be in place before the editor is pushed.
class MemoEditorTest : public test::MemoTest {
protected:
    void TearDown() override {
        editor.reset();
        MemoTest::TearDown();
    }
    // The current binder is set before the editor is created, because that is the binder the new
    // memo is saved in.
    void openNew(const std::string& binder = "Trips") {
        memoFolder(binder);
        hub->currentBinderName = binder;
        editor = std::make_shared<MemoCreateViewController>();
        navigation->pushViewController(editor, false);
        driver.settle();
    }
    // The memo as the file opener shows it: key, text and time stamp of the stored file.
    void openExisting(const qvserver::StoredObject& stored, const std::string& relative, const std::string& text) {
        // The opener's key uses the /FILE root, while the saves in these tests go to /MEMOFILE.
        const std::string key = "/FILE/.MEMO./" + relative + "/" + stored.name;
        settings->remotePathOfCurrentFile.set(key);
        settings->initialContentOfCurrentFile.set(text);
        editor = std::make_shared<MemoCreateViewController>();
        editor->initViewData(key, stored.name, std::to_string(stored.modifiedMs));
        navigation->pushViewController(editor, false);
        driver.settle();
    }
    void typeAll(const std::string& text) {
        editor->contentsTextField()->setText(text);
        // Reports the change to the editor by hand, as typing would.
        editor->textViewDidChange(*editor->contentsTextField());
    }
    void save() {
        editor->saveMemoClick();
        driver.settle();
    }
    // The editor closes 3.0 s after a successful save.
    [[nodiscard]] bool closedAfterSave() {
        // The extra tenth of a second puts the check safely past the delay.
        driver.wait(MemoCreateViewController::kCloseAfterSaveSeconds + 0.1);
        return navigation->topViewController() == home && overlayCount() == 0;
    }
    // The tags used here are 0 for edit, 1 for delete and 2 for duplicate. The last two ask for
    // confirmation, which the test has to tap.
    void tapOperation(int64_t tag) {
        editor->memoFileEditButtonClick(*editor->oprationsView()->button(tag));
        driver.settle();
    }

    std::shared_ptr<MemoCreateViewController> editor;
};

TEST_F(MemoEditorTest, ANewMemoIsOnePostUnderItsMonthWithTheTitleInItsName) {
    openNew();
    snapshot("binder-memo-editor");
    typeAll("a b?c\nsecond line");
    save();
    const auto lines = memoRequests();
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    const std::string folder = "/MEMOFILE/.MEMO./Trips/2026/01/mem";
    // The title is escaped twice on the wire: a space is %20 in the name and %2520 in the request.
    // The line feed is raw in the name, so it shows as a single %0A.
    const std::regex name("[0-9A-F]{32}a%2520b%253Fc%0Asecond%2520line");
    EXPECT_TRUE(lines[0].starts_with("GET " + folder)) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("POST " + folder)) << lines[1];
    // Skips "POST " with its five characters and the folder up to "mem", which leaves the 32 hex
    // digits, the title and the query.
    const std::string posted = lines[1].substr(5 + folder.size());
    // A question mark in the title is sent as %253F, so the first plain one starts the query.
    const std::string target = posted.substr(0, posted.find('?'));
    EXPECT_TRUE(std::regex_match(target, name)) << target;
    EXPECT_NE(posted.find("md5="), std::string::npos);
    EXPECT_NE(posted.find("size="), std::string::npos);
    const auto stored = namesIn("Trips/2026/01");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].substr(35), "a%20b%3Fc\nsecond%20line") << "the server keeps the single escapes";
    EXPECT_EQ(contentOf("Trips/2026/01", stored[0]), "a b?c\r\nsecond line");
    EXPECT_EQ(stored[0].substr(0, 3), "mem");
    EXPECT_TRUE(closedAfterSave());
}

struct FailureCase {
    std::string name;
    int status;  // 0: the network down
    std::string alert;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class MemoEditorFailureTest : public MemoEditorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MemoEditorFailureTest, AFailedSaveKeepsTheEditorAndItsText) {
    openNew();
    typeAll("keep me");
    // Status 0 is never sent as an answer. It switches the reachability to offline instead, so the
    // save fails without a server reply.
    if (GetParam().status == 0) {
        pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    } else {
        answerWith("POST", "/MEMOFILE/*", GetParam().status, "", 0);
    }
    save();
    EXPECT_EQ(shownAlert(), GetParam().alert);
    (void)alertText();
    // Waits as long as a successful save would need to close, so a close scheduled by mistake
    // would show.
    driver.wait(MemoCreateViewController::kCloseAfterSaveSeconds + 0.1);
    EXPECT_EQ(navigation->topViewController(), editor) << "no close is scheduled";
    EXPECT_FALSE(editor->isClosing());
    EXPECT_EQ(editor->contentsTextField()->text(), "keep me");
    EXPECT_EQ(overlayCount(), 0);
    // The forced status is static and would reach later tests. The checks above are EXPECTs, which
    // do not leave the test, so this line is reached even when one fails.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MemoEditorFailureTest,
    ::testing::Values(FailureCase{"ServerError", 500, "warning / message_save_failed_please_try_again"},
                      FailureCase{"TooLarge", 413, "message_upload_size_too_big / "},
                      FailureCase{"StorageFull", 507, "message_space_not_enough / "},
                      FailureCase{"NetworkDown", 0, "Network Error / Can't connect to network."}),
    [](const ::testing::TestParamInfo<FailureCase>& named) { return named.param.name; });

TEST_F(MemoEditorTest, AnEditAMonthLaterMovesTheMemoAndWritesTheNewTextThere) {
    hub->currentBinderName = "Trips";
    const auto stored = memo("Trips", "2025/12", "Packing list\nsocks");
    openExisting(stored, "Trips/2025/12", "Packing list\nsocks");
    // An opened memo is read-only until the edit operation is tapped.
    EXPECT_FALSE(editor->contentsTextField()->isEditable());
    tapOperation(0);  // edit
    typeAll("Packing list for Rome\nsocks");
    save();
    EXPECT_TRUE(namesIn("Trips/2025/12").empty());
    const auto moved = namesIn("Trips/2026/01");
    ASSERT_EQ(moved.size(), 1u);
    // The first 35 characters are the marker, so the file can be recognised across the move while
    // folder and title change.
    EXPECT_EQ(moved[0], stored.name.substr(0, 35) + "Packing%20list%20for%20Rome\nsocks") << "the marker is kept";
    EXPECT_EQ(contentOf("Trips/2026/01", moved[0]), "Packing list for Rome\r\nsocks");
    const auto lines = memoRequests();
    ASSERT_FALSE(lines.empty());
    // The first request already names the new month and the new title, with the old marker.
    EXPECT_TRUE(lines.front().starts_with("PUT /MEMOFILE/.MEMO./Trips/2026/01/" + stored.name.substr(0, 35) +
                                          "Packing%2520list%2520for%2520Rome%0Asocks"))
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(closedAfterSave());
}

TEST_F(MemoEditorTest, AnUnchangedSaveSendsNothingAndDuplicateMakesASecondFile) {
    hub->currentBinderName = "Trips";
    const auto stored = memo("Trips", kMonth, "same");
    openExisting(stored, std::string("Trips/") + kMonth, "same");
    tapOperation(0);
    save();
    EXPECT_TRUE(memoRequests().empty());
    // With nothing to save the editor closes at once, without the three-second delay.
    EXPECT_EQ(navigation->topViewController(), home);

    openExisting(stored, std::string("Trips/") + kMonth, "same");
    tapOperation(2);
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    // After duplicating, the editor no longer points to a stored file. That is why the next Save
    // sends the text although it has not changed, and does so under a new marker.
    EXPECT_FALSE(editor->remoteFileUrl());
    save();
    const auto files = namesIn(std::string("Trips/") + kMonth);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_NE(files[0].substr(0, 35), files[1].substr(0, 35)) << "a new marker";
    EXPECT_EQ(contentOf(std::string("Trips/") + kMonth, stored.name), "same") << "the first file is unchanged";
}

TEST_F(MemoEditorTest, TheDateGoesBeforeTheCursorAndDeleteClosesAfterASecond) {
    openNew();
    editor->contentsTextField()->setText("AB");
    // Selects the "B", to show that the insertion does not replace selected text.
    editor->contentsTextField()->setSelectedRange({1, 1});
    editor->insertTime(0);
    EXPECT_EQ(editor->contentsTextField()->text(), "A2026-01-01 B") << "before the selection, which stays";
    // The date and its trailing space are 11 characters, so the cursor moves from 1 to 12 and the
    // selection collapses.
    EXPECT_EQ(editor->contentsTextField()->selectedRange(), (pf::TextRange{12, 0}));
    editor->insertTime(1);
    // The time goes in at 12 and has no trailing space, so "B" follows it directly.
    EXPECT_EQ(editor->contentsTextField()->text(), "A2026-01-01 09:00:00B");
    EXPECT_TRUE(editor->isContentsChanged());

    const auto stored = memo("Trips", kMonth, "gone soon");
    openExisting(stored, std::string("Trips/") + kMonth, "gone soon");
    // The editor deletes under the /FILE root, so the refusal is set for that path and not for
    // /MEMOFILE.
    answerWith("DELETE", "/FILE/.MEMO./*", 500, "", 1);
    tapOperation(1);
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    (void)alertText();
    driver.wait(MemoCreateViewController::kCloseAfterDeleteSeconds + 0.1);
    // Compared with the editor and not with home, because the first editor of this test is still
    // on the navigation stack below this one.
    EXPECT_NE(navigation->topViewController(), editor) << "closed even though refused";
}

}  // namespace
}  // namespace qv
