// The offline copies and the briefcase against quorvane-server in process: the validity texts,
// a file downloaded into a job's map, the kept-offline test, the briefcase's
// entries, names, copies and archive, and the read-log upload.
#include "storage/offline/BriefCaseStore.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineData.h"
#include "storage/offline/OfflineCopies.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/BriefCaseCopies.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/time/VirtualClock.h"
#include "server/RecordServices.h"

#include <string>
#include <vector>

namespace qv {
namespace {

// The tests of remaining time hold the clock at this moment, so that a text such as 59s cannot
// change while the cases run.
constexpr double kOfflineTestNow = 1'797'240'000.0;

std::string keyOf(const qvserver::StoredObject& object) { return "/FILE/" + object.id + "/" + object.name; }

// Gives the tests the hub's own offline engine with the briefcase switched on, and helpers that
// turn server objects into records. The engine's list is the one whose changes reach the briefcase
// archive.
class OfflineCopiesTest : public test::FacadeEmulatorTest {
protected:
    // The base set-up has to come first, as the lines after it use hub and record. Both briefcase
    // switches are set, so no test depends on their defaults.
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        engine = hub->offlineThread.get();
        ASSERT_TRUE(engine);
        record->disableOfflineBriefCase = false;
        record->enableOfflineBriefCase = true;
    }
    std::shared_ptr<fileInformation> recordOf(const qvserver::StoredObject& object, const std::string& shown = {}) {
        auto made = std::make_shared<fileInformation>();
        made->uk = keyOf(object);
        made->displayName = shown.empty() ? object.name : shown;
        made->fullPath = "/" + object.name;
        made->fileSize = static_cast<uint64_t>(object.size);
        return made;
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        // The list belongs to the engine, so the lock is held for the whole walk. The names are
        // copied out and stay valid after it is released.
        std::lock_guard lock(engine->briefCaseLock);
        for (const auto& entry : engine->arrayBriefCase) names.push_back(fileInformation::textOf(entry->displayName));
        return names;
    }
    std::shared_ptr<OffLineBatchThread> engine;
};

TEST_F(OfflineCopiesTest, TheValidityTestsAndTimeLeftTexts) {
    // The formats are short so that the numbers can be read off directly. The words for "none" and
    // "max" have no entry here, and the cases expect their keys as the text.
    pf::Localization::setTable({{"custom_enabled_time_day_hour", "%ldd%ldh"},
                                {"custom_enabled_time_hour_minute", "%ldh%ldm"},
                                {"custom_enabled_time_minute_second", "%ldm%lds"},
                                {"custom_enabled_time_second", "%lds"}});
    pf::ScopedClockOverride virtualTime(std::make_shared<pf::VirtualClock>(kOfflineTestNow));
    struct Case {
        int64_t hoursH;
        std::optional<int64_t> hoursArgument;
        std::optional<double> secondsLeft;  // nothing: no moment recorded
        std::string text;
        bool expired;
    };
    // The two largest units are shown and the rest is dropped: 86,399 seconds is 23 h 59 min 59 s,
    // so "23h59m". An argument of 48 against the setting of 24 moves the end by 24 hours: 86,399 +
    // 86,400 = 172,799 gives "1d23h", and -86,401 + 86,400 = -1 has expired. A zero in either
    // place means no limit, even when the moment has passed.
    const std::vector<Case> cases{
        {24, {}, 86'399, "23h59m", false},       {24, {}, 86'400, "1d0h", false},
        {24, {}, 3'599, "59m59s", false},        {24, {}, 59, "59s", false},
        {24, {}, -1, "word_enabled_time_none", true},
        {0, {}, -1, "word_enabled_time_max", false},
        {24, 0, -1, "word_enabled_time_max", false},
        {24, 48, 86'399, "1d23h", false},        // a share folder of 48 hours: 24 more
        {24, 48, -86'401, "word_enabled_time_none", true},
        {24, 48, -1, "23h59m", false},
        {24, {}, std::nullopt, "0s", false},
    };
    for (const Case& c : cases) {
        hub->storageConfig->disableUsecacheExpire = c.hoursH;
        // A missing moment is stored as date zero. Though that lies far in the past, it must read
        // as "0s" and not as expired.
        hub->storageConfig->disapperTimeMyFolder.set(pf::Date(c.secondsLeft ? kOfflineTestNow + *c.secondsLeft : 0));
        const std::string text = c.hoursArgument ? OfflineCopies::TimeOfOffLineDisapper(*c.hoursArgument)
                                                 : OfflineCopies::TimeOfOffLineDisapper();
        const bool expired = c.hoursArgument ? OfflineCopies::isTurnOffLineData(*c.hoursArgument)
                                             : OfflineCopies::isTurnOffLineData();
        EXPECT_EQ(text, c.text) << c.hoursH << " " << c.hoursArgument.value_or(-1) << " " << c.secondsLeft.value_or(0);
        EXPECT_EQ(expired, c.expired) << c.hoursH << " " << c.hoursArgument.value_or(-1) << " " << c.secondsLeft.value_or(0);
    }
}

TEST_F(OfflineCopiesTest, AnOfflineDownloadKeepsTheCopyWithItsHeadTheMapEntryAndTheCommandFile) {
    const auto docs = folder("", "Docs");
    const auto welcome = file(docs.id, "Welcome.txt", "hello");
    const std::string key = keyOf(welcome);
    const auto local = Path::getOffLineLocalPath(key);
    ASSERT_TRUE(local);
    OffLineData data;
    ASSERT_EQ(OfflineCopies::downloadFileToFileUseForOffLine(*local, key, 5, std::nullopt, data), 1);
    const auto copy = pf::FileUtil::read(*local);
    ASSERT_TRUE(copy);
    // The copy on disk is not the bare file: a head of fixed size comes first and the content
    // follows it. Anything that reads the copy has to skip kOfflineHeadBytes.
    ASSERT_EQ(copy->size(), CloudServiceCommand::kOfflineHeadBytes + 5);
    EXPECT_EQ(std::string(copy->end() - 5, copy->end()), "hello");
    EXPECT_TRUE(data.fileMapData.contains(key));
    EXPECT_TRUE(CloudServiceCommand::read2CmdFromOffLine(key));
    EXPECT_EQ(header("/FILE/", "x-xqs-app-type"), "file");

    OffLineData missing;
    // A different local path is used, so the failed download cannot disturb the copy made above.
    // The failure must leave no entry in the job's map.
    EXPECT_EQ(OfflineCopies::downloadFileToFileUseForOffLine(*local + "x", "/FILE/Docs/none.txt", 1, std::nullopt, missing),
              ResultCode::kNotFound);
    EXPECT_TRUE(missing.fileMapData.empty());
}

TEST_F(OfflineCopiesTest, APathIsKeptOfflineWhenEveryFolderOnItsWayIsListedInItsParent) {
    const auto docs = folder("", "Docs");
    (void)folder(docs.id, "Deep");
    (void)folder("", "Loose");
    ObjectLookup::FileMap map;
    // A listing shows the folder as it is when asked for, so Docs, Deep and Loose have to exist
    // before the map is filled.
    const auto listing = [&](const std::string& path) { return FolderListing::getFolderInfo(path, true, false); };
    map["/FOLDER"] = listing("/FOLDER");
    map["/FOLDER/Docs"] = listing("/FOLDER/Docs");
    map["/FOLDER/Docs/Deep"] = listing("/FOLDER/Docs/Deep");
    // No top.txt was created on the server, so the root listing does not hold it. Directly under
    // /FOLDER, being in the map is enough.
    map["/FOLDER/top.txt"] = nullptr;
    map["/FOLDER/Docs/Ghost"] = nullptr;  // in the map, but not listed in its parent
    EXPECT_TRUE(OfflineCopies::isHaveOfflineFile("/FOLDER/top.txt", map));
    EXPECT_FALSE(OfflineCopies::isHaveOfflineFile("/FOLDER/other.txt", map));
    // Deep passes because the listing of Docs names it and the root listing names Docs. Ghost has
    // a map entry too, but fails at the first of these steps.
    EXPECT_TRUE(OfflineCopies::isHaveOfflineFile("/FOLDER/Docs/Deep", map));
    EXPECT_FALSE(OfflineCopies::isHaveOfflineFile("/FOLDER/Docs/Ghost", map));
    // Deep keeps its own entry, but without the listing of Docs its way up is broken, so it no
    // longer counts as kept.
    map.erase("/FOLDER/Docs");
    EXPECT_FALSE(OfflineCopies::isHaveOfflineFile("/FOLDER/Docs/Deep", map));
}

TEST_F(OfflineCopiesTest, TheSameFileTwiceKeepsOneEntryAndDeletesTheFirstCopy) {
    const auto docs = folder("", "Docs");
    const auto welcome = file(docs.id, "Welcome.txt", "hello");
    auto first = recordOf(welcome);
    // The entry is put in the list before the download, because saveToBriefCase then marks that
    // entry as downloaded.
    BriefCaseStore::saveToBriefCaseFileInfo(*first, engine->arrayBriefCase);
    ASSERT_EQ(BriefCaseStore::saveToBriefCase(*first, false, engine->arrayBriefCase), 1);
    const auto copy = BriefCaseCopies::existingCopy(keyOf(welcome));
    ASSERT_TRUE(copy);
    // The object's id is part of the path, so copies of different files with the same name do not
    // overwrite one another.
    EXPECT_NE(copy->find("/BRIEFCASE/" + welcome.id + "/Welcome.txt"), std::string::npos) << *copy;
    EXPECT_EQ(BriefCaseStore::getPathFromOffLineBriefCase(*first), copy);
    EXPECT_TRUE(engine->arrayBriefCase[0]->isBriefCaseFileDownloaded);
    // The record came in with "/Welcome.txt"; the list holds the path with FOLDER in front and
    // without the leading slash.
    EXPECT_EQ(engine->arrayBriefCase[0]->fullPath, "FOLDER/Welcome.txt");

    auto again = recordOf(welcome, "Renamed.txt");
    BriefCaseStore::saveToBriefCaseFileInfo(*again, engine->arrayBriefCase);
    // Both records have the same uk, so the second one adds no entry, and its new name is not
    // taken over either. It does drop the copy and reset the downloaded mark, so the file has to
    // be fetched again.
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Welcome.txt"});
    EXPECT_FALSE(pf::FileUtil::exists(*copy));
    EXPECT_FALSE(engine->arrayBriefCase[0]->isBriefCaseFileDownloaded);
}

TEST_F(OfflineCopiesTest, DistinctFilesOfOneNameAreShownApartAndTheArchiveSurvivesARestart) {
    for (const char* folderName : {"A", "B", "C"}) {
        const auto made = folder("", folderName);
        BriefCaseStore::saveToBriefCaseFileInfo(*recordOf(file(made.id, "a.txt")), engine->arrayBriefCase);
    }
    // The number goes before the extension, and the first entry keeps its plain name. A name
    // without an extension gets the number at its end, and numbers already taken are passed over.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.txt", "a (1).txt", "a (2).txt"}));
    EXPECT_EQ(BriefCaseStore::uniqueShownName("b", {"b", "b (1)"}), "b (2)");

    // A new engine reads the archive when it is constructed, which stands in for a restart. Saving
    // the entries above must therefore have written it already.
    const auto restarted = std::make_shared<OffLineBatchThread>();
    ASSERT_EQ(restarted->arrayBriefCase.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(restarted->arrayBriefCase[i]->compareFileInformation(*engine->arrayBriefCase[i])) << i;
    }

    // Another list is kept, never written; a damaged archive reads as an empty list.
    BriefCaseStore::BriefCaseList mine;
    // This list is not the engine's. It takes the entry in memory, and a fresh engine still finds
    // the three archived ones.
    BriefCaseStore::saveToBriefCaseFileInfo(*recordOf(file("", "other.txt")), mine);
    EXPECT_EQ(mine.size(), 1u);
    EXPECT_EQ(std::make_shared<OffLineBatchThread>()->arrayBriefCase.size(), 3u);
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*OffLineBatchThread::briefCaseArchivePath(), pf::Bytes{'b', 'a', 'd'}));
    EXPECT_TRUE(std::make_shared<OffLineBatchThread>()->arrayBriefCase.empty());
}

TEST_F(OfflineCopiesTest, WithTheBriefcaseOffNothingIsSavedOrListed) {
    // One switch is enough to turn the briefcase off; disableOfflineBriefCase stays false.
    record->enableOfflineBriefCase = false;
    const auto welcome = file("", "w.txt");
    auto entry = recordOf(welcome);
    BriefCaseStore::saveToBriefCaseFileInfo(*entry, engine->arrayBriefCase);
    // The result 0 differs from the 1 of a finished save, and the empty target list below shows
    // that the check comes before any request.
    EXPECT_EQ(BriefCaseStore::saveToBriefCase(*entry, false, engine->arrayBriefCase), 0);
    EXPECT_TRUE(engine->arrayBriefCase.empty());
    EXPECT_TRUE(targets().empty());
}

TEST_F(OfflineCopiesTest, RefusedBriefcaseDownloadsDeleteTheCopyWithTheirAlerts) {
    const auto welcome = file("", "w.txt", "x");
    // The record is not added to the engine's list here, so deleting the copy does not depend on
    // there being an entry.
    auto entry = recordOf(welcome);
    const auto copy = BriefCaseCopies::copyPath(keyOf(welcome));
    struct Case {
        int status;
        std::string code;
        std::string alert;
    };
    const std::vector<Case> cases{
        {409, "FileStatusError_updating", "message_file_updating_please_try_again / "},
        {404, "NoSuchKey", "alert / file_not_exist"},
        {410, "ShareFolderGone", "message_sharefolder_gone / "},
    };
    for (const Case& c : cases) {
        // The case before has deleted the copy, so an old one is put back every time. Otherwise
        // the check at the end would pass without anything being deleted.
        ASSERT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(*copy)));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(*copy, pf::Bytes{'o', 'l', 'd'}));
        answerWith("GET", "/FILE/*", c.status, "<Error><Code>" + c.code + "</Code></Error>", 1);
        const int64_t result = BriefCaseStore::saveToBriefCase(*entry, false, engine->arrayBriefCase);
        EXPECT_NE(result, 1) << c.status;
        EXPECT_EQ(alertText(), c.alert) << c.status << " gave " << result;
        EXPECT_FALSE(pf::FileUtil::exists(*copy)) << c.status;
    }
}

