// The day's activity log read through the facade from quorvane-server in process: actions
// made through the emulator come back as records of their kind with their action texts.
#include "storage/schedule/CalendarLogInfo.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "server/ActivityLog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

// Mon, 14 Dec 2026 09:30:00 GMT.
constexpr int64_t kActionTime = 1797240600000;
// The day of kActionTime in the form getLogInfo takes. It follows /LOG in the request target, so
// the two constants must be changed together.
constexpr const char* kDay = "/2026/12/14";

CommandOptions noOptions() { return std::make_shared<pf::Value::Dictionary>(); }

// Fixture that makes log entries in two ways: through the adaptor, so that the server logs a real
// action, or straight into the server's log with addEntry. Both end up on kDay unless addEntry is
// given another time.
class DayLogTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        // A fixed clock puts the server's own entries on kDay whatever the real date is, and lets
        // accessTime be compared as exact text.
        server->activityLog().setClock([] { return kActionTime; });
        // The cast is unchecked, so the storage of the hub must really be a
        // RestStorageServiceAdaptor.
        adaptor = std::static_pointer_cast<RestStorageServiceAdaptor>(hub->cloudSrv->storage());
    }

    // Uploads the text from memory. The outcome is read from commandRes once putByMemory has
    // returned; 1 is what the tests take as success.
    int64_t put(const std::string& remote, const std::string& text) {
        auto command = CommandFactory::makePutCommand("", remote, std::make_shared<pf::Bytes>(text.begin(), text.end()));
        command->applicationType = "file";
        command->postOrPut = 1;
        UploadOperation::putByMemory(*adaptor, *command);
        return command->commandRes;
    }
    // The received bytes go into a buffer that is dropped, since the download is made for the log
    // entry it leaves behind.
    int64_t download(const std::string& remote) {
        return adaptor->get(remote, std::make_shared<pf::Bytes>(), "file", 0, 1024, nullptr, 0, 0, noOptions(),
                            std::nullopt);
    }
    // Writes an entry without any action behind it, for families and types that the adaptor calls
    // here do not produce. The at argument can move the entry to another day.
    void addEntry(const std::string& family, qvserver::XmlFields fields, int64_t at = kActionTime) {
        server->activityLog().add("K100", "ann", {at, family, std::move(fields)});
    }

    // "entity|log type|action text|file name" of each record.
    static std::vector<std::string> lines(const ActivityLogReader::LogList& list) {
        std::vector<std::string> out;
        for (const auto& record : list) {
            out.push_back(record->entityName() + "|" + std::to_string(record->logType) + "|" +
                          CalendarLogInfo::getActionName(*record) + "|" + record->fileName.value_or("<none>"));
        }
        return out;
    }

    std::shared_ptr<RestStorageServiceAdaptor> adaptor;
};

TEST_F(DayLogTest, ActionsThroughTheServerComeBackAsRecordsOfTheirKind) {
    // The order counts, as later steps use what earlier ones left: a.txt is copied to Photos, the
    // original is moved to Recorder as b.txt, and that file is then downloaded and moved to the
    // trash. cp, mv and change take the target before the source.
    ASSERT_EQ(put("/FILE/Memo/a.txt", "alpha"), 1);
    ASSERT_EQ(adaptor->cp("/FOLDER/Photos", "/FILE/Memo/a.txt", "file", false, 0, noOptions()), 1);
    ASSERT_EQ(adaptor->mv("/FILE/Recorder/b.txt", "/FILE/Memo/a.txt", "file", false, noOptions()), 1);
    ASSERT_EQ(adaptor->change("/FOLDER/Notes", "/FOLDER/Memo", "folder", false, noOptions()), 1);
    ASSERT_EQ(adaptor->chmod("/FILE/Photos/a.txt", "file", false, 1), 1);
    ASSERT_EQ(download("/FILE/Recorder/b.txt"), 1);
    ASSERT_EQ(adaptor->mv("/FILE/.Trash./b.txt", "/FILE/Recorder/b.txt", "file", false, noOptions()), 1);
    ASSERT_EQ(adaptor->rm("/FILE/Photos/a.txt", "file", nullptr), 1);
    // The last four entries must be missing from both lists. The client drops the ".SyncCtrl"
    // record after it arrives, while the memo, chat and local entries are left out through the
    // except list of the request.
    ASSERT_EQ(put("/FILE/BackupFolder/.SyncCtrl", "sync"), 1);
    ASSERT_EQ(put("/FILE/.MEMO./binder/m.txt", "memo"), 1);
    ASSERT_EQ(put("/FILE/.CHAT./room/c.txt", "chat"), 1);
    addEntry("local", {{"Type", "file"}, {"act", "download"}, {"Name", "read offline.pdf"}});

    ActivityLogReader::LogList list;
    ASSERT_EQ(StorageServiceLogic::getLogInfo(kDay, list), 1);
    // The records come oldest first. The download is missing because "get" is in the except list
    // until showDownloadLogOn is set, and the folder rename is the one action here that gives a
    // named entity with its own log type.
    EXPECT_EQ(lines(list), (std::vector<std::string>{
                               "|0|log_upload|a.txt",
                               "|0|log_copy|a.txt",
                               "|0|log_move|b.txt",
                               "CalendarLogDirectoryInfo|15|log_rename|Notes",
                               "|0|log_change_permission|a.txt",
                               "|0|log_mv_trash|b.txt",
                               "|0|log_delete|a.txt",
                           }));
    EXPECT_EQ(header("/LOG/", "x-xqs-app-type"), "log");
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0]->accessTime, CalendarLogInfo::Text("Mon, 14 Dec 2026 09:30:00 GMT"));
    EXPECT_EQ(list[0]->fullpath, CalendarLogInfo::Text("/Memo/a.txt"));
    // The five bytes of "alpha".
    EXPECT_EQ(list[0]->fileSize, 5);
    EXPECT_FALSE(list[0]->timestamp) << "records of the log carry no timestamp";

    // Switching downloads on takes "get" out of the except list, and maxLogCount replaces the 50
    // sent before. The newest four entries are the download, the trash move, the delete and the
    // ".SyncCtrl" upload; dropping the last leaves three.
    record->showDownloadLogOn = 1;
    record->maxLogCount = 4;  // the server counts the ".SyncCtrl" upload the client drops
    ActivityLogReader::LogList latest;
    ASSERT_EQ(StorageServiceLogic::getLogInfo(kDay, latest), 1);
    EXPECT_EQ(lines(latest), (std::vector<std::string>{"|0|log_download|b.txt", "|0|log_mv_trash|b.txt",
                                                       "|0|log_delete|a.txt"}));
    // The first log request is searched for because the second came after it. %7C is the escaped
    // bar between the family names.
    const auto sent = targets();
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        "GET /LOG/2026/12/14?except=get%7Clocal%7Cbinder%7Cchat&max=50"),
              sent.end());
    EXPECT_EQ(sent.back(), "GET /LOG/2026/12/14?except=local%7Cbinder%7Cchat&max=4");
}

