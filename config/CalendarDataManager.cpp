/*
 * Builds and holds what a session shares: the per-user record, the connection settings, the cloud
 * service, the offline engine and the list of commands still waiting for their result. create()
 * sets the order: the constructor loads the record, initCloudService builds the service from it,
 * and installSessionQueries then hands out weak views of both. While the session runs, commands
 * enter the pending list through addToDoCommand, and requestFinished decides by kind and result
 * whether they leave it. The destructor ends the queued commands before it releases them. The
 * remaining methods are small conversions for sizes, dates, index letters and images.
 */
#include "config/CalendarDataManager.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "common/SeamSlot.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/FolderThumbnailTarget.h"
#include "config/HubListCachesSeam.h"
#include "config/KanaIndex.h"
#include "config/KeyChainSave.h"
#include "config/OfflineEngineSeam.h"
#include "config/OfflineReadLogSeam.h"
#include "config/Settings.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/LoopTurnBan.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qv {

namespace {

constexpr int64_t kFirstMemoLevel = 400;

// Case is ignored on the text's side. The cast to unsigned char keeps toupper defined for bytes
// above 127, as they occur in UTF-8 text.
bool containsGmt(const std::string& text) {
    return std::search(text.begin(), text.end(), std::begin("GMT"), std::end("GMT") - 1, [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != text.end();
}

// The text's date in the device's calendar and zone, when it is an HTTP date.
std::optional<pf::DateComponents> gmtComponents(const std::string& text) {
    // A text without the zone mark is not even parsed; the callers then return it unchanged.
    if (!containsGmt(text)) return std::nullopt;
    const auto date = pf::DateFormatter::parseHttpDate(text);
    if (!date) return std::nullopt;
    return pf::Calendar().components(*date);
}

// Kinds whose command leaves the pending list only when it succeeded.
bool leavesOnSuccess(int64_t kind) {
    // A failed command of these kinds stays pending. Kinds not listed are not removed by
    // requestFinished, except the thumbnail kind, which it handles before asking here.
    switch (kind) {
        case 1: case 2: case 3: case 5: case 7: case 8: case 9:
            return true;
        default:
            return false;
    }
}

// Takes the proxy password out of the user defaults into the keychain store; answers the
// keychain's value.
std::string proxyPassword() {
    const std::string key(CalendarDataManager::kProxyPassKey);
    auto& defaults = pf::UserDefaults::standard();
    // A value found in the defaults replaces the one in the keychain and is then removed, so the
    // password does not stay in the defaults. An empty value is removed too, but leaves the
    // keychain's password as it is.
    if (const auto stored = defaults.stringForKey(key)) {
        if (!stored->empty()) KeyChainSave::saveKey(key, pf::Value(*stored));
        defaults.removeObjectForKey(key);
        (void)defaults.synchronize();
    }
    const auto kept = KeyChainSave::readKey(key);
    return kept ? kept->toString() : std::string();
}

}  // namespace

// The service takes the hub as its delegate through shared_from_this(), which works only once a
// shared_ptr owns the hub; that is why this is not done in the constructor. The session queries
// come after it because they capture the record and the connection settings, which exist by then.
std::shared_ptr<CalendarDataManager> CalendarDataManager::create() {
    std::shared_ptr<CalendarDataManager> hub(new CalendarDataManager());
    hub->initCloudService();
    hub->installSessionQueries();
    hub->isForcedLogin = false;
    hub->useNewMemoUIFlag = kFirstMemoLevel;
    hub->binderSortType = 7;
    hub->chatSortType = 7;
    return hub;
}

CalendarDataManager::CalendarDataManager() {
    const auto config = commonAppDelegate::config();
    if (config) {
        // Positions here are not the main menu's function indices: memo is 1 here and 3 there, the
        // recorder 2 here and 1 there.
        faceNameArray = {config->albumFuncName.get(),        config->memoFuncName.get(),
                         config->recorderFuncName.get(),     config->sharedFolderFuncName.get(),
                         config->calendarFuncName.get(),     config->phoneBookFuncName.get()};
    }
    netprintArrayNeedRefresh = true;
    // The record comes before the status, since setLoginStatus writes a change of status into it.
    loadRecord();
    setLoginStatus(kSignedOut);
}

CalendarDataManager::~CalendarDataManager() {
    const pf::LoopTurnBan ban("the session hub's destructor (~CalendarDataManager)");
    // Its queued commands end their retry waits (nobody may move the clock they wait on any
    // more), then they are waited for.
    if (cloudSrv) cloudSrv->endQueuedCommands();
    std::vector<std::shared_ptr<CloudServiceCommand>> pending;
    {
        std::lock_guard lock(toDoLock_);
        pending.swap(toDoArray_);
    }
    toDoLeft_->changed();
    pending.clear();
    picArray.clear();
    stopOfflineEngine();
}

// Stops the engine but leaves it in offlineThread; without an engine nothing happens.
void CalendarDataManager::stopOfflineEngine() {
    if (const auto engine = offlineThread.get()) OfflineEngineSeam::stop(*engine);
}

// Creates and loads the per-user record, settles the menu style and clears the upload
// folders of functions the server has switched off; saves once when anything changed.
void CalendarDataManager::loadRecord() {
    const auto config = commonAppDelegate::config();
    // Without a configuration configDefine stays null, which is why the other methods test it
    // before use.
    if (!config) return;
    configDefine = std::make_shared<ConfigInfo>(*config);
    configDefine->load();

    bool changed = false;
    const int64_t localStyle = configDefine->mainMenuStyleLocal.load();
    // A stored 0 stands for no choice yet. The standard edition then takes its default 10, writes
    // it to both places and saves; the next start finds 10 and has nothing to save for this.
    if (localStyle != 0) {
        config->mainMenuStyle = static_cast<int32_t>(localStyle);
    } else {
        config->mainMenuStyle = config->defaultMainMenuStyle();
        configDefine->mainMenuStyleLocal = config->mainMenuStyle.load();
        changed = true;
    }
    const std::pair<const std::atomic<int64_t>*, AtomicField<std::string>*> functions[] = {
        {&configDefine->disableAlbum, &configDefine->uploadFolderOfAlbum},
        {&configDefine->disableMemo, &configDefine->uploadFolderOfMemo},
        {&configDefine->disableRecorder, &configDefine->uploadFolderOfRecorder},
    };
    for (const auto& [disabled, folder] : functions) {
        // Any non-zero switch counts as disabled. An upload folder that is already empty is passed
        // over, so a start without changes does not write the record.
        if (disabled->load() == 0 || folder->get().empty()) continue;
        folder->set({});
        changed = true;
    }
    if (changed) (void)configDefine->save();
}

std::shared_ptr<StorageServiceConfig> CalendarDataManager::makeStorageServiceConfig(const ConfigInfo& record) {
    const auto config = commonAppDelegate::config();
    auto serviceConfig = std::make_shared<StorageServiceConfig>();
    StorageServiceConfig::EditionValues edition;
    // Without a configuration the edition values keep their defaults, apart from the two set
    // below.
    if (config) {
        edition.useHttps = config->useHttps;
        edition.baseUUID = config->baseUUID.get();
        edition.oemUserAgent = CommonAppConfig::getOemUserAgent(commonAppDelegate::isIPhone());
    }
    edition.sslValidate = true;  // certificates are always validated
    edition.useCache = record.cacheOn.load() == 1;
    serviceConfig->applyStartValues(edition);
    // Called even when no proxy is used, because the call also moves a password left in the user
    // defaults into the keychain.
    const std::string password = proxyPassword();
    if (serviceConfig->useProxy) serviceConfig->proxyPass.set(password);
    return serviceConfig;
}

void CalendarDataManager::initCloudService() {
    const auto config = commonAppDelegate::config();
    // Without a record neither the connection settings nor the service are made, and both pointers
    // stay null; the offline parts below are still set up.
    if (configDefine) {
        storageConfig = makeStorageServiceConfig(*configDefine);
        cloudSrv = std::make_shared<QuorvaneCloudService>(std::make_shared<RestStorageServiceAdaptor>(storageConfig));
        cloudSrv->registerForNetworkReachabilityNotifications();
        cloudSrv->setDelegate(std::static_pointer_cast<CloudServiceDelegate>(shared_from_this()));
        // The settings are looked up at each call rather than captured, so the service sees the
        // current page count, or none while there are no settings.
        cloudSrv->setPageCountSource([]() -> std::optional<int64_t> {
            const auto settings = commonAppDelegate::settings();
            if (!settings) return std::nullopt;
            return settings->pdfImageViewerPageCount.load();
        });
        cloudSrv->setDefaultUploadFolderSource([](QuorvaneCloudService::UploadFolderKind kind) -> std::string {
            const auto settings = commonAppDelegate::settings();
            if (!settings) return {};
            // Runs before the folder is read, so the answer is what remains after it. The cast
            // requires the values of UploadFolderKind to match the numbers clearUploadFolder
            // expects.
            settings->clearUploadFolder({static_cast<int64_t>(kind)});
            switch (kind) {
                case QuorvaneCloudService::UploadFolderKind::album: return settings->uploadFolderOfAlbum();
                case QuorvaneCloudService::UploadFolderKind::memo: return settings->uploadFolderOfMemo();
                case QuorvaneCloudService::UploadFolderKind::recorder: return settings->uploadFolderOfRecorder();
                case QuorvaneCloudService::UploadFolderKind::favourites: return settings->uploadFolderOfFvrt();
            }
            return {};
        });
    }
    // An engine already in place is kept, so a second one is not started beside it.
    if (config && config->enableNewOfflineFunction && !offlineThread.get()) {
        offlineThread.set(OfflineEngineSeam::make());
    }
    offlineLog = OfflineReadLogSeam::make();
    listCaches = HubListCachesSeam::make();
}

void CalendarDataManager::installSessionQueries() {
    // The queries are handed to commonAppDelegate and may outlive the hub; weak pointers keep them
    // from holding the record and the connection settings alive.
    const std::weak_ptr<ConfigInfo> record = configDefine;
    const std::weak_ptr<StorageServiceConfig> connection = storageConfig;
    commonAppDelegate::setSessionQueries(
        [record] {
            // True without a record as well as for a record whose isUserLogining is 0.
            const auto stored = record.lock();
            return !stored || stored->isUserLogining.load() == 0;
        },
        [connection] {
            // Once the connection settings are gone the answer is false.
            const auto settings = connection.lock();
            return settings && settings->isPressButtonLogin.load();
        });
}

void CalendarDataManager::setLoginStatus(int64_t status) {
    // Setting the same status again neither posts nor saves. On a change loginStatus_ already
    // holds the new value when the notification goes out, while the record is updated after it.
    if (loginStatus_.exchange(status) == status) return;
    pf::NotificationCenter::defaultCenter().post(std::string(kLoginStatusChanged), this);
    if (!configDefine) return;
    // Every status but signed in, a failed login included, marks the last session as signed out.
    // isUserLogining is set on sign-in and not cleared here.
    configDefine->lastSessionSignOut = status != kSignedIn;
    if (status == kSignedIn) configDefine->isUserLogining = 1;
    (void)configDefine->save();
}

// Duplicates are not checked: a command added twice has to be removed twice. A null command is
// dropped, so the entries can be dereferenced without a test.
void CalendarDataManager::addToDoCommand(std::shared_ptr<CloudServiceCommand> command) {
    if (!command) return;
    std::lock_guard lock(toDoLock_);
    toDoArray_.push_back(std::move(command));
}

size_t CalendarDataManager::toDoCount() const {
    std::lock_guard lock(toDoLock_);
    return toDoArray_.size();
}

// Answers a copy, so the caller can walk it without the lock; a command in it may have left the
// pending list meanwhile.
std::vector<std::shared_ptr<CloudServiceCommand>> CalendarDataManager::toDoArray() const {
    std::lock_guard lock(toDoLock_);
    return toDoArray_;
}

bool CalendarDataManager::removeToDoCommand(const CloudServiceCommand* command) {
    std::shared_ptr<CloudServiceCommand> leaving;  // let go once the lock is
    {
        std::lock_guard lock(toDoLock_);
        const auto found = std::find_if(toDoArray_.begin(), toDoArray_.end(),
                                        [command](const auto& pending) { return pending.get() == command; });
        if (found == toDoArray_.end()) return false;
        leaving = std::move(*found);
        toDoArray_.erase(found);
    }
    toDoLeft_->changed();
    return true;
}

void CalendarDataManager::requestFinished(const std::shared_ptr<CloudServiceCommand>& command) {
    if (!command) return;
    {
        // A result for a command that has already been taken off the list is ignored. The lock
        // ends with this block because removeToDoCommand takes it again.
        std::lock_guard lock(toDoLock_);
        const bool pending = std::any_of(toDoArray_.begin(), toDoArray_.end(),
                                         [&](const auto& entry) { return entry.get() == command.get(); });
        if (!pending) return;
    }
    const int64_t kind = command->userInfo;
    // A thumbnail command leaves the list whether or not it succeeded, after its picture has been
    // handed over.
    if (kind == kThumbnailCommand) {
        deliverThumbnail(*command);
        (void)removeToDoCommand(command.get());
    } else if (leavesOnSuccess(kind) && command->commandRes == 1) {
        (void)removeToDoCommand(command.get());
    }
}

// Hands a finished thumbnail to the first picture row of the registered screen whose key
// is part of the command's path.
void CalendarDataManager::deliverThumbnail(const CloudServiceCommand& command) {
    // The screen is held weakly, so a thumbnail that arrives after the screen is gone is dropped.
    // A failed command, missing data and data that does not decode end the same way, without a
    // message.
    const auto screen = albumView.get().lock();
    if (!screen || command.commandRes != 1) return;
    const auto& output = command.outputParameter;
    if (!output || !output->memoryData) return;
    const pf::Image image = pf::Image::decode(*output->memoryData);
    if (image.isNull()) return;
    const std::string remote = command.inputParameter ? command.inputParameter->remoteFileName : std::string();
    (void)screen->takeThumbnail(remote, image);
}

namespace {

SeamSlot<CalendarMonthModel::EventSummaryReader>& eventSummaryReader() {
    // Made on first use and not destroyed, so it can still be used while other static objects are
    // torn down at exit.
    static auto* slot = new SeamSlot<CalendarMonthModel::EventSummaryReader>;  // leaked on purpose
    return *slot;
}

}  // namespace

void CalendarDataManager::installEventSummaryReader(EventSummaryReader reader) {
    eventSummaryReader().install(std::move(reader));
}

int64_t CalendarDataManager::refreshEventSummary() {
    // Asked before the reader, so a disabled calendar is reported as disabled even when no reader
    // is installed. Without a record the calendar counts as enabled.
    if (configDefine && configDefine->disableCalendar.load() != 0) return kCalendarDisabled;
    // A copy of the reader is used, so installing another one during the reading does not affect
    // this call.
    const EventSummaryReader reader = eventSummaryReader().get();
    if (!reader) return ResultCode::kFailed;
    return readEventSummary(reader);
}

int64_t CalendarDataManager::getKanaIndexFromString(std::string_view text) { return KanaIndex::ofKana(text); }

int64_t CalendarDataManager::getKanaIndexFromStringForEnglish(std::string_view text) { return KanaIndex::ofLatin(text); }

// The unit is chosen from the exact byte count before rounding: 1023 gives "1023 B", 1536 gives
// "1.5 KB", and 1048575 still gives "1024.0 KB". Negative counts fall into the first case and are
// shown in bytes; from a tebibyte up the unit stays TB.
std::string CalendarDataManager::formatFileSize(int64_t bytes) {
    constexpr int64_t kKilo = 1024;
    constexpr int64_t kMega = kKilo * kKilo;
    constexpr int64_t kGiga = kMega * kKilo;
    constexpr int64_t kTera = kGiga * kKilo;
    constexpr double kPerUnit = 1.0 / 1024.0;
    const double value = static_cast<double>(bytes);
    if (bytes < kKilo) return pf::format("%lld B", bytes);
    if (bytes < kMega) return pf::format("%.1f KB", value * kPerUnit);
    if (bytes < kGiga) return pf::format("%.1f MB", value * kPerUnit * kPerUnit);
    if (bytes < kTera) return pf::format("%.1f GB", value * kPerUnit * kPerUnit * kPerUnit);
    return pf::format("%.1f TB", value * kPerUnit * kPerUnit * kPerUnit * kPerUnit);
}

// The time is shown in the device's zone: 12:00 GMT has the hour 21 in a zone nine hours ahead.
// Each translation of the format has to take hour, minute and second as three integers in this
// order.
std::string CalendarDataManager::gmtToHHMMSS(const std::string& text) {
    const auto parts = gmtComponents(text);
    if (!parts) return text;
    return pf::format(pf::localized("timestamp_calendar_log"), parts->hour, parts->minute, parts->second);
}

// Converts like gmtToHHMMSS, so the day can differ from the one in the text: 20:00 GMT falls on
// the next day nine hours ahead. The format takes six integers, from year to second.
std::string CalendarDataManager::gmtToLongTime(const std::string& text) {
    const auto parts = gmtComponents(text);
    if (!parts) return text;
    return pf::format(pf::localized("custom_year_month_day3"), parts->year, parts->month, parts->day, parts->hour,
                      parts->minute, parts->second);
}

pf::Image CalendarDataManager::scaleAndRotateImage(const pf::Image& image) {
    if (image.isNull()) return image;
    const auto orientation = static_cast<int>(image.orientation());
    // The test relies on Up and Left being the lowest and highest values of ImageOrientation.
    // Anything outside gives a null image, so callers have to check the result; a null input comes
    // back as it is.
    if (orientation < static_cast<int>(pf::ImageOrientation::Up) ||
        orientation > static_cast<int>(pf::ImageOrientation::Left)) {
        std::fprintf(stderr, "Invalid image orientation\n");
        return {};
    }
    return image.normalized().withScale(1);
}

}  // namespace qv
