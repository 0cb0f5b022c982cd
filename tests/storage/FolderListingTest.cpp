// Folder listings of the storage facade against quorvane-server: order, filter and kinds,
// the alert rules, the request options, rows from stored data, and the small helpers.
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

using Strings = std::vector<std::string>;

class FolderListingTest : public test::FacadeEmulatorTest {
protected:
    // A folder "Mixed" with files a, B and c and folders x and Y.
    void makeMixedFolder() {
        // Creation order is a, B, c, x, Y, which is neither of the orders expected below. The
        // mixed case matters too: a sort by bytes would put "B" before "a".
        const auto mixed = folder("", "Mixed");
        for (const char* name : {"a.txt", "B.pdf", "c.JPG"}) file(mixed.id, name);
        folder(mixed.id, "x");
        folder(mixed.id, "Y");
    }
};

TEST_F(FolderListingTest, ServerListingPutsFoldersFirstThenNamesDescendingAndStoredRowsAscending) {
    makeMixedFolder();
    FileInfoList list;
    EXPECT_EQ(StorageServiceLogic::getFolderInfo("/FOLDER/Mixed", list, false, nullptr), 1);
    // The number after the colon is the row's kind: 15 for a folder, 2 for c.JPG, 8 for B.pdf. The
    // capital extension of c.JPG is recognised as well.
    EXPECT_EQ(rows(list), (Strings{"Y/:15", "x/:15", "c.JPG:2", "B.pdf:8", "a.txt:5"}));
    EXPECT_EQ(alertText(), "(none)");

    // The offline engine's listing comes back unread; its rows, made later, sort ascending.
    const auto command = StorageServiceLogic::getFolderInfo("/FOLDER/Mixed", true, true);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->commandRes, 1);
    FileInfoList stored;
    EXPECT_EQ(StorageServiceLogic::getFolderInfoFromCmd(command.get(), stored), 1);
    EXPECT_EQ(rows(stored), (Strings{"x/:15", "Y/:15", "a.txt:5", "B.pdf:8", "c.JPG:2"}));
    for (const auto& row : stored) EXPECT_TRUE(row->isOffLineMode);
    // The search compares shared pointers, so it succeeds only if the very same object sits in the
    // command's output. Changing a row therefore changes the command's record too.
    const auto& own = *command->outputParameter->fileInfo;
    for (const auto& row : stored) {
        EXPECT_NE(std::find(own.begin(), own.end(), row), own.end()) << "the command's own records, not copies";
    }

    // One row is put in beforehand so that clearing the list would show: a null command gives 0
    // and must leave the caller's list alone.
    FileInfoList kept{stored.front()};
    EXPECT_EQ(StorageServiceLogic::getFolderInfoFromCmd(nullptr, kept), 0);
    EXPECT_EQ(kept.size(), 1U);
    FileInfoList fromArray;
    EXPECT_EQ(StorageServiceLogic::getFolderInfoFromArray(&list, fromArray), 0) << "0 even with rows added";
    // The source list was sorted descending by the first call, yet the rows come out ascending, so
    // getFolderInfoFromArray sorts by itself and does not keep the order it is given.
    EXPECT_EQ(rows(fromArray), (Strings{"x/:15", "Y/:15", "a.txt:5", "B.pdf:8", "c.JPG:2"}));
}