TEST_F(DayLogTest, LaterFamiliesBecomeTheirRecordsAndUnknownTypesAreSkipped) {
    // The types schedule, phonebook and phonebookgroup each give a record with its own entity name
    // and log type. The memo entry and the one without a type give no record, and neither stops
    // the reading of the entries after them.
    addEntry("", {{"Type", "schedule"}, {"act", "add"}, {"Name", "Meeting"}});
    addEntry("", {{"Type", "phonebook"}, {"act", "del"}, {"Name", "Sato"}});
    addEntry("", {{"Type", "phonebookgroup"}, {"act", "mod"}, {"Name", "Sales"}});
    addEntry("", {{"Type", "memo"}, {"act", "add"}, {"Name", "skipped"}});
    addEntry("", {{"act", "add"}, {"Name", "no type"}});
    // Both call directions give the entity name event1, so the log type tells them apart: 20 for
    // the outgoing call and 19 for the incoming one.
    addEntry("", {{"Type", "callout"}, {"act", "callout"}, {"Name", "Ann"}});
    addEntry("", {{"Type", "callin"}, {"act", "callin"}, {"Name", "Ben"}});
    // The name of the dropped upload is matched with its case: ".syncctrl" stays in the list and
    // ".SyncCtrl" does not.
    addEntry("", {{"Type", "file"}, {"act", "upload"}, {"Name", ".syncctrl"}});
    addEntry("", {{"Type", "file"}, {"act", "upload"}, {"Name", ".SyncCtrl"}});
    // 86400000 ms is 24 hours, so this entry falls on 13 December and must not appear under kDay.
    addEntry("", {{"Type", "file"}, {"act", "upload"}, {"Name", "yesterday.txt"}}, kActionTime - 86400000);

    // A record already in the list shows that new ones are appended behind it, so a caller that
    // reuses a list has to empty it. It is removed again before the lines are compared.
    auto kept = std::make_shared<CalendarLogInfo>();
    ActivityLogReader::LogList list{kept};
    ASSERT_EQ(StorageServiceLogic::getLogInfo(kDay, list), 1);
    EXPECT_EQ(list.front(), kept) << "the list is not emptied first";
    list.erase(list.begin());
    EXPECT_EQ(lines(list), (std::vector<std::string>{
                               "CalendarEventInfo|1|log_add_event|Meeting",
                               "PhoneBookItem|17|log_del_card|Sato",
                               "PhoneGroupItem|18|log_mod_group|Sales",
                               "event1|20|log_outgoing_call|Ann",
                               "event1|19|log_incoming_call|Ben",
                               "|0|log_upload|.syncctrl",
                           }));
}

TEST_F(DayLogTest, FailuresKeepTheListAndReportWhatHappened) {
    addEntry("", {{"Type", "file"}, {"act", "upload"}, {"Name", "a.txt"}});
    struct Case {
        int status;
        std::string body;
        int64_t result;
    };
    // The result depends on the status and the error code in the body. A status of 200 is not
    // enough for success: a body that is not XML and an empty body both give 2.
    const std::vector<Case> cases = {
        {500, "<Error><Code>InternalError</Code><Message>down</Message></Error>", 19},
        {404, "<Error><Code>NoSuchKey</Code></Error>", 9},
        {401, "<Error><Code>PE005</Code></Error>", 16},
        {200, "this is not XML", 2},
        {200, "", 2},
    };
    for (const auto& c : cases) {
        // Clearing first leaves one rule in force for each row. The log does hold an entry for
        // this day, so the empty list comes from the failure and not from an empty day.
        server->faults().clear();
        qvserver::FaultRule rule;
        rule.pathPattern = "/LOG/*";
        rule.status = c.status;
        rule.body = c.body;
        server->faults().add(rule);
        ActivityLogReader::LogList list;
        EXPECT_EQ(StorageServiceLogic::getLogInfo(kDay, list), c.result) << c.status << " " << c.body;
        EXPECT_TRUE(list.empty()) << c.status;
    }
    server->faults().clear();
    // An empty day gives 2, the same code as an unreadable answer, so the request count is what
    // shows that the call stopped before sending.
    const size_t sent = server->recorder().requests().size();
    ActivityLogReader::LogList list;
    EXPECT_EQ(StorageServiceLogic::getLogInfo("", list), 2);
    EXPECT_EQ(server->recorder().requests().size(), sent) << "an empty day sends nothing";
}

}  // namespace
}  // namespace qv
