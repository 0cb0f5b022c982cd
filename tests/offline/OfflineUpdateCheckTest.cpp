// The offline update check on the emulator: renamed, vanished and flagged folders, the change
// lists and the one question, a failed probe, expiry; and the read log's upload.
#include "OfflineEngineFixture.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "offline/OffLineLog.h"
#include "platform/time/Thread.h"
#include "server/RecordServices.h"
#include "server/WirePaths.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <thread>

namespace qv {
namespace {

using test::keyOfObject;

class OfflineUpdateCheckTest : public test::OfflineEngineFixture {
protected:
    void SetUp() override {
        OfflineEngineFixture::SetUp();
        plans = folder("", "Plans");
        a = file(plans.id, "a.pdf", "0123456789");
        // Both saved job lists start empty. A test that needs a job in a given state writes its
        // own string before startEngine.
        setJobStrings("folderStrings", "");
        setJobStrings("sharefolderStrings", "");
    }
    // A check as a return to the foreground starts it, run to its end.
    bool check() {
        engine->activeDate = pf::Clock::currentTime();
        // The count is read before the check is started, so that even a check that ends quickly is
        // seen as an increase.
        const int before = work->checksFinished();
        engine->updateALLData();
        return turnUntil([&] { return work->checksFinished() > before; });
    }
    // The job must exist, as it is not tested for null. The list is copied while jobLock is held,
    // so the caller can compare it after the lock is gone.
    std::vector<std::string> updates(const std::string& name) {
        std::lock_guard lock(engine->jobLock);
        return job(name)->data->updateFiles;
    }
    // The listing of the folder the last check kept.
    std::shared_ptr<CloudServiceCommand> lastChecked(const std::string& name, const std::string& path) {
        std::lock_guard lock(engine->jobLock);
        // Hands out the stored pointer itself, not a copy of the listing, so that a test can tell
        // a listing that was kept from an equal one read anew. A path without a listing gives
        // null.
        const auto& listings = job(name)->dataNew2->fileMapData;
        const auto found = listings.find(path);
        return found == listings.end() ? nullptr : found->second;
    }
    qvserver::StoredObject teamRoot() {
        return qvserver::WirePaths::shareRootOf(server->store(), "K100", server->config().companies.at(0).shareFolders.at(0));
    }
    qvserver::StoredObject plans, a;
};

TEST_F(OfflineUpdateCheckTest, ARenamedFolderKeepsItsJobCopiesAndSwitchUnderTheNewName) {
    startEngine();
    ASSERT_TRUE(download("Plans"));
    // The parent stays the same and only the name changes, so the check has to recognise the
    // folder by something other than its path.
    server->store().move(plans.id, myRoot().id, "Plans 2");
    ASSERT_TRUE(check());
    EXPECT_FALSE(job("Plans"));
    const auto renamed = job("Plans 2");
    ASSERT_TRUE(renamed);
    EXPECT_FALSE(renamed->isDel);
    EXPECT_EQ(renamed->status.load(), 1);
    // The file is looked up by the key it had before the rename: its copy must stay reachable
    // without a new key.
    EXPECT_TRUE(copyOf(keyOfObject(a)).ends_with("0123456789"));
    std::lock_guard lock(engine->jobLock);
    std::vector<std::string> folders;
    // The map holds files and folders together, so file keys are filtered out. Exactly one folder
    // key may remain, which shows that the new name was added and also that the old one is gone.
    for (const auto& [key, command] : renamed->data->fileMapData) {
        if (!OffLineData::isFileKey(key)) folders.push_back(key);
    }
    EXPECT_EQ(folders, std::vector<std::string>{"/FOLDER/Plans%202"});
    // The locally saved listing must be found under the new key too, with the space escaped as
    // %20.
    EXPECT_NE(OffLineCMDConfig().getCMDFromLocal("/FOLDER/Plans%202"), nullptr);
}

TEST_F(OfflineUpdateCheckTest, ShareFlagsSwitchJobsAndAVanishedFolderLosesItsJob) {
    const auto shared = server->store().putFile(teamRoot().id, "t.txt", [&] {
        // The stream is a temporary that closes at the end of its statement, so the text is fully
        // written before putFile gets the path.
        const auto source = server->store().stagingDir() / "team-src";
        std::ofstream(source, std::ios::binary) << "team";
        return source;
    }(), meta("ben"));
    const auto old = folder("", "Old");
    server->shareFlags().set("Team", 1, std::nullopt);
    setJobStrings("sharefolderStrings", "Team^^0^^0^^0");
    setJobStrings("folderStrings", "Old^^0^^0^^0");
    startEngine();
    switchOn("Team", "/SHAREFOLDER/");
    startDownload("Team", "/SHAREFOLDER/");
    // The job's status alone is not enough: the engine must also have finished downloading before
    // the server's state is changed below.
    ASSERT_TRUE(turnUntil([&] { return job("Team")->status == 1 && !engine->isOfflineDownloading; }));
    const std::string teamKey = "/SHAREFILE/" + shared.id + "/t.txt";
    ASSERT_TRUE(copyOf(teamKey).ends_with("team")) << copyOf(teamKey);

    // One check has to handle both changes. The job whose flag went to 0 stays in the list, but is
    // switched off, has status 0 and loses its copy; the job whose folder was removed disappears
    // altogether.
    server->shareFlags().set("Team", 0, std::nullopt);
    server->store().remove(old.id);
    ASSERT_TRUE(check());
    EXPECT_TRUE(job("Team")->isDel);
    EXPECT_EQ(job("Team")->status.load(), 0);
    EXPECT_EQ(copyOf(teamKey), "<missing>");
    EXPECT_FALSE(job("Old"));

    server->shareFlags().set("Team", 2, std::nullopt);
    // Emptied so that the count below covers this check alone and not the download made earlier.
    // Flag 2 switches the job back on, yet its file must not be fetched again by the check.
    server->recorder().clear();
    ASSERT_TRUE(check());
    EXPECT_FALSE(job("Team")->isDel) << "kept offline by the server";
    EXPECT_EQ(requestsTo("GET /SHAREFILE"), 0) << "no download before a start request";
}

TEST_F(OfflineUpdateCheckTest, AChangedFileFillsTheChangeListsAndAsksOnce) {
    startEngine();
    ASSERT_TRUE(download("Plans"));
    // A check straight after the download must find nothing, so that the entries seen later can
    // only come from the change made next.
    ASSERT_TRUE(check());
    EXPECT_TRUE(updates("Plans").empty());

    auto changed = *server->store().get(a.id);
    // Only the date moves, by 60,000 ms or one minute. The content and its size stay as they were,
    // so the date alone has to mark the file as changed.
    changed.modifiedMs += 60'000;
    server->store().update(changed);
    ASSERT_TRUE(check());
    // The changed file comes first, then its folder, then the root above it.
    const std::vector<std::string> changes{keyOfObject(a), "/FOLDER/Plans", "/FOLDER"};
    EXPECT_EQ(updates("Plans"), changes);
    EXPECT_EQ(driver.visibleAlert(), nullptr) << "the notice is off";
    // Holding this pointer keeps the old listing alive, so a new one cannot turn up at the same
    // address and make the comparison below pass by chance.
    const auto listed = lastChecked("Plans", "/FOLDER/Plans");
    ASSERT_TRUE(listed);

    record->offlineNotifyDifference = true;
    ASSERT_TRUE(check());
    EXPECT_EQ(lastChecked("Plans", "/FOLDER/Plans"), listed) << "the same answer is not read again";
    EXPECT_EQ(updates("Plans"), changes) << "and its records are compared as before";
    // The second check with the notice on runs before the question is answered. If each check
    // asked its own, another alert would still be there after the single tap.
    ASSERT_TRUE(check());
    driver.settle();
    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "message_question_check_over_sync");
    ASSERT_TRUE(driver.tapAlertAction("word_after"));
    driver.settle();
    EXPECT_EQ(driver.visibleAlert(), nullptr) << "one question for the two checks";
}

// Every kind of change at once (changed, new, removed files and folders, a file whose copy is
// not recorded), in a folder whose names sort apart from the server's byte order ("b" before
// "C", folders before files): the lists follow the folder's shown order, each key and its
// parent folders once.
TEST_F(OfflineUpdateCheckTest, EveryKindOfChangeIsListedOnceInTheFolderShownOrder) {
    const auto upper = file(plans.id, "C.txt", "c");
    const auto lower = file(plans.id, "b.txt", "b");
    const auto last = file(plans.id, "z.txt", "z");
    const auto sub = folder(plans.id, "Sub");
    const auto inSub = file(sub.id, "s.txt", "s");
    const auto kept = file(sub.id, "t.txt", "t");
    const auto gone = folder(plans.id, "Gone");
    const auto inGone = file(gone.id, "g.txt", "g");
    const auto lowerGone = file(plans.id, "c.txt", "c");
    const auto upperGone = file(plans.id, "D.txt", "d");
    startEngine();
    ASSERT_TRUE(download("Plans"));
    ASSERT_TRUE(check());
    EXPECT_TRUE(updates("Plans").empty());

    for (const auto& changed : {last, upper, lower}) {
        auto touched = *server->store().get(changed.id);
        touched.modifiedMs += 60'000;
        server->store().update(touched);
    }
    // Sub loses one file but stays, while Gone goes as a whole. The delete list must therefore
    // name Sub as a parent of something removed, and Gone together with the file inside it.
    server->store().remove(inSub.id);
    server->store().remove(gone.id);
    server->store().remove(upperGone.id);
    server->store().remove(lowerGone.id);
    const auto added = folder(plans.id, "Added");
    const auto inAdded = file(added.id, "n.txt", "n");
    const auto fresh = file(plans.id, "A.txt", "new");
    {
        // Nothing changes on the server for this file. It must still be listed as an update,
        // purely because the job has no record of it.
        std::lock_guard lock(engine->jobLock);
        ASSERT_EQ(job("Plans")->data->fileMapData.erase(keyOfObject(kept)), 1u) << "its copy no longer recorded";
    }
    ASSERT_TRUE(check());

    const std::string top = "/FOLDER/Plans";
    // Added comes first and brings in its parents, Plans and the root; the file inside it then
    // adds only itself. The unrecorded file brings in Sub, whose parents are already listed. The
    // files directly in Plans follow as A, b, C, z, where byte order would give A, C, b, z.
    EXPECT_EQ(updates("Plans"), (std::vector<std::string>{top + "/Added", top, "/FOLDER", keyOfObject(inAdded),
                                                          keyOfObject(kept), top + "/Sub", keyOfObject(fresh),
                                                          keyOfObject(lower), keyOfObject(upper), keyOfObject(last)}));
    std::lock_guard lock(engine->jobLock);
    // The file removed from Sub brings in Sub, Plans and the root, so Gone and its file add only
    // their own keys. c.txt stands before D.txt, again unlike byte order.
    EXPECT_EQ(job("Plans")->data->deleteFiles,
              (std::vector<std::string>{keyOfObject(inSub), top + "/Sub", top, "/FOLDER", top + "/Gone", keyOfObject(inGone),
                                        keyOfObject(lowerGone), keyOfObject(upperGone)}));
}

TEST_F(OfflineUpdateCheckTest, AFailedProbeEndsTheCheckAtOnce) {
    startEngine();
    // Cleared after the engine has started, so a folder request counted below can only come from
    // the check. The check must still count as finished although its probe got a 500.
    server->recorder().clear();
    answerWith("GET", "/Version", 500, "", 1);
    ASSERT_TRUE(check());
    EXPECT_EQ(requestsTo("/FOLDER"), 0);
}

TEST_F(OfflineUpdateCheckTest, ExpirySwitchesMyFolderJobsOff) {
    // With 1 in the field after the name the job comes up switched on, as asserted below; the jobs
    // written with 0 in the share flag test are not.
    setJobStrings("folderStrings", "Plans^^1^^0^^0");
    startEngine();
    ASSERT_FALSE(job("Plans")->isDel);
    hub->storageConfig->disableUsecacheExpire = 1;
    hub->storageConfig->disapperTimeMyFolder.set(pf::Date(pf::Clock::currentTime() - 1));
    engine->isTurnOffFromTime();
    EXPECT_TRUE(job("Plans")->isDel);
    // The switch shows at once in isDel, but the job may still have events queued. They are run
    // out before saving, and a job that is off must then leave no entry in the saved string.
    ASSERT_TRUE(turnUntil([&] { return job("Plans")->queuedEvents() == 0; }));
    engine->saveJobToDisk();
    EXPECT_EQ(jobStrings("folderStrings"), "");
}

class OfflineLogUploadTest : public test::OfflineEngineFixture {
protected:
    // The log's upload as the upload loop runs it, the clock moved through its pauses.
    void upload(OffLineLog& log) {
        std::atomic<bool> done{false};
        std::thread uploading([&] {
            // waitForSleeper finds the thread by this name. The clock is moved only when the
            // thread is asleep in a pause, so no advance is spent while it is still working.
            pf::Thread::nameCurrentThread("OffLineLogUpload");
            log.uploadLogic();
            done = true;
        });
        ASSERT_TRUE(turnUntil([&] {
            if (clock_->waitForSleeper("OffLineLogUpload", 0.0)) clock_->advance(OffLineLog::kUploadPauseSeconds);
            return done.load();
        }));
        uploading.join();
    }
};

TEST_F(OfflineLogUploadTest, SentAndRefusedEntriesGoAFailedOneStaysAndAnotherUsersWaits) {
    OffLineLog log;
    log.createJsonAndSaveOfflineLogFP("My Folder/Docs/failing.pdf");
    log.createJsonAndSaveOfflineLogFP("My Folder/Docs/a.pdf");
    const std::string mine = log.logNeedUploadArray().at(1);
    const std::string refused = mine.substr(0, mine.find("\"Type\"")) + "\"Type\": 1}";  // not six texts: 406
    const std::string others = OffLineLog::createJsonOfflineLogKK("C001", "U9", "localfile", "read", "x.pdf", "now");
    {
        // The file is written directly, in the order failing, mine, refused, others, because the
        // last two entries were never added through the log object.
        auto entries = log.logNeedUploadArray();
        entries.push_back(refused);
        entries.push_back(others);
        ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(OffLineLog::logFilePath())));
        pf::Value::Array texts(entries.begin(), entries.end());
        ASSERT_TRUE(pf::PropertyList::writeFile(OffLineLog::logFilePath(), pf::Value(texts), pf::PropertyList::Format::Xml, pf::FileUtil::Durability::crashSafe));
    }
    // Constructed after the file is written, so that it starts from all four entries.
    OffLineLog reread;
    hub->setLoginStatus(CalendarDataManager::kSignedIn);
    // Fails a single request, which is the first one sent and so the entry for failing.pdf; the
    // later ones get the emulator's own answers.
    answerWith("POST", "/OFFLINE_LOG", 500, "", 1);
    upload(reread);

    const auto failing = log.logNeedUploadArray().at(0);
    // Of the four entries, the accepted and the refused one are dropped. The other user's keeps
    // its place and the failed one now stands behind it, though it was first before.
    EXPECT_EQ(reread.logNeedUploadArray(), (std::vector<std::string>{others, failing}));
    std::vector<std::string> sent;
    for (const auto& request : server->recorder().requests()) {
        if (request.target == "/OFFLINE_LOG") sent.push_back(request.body);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{failing, mine, refused})) << "byte for byte, no other user's entry";
    // Three entries were sent but one is kept: the first was answered with the 500 and the last
    // was refused.
    const auto kept = nlohmann::json::parse(server->records().offlineLog().entriesJson());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.at(0).at("entry"), nlohmann::json::parse(mine));
    const auto mode = std::filesystem::status(OffLineLog::logFilePath()).permissions();
    // The mask leaves only the permission bits for owner, group and others. They must come to
    // 0600, so no other user of the machine can read the log.
    EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace qv
