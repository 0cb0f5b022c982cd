// The offline engine on the emulator: the job list built from the root listings and the saved
// job strings, the stepping by status, and the download of a folder with its failures.
#include "OfflineEngineFixture.h"

#include "offline/OfflineDownloadFailure.h"
#include "offline/OfflineJobStrings.h"
#include "platform/time/Thread.h"
#include "server/XmlAnswers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qv {
namespace {

using test::keyOfObject;

// Nothing is signed in by this fixture's SetUp, so each test can arrange the folders and the saved
// job strings first and then call startEngine(), which reads them.
class OfflineEngineTest : public test::OfflineEngineFixture {};

// An entry is name^^status^^index^^count. The three numbers are taken from the right, so the name
// may itself hold "^^": "A^^x^^1^^3^^3" gives the name "A^^x" with 1, 3 and 3. Four pieces go in
// here and three entries come out, so a malformed piece is dropped without spoiling its
// neighbours.
TEST(OfflineJobStringsTest, EntriesAreReadFromTheRightAndMatchedByExactName) {
    const auto entries = OfflineJobStrings::parse("A^^x^^1^^3^^3,,,Plans^^1^^12^^12,,,bad^^1^^2,,,^^0^^0^^0");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (OfflineJobStrings::Entry{"A^^x", 1, 3, 3}));
    EXPECT_FALSE(OfflineJobStrings::find(entries, "A")) << "A never takes the state of A^^x";
    EXPECT_EQ(OfflineJobStrings::find(entries, "Plans")->downloadCount, 12);
    // Writing is the reverse of reading: ",,," stands between entries, with none after the last.
    EXPECT_EQ(OfflineJobStrings::format({{"Plans", 1, 12, 12}, {"Q3", 0, 4, 9}}), "Plans^^1^^12^^12,,,Q3^^0^^4^^9");
    EXPECT_TRUE(OfflineJobStrings::parse("").empty());
}

