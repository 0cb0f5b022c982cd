/*
 * Runs the copy, move, delete, rights, folder and lock calls of StorageServiceLogic against an
 * emulated server and checks the result number, the alert shown and what the server stored or was
 * asked. A test fills the server's store, may set a fault rule that replaces the server's reply,
 * makes the call and then reads the alert. When a name is taken, the call returns 28 at once and
 * the work goes on only after the question is answered; the outcome then arrives as a notification
 * collected in the fixture. Those outcomes add up within a test, and a fault rule stays in force
 * until it is replaced or cleared.
 */
#include "support/FacadeEmulatorTest.h"

#include "platform/foundation/NotificationCenter.h"
#include "storage/files/FileLockError.h"
#include "storage/files/OverwriteQuestion.h"

namespace qv::test {
namespace {

class FileOperationsTest : public FacadeEmulatorTest {
protected:
    // The base must be set up first, since it supplies the record changed here. The name "ann" is
    // what the lock tests expect as the user's own id.
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        record->fullName.set("ann");
        completions = pf::NotificationCenter::defaultCenter().addObserver(
            std::string(OverwriteQuestion::kCopyOverCompleted), [this](const pf::Notification& note) {
                posted.push_back(note.userInfo.get(std::string(OverwriteQuestion::kResultKey)).toInteger());
            });
    }
    // The observer's lambda holds this fixture's address, so it has to go before the fixture does;
    // a later notification would otherwise write into a destroyed object.
    void TearDown() override {
        pf::NotificationCenter::defaultCenter().removeObserver(completions);
        FacadeEmulatorTest::TearDown();
    }
    // Without an explicit path, the full path is the key less its first component: in
    // "/FILE/Docs/a.txt" the search from index 1 finds the slash at 5, which leaves "/Docs/a.txt".
    // A key with no second slash would make substr throw. The type is left at its default, so
    // tests that need a folder set fileType to 1 themselves.
    static std::shared_ptr<fileInformation> fileRecord(const std::string& key, const std::string& fullPath = {}) {
        auto record = std::make_shared<fileInformation>();
        record->uk = key;
        record->displayName = pf::FileUtil::lastComponent(key);
        record->fullPath = fullPath.empty() ? key.substr(key.find('/', 1)) : fullPath;
        return record;
    }
    // Old rules are cleared first, so one rule at most is in force and a loop can call this again
    // with the next reply.
    void fault(const std::string& method, int status, const std::string& body) {
        server->faults().clear();
        qvserver::FaultRule rule;
        rule.method = method;
        rule.status = status;
        rule.body = body;
        server->faults().add(rule);
    }
    // The two marker texts keep a file that is not in the store apart from one whose stored bytes
    // cannot be read, so a failed comparison tells which it was.
    std::string content(const std::string& folderName, const std::string& name) {
        const auto parent = server->store().child(myRoot().id, folderName);
        const auto child = parent ? server->store().child(parent->id, name) : std::nullopt;
        if (!child) return "<none>";
        const auto bytes = pf::FileUtil::readText(server->store().contentPath(child->id).string());
        return bytes.value_or("<unreadable>");
    }
    // Answers the question on screen with the button; "(none)" when there is none.
    std::string answer(const std::string& button) {
        // Pending work has to run first, because the question may not be on screen yet when the
        // storage call returns.
        driver.settle();
        auto alert = driver.visibleAlert();
        if (!alert) return "(none)";
        // The title is read before the tap, which dismisses the alert.
        const std::string title = alert->title();
        EXPECT_TRUE(driver.tapAlertAction(button));
        // Settling again lets the work started by the button finish, so the caller can check the
        // store and the posted results straight away.
        driver.settle();
        return title;
    }