TEST_F(FolderListingTest, EmptyFolderAndTheSyncControlEntry) {
    folder("", "Empty");
    const auto backup = folder("", "BackupFolder");
    file(backup.id, ".SyncCtrl");
    file(backup.id, "kept.doc");
    // Docs holds the same file name as the counter-example: outside the top-level BackupFolder it
    // must be listed.
    const auto docs = folder("", "Docs");
    file(docs.id, ".SyncCtrl");

    FileInfoList empty;
    // A folder without entries is a success, result 1 with no rows, and raises no alert.
    EXPECT_EQ(StorageServiceLogic::getFolderInfo("/FOLDER/Empty", empty, false, nullptr), 1);
    EXPECT_TRUE(empty.empty());
    FileInfoList backupRows;
    EXPECT_EQ(StorageServiceLogic::getFolderInfo("/FOLDER/BackupFolder", backupRows, false, nullptr), 1);
    EXPECT_EQ(rows(backupRows), (Strings{"kept.doc:7"}));
    FileInfoList docRows;
    EXPECT_EQ(StorageServiceLogic::getFolderInfo("/FOLDER/Docs", docRows, false, nullptr), 1);
    EXPECT_EQ(rows(docRows), (Strings{".SyncCtrl:0"}));
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(FolderListingTest, AlertRulesOfTheListings) {
    folder("", "Broken");
    // The three entry points give the same result for the same failure but differ in when they
    // show an alert, so each case names the one it calls.
    enum class Call { folder, binder, onLine };
    struct Case {
        int status;  // 0: the network is down
        std::string body;
        Call call;
        bool silent;
        // Handed over by address, so a case without options passes an empty map and not null. The
        // onLine call takes neither this nor silent; its rows leave them empty and false.
        pf::StringMap option;
        int64_t result;
        std::string alert;
    };
    const std::string network = "Network Error / Can't connect to network.";
    // The general failure alert. getFolderInfo shows it for a 500 but not for a 403 with PE006,
    // while getFolderInfoOnLine shows it for that 403 and for a 410 as well.
    const std::string failed = "warning / get_folder_failed";
    // stopShowDialog silences the network alert of getFolderInfo but not that of the binder
    // listing, whereas isDisableDialog410 silences the 410 alert in both. The body matters too: a
    // 400 gives 26 with the code InvalidArgument and 27 when it is empty.
    const Case cases[] = {
        {0, "", Call::folder, false, {}, 3, network},
        {0, "", Call::folder, true, {}, 3, "(none)"},
        {0, "", Call::folder, false, {{"stopShowDialog", "1"}}, 3, "(none)"},
        {0, "", Call::binder, false, {{"stopShowDialog", "1"}}, 3, network},
        {410, "", Call::folder, false, {}, 22, "message_sharefolder_gone / "},
        {410, "", Call::folder, false, {{"isDisableDialog410", "1"}}, 22, "(none)"},
        {410, "", Call::folder, false, {{"stopShowDialog", "1"}}, 22, "(none)"},
        {410, "", Call::binder, false, {{"isDisableDialog410", "1"}}, 22, "(none)"},
        {404, "", Call::folder, false, {}, 9, "(none)"},
        {401, "<Error><Code>PE005</Code></Error>", Call::folder, false, {}, 16, "(none)"},
        {403, "<Error><Code>PE006</Code></Error>", Call::folder, false, {}, 21, "(none)"},
        {400, "<Error><Code>InvalidArgument</Code></Error>", Call::folder, false, {}, 26,
         "message_error_bad_requst_400 / "},
        {400, "", Call::folder, false, {}, 27, "message_network_error_ex_css / "},
        {500, "", Call::folder, false, {}, 19, failed},
        {500, "", Call::binder, true, {}, 19, "(none)"},
        {0, "", Call::onLine, false, {}, 3, network},
        {404, "", Call::onLine, false, {}, 9, "(none)"},
        {403, "<Error><Code>PE006</Code></Error>", Call::onLine, false, {}, 21, failed},
        {410, "", Call::onLine, false, {}, 22, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " call " + std::to_string(static_cast<int>(c.call)));
        // Drops the rule of the case before, so that the answer comes from this case alone.
        server->faults().clear();
        if (c.status == 0) {
            // No HTTP answer can express a missing connection, so status 0 forces the reachability
            // state and adds no rule.
            pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
        } else {
            qvserver::FaultRule rule;
            rule.method = "GET";
            rule.pathPattern = "/FOLDER/Broken";
            rule.status = c.status;
            rule.body = c.body;
            server->faults().add(rule);
        }
        FileInfoList list;
        int64_t result = 0;
        switch (c.call) {
            case Call::folder: result = StorageServiceLogic::getFolderInfo("/FOLDER/Broken", list, c.silent, &c.option); break;
            case Call::binder:
                result = StorageServiceLogic::getBinderFolderInfo("/FOLDER/Broken", list, c.silent, &c.option);
                break;
            // The doubled and trailing slashes are deliberate input: the expected 403 and 410 come
            // back only if the path is reduced to the rule's /FOLDER/Broken on its way.
            case Call::onLine: result = StorageServiceLogic::getFolderInfoOnLine("/FOLDER//Broken/", list); break;
        }
        // The forced status outlives the call; left at notReachable it would turn the next case
        // into a network failure as well.
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(FolderListingTest, TheSignInAlertWhileNobodyHasSignedInHere) {
    // An empty login time means that nobody has signed in here. The failed listing then raises the
    // sign-in alert, although the same result 9 passes without an alert in the rules above.
    record->lastLoginTime.set("");
    FileInfoList list;
    EXPECT_EQ(StorageServiceLogic::getFolderInfoOnLine("/FOLDER/Missing", list), 9);
    EXPECT_EQ(alertText(), "word_login / message_can_not_login_please_check");

    // The command keeps its failure and can be read more than once. The result stays 9 both times,
    // but the alert depends on the login time at the moment of reading, so it disappears once a
    // time is set.
    auto failed = StorageServiceLogic::getFolderInfo("/FOLDER/Missing", true, false);
    FileInfoList rowsOfFailure;
    EXPECT_EQ(StorageServiceLogic::getFolderInfoFromCmd(failed.get(), rowsOfFailure), 9);
    EXPECT_EQ(alertText(), "word_login / message_can_not_login_please_check");
    record->lastLoginTime.set("Mon, 14 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(StorageServiceLogic::getFolderInfoFromCmd(failed.get(), rowsOfFailure), 9);
    EXPECT_EQ(alertText(), "(none)");
}

TEST_F(FolderListingTest, RequestOptionsReachTheServer) {
    struct Case {
        bool binder;
        std::string path;
        std::optional<pf::StringMap> option;
        std::string version;
    };
    // A MEMOCAT path sends version 2.0 unasked, and so does the binder listing; a plain folder
    // path sends no version header. An option wins over the default in either case, so 2.1
    // replaces 2.0.
    const Case cases[] = {
        {false, "/MEMOCAT/.MEMO./Work", std::nullopt, "2.0"},
        {false, "/MEMOCAT/.MEMO./Work", pf::StringMap{{"x-xqs-api-version", "2.1"}}, "2.1"},
        {false, "/FOLDER/Docs", std::nullopt, "<none>"},
        {false, "/FOLDER/Docs", pf::StringMap{{"x-xqs-api-version", "2.7"}}, "2.7"},
        {true, "/FOLDER/Docs", std::nullopt, "2.0"},
        {true, "/FOLDER/Docs", pf::StringMap{{"x-xqs-api-version", "2.1"}}, "2.1"},
    };
    for (const Case& c : cases) {
        // Several cases ask for the same path, so older requests must go or header() could report
        // the version sent by another case.
        server->recorder().clear();
        FileInfoList list;
        // A case without options passes null here, not an empty map. The results of the listings
        // are discarded because this test creates no such folders; only the headers sent matter.
        const pf::StringMap* option = c.option ? &*c.option : nullptr;
        (void)(c.binder ? StorageServiceLogic::getBinderFolderInfo(c.path, list, true, option)
                        : StorageServiceLogic::getFolderInfo(c.path, list, true, option));
        EXPECT_EQ(header(c.path, "x-xqs-api-version"), c.version) << c.path;
    }
    server->recorder().clear();
    FileInfoList list;
    // This option leaves under another name: the access time given goes out as
    // x-xqs-last-access-time, with its value unchanged.
    const pf::StringMap access{{"x-xqs-access-time", "Mon, 14 Dec 2026 10:00:00 GMT"}};
    (void)StorageServiceLogic::getFolderInfo("/FOLDER/Docs", list, true, &access);
    EXPECT_EQ(header("/FOLDER/Docs", "x-xqs-last-access-time"), "Mon, 14 Dec 2026 10:00:00 GMT");
}

TEST_F(FolderListingTest, OffLineBranchesAndRecordsThatCannotBeListed) {
    FileInfoList list;
    // Listed from the device: the kept root of My Folder (nothing stored yet), no request.
    EXPECT_EQ(StorageServiceLogic::getFolderInfo("/OFFLINEFOLDER/FOLDER", list, false, nullptr), 1);
    // Neither record can be listed from the server: one is a file, the other a folder marked as
    // offline. Both give 2, as a null record does in getFolderInfo.
    fileInformation aFile;
    aFile.fileType = 0;
    aFile.uk = "/FILE/Docs/a.pdf";
    fileInformation offline;
    offline.fileType = 1;
    offline.uk = "/FOLDER/Docs";
    offline.isOffLineMode = true;
    EXPECT_EQ(StorageServiceLogic::getFolderInfo(nullptr, list), 2);
    EXPECT_EQ(StorageServiceLogic::getFolderInfo(&aFile, list), 2);
    EXPECT_EQ(StorageServiceLogic::getFolderInfo(&offline, list), 2);  // no job keeps it
    EXPECT_EQ(StorageServiceLogic::getFolderInfoWhenOnLine(&offline, list), 2);
    EXPECT_EQ(StorageServiceLogic::getFolderInfoWhenOnLine(&aFile, list), 2);
    // Covers all the calls so far, including the first listing, which succeeded from the device.
    EXPECT_TRUE(targets().empty()) << "nothing was sent";
    EXPECT_TRUE(list.empty());

    // With the new offline function off, the path is listed on the server like any other.
    config->enableNewOfflineFunction = false;
    // The path that gave 1 above now gives 9, the result of a 404, and the request recorded below
    // shows that the server was asked.
    EXPECT_EQ(StorageServiceLogic::getFolderInfo("/OFFLINEFOLDER/FOLDER", list, true, nullptr), 9);
    EXPECT_EQ(targets(), (Strings{"GET /OFFLINEFOLDER/FOLDER"}));
}

TEST_F(FolderListingTest, ListingARecordByItsKeyEscapesThePath) {
    const auto plans = folder("", "Q1 plans");
    file(plans.id, "road map.xlsx");
    fileInformation plansRecord;
    plansRecord.fileType = 1;
    // The key holds a plain space while the request must carry %20. The returned row shows that
    // the server still finds the folder under its real name.
    plansRecord.uk = "/FOLDER/Q1 plans";
    FileInfoList list;
    EXPECT_EQ(StorageServiceLogic::getFolderInfo(&plansRecord, list), 1);
    EXPECT_EQ(rows(list), (Strings{"road map.xlsx:9"}));
    EXPECT_EQ(targets(), (Strings{"GET /FOLDER/Q1%20plans"}));
}

TEST_F(FolderListingTest, FolderFileListMarksTheUsersOwnRecordsEditable) {
    const auto shared = folder("", "Shared");
    // The last argument is the owner. The listing is read as ann, so only ann's file gets canEdit
    // 1 and ben's gets 0.
    file(shared.id, "mine.txt", "m", "ann");
    file(shared.id, "theirs.txt", "t", "ben");
    int64_t result = 0;
    const FileInfoList list = StorageServiceLogic::getFolderFileList("/FOLDER/Shared", &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(rows(list), (Strings{"theirs.txt:5", "mine.txt:5"}));
    EXPECT_EQ(list[0]->canEdit, 0);
    EXPECT_EQ(list[1]->canEdit, 1);
    // The result pointer is optional. With null the failure can be seen only as an empty list.
    EXPECT_EQ(StorageServiceLogic::getFolderFileList("/FOLDER/Missing", nullptr).size(), 0U);
    EXPECT_EQ(alertText(), "(none)") << "listed silently";

    auto report = std::make_shared<fileInformation>();
    report->displayName = "Report.PDF";
    // Names match without regard to case but as a whole, extension included: "report.pdf" finds
    // "Report.PDF", while "report" finds nothing and gives null.
    EXPECT_EQ(StorageServiceLogic::fileWithName("report.pdf", {list[0], report}), report);
    EXPECT_EQ(StorageServiceLogic::fileWithName("report", {report}), nullptr);
}

TEST_F(FolderListingTest, PathsBehindKeys) {
    // An album folder other than /FOLDER/Photos, so that the last check can prove that
    // UK_TODAYALBUM follows the setting and not that fixed path.
    record->uploadFolderOfAlbum.set("/FOLDER/Trips");
    // A null path marks the key whose answer is taken from the settings in the loop. Text that is
    // no such key, like /FOLDER/a, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"UK_SHAREFOLDER", "/SHAREFOLDER"},
        {"UK_MYFOLDER", "/FOLDER"},
        {"/FOLDER/a", "/FOLDER/a"},
        {"UK_TODAYALBUM", nullptr},
        {"UK_FVRTFOLDER", "/FOLDER/.Favorite."},
    };
    for (const auto& [key, path] : cases) {
        const std::string expected = path ? path : settings->uploadFolderOfAlbum();
        EXPECT_EQ(StorageServiceLogic::pathFromUk(key), expected) << key;
    }
    EXPECT_NE(StorageServiceLogic::pathFromUk("UK_TODAYALBUM"), "/FOLDER/Photos");
}

}  // namespace
}  // namespace qv