// A failure reason is a string that carries both a code and whether a file or a folder failed, so
// the same code can lead to different alerts. An empty optional means that the failure shows no
// alert.
TEST(OfflineDownloadFailureTest, ReasonsAndTheirAlerts) {
    struct Case {
        std::string reason;
        std::optional<std::string> alert;
    };
    // Code 9 shows the split: as a file reason it says the file is gone, as a folder reason or as
    // the bare "9" it says the folder is gone. File code 19 shares its alert with the network
    // being down, and the bare codes 21 and 16 stay silent.
    const std::vector<Case> cases{
        {OfflineDownloadFailure::fileReason(9), "offline_file_not_exist"},
        {OfflineDownloadFailure::folderReason(9), "offline_folder_not_exist"},
        {"9", "offline_folder_not_exist"},
        {"22", "offline_folder_not_exist"},
        {std::string(OfflineDownloadFailure::kSpaceNotEnough), "offline_not_enough_capacity2"},
        {OfflineDownloadFailure::fileReason(7), "offline_file_modiftied"},
        {OfflineDownloadFailure::fileReason(23), "offline_file_modiftied"},
        {OfflineDownloadFailure::fileReason(24), "offline_file_modiftied"},
        {std::string(OfflineDownloadFailure::kNetworkDown), "offline_network_error"},
        {OfflineDownloadFailure::fileReason(19), "offline_network_error"},
        {"21", std::nullopt},
        {"16", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OfflineDownloadFailure::alertKeyOf(c.reason), c.alert) << c.reason;
}

// The strings are put into the preferences, not the engine's file, before the first sign-in, so
// this also covers reading them from the older place. "A" and "A^^x" exist side by side to catch a
// match by prefix.
TEST_F(OfflineEngineTest, TheJobListTakesTheSavedStringsByExactName) {
    for (const char* name : {"Plans", "Q3", "Old", "A", "A^^x"}) (void)folder("", name);
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString("Plans^^1^^12^^12,,,Q3^^2^^4^^9,,,A^^x^^1^^3^^3,,,Gone^^1^^1^^1", "folderStrings");
    defaults.setString("", "sharefolderStrings");
    startEngine();

    struct Row {
        std::string name;
        int64_t status;
        int64_t index;
        int64_t count;
        bool on;
    };
    // A folder is on exactly when an entry bears its full name. Q3 was saved with status 2 and
    // comes back as 0, yet keeps its counters 4 and 9. "A" stays off although "A^^x" has an entry,
    // and "Old" has none at all.
    const std::vector<Row> rows{{"Plans", 1, 12, 12, true}, {"Q3", 0, 4, 9, true}, {"Old", 0, 0, 0, false},
                                {"A", 0, 0, 0, false},      {"A^^x", 1, 3, 3, true}};
    for (const Row& row : rows) {
        const auto each = job(row.name);
        ASSERT_TRUE(each) << row.name;
        EXPECT_EQ(each->status.load(), row.status) << row.name;
        EXPECT_EQ(each->data->downloadIndex, row.index) << row.name;
        EXPECT_EQ(each->data->downloadCount, row.count) << row.name;
        EXPECT_EQ(!each->isDel, row.on) << row.name;
    }
    engine->saveJobToDisk();
    // Jobs that are switched off ("Old" and "A") get no entry, and the entries come out in name
    // order, not in the order they were read.
    EXPECT_EQ(jobStrings("folderStrings"), "A^^x^^1^^3^^3,,,Plans^^1^^12^^12,,,Q3^^0^^4^^9")
        << "the vanished folder's entry is dropped, a listing status reads back as 0";
}

TEST_F(OfflineEngineTest, LostStringsAtAnAutomaticSignInCountAsNoneAndAreWrittenAtOnce) {
    (void)folder("", "Plans");
    loseJobStrings();
    startEngine(true);
    EXPECT_TRUE(job("Plans")->isDel);
    EXPECT_EQ(jobStrings("folderStrings"), "");
    EXPECT_EQ(jobStrings("sharefolderStrings"), "");
    EXPECT_EQ(alertText(), " / offline_reload_local_folder_settings");
}

// The server's flag decides first: 0 keeps the job off even with a saved entry, 2 turns it on even
// without one, and only 1 leaves the choice to the saved entry.
TEST_F(OfflineEngineTest, ShareFolderJobsFollowTheServersFlagAndTheSavedEntry) {
    struct Case {
        int flag;
        bool saved;
        bool on;
    };
    const std::vector<Case> cases{{0, true, false}, {1, true, true}, {2, true, true},
                                  {0, false, false}, {1, false, false}, {2, false, true}};
    for (const Case& c : cases) {
        server->shareFlags().set("Team", c.flag, std::nullopt);
        // The stored listing of the share root would still carry the previous case's flag; without
        // it the sign-in has to ask the server again.
        CloudServiceCommand::deleteFileForOffLine("/SHAREFOLDER");
        // The case without an entry saves an empty text and does not remove the file, because lost
        // strings are a situation of their own, tested above.
        setJobStrings("sharefolderStrings", c.saved ? "Team^^1^^0^^0" : "");
        startEngine();
        ASSERT_TRUE(job("Team")) << c.flag;
        EXPECT_EQ(!job("Team")->isDel, c.on) << "flag " << c.flag << (c.saved ? " saved" : " not saved");
    }
}

TEST_F(OfflineEngineTest, AListingJobDropsEveryEventButTheSwitchOff) {
    (void)folder("", "Plans");
    setJobStrings("folderStrings", "Plans^^0^^0^^0");
    startEngine();
    const auto job0 = job("Plans");
    // The status is set by hand, so the job counts as listing while no walk is really running that
    // could change it.
    job0->status = 2;
    switchOn("Plans");
    startDownload("Plans");
    pf::NotificationCenter::defaultCenter().post(std::string(JobObject::kUpdatePasteButton));
    // An empty queue shows that the three events were taken and dropped. Without this wait the
    // checks below would also pass while the events were still waiting to be handled.
    ASSERT_TRUE(turnUntil([&] { return job0->queuedEvents() == 0; }));
    EXPECT_EQ(job0->status.load(), 2);
    EXPECT_EQ(requestsTo("GET /FILE"), 0);
    // The flag goes first and the event second, since the event's handler works on a job that is
    // already marked as switched off.
    job0->isDel = true;
    post(JobObject::kOEOffButton, "filename", "Plans");
    ASSERT_TRUE(turnUntil([&] { return job0->status == 0; }));
    engine->saveJobToDisk();
    EXPECT_EQ(jobStrings("folderStrings"), "");
}

TEST_F(OfflineEngineTest, ASecondSignInWhileTheFirstBuildsTheJobListReturnsAtOnce) {
    (void)folder("", "Plans");
    setJobStrings("folderStrings", "Plans^^1^^0^^0");
    setJobStrings("sharefolderStrings", "");
    // With a stored root listing the first sign-in might not ask the server, and the rule below
    // would then have nothing to hold.
    CloudServiceCommand::deleteFileForOffLine("/FOLDER");
    qvserver::FaultRule hold;
    hold.method = "GET";
    hold.pathPattern = "/FOLDER";
    hold.delay = std::chrono::seconds(600);
    // The rule catches one request only, so the retry after the release is answered normally.
    hold.remaining = 1;
    server->faults().add(hold);
    std::atomic<bool> firstEnded{false};
    // initThread() does not return while its listing is held, so it needs a thread of its own; the
    // test's thread stays free for the second call and for turning the main loop.
    std::thread first([&] {
        // The held listing is dropped when released: the fixture moves the clock through the
        // retry's wait of a thread of this name.
        pf::Thread::nameCurrentThread(OffLineEngineThread::kCheckThreadName);
        engine->initThread(false);
        firstEnded = true;
    });
    // This limit runs on real time, as the wait is for a real request to reach the server and the
    // virtual clock has no part in it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!server->faults().waiting() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_TRUE(server->faults().waiting()) << "the first sign-in lists My Folder";

    // Called on the test's own thread: if it waited for the first sign-in, the test would hang
    // here, because the release comes only afterwards.
    engine->initThread(false);
    EXPECT_TRUE(server->faults().waiting()) << "the second returned while the first still waits";
    EXPECT_TRUE(engine->jobs().empty());
    server->faults().interrupt();
    // The loop has to turn before the join: the retry's wait ends only when turnOnce() moves the
    // clock, so joining first would block for good. One finished check for two sign-ins shows that
    // the second started none.
    ASSERT_TRUE(turnUntil([&] { return firstEnded && work->checksFinished() == 1; }));
    first.join();
    ASSERT_TRUE(job("Plans"));
    EXPECT_FALSE(job("Plans")->isDel);
}

// Starts each test with Plans holding a.pdf and a sub-folder with b.txt, known to a signed-in
// engine but switched off. The request recorder is cleared last, so that counts in the tests leave
// out the sign-in's own listings.
class OfflineDownloadTest : public test::OfflineEngineFixture {
protected:
    void SetUp() override {
        OfflineEngineFixture::SetUp();
        plans = folder("", "Plans");
        sub = folder(plans.id, "sub");
        a = file(plans.id, "a.pdf", "0123456789");
        b = file(sub.id, "b.txt", "bee");
        setJobStrings("folderStrings", "");
        startEngine();
        server->recorder().clear();
    }
    qvserver::StoredObject plans, sub, a, b;
};

TEST_F(OfflineDownloadTest, AFolderComesDownWithItsListingsAndASecondStartFetchesNothing) {
    ASSERT_TRUE(download("Plans"));
    const std::string copy = copyOf(keyOfObject(a));
    // The stored copy is longer than the file: the 10 bytes of content come after a head of 100,
    // which makes 110.
    EXPECT_EQ(copy.size(), 110u);
    EXPECT_TRUE(copy.ends_with("0123456789"));
    EXPECT_TRUE(pf::FileUtil::exists(*Path::getOffLineLocalPath(keyOfObject(a), "cmd")));
    EXPECT_TRUE(copyOf(keyOfObject(b)).ends_with("bee"));
    const auto stored = OffLineCMDConfig().cmdDict();
    EXPECT_TRUE(stored.contains("/FOLDER/Plans"));
    EXPECT_TRUE(stored.contains("/FOLDER/Plans/sub"));
    EXPECT_EQ(jobStrings("folderStrings"), "Plans^^1^^0^^0") << "the counters are saved as 0 when done";

    server->recorder().clear();
    startDownload("Plans");
    // The status is still 1 from the first download, so waiting for it would end at once. The
    // request for the sub-folder's listing shows that the second walk really got that far.
    ASSERT_TRUE(turnUntil([&] { return requestsTo("GET /FOLDER/Plans/sub") == 1 && !engine->isOfflineDownloading; }));
    EXPECT_EQ(requestsTo("GET /FILE"), 0);
    EXPECT_TRUE(copyOf(keyOfObject(a)).ends_with("0123456789"));
    EXPECT_TRUE(copyOf(keyOfObject(b)).ends_with("bee"));
    EXPECT_EQ(job("Plans")->status.load(), 1);
}

TEST_F(OfflineDownloadTest, TooLittleFreeSpaceStopsBeforeTheListing) {
    constexpr uint64_t kMegabyte = 1024 * 1024;
    // One hundredth of a megabyte is 10485 bytes, which leaves about 1023.99 MB free, just under
    // the limit. The second half of the test sets exactly 1024 MB, which passes, so the limit
    // itself counts as enough.
    pf::Sandbox::setDiskSpaceForTesting(pf::Sandbox::DiskSpace{1024 * kMegabyte - kMegabyte / 100, kPlentyBytes});
    switchOn("Plans");
    startDownload("Plans");
    ASSERT_TRUE(turnUntil([&] { return engine->isShowDownloadFailedDialog.load(); }));
    EXPECT_EQ(alertText(), "offline_not_enough_capacity2 / ");
    EXPECT_EQ(requestsTo("/FOLDER/Plans"), 0);

    pf::Sandbox::setDiskSpaceForTesting(pf::Sandbox::DiskSpace{1024 * kMegabyte, kPlentyBytes});
    // The failed start left the job switched on, so posting the start again is sufficient.
    startDownload("Plans");
    ASSERT_TRUE(turnUntil([&] { return job("Plans")->status == 1; })) << "1024.0 MB is enough";
}

TEST_F(OfflineDownloadTest, AMissingFileStopsTheDownloadWithItFirstAndOneAlertAtATime) {
    // Two 404 answers, one for each of the two downloads below. The later count of 2 requests also
    // shows that a missing file is not asked for again within one download.
    answerWith("GET", "/FILE/" + b.id + "/*", 404, "", 2);
    switchOn("Plans");
    startDownload("Plans");
    ASSERT_TRUE(turnUntil([&] { return engine->isShowDownloadFailedDialog && !engine->isOfflineDownloading; }));
    const auto job0 = job("Plans");
    EXPECT_EQ(job0->status.load(), 3);
    EXPECT_FALSE(job0->isDownloading);
    {
        // The job's data is shared with the engine's threads, so it is read under jobLock. The
        // block ends before the next start, which needs the engine to be able to take the lock.
        std::lock_guard lock(engine->jobLock);
        ASSERT_FALSE(job0->data->downloadNeedFile.empty());
        // The file that failed stands at the front of the list of files still needed. Nothing was
        // finished before it, so the index is 0 out of the 2 files.
        EXPECT_EQ(fileInformation::textOf(job0->data->downloadNeedFile.front()->uk), keyOfObject(b));
        EXPECT_EQ(job0->data->downloadIndex, 0) << "the sub-folder's file comes first";
        EXPECT_EQ(job0->data->downloadCount, 2);
    }

    startDownload("Plans");  // fails again while the alert is open
    ASSERT_TRUE(turnUntil([&] { return requestsTo("/FILE/" + b.id) == 2 && !engine->isOfflineDownloading; }));
    EXPECT_EQ(alertText(), "offline_file_not_exist / ");
    // Reading an alert also takes it away, so a second alert would turn up here.
    EXPECT_EQ(alertText(), "(none)") << "the second failure showed nothing";
}

TEST_F(OfflineDownloadTest, SwitchingOffMidDownloadStopsAfterTheCurrentFile) {
    (void)file(plans.id, "c.txt", "sea");
    // The delay keeps the first file in flight long enough for the switch-off to arrive in the
    // middle of it. With three files in the folder, two are left that must not be started.
    qvserver::FaultRule slow;
    slow.method = "GET";
    slow.pathPattern = "/FILE/*";  // the first file, whichever the walk found first
    slow.delay = std::chrono::milliseconds(300);
    slow.remaining = 1;
    server->faults().add(slow);
    switchOn("Plans");
    startDownload("Plans");
    const auto job0 = job("Plans");
    ASSERT_TRUE(turnUntil([&] { return job0->isDownloading.load(); }));
    job0->isDel = true;  // as the settings screen does before it posts the switch-off
    post(JobObject::kOEOffButton, "filename", "Plans");
    ASSERT_TRUE(turnUntil([&] { return !engine->isOfflineDownloading && job0->status == 0; }));
    EXPECT_EQ(requestsTo("GET /FILE"), 1) << "the file under way ends, no other starts";
    EXPECT_EQ(copyOf(keyOfObject(a)), "<missing>") << "switched off: its data is deleted";
    std::lock_guard lock(engine->jobLock);
    EXPECT_TRUE(job0->data->fileMapData.empty());
}

TEST_F(OfflineDownloadTest, TrashAndConfidentialRecordsStayOnTheServerAndAMovedFileComesAgain) {
    const auto trash = folder(plans.id, ".Trash.");
    (void)file(trash.id, "old.txt", "gone");
    ASSERT_TRUE(download("Plans"));
    EXPECT_EQ(requestsTo("old.txt"), 0);
    // Not even the trash folder's listing is requested: the walk leaves it out before going down
    // into it.
    EXPECT_EQ(requestsTo(".Trash."), 0);

    server->store().move(a.id, sub.id, "a.pdf");  // same key, a new full path
    server->recorder().clear();
    startDownload("Plans");
    ASSERT_TRUE(turnUntil([&] { return requestsTo("GET /FOLDER/Plans/sub") == 1 && !engine->isOfflineDownloading; }));
    // The key stays the same after the move, so a comparison by key alone would keep the old copy;
    // the changed full path is what brings the file down again, while b.txt is left as it is.
    EXPECT_EQ(requestsTo("GET /FILE/" + a.id), 1);
    EXPECT_EQ(requestsTo("GET /FILE/" + b.id), 0);
}

TEST_F(OfflineDownloadTest, TwoQuickReturnsToTheForegroundCompareTheJobsOnce) {
    ASSERT_TRUE(download("Plans"));
    server->recorder().clear();
    const int before = work->checksFinished();
    // Turns the main loop without ever moving the virtual clock, unlike turnUntil(), which would
    // let the first check's pause run out before the second call comes.
    const auto turnWithoutTime = [&](const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < limit) (void)pf::RunLoop::main()->runSlice(0.002);
        return done();
    };
    engine->activeDate = pf::Clock::currentTime();
    engine->updateALLData();
    // The first check waits in its settle pause, on a clock that stands still, when the second comes.
    ASSERT_TRUE(turnWithoutTime([&] { return clock_->waitForSleeper(OffLineEngineThread::kCheckThreadName, 0); }));
    engine->updateALLData();
    // The clock has still not moved, so the first check cannot have ended by waiting out its
    // pause; it was ended early and did no comparison.
    ASSERT_TRUE(turnWithoutTime([&] { return work->checksFinished() == before + 1; })) << "the second ends the first";
    ASSERT_TRUE(turnUntil([&] { return work->checksFinished() == before + 2; }));
    EXPECT_EQ(requestsTo("GET /FOLDER/Plans/sub"), 1) << "one comparison of the job";
}