TEST_F(OfflineCopiesTest, AReadLogEntryIsPostedAsItsTextAndTheEmptyTextSendsNothing) {
    // No text and empty text both give 0, and neither reaches the server, so 0 means nothing to
    // send and not a failure.
    EXPECT_EQ(OfflineCopies::uploadOffLineLog(std::nullopt), 0);
    EXPECT_EQ(OfflineCopies::uploadOffLineLog(""), 0);
    EXPECT_TRUE(targets().empty());
    const std::string entry =
        R"({"KK":"acme","UK":"UK-K100-ann","Type":"localfile","Act":"read","FP":"/Docs/a.txt","LAT":"20261214"})";
    EXPECT_EQ(OfflineCopies::uploadOffLineLog(entry), 1);
    EXPECT_EQ(targets(), std::vector<std::string>{"POST /OFFLINE_LOG"});
    EXPECT_EQ(header("/OFFLINE_LOG", "x-xqs-app-type"), "offlinelog");
    // The server runs in the same process, so its stored log can be read directly to see that the
    // entry arrived, not just that the request was answered.
    EXPECT_NE(server->records().offlineLog().entriesJson().find("/Docs/a.txt"), std::string::npos);
    // Text that is not an entry yields an error code, unlike the empty text above, so a caller can
    // tell the two apart.
    EXPECT_EQ(OfflineCopies::uploadOffLineLog("not an entry"), ResultCode::kNotAcceptable);
}

}  // namespace
}  // namespace qv
