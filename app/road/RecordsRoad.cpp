// The records and offline stretches, on the demo account signed in through the facade:
//   records: a PM event posted and read back for its day and as the month's marks; a contact
//            read "ボール" and a group written and read back (the kana index with Japanese
//            preferred); a number look-up; an outgoing call recorded and the history read back
//            newest first;
//   offline: "Docs/Welcome.txt" saved to the briefcase twice (one entry kept), then its copy in
//            "Team" under a name of its own; the briefcase archive read back by a new engine; a
//            file downloaded into a job's map and "/OFFLINEFOLDER/FOLDER" listed with the network
//            forced down; the time left of the offline data.
#include "app/road/Road.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "storage/facade/HubListCaches.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include <cstdio>
#include <memory>
#include <string>

namespace qv::road {

namespace {

// A hub signed in as the demo account; the stretch signs out and lets it go with signOut().
struct SignedInHub {
    // Builds the app's shared objects in the order they depend on each other: the hub is made and
    // installed first, then connected, and only then is its cloudSrv handed to the app delegate.
    // The sign-in comes last because it takes no credentials and relies on what was set up before
    // it.
    explicit SignedInHub(const Context& context) {
        // A config already in place is kept, and signOut() leaves it there as well.
        if (!commonAppDelegate::config()) commonAppDelegate::setConfig(AppConfig::create());
        settings = Settings::create();
        commonAppDelegate::setSettings(settings);
        hub = CalendarDataManager::create();
        replaceHub(hub);
        commonAppDelegate::setConfigDefine(hub->configDefine);
        connectToServer(*hub, context);
        commonAppDelegate::setCloudSrv(hub->cloudSrv);
        // A reference to the hub's own record, the one given to the app delegate above, so these
        // values are seen there too.
        auto& record = *hub->configDefine;
        record.companyCode.set(demoValue("companyCode"));
        record.userName.set(demoValue("userName"));
        record.userPass.set(demoValue("userPass"));
        record.deviceID.set(demoValue("deviceID"));
        // A result of 1 counts as success, here and in the checks of every stretch below. A failed
        // sign-in does not throw, so callers must look at `signedIn`.
        signedIn = StorageServiceLogic::commonLogin(false) == 1;
    }
    // The sign-out is a request, whose wait turns the main loop: an explicit step of the
    // stretch, never a destructor's.
    void signOut() {
        (void)StorageServiceLogic::commonLogout();
        // Follows the logout, which still needs the service; the shared pointers are cleared after
        // the engine has stopped. The hub itself lives on through the member below until the
        // session object ends.
        hub->stopOfflineEngine();
        commonAppDelegate::setCloudSrv(nullptr);
        replaceHub(nullptr);
        commonAppDelegate::setSettings(nullptr);
    }
    // These members keep the settings and the hub alive while the app delegate refers to them.
    std::shared_ptr<Settings> settings;
    std::shared_ptr<CalendarDataManager> hub;
    bool signedIn = false;
};

// int64_t is `long` on some platforms and `long long` on others; the cast makes it fit %lld on
// both.
long long asLong(int64_t value) { return static_cast<long long>(value); }

// Writes one event for today, reads the day back, then reads the marks of the whole month. Every
// request is made whatever the earlier ones gave, so the printout is complete even when the
// stretch fails.
bool eventStretch(const pf::DateComponents& today) {
    CalendarEventInfo event;
    event.startyear = event.endyear = today.year;
    event.startmonth = event.endmonth = today.month;
    event.startday = event.endday = today.day;
    // An hour from 14:00 to 15:00, so the month's afternoon mark for today is the one to expect at
    // the end.
    event.beginHour = 14;
    event.endHour = 15;
    event.eventDetail = "Review of the quarterly report";
    event.position = "Room 3";
    const int64_t posted = StorageServiceLogic::uploadCalendarEvent(event, today.year, today.month, today.day, false, true);
    std::printf("records      PM event posted for %04lld-%02lld-%02lld: result %lld\n", asLong(today.year),
                asLong(today.month), asLong(today.day), asLong(posted));
    ScheduleOperations::EventList day;
    // Month and day are padded to two digits: 5 March 2025 is "/2025/03/05". The month's summary
    // takes the same form without the day.
    const std::string dayText = pf::format("/%ld/%02ld/%02ld", today.year, today.month, today.day);
    const int64_t read = StorageServiceLogic::getEventInfo(dayText, day);
    for (const auto& item : day) {
        std::printf("records        %02lld:%02lld-%02lld:%02lld \"%s\" at %s, key %s\n", asLong(item->beginHour),
                    asLong(item->beginMin), asLong(item->endHour), asLong(item->endMin),
                    item->eventDetail.value_or("").c_str(), item->position.value_or("").c_str(),
                    item->keyid.value_or("").c_str());
    }
    // Cleared first, so a failed request leaves no stray marks to print.
    ScheduleOperations::DayFlags morning{}, afternoon{};
    const int64_t marks =
        StorageServiceLogic::getEventSummary(pf::format("/%ld/%02ld", today.year, today.month), morning, afternoon);
    std::string marked;
    for (size_t i = 0; i < morning.size(); ++i) {
        // Index 0 is the first of the month, hence the + 1. A day with only an afternoon mark
        // prints as " 5PM", one with both as " 5AMPM".
        if (morning[i] || afternoon[i]) marked += pf::format(" %ld%@%@", static_cast<int64_t>(i + 1), morning[i] ? "AM" : "", afternoon[i] ? "PM" : "");
    }
    std::printf("records      day read back: result %lld, %zu event(s); month's marks: result %lld,%s\n", asLong(read),
                day.size(), asLong(marks), marked.c_str());
    // The day number is turned back into an index: on the 5th, afternoon[4] must be set.
    return posted == 1 && read == 1 && !day.empty() && marks == 1 && afternoon[static_cast<size_t>(today.day - 1)];
}

// Writes a contact and a group, then refreshes the caches from the server, so what is printed and
// checked has made the round trip and is not the local objects.
bool phoneBookStretch(HubListCaches& lists) {
    PhoneBookItem contact;
    contact.name_sei = "Ball";
    contact.name_mei = "Anna";
    contact.name_kana = "ボール";
    contact.phonenumber1 = "03-5555-0101";
    PhoneGroupItem group;
    group.groupName = "Suppliers";
    const int64_t wroteContact = StorageServiceLogic::uploadPhoneBook(contact, true);
    const int64_t wroteGroup = StorageServiceLogic::uploadPhoneBookGroup(group, true);
    const int64_t book = lists.refreshPhoneBook();
    const int64_t groups = lists.refreshPhoneGroup();
    std::printf("records      contact and group written: results %lld and %lld; read back: %lld and %lld\n",
                asLong(wroteContact), asLong(wroteGroup), asLong(book), asLong(groups));
    // Stays 0 when the contact does not come back, which fails the check at the end. If several
    // contacts have this reading, the last one read decides.
    int64_t ballIndex = 0;
    for (const auto& item : lists.phoneBookArray.copy()) {
        std::printf("records        contact %s %s, reading %s, kana index %lld, key %s\n", item->name_sei.value_or("").c_str(),
                    item->name_mei.value_or("").c_str(), item->name_kana.value_or("").c_str(), asLong(item->kanaIndex),
                    item->keyid.value_or("").c_str());
        if (item->name_kana == "ボール") ballIndex = item->kanaIndex;
    }
    for (const auto& item : lists.phoneGroupAllArray.copy()) {
        std::printf("records        group \"%s\", key %s\n", item->groupName.value_or("").c_str(), item->keyid.value_or("").c_str());
    }
    // The same number as the contact written above, so that contact alone is enough for a hit.
    const auto found = StorageServiceLogic::getPhoneNameFromPhoneNumber("03-5555-0101", 2);
    // The formatted string is a temporary; it lives until the printf call has ended, so its
    // c_str() stays valid for the print.
    std::printf("records      number look-up of 03-5555-0101: %s\n",
                found ? pf::format("%ld contact(s), first %@", static_cast<int64_t>(found->size()),
                                   found->empty() ? std::string("-") : found->front()->name_sei.value_or("")).c_str()
                      : "absent");
    // 605 is the kana index expected for the reading "ボール" with Japanese preferred, which
    // showRecords() sets before this runs. `found` can be absent, so it is tested before empty().
    return wroteContact == 1 && wroteGroup == 1 && book == 1 && groups == 1 && ballIndex == 605 && found && !found->empty();
}

bool callStretch(HubListCaches& lists) {
    const pf::Date now = pf::Date::now();
    // Dated one hour (3600 s) before the second call, so the two have a clear order in the
    // history.
    lists.savePhoneOutOnLine("03-5555-0100", "Front desk", "UK_word_call_with_sandard", now.addingSeconds(-3600));
    // lastCallUpload() speaks for the latest save, so its result is fetched before the next call
    // is saved. get() also waits, which keeps the two uploads in order and finished before the
    // history is read.
    const int64_t earlier = lists.lastCallUpload().get();
    lists.savePhoneOutOnLine("03-5555-0101", "Anna Ball", "UK_word_call_with_SIPPhone", now);
    const int64_t later = lists.lastCallUpload().get();
    const int64_t history = lists.loadPhoneOutArrayOnLine();
    std::printf("records      outgoing calls recorded: results %lld and %lld; history read: result %lld, newest first:\n",
                asLong(earlier), asLong(later), asLong(history));
    const auto calls = lists.phoneOutArray.copy();
    for (const auto& call : calls) {
        std::printf("records        %s  %s  %s  method %lld\n", call->phoneTime.value_or("").c_str(),
                    call->phoneNumber.value_or("").c_str(), call->phoneName.value_or("").c_str(), asLong(call->phoneType));
    }
    // Two calls or more, as the account may hold older ones. The size is tested before calls[0] is
    // read, and that entry must be the later call, which shows the newest-first order.
    return earlier == 1 && later == 1 && history == 1 && calls.size() >= 2 && calls[0]->phoneNumber == "03-5555-0101";
}

// Null when the listing fails, so callers must test the result before they use it. Each call lists
// the folder anew, which lets it see a file copied there a moment ago.
std::shared_ptr<fileInformation> listedFile(const std::string& folder, const std::string& name) {
    FileInfoList rows;
    if (StorageServiceLogic::getFolderInfo(Path::urlPathFromPath(folder), rows, true, nullptr) != 1) return nullptr;
    return FolderListing::fileWithName(name, rows);
}

// Reads the engine's list as it stands and marks the entries whose file has been downloaded.
void printBriefCase(const OffLineBatchThread& engine, const char* when) {
    std::printf("offline      briefcase %s:", when);
    for (const auto& entry : engine.arrayBriefCase) {
        std::printf(" \"%s\"%s", fileInformation::textOf(entry->displayName).c_str(),
                    entry->isBriefCaseFileDownloaded ? " (copy kept)" : "");
    }
    std::printf("\n");
}

// Expects a briefcase that starts empty. The double save must add one entry and the copy from Team
// a second, so the sizes checked at the end are exactly 2.
bool briefCaseStretch(OffLineBatchThread& engine) {
    auto welcome = listedFile("/FOLDER/Docs", "Welcome.txt");
    if (!welcome) return false;
    int64_t saved = 0;
    // `saved` keeps the result of the second round, so it is the repeated save that must succeed.
    for (int time = 0; time < 2; ++time) {
        StorageServiceLogic::saveToBriefCaseFileInfo(*welcome, engine.arrayBriefCase);
        saved = StorageServiceLogic::saveToBriefCase(*welcome, false, engine.arrayBriefCase);
    }
    printBriefCase(engine, "after saving Docs/Welcome.txt twice");
    auto options = std::make_shared<pf::Value::Dictionary>();
    auto copy = CommandFactory::makeCpCommand(fileInformation::textOf(welcome->uk), "/SHAREFOLDER/Team", options);
    // The command's own result is not looked at; the copy is judged by finding the file in the
    // Team listing below.
    StorageServiceLogic::runCommand(copy, StorageServiceLogic::kRunNow);
    auto teamCopy = listedFile("/SHAREFOLDER/Team", "Welcome.txt");
    if (teamCopy) {
        StorageServiceLogic::saveToBriefCaseFileInfo(*teamCopy, engine.arrayBriefCase);
        (void)StorageServiceLogic::saveToBriefCase(*teamCopy, false, engine.arrayBriefCase);
    }
    printBriefCase(engine, "after its copy in Team");
    // Shares nothing with `engine` in this function, so its entries show what was stored and not
    // what is in memory.
    const auto reread = std::make_shared<OffLineBatchThread>();
    printBriefCase(*reread, "read back from BriefCase.cmd by a new engine");
    // The size test comes first so that entry 1 exists when its name is read. Both files are
    // called "Welcome.txt", and the second must have become "Welcome (1).txt".
    return saved == 1 && teamCopy && engine.arrayBriefCase.size() == 2 &&
           fileInformation::textOf(engine.arrayBriefCase[1]->displayName) == "Welcome (1).txt" &&
           reread->arrayBriefCase.size() == 2;
}

// Prepares the offline data by hand while the network is up, then lists the same folders with the
// network forced down. The order matters: the listings and the download must be finished before
// the status is forced.
bool offlineFolderStretch(CalendarDataManager& hub, OffLineBatchThread& engine) {
    auto welcome = listedFile("/FOLDER/Docs", "Welcome.txt");
    auto job = std::make_shared<JobObject>();
    job->folderName = "Docs";
    job->folderType = 0;
    const auto root = FolderListing::getFolderInfo("/FOLDER", true, false);
    const auto docs = FolderListing::getFolderInfo("/FOLDER/Docs", true, false);
    const std::string key = welcome ? fileInformation::textOf(welcome->uk) : std::string();
    // May be absent, so it is tested together with `welcome` before the download dereferences it.
    const auto local = Path::getOffLineLocalPath(key);
    // 2 is given when the download was not tried; being other than 1, it fails the stretch.
    const int64_t downloaded = welcome && local ? StorageServiceLogic::downloadFileToFileUseForOffLine(
                                                      *local, key, static_cast<int64_t>(welcome->fileSize), welcome->timestamp, *job->data)
                                                : 2;
    {
        // The map, the folder listing and the job list are filled under the engine's lock, so that
        // code taking the same lock sees them complete. The scope ends here to release it before
        // the requests below.
        std::lock_guard lock(engine.jobLock);
        // Keyed by the folder's path, the same path that follows "/OFFLINEFOLDER" loosely in the
        // listings below, there without a leading job name.
        job->data->fileMapData["/FOLDER/Docs"] = docs;
        engine.cmdMyFolder = root;
        engine.targetList.push_back(job);
    }
    std::printf("offline      Docs/Welcome.txt downloaded into the job's map: result %lld, %zu map entries\n",
                asLong(downloaded), job->data->fileMapData.size());
    hub.storageConfig->disableOfflineMyFolder = 1;
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    FileInfoList rows;
    const int64_t listed = StorageServiceLogic::getFolderInfo("/OFFLINEFOLDER/FOLDER", rows, false, nullptr);
    FileInfoList docsRows;
    const int64_t listedDocs = StorageServiceLogic::getFolderInfo("/OFFLINEFOLDER/FOLDER/Docs", docsRows, false, nullptr);
    // The forced status is shared by the whole process. Nothing returns between setting and
    // clearing it, so later requests, the sign-out among them, get the machine's own view again.
    pf::Reachability::clearForcedStatus();
    std::printf("offline      /OFFLINEFOLDER/FOLDER with the network down: result %lld,", asLong(listed));
    for (const auto& row : rows) std::printf(" %s%s", fileInformation::textOf(row->displayName).c_str(), row->isFolder() ? "/" : "");
    std::printf("\noffline      /OFFLINEFOLDER/FOLDER/Docs: result %lld,", asLong(listedDocs));
    for (const auto& row : docsRows) std::printf(" %s%s", fileInformation::textOf(row->displayName).c_str(), row->isFolder() ? "/" : "");
    std::printf("\n");
    // The Docs rows must not be empty; the root's rows are printed, but only its result counts.
    return downloaded == 1 && listed == 1 && listedDocs == 1 && !docsRows.empty();
}

}  // namespace

// Runs the three record stretches in one session with Japanese as the preferred language, and
// gives back the earlier preference whatever the outcome.
bool showRecords(const Context& context) {
    auto& defaults = pf::UserDefaults::standard();
    // Read before the next line overwrites it. There is no early return in this function, so the
    // restore at the end is always reached after a failed stretch.
    const pf::Value languages = defaults.objectForKey("AppleLanguages");
    defaults.setObject(pf::Value(pf::Value::Array{pf::Value("ja")}), "AppleLanguages");
    bool done = false;
    {
        // In a scope of its own, so that the session is gone before the language is put back.
        SignedInHub session(context);
        std::printf("records      signed in as the demo account: %s\n", session.signedIn ? "yes" : "no");
        if (session.signedIn && session.hub->listCaches) {
            const pf::DateComponents today = pf::Calendar().components(pf::Date::now());
            // Each result goes into its own variable, so a failed stretch does not stop the next;
            // calls chained with && would be skipped.
            const bool events = eventStretch(today);
            const bool book = phoneBookStretch(*session.hub->listCaches);
            const bool calls = callStretch(*session.hub->listCaches);
            done = events && book && calls;
        }
        // Also called when the sign-in failed, since the shared objects were installed all the
        // same.
        session.signOut();
    }
    defaults.setObject(languages, "AppleLanguages");
    std::printf("records      %s\n", done ? "done" : "FAILED");
    return done;
}

// Runs the briefcase stretch before the folder stretch in one session, on the hub's own engine.
bool showOffline(const Context& context) {
    SignedInHub session(context);
    auto& record = *session.hub->configDefine;
    // Set on the live record after the sign-in and before the engine is used.
    record.disableOfflineBriefCase = false;
    record.enableOfflineBriefCase = true;
    // A borrowed pointer: the hub owns the engine, so it must not be used once the session has
    // ended.
    const auto engine = session.hub->offlineThread.get();
    bool done = false;
    if (session.signedIn && engine) {
        const bool briefCase = briefCaseStretch(*engine);
        const bool folder = offlineFolderStretch(*session.hub, *engine);
        // Only printed; the times have no part in `done`.
        std::printf("offline      time left of the offline data: \"%s\" (a share folder of 72 hours: \"%s\")\n",
                    StorageServiceLogic::TimeOfOffLineDisapper().c_str(),
                    StorageServiceLogic::TimeOfOffLineDisapper(72).c_str());
        done = briefCase && folder;
    }
    session.signOut();
    std::printf("offline      %s\n", done ? "done" : "FAILED");
    return done;
}

}  // namespace qv::road