    pf::ObserverToken completions;
    // Results in order of arrival: 1 after a "yes" that went through, 4 after a "no" or a rerun
    // that was refused.
    std::vector<int64_t> posted;
};

TEST_F(FileOperationsTest, ACopyOntoAnEditableNameAsksAndTheAnswerDecides) {
    auto docs = folder("", "Docs");
    auto backup = folder("", "Backup");
    file(docs.id, "Welcome.txt", "new");
    file(backup.id, "Welcome.txt", "old");
    const auto source = fileRecord("/FILE/Docs/Welcome.txt");

    // 28 means that the question was put and nothing has been copied so far. The different
    // contents "new" and "old" show later which file the server holds.
    EXPECT_EQ(StorageServiceLogic::copyFile(source, "/FOLDER/Backup", nullptr, 0, {}), 28);
    EXPECT_TRUE(posted.empty()) << "nothing before the answer";
    EXPECT_EQ(answer("alert_no"), "message_question_file_exist_update");
    EXPECT_EQ(posted, std::vector<int64_t>{4});
    EXPECT_EQ(alertText(), "(none)");
    EXPECT_EQ(content("Backup", "Welcome.txt"), "old");

    EXPECT_EQ(StorageServiceLogic::copyFile(source, "/FOLDER/Backup", nullptr, 0, {}), 28);
    EXPECT_EQ(answer("alert_yes"), "message_question_file_exist_update");
    EXPECT_EQ(posted, (std::vector<int64_t>{4, 1}));
    EXPECT_EQ(content("Backup", "Welcome.txt"), "new");

    EXPECT_EQ(StorageServiceLogic::copyFile(source, "/FOLDER/Backup", nullptr, 0, {}), 28);
    // The fault is set only after the question has come up. The first attempt thus meets the real
    // name clash, and just the rerun after "yes" gets the forced 409.
    fault("PUT", 409, "<Error><Code>FileAlreadyExists</Code></Error>");
    (void)answer("alert_yes");
    EXPECT_EQ(posted, (std::vector<int64_t>{4, 1, 4})) << "a rerun refused again counts as cancelled";
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(FileOperationsTest, ANameTheUserMayNotEditIsRefusedUnlessTheCallerAlwaysAsks) {
    auto docs = folder("", "Docs");
    auto shared = folder("", "Shared");
    file(docs.id, "Plan.txt", "mine");
    // The stored file belongs to "ben", not to the signed-in user, which makes the name one that
    // may not be overwritten.
    file(shared.id, "Plan.txt", "theirs", "ben");
    const auto source = fileRecord("/FILE/Docs/Plan.txt");
    EXPECT_EQ(StorageServiceLogic::copyFile(source, "/FOLDER/Shared", nullptr, 0, {}), 5);
    EXPECT_EQ(alertText(), "alert / message_can_not_update_for_can_not_editPlan.txt");
    // With the dialog409 option the same clash gives the question and 28 instead of the refusal
    // and 5.
    EXPECT_EQ(StorageServiceLogic::copyFile(source, "/FOLDER/Shared", nullptr, 0, {{"dialog409", "1"}}), 28);
    EXPECT_EQ(answer("alert_no"), "message_question_file_exist_update");

    // A clash the destination's listing does not show.
    fault("PUT", 409, "<Error><Code>FileAlreadyExists</Code></Error>");
    // No "Ghost.txt" was stored in the shared folder, so there is no entry to ask about. The 409
    // then ends as the general failure 9 with an alert that names the file.
    EXPECT_EQ(StorageServiceLogic::copyFile(fileRecord("/FILE/Docs/Ghost.txt"), "/FOLDER/Shared", nullptr, 0, {}), 9);
    EXPECT_EQ(alertText(), "alert / message_copy_or_move_failedGhost.txt");
}

TEST_F(FileOperationsTest, AFolderMoveOntoATakenNameLooksInTheDestinationsParent) {
    auto a = folder("", "A");
    auto b = folder("", "B");
    folder(b.id, "A");
    file(a.id, "x.txt", "x");
    auto moved = fileRecord("/FOLDER/A", "/A");
    moved->fileType = 1;
    // The destination comes before the source here. The doubled slash is deliberate: the request
    // is looked up below under "/FOLDER/B/A", so the path must have been corrected before it was
    // sent.
    EXPECT_EQ(StorageServiceLogic::moveFile("/FOLDER/B//A", "/FOLDER/A", {}, moved), 28);
    EXPECT_EQ(answer("alert_yes"), "message_question_file_exist_update");
    EXPECT_EQ(posted, std::vector<int64_t>{1});
    EXPECT_EQ(header("/FOLDER/B/A", "x-xqs-uptype"), "0");
    EXPECT_FALSE(server->store().child(myRoot().id, "A"));
}

TEST_F(FileOperationsTest, PathsLoseDoubledSlashesAfterTheFirstCharacter) {
    // The first character is kept as it is and slash runs are folded only in the rest: "///a" is
    // "/" plus "//a", which folds to "/a" and gives "//a". For the same reason a leading "//"
    // survives, and a single slash at the end stays too.
    const std::pair<const char*, const char*> cases[] = {
        {"/FOLDER//a///b", "/FOLDER/a/b"}, {"//FOLDER/a", "//FOLDER/a"}, {"///a", "//a"}, {"", ""}, {"a//b/", "a/b/"}};
    for (const auto& [path, corrected] : cases) EXPECT_EQ(StorageServiceLogic::correctPath(path), corrected) << path;
}

TEST_F(FileOperationsTest, EachOperationShowsTheAlertOfItsResult) {
    auto docs = folder("", "Docs");
    file(docs.id, "a.txt", "a");
    const auto source = fileRecord("/FILE/Docs/a.txt");
    struct Case {
        int status;
        std::string body;
        int64_t result;
        // This and the next four fields hold the expected alert of each operation as "title /
        // message"; a message may be empty.
        const char* remove;
        const char* copy;
        const char* move;
        const char* rights;
        const char* makeFolder;
    };
    // The table below keeps bare pointers into this string, so it must outlive the table and stay
    // unchanged.
    const std::string copyDest = "FileCopyDestErrorMessage / ";
    // The status alone does not settle the result. A 409 gives 23 or 24 by the code in its body,
    // and a 400 gives 26 with InvalidArgument but 27 with an empty body. The same result can also
    // show different alerts: 22 has its own text for a move, while a copy shows the general one.
    const Case cases[] = {
        {507, "", 8, "warning / delete_file_failed", "menu_file_copy / message_space_max_please_delete_file_or_add_space",
         "warning / share_file_failed", "warning / share_file_failed", "message_capacity_lack / "},
        {410, "", 22, "warning / delete_file_failed", "warning / share_file_failed", "message_sharefolder_gone / ",
         "warning / share_file_failed", "warning / download_file_failed"},
        {409, "<Error><Code>FileStatusError_isCopySource</Code></Error>", 23, "message_copying_can_not_delete / ",
         copyDest.c_str(), "message_copying_can_not_rename / ", "message_copying_can_not_change_authority / ",
         "warning / download_file_failed"},
        {409, "<Error><Code>FileStatusError_isCopyDest</Code></Error>", 24, copyDest.c_str(), copyDest.c_str(),
         copyDest.c_str(), copyDest.c_str(), "warning / download_file_failed"},
        {400, "<Error><Code>InvalidArgument</Code></Error>", 26, "message_error_bad_requst_400 / ",
         "message_error_bad_requst_400 / ", "message_error_bad_requst_400 / ", "message_error_bad_requst_400 / ",
         "message_error_bad_requst_400 / "},
        {400, "", 27, "message_network_error_ex_css / ", "message_network_error_ex_css / ",
         "message_network_error_ex_css / ", "message_network_error_ex_css / ", "message_network_error_ex_css / "},
        {500, "", 19, "warning / delete_file_failed", "warning / share_file_failed", "warning / share_file_failed",
         "warning / share_file_failed", "warning / download_file_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // The rule covers any method, so one fault serves the five calls below. Each alert is read
        // before the next call is made, so that it is matched to its own operation.
        fault("*", c.status, c.body);
        EXPECT_EQ(StorageServiceLogic::deleteFile("/FILE/Docs/a.txt"), c.result);
        EXPECT_EQ(alertText(), c.remove);
        EXPECT_EQ(StorageServiceLogic::copyFile(source, "/FOLDER/Docs2", nullptr, 0, {}), c.result);
        EXPECT_EQ(alertText(), c.copy);
        EXPECT_EQ(StorageServiceLogic::moveFile("/FILE/Docs/b.txt", "/FILE/Docs/a.txt", {}, source), c.result);
        EXPECT_EQ(alertText(), c.move);
        EXPECT_EQ(StorageServiceLogic::chmodFile("/FILE/Docs/a.txt", 1), c.result);
        EXPECT_EQ(alertText(), c.rights);
        EXPECT_EQ(StorageServiceLogic::makeFolder("/FOLDER/New"), c.result);
        EXPECT_EQ(alertText(), c.makeFolder);
    }
    server->faults().clear();
    // The offline check comes last because the forced state is not taken back within this test.
    // The fault is cleared first, so the result 3 cannot come from a server reply.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    EXPECT_EQ(StorageServiceLogic::deleteFile("/FILE/Docs/a.txt"), 3);
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
}

TEST_F(FileOperationsTest, MissingObjectsTakenNamesAndBinderFolders) {
    auto docs = folder("", "Docs");
    // The rights change gets its 404 from a fault, while the delete and the move below meet the
    // server's own answer for a file that was never stored. The three end in the same result 9 and
    // the same alert.
    fault("PUT", 404, "<Error><Code>NoSuchKey</Code></Error>");
    EXPECT_EQ(StorageServiceLogic::chmodFile("/FILE/Docs/gone.txt", 1), 9);
    EXPECT_EQ(alertText(), "alert / file_not_exist");
    server->faults().clear();
    EXPECT_EQ(StorageServiceLogic::deleteFile("/FILE/Docs/gone.txt"), 9);
    EXPECT_EQ(alertText(), "alert / file_not_exist");
    // No file record is passed, so the alert must not depend on one.
    EXPECT_EQ(StorageServiceLogic::moveFile("/FILE/Docs/x.txt", "/FILE/Docs/gone.txt", {}, nullptr), 9);
    EXPECT_EQ(alertText(), "alert / file_not_exist");
    EXPECT_EQ(StorageServiceLogic::makeFolder("/FOLDER/Docs"), 5);
    EXPECT_EQ(alertText(), "message_have_file / ");
    EXPECT_EQ(StorageServiceLogic::makeFolder("/FOLDER/Docs/Sub"), 1);
    EXPECT_TRUE(server->store().child(docs.id, "Sub"));
    // Clearing the recorder makes the later check cover only the binder call, which must report 1
    // without sending a request.
    server->recorder().clear();
    EXPECT_EQ(StorageServiceLogic::deleteBinderFolder("/MEMOCAT/.MEMO./binder"), 1);
    EXPECT_TRUE(targets().empty());
}

TEST_F(FileOperationsTest, ATrashedItemThatIsGoneNamesItsFolder) {
    folder("", "Docs");
    const auto source = fileRecord("/FILE/Docs/gone.txt", "/Docs/gone.txt");
    // The isMoveToTrash option changes the alert for result 9: instead of "file_not_exist" the
    // user gets the text about an item no longer at its place. Only the start is compared, as
    // further text follows it.
    EXPECT_EQ(StorageServiceLogic::moveFile("/FILE/.Trash./gone.txt", "/FILE/Docs/gone.txt", {{"isMoveToTrash", "1"}}, source), 9);
    const std::string shown = alertText();
    EXPECT_TRUE(shown.starts_with("alert / message_item_no_longer_located")) << shown;
}

// ---- the lock

TEST_F(FileOperationsTest, LocksGoToTheLockPathsAndOthersLocksAreExplained) {
    auto docs = folder("", "Docs");
    auto stored = file(docs.id, "a.txt", "a");
    // The lock path puts LOCK in front of the first component and leaves the rest alone, for own
    // files and share files alike.
    EXPECT_EQ(StorageServiceLogic::lockPathOf("/FILE/Docs/a.txt"), "/LOCKFILE/Docs/a.txt");
    EXPECT_EQ(StorageServiceLogic::lockPathOf("/SHAREFILE/Team/b.txt"), "/LOCKSHAREFILE/Team/b.txt");
    const auto lockable = fileRecord("/FILE/Docs/a.txt");
    EXPECT_EQ(StorageServiceLogic::lockFile(*lockable, true, nullptr), 1);
    EXPECT_TRUE(targets().back().starts_with("PUT /LOCKFILE/Docs/a.txt")) << targets().back();
    // Locking and unlocking use the same path; the flag header tells them apart, "1" to lock and
    // "0" to release.
    EXPECT_EQ(header("/LOCKFILE/", "x-xqs-lock-flg"), "1");
    EXPECT_EQ(header("/LOCKFILE/", "x-xqs-lock-userid"), "ann");
    EXPECT_EQ(StorageServiceLogic::lockFile(*lockable, false, nullptr), 1);
    EXPECT_EQ(header("/LOCKFILE/", "x-xqs-lock-flg"), "0");

    // The entry is read again because the two lock calls have gone through since it was first
    // returned, and writing back the older copy could undo what they stored.
    stored = *server->store().child(docs.id, "a.txt");
    stored.lockUserId = "ben";
    stored.lockUserName = "Ben";
    server->store().update(stored);
    FileLockError reason;
    EXPECT_EQ(StorageServiceLogic::lockFile(*lockable, true, &reason), 5);
    EXPECT_EQ(reason.type, 0);
    EXPECT_EQ(reason.lockingUserName, "Ben");
    EXPECT_EQ(reason.lockingUserID, "ben");
    EXPECT_EQ(alertText(), "(none)") << "the lock shows no alert";

    const std::pair<std::string, int64_t> answers[] = {
        {"<LockFileResult><Code>FileStatusError_updating</Code><UserName>Ben</UserName><UserId>ben</UserId></LockFileResult>", 1},
        {"<LockFileResult><Code>Other</Code></LockFileResult>", -1}};
    // The code in the reply picks the type: FileStatusError_updating gives 1 and an unknown code
    // gives -1, against 0 for the server's own refusal above. The call result is 5 in each case,
    // so only the reason tells them apart.
    for (const auto& [body, type] : answers) {
        fault("PUT", 409, body);
        FileLockError place;
        EXPECT_EQ(StorageServiceLogic::lockFile(*lockable, true, &place), 5);
        EXPECT_EQ(place.type, type) << body;
    }
    fault("PUT", 409, "<LockFileResult>not closed");
    FileLockError untouched;
    // A value set beforehand shows that a reply which cannot be parsed leaves the caller's reason
    // as it was, while the call still returns 5.
    untouched.lockingUserName = "kept";
    EXPECT_EQ(StorageServiceLogic::lockFile(*lockable, true, &untouched), 5);
    EXPECT_EQ(untouched.lockingUserName, "kept");

    server->recorder().clear();
    auto folderRecord = fileRecord("/FOLDER/Docs");
    folderRecord->fileType = 1;
    // A folder is turned down with 2 before any request goes out.
    EXPECT_EQ(StorageServiceLogic::lockFile(*folderRecord, true, nullptr), 2);
    EXPECT_TRUE(targets().empty());
}

TEST_F(FileOperationsTest, TheReadOnlyQuestionComesOnlyForAnotherUsersLock) {
    struct Case {
        const char* lockUser;
        pf::StringMap option;
        const char* button;  // nullptr: no question
        bool mustStop;
        bool readOnly;
    };
    // An empty lock user, the user's own lock and the hide option each let the file open without a
    // question and without marking it read-only. Only the lock of "ben" without that option asks:
    // "open" continues read-only, and "cancel" stops.
    const Case cases[] = {
        {"", {}, nullptr, false, false},
        {"ann", {}, nullptr, false, false},
        {"ben", {{"isHiddenDialogWhenOpenLockedFile", "1"}}, nullptr, false, false},
        {"ben", {}, "button_open", false, true},
        {"ben", {}, "alert_cancel", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lockUser) + " " + (c.button ? c.button : "-"));
        auto opened = fileRecord("/FILE/Docs/a.txt");
        opened->lockUserId = c.lockUser;
        opened->lockUserName = "Ben";
        // An earlier case may have left its record here, so the field is emptied before the call.
        settings->readOnlyInfo.set(nullptr);
        std::vector<bool> calls;
        // The callback runs before this returns when there is nothing to ask, and only after the
        // button when there is. Collecting the calls in a list also catches a callback that runs
        // twice.
        StorageServiceLogic::needReturnWhenOtherLocked(opened, c.option, [&](bool stop) { calls.push_back(stop); });
        if (c.button) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(answer(c.button), "custom_question_locking_readonly_open");
        }
        EXPECT_EQ(calls, std::vector<bool>{c.mustStop});
        // The comparison is by pointer: the stored record must be the very one passed in.
        EXPECT_EQ(settings->readOnlyInfo.get() == opened, c.readOnly);
    }
}

}  // namespace
}  // namespace qv::test