TEST_F(OfflineDownloadTest, AListingThatRepeatsItsAncestorEndsTheWalkThere) {
    // The sub-folder's listing names its own parent, with the same folder id, so a walk that
    // followed it would go Plans, sub, Plans, sub without end.
    const qvserver::XmlFields ancestor{{"Name", "Plans"},         {"resourcename", "/FOLDER/Plans"},
                                       {"folderid", plans.id},    {"fatherid", myRoot().id},
                                       {"Type", "folder"},        {"Size", "0"},
                                       {"timestamp", "1"},        {"fullpath", "/Plans"}};
    answerWith("GET", "/FOLDER/Plans/sub", 200,
               qvserver::XmlAnswers::listing(server->config().xmlNamespace, "sub", {ancestor}), -1);
    ASSERT_TRUE(download("Plans"));
    EXPECT_EQ(requestsTo("GET /FOLDER/Plans/sub"), 1);
    EXPECT_EQ(requestsTo("GET /FILE/" + a.id), 1);

    const int checks = work->checksFinished();
    engine->activeDate = pf::Clock::currentTime();
    engine->updateALLData();
    ASSERT_TRUE(turnUntil([&] { return work->checksFinished() > checks; })) << "the update check's walk ends too";
    // The recorder was not cleared in between: one request is the download's and one is the
    // check's.
    EXPECT_EQ(requestsTo("GET /FOLDER/Plans/sub"), 2);
}

// Run under ThreadSanitizer: the switches of two jobs flip while a download and update checks
// run; once the flipping stops, both jobs end switched off with nothing left of them.
TEST_F(OfflineDownloadTest, SwitchingJobsDuringADownloadAndAnUpdateCheckEndsConsistently) {
    const auto q3 = folder("", "Q3");
    for (int i = 0; i < 6; ++i) (void)file(q3.id, "n" + std::to_string(i) + ".txt", "note");
    // Q3 was created after SetUp signed the engine in, so the stored root listing does not know
    // it. The fresh sign-in lists the root again and gives Q3 its job.
    CloudServiceCommand::deleteFileForOffLine("/FOLDER");
    startEngine();
    // Even rounds switch both jobs on and odd rounds switch them off. Checks start in rounds 0, 3,
    // 6 and 9, so they fall on both kinds of round.
    for (int round = 0; round < 12; ++round) {
        for (const char* name : {"Plans", "Q3"}) {
            if (round % 2 == 0) {
                switchOn(name);
                startDownload(name);
            } else {
                job(name)->isDel = true;
                post(JobObject::kOEOffButton, "filename", name);
            }
        }
        if (round % 3 == 0) {
            engine->activeDate = pf::Clock::currentTime();
            engine->updateALLData();
        }
        // Three slices let the engine begin on the events without finishing them, so the next
        // round's switches land in the middle of the work.
        for (int slice = 0; slice < 3; ++slice) turnOnce();
    }
    for (const char* name : {"Plans", "Q3"}) {
        job(name)->isDel = true;
        post(JobObject::kOEOffButton, "filename", name);
    }
    // All of it must hold at once: an empty queue alone would not do, since a download or check
    // may still be running on the engine's threads and touch the jobs afterwards.
    ASSERT_TRUE(turnUntil([&] {
        const auto jobs = engine->jobs();
        return std::all_of(jobs.begin(), jobs.end(), [](const auto& each) {
                   return each->queuedEvents() == 0 && each->status == 0 && !each->isDownloading;
               }) &&
               !engine->isOfflineDownloading && !engine->isOfflineChecking;
    }));
    engine->saveJobToDisk();
    EXPECT_EQ(jobStrings("folderStrings"), "");
    EXPECT_EQ(copyOf(keyOfObject(a)), "<missing>");
    std::lock_guard lock(engine->jobLock);
    for (const auto& each : engine->jobs()) EXPECT_TRUE(each->data->fileMapData.empty()) << each->name();
}

}  // namespace
}  // namespace qv
