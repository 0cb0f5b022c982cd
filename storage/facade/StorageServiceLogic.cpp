/*
 * Carries out the facade's own operations on shared objects (the hub, the per-user record, the
 * configuration) that are fetched from commonAppDelegate on each call and checked for null before
 * use. An operation that sends something builds a command, passes it to runCommand and, when run
 * at once, reads the result code and output options back from that same object. Between calls only
 * the latest error code and the installed runner are kept here. The XML and policy readers take
 * plain text, so they can be called without a server.
 */
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/LanguageHelpers.h"
#include "common/QVCommon.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/KeyChainSave.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TextUtil.h"
#include "platform/time/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "storage/facade/FacadeAlerts.h"
#include "storage/files/NetPrintInfo.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineData.h"
#include "storage/facade/ServerOrigin.h"
#include "storage/facade/XmlAnswerReader.h"

#include <array>
#include <atomic>
#include <mutex>
#include <charconv>
#include <utility>

namespace qv {

namespace {

// deleteALLBriefCase removes an entry's thumbnails at exactly these sizes; files stored at a size
// missing from this list would stay behind.
constexpr std::array<int64_t, 3> kOfflineThumbnailSizes = {50, 150, 400};
constexpr const char* kBriefCaseFolder = "/BRIEFCASE";

// The platform's plain grey (white 0.5).
constexpr pf::Color kGrayColor(0.5, 0.5, 0.5);

struct FileSystemSpace {
    double freeBytes = 0;
    double totalBytes = 0;
};

// An unreadable file system gives an empty value instead of zeros, so callers can answer -1 for it
// while a full disk still answers 0.
std::optional<FileSystemSpace> documentsFileSystemSpace() {
    const auto space = pf::Sandbox::diskSpace();
    if (!space) return std::nullopt;
    return FileSystemSpace{static_cast<double>(space->freeBytes), static_cast<double>(space->totalBytes)};
}

// Missing and empty count alike, which keeps getNameFromSei from joining a name to nothing with a
// stray blank.
bool isEmptyText(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

std::string StorageServiceLogic::formatFileSize(int64_t bytes) { return CalendarDataManager::formatFileSize(bytes); }

std::optional<std::string> StorageServiceLogic::displayTime(const fileInformation* record) {
    if (record == nullptr) return std::nullopt;
    // The copying test comes before the date is parsed, so a record still being copied gets its
    // progress text even when its modification time is missing or unreadable.
    if (record->isCopyingStatus()) {
        return pf::format(pf::localized("custom_copying"), fileInformation::textOf(record->actionProgress));
    }
    const auto modified = pf::DateFormatter::parseHttpDate(fileInformation::textOf(record->lastModifiedTime));
    if (!modified) return std::nullopt;
    // The HTTP date is in GMT and the calendar turns it into local fields: "Tue, 02 Jan 2024
    // 00:30:00 GMT" on a device nine hours ahead shows as 2024-01-02 09:30.
    const pf::DateComponents parts = pf::Calendar().components(*modified);
    const int64_t size = static_cast<int64_t>(record->fileSize);
    return pf::format("%04ld-%02ld-%02ld %02ld:%02ld       %@", parts.year, parts.month, parts.day, parts.hour,
                      parts.minute, formatFileSize(size));
}

pf::Color StorageServiceLogic::displayTimeColor(const fileInformation* record) {
    // Uses the same test as displayTime, so the grey colour and the progress text appear and
    // disappear together. A null record takes the ordinary colour.
    if (record != nullptr && record->isCopyingStatus()) return kGrayColor;
    return QVCommon::dynamicBlackColor();
}

void StorageServiceLogic::beginOrEndTimeSetTitleByButton(pf::View* target, int64_t year, int64_t month, int64_t day,
                                                         int64_t hour, int64_t minute) {
    if (target == nullptr) return;
    const std::string text =
        isNonJapaneseLocale()
            ? pf::format("%@ %02ld, %04ld %02ld:%02ld", monthAbbreviation(month), day, year, hour, minute)
            : pf::format("%04ld年%02ld月%02ld日 %02ld:%02ld", year, month, day, hour, minute);
    if (auto* label = dynamic_cast<pf::Label*>(target)) {
        label->setText(text);
    } else if (auto* button = dynamic_cast<pf::Button*>(target)) {
        button->setTitle(text, pf::ControlStateNormal);
    }
}

std::optional<std::string> StorageServiceLogic::getNameFromSei(const std::optional<std::string>& sei,
                                                               const std::optional<std::string>& mei) {
    // This test comes first, so when both parts are missing or empty the result is mei exactly as
    // it came, which may be an empty optional or an empty text. "A" and "B" give "A B".
    if (isEmptyText(sei)) return mei;
    if (isEmptyText(mei)) return sei;
    return *sei + " " + *mei;
}

bool StorageServiceLogic::isZenKakuString(const std::optional<std::string_view>& text) {
    if (!text) return false;
    for (const char byte : *text) {
        // In UTF-8 every byte of a character outside ASCII is 0x80 or more, so the first such byte
        // settles it. The cast matters where char is signed: the byte 0xE3 would otherwise compare
        // as -29 and be missed.
        if (static_cast<unsigned char>(byte) >= 0x80) return true;
    }
    return false;
}

pf::Image StorageServiceLogic::imageWithScreenContents(const pf::View* view) {
    if (view == nullptr) return {};
    return pf::Renderer::render(*view, 1);
}

std::string StorageServiceLogic::offlineThumbnailURL(const std::string& serverPath, int64_t size) {
    return pf::format("%@?thumbnail=%ldx%ld", serverPath, size, size);
}

std::string StorageServiceLogic::offlineThumbnailPath(const std::string& serverPath, int64_t size) {
    constexpr std::string_view kEncoded = "/:?-=.";
    // The extension is added after the encoding, so its dot stays plain while dots and slashes of
    // the server path are encoded. The size is part of the encoded text, which gives each size of
    // one picture its own file name.
    return pf::format("%@.jpg", QVCommon::stringEncoded(offlineThumbnailURL(serverPath, size), kEncoded));
}

void StorageServiceLogic::deleteALLBriefCase() {
    const auto hub = commonAppDelegate::calDataManger();
    if (const auto engine = hub ? hub->offlineThread.get() : nullptr) {
        // The engine's own lock is held from the first thumbnail to the clearing of the list, so
        // code that takes the same lock never meets a half-emptied briefcase.
        std::lock_guard lock(engine->briefCaseLock);
        for (const auto& entry : engine->arrayBriefCase) {
            // The thumbnails are found through the entry's key, so an empty slot or an entry
            // without a key has nothing to look up here.
            if (!entry || !entry->uk) continue;
            for (const int64_t size : kOfflineThumbnailSizes) OffLineData::deleteThumbnailPath(*entry->uk, size);
        }
        // Clearing must follow the loop: the entries hold the keys from which the thumbnail paths
        // are made.
        engine->arrayBriefCase.clear();
    }
    // Runs outside the lock and also when there is no hub or engine; in that case the folder goes
    // but no thumbnails are looked up.
    if (const auto folder = Path::getOffLineLocalPath(kBriefCaseFolder)) Path::deleteFile(*folder);
}

bool StorageServiceLogic::isNullALLUploadSet() {
    const auto record = commonAppDelegate::configDefine();
    // Without a per-user record no folder can be set, so this answers the same as four empty
    // folders.
    if (!record) return true;
    return record->uploadFolderOfAlbum.get().empty() && record->uploadFolderOfMemo.get().empty() &&
           record->uploadFolderOfRecorder.get().empty() && record->uploadFolderOfFvrt.get().empty();
}

// Maps the record's key to one of four settings and empties it. With an unknown key no setting
// changes, but the save still runs.
void StorageServiceLogic::clearOneUploadSet(const fileInformation& record) {
    if (const auto settings = commonAppDelegate::configDefine()) {
        const std::string& key = fileInformation::textOf(record.uk);
        if (key == "UK_TODAYALBUM") {
            settings->uploadFolderOfAlbum.set({});
        } else if (key == "UK_TODAYMEMO") {
            settings->uploadFolderOfMemo.set({});
        } else if (key == "UK_TODAYRECORDER") {
            settings->uploadFolderOfRecorder.set({});
        } else if (key == "UK_FVRTFOLDER") {
            settings->uploadFolderOfFvrt.set({});
        }
        (void)settings->save();
    }
    // Stands outside the test for settings, so observers are told even when there was no per-user
    // record to change.
    pf::NotificationCenter::defaultCenter().post(std::string(kUploadSetClearBtnReset));
}

float StorageServiceLogic::getFreeDiskspace() {
    const auto space = documentsFileSystemSpace();
    // The test on the total guards the division below. With 64 GB free of 256 GB the result is
    // 0.25.
    if (!space || space->totalBytes <= 0) return -1.0F;
    return static_cast<float>(space->freeBytes) / static_cast<float>(space->totalBytes);
}

float StorageServiceLogic::getMBFreeDiskspace() {
    const auto space = documentsFileSystemSpace();
    if (!space) return -1.0F;
    constexpr float kPerKilo = 1.0F / 1024.0F;
    // Two factors of 1/1024 turn bytes into units of 1024 * 1024 bytes: 1,073,741,824 free bytes
    // give 1024.
    return static_cast<float>(space->freeBytes) * kPerKilo * kPerKilo;
}

}  // namespace qv

// ---- publish, net print and the password policy

namespace qv {

namespace {

// Publish answer elements and the keys the caller reads them under.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kPublishAnswerKeys{{
    {"valid-day", "validDay"},
    {"download-key", "downloadUrl"},
    {"download-password", "downloadPassword"},
}};

// Refusal codes of the print service and their texts.
constexpr std::array<std::pair<int64_t, std::string_view>, 4> kNetPrintRefusals{{
    {-1, "message_can_not_login_print_for_sever_access_error"},
    {-2, "message_can_not_plan_for_big_file_size"},
    {-3, "message_can_not_plan_for_not_existed_file"},
    {-4, "message_can_not_plan_for_max_plans"},
}};

// Flags of the policy after its minimum length, in field order.
constexpr std::array<std::string_view, 5> kPolicyFlagKeys{
    "password_policy_number", "password_policy_letter", "password_policy_capital_letter", "password_policy_symbol",
    "password_policy_differ_prev_pass"};
// The minimum length and the first four flags are required; the fifth flag may be left out, so
// five fields are enough.
constexpr size_t kPolicyLeastFields = 5;

// The integer value of a text as the platform reads one: leading blanks, a sign and the digits
// that follow; 0 when none.
int64_t leadingInteger(std::string_view text) {
    size_t at = text.find_first_not_of(" \t\n");
    if (at == std::string_view::npos) return 0;
    text.remove_prefix(at);
    int64_t value = 0;
    // from_chars works within the given range without a terminator and stops at the first
    // character that is no digit: "12abc" gives 12 and "-3" gives -3.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // Text without digits and numbers too large for 64 bits both end as 0, so callers cannot tell
    // either of them from a real 0.
    return error == std::errc() ? value : 0;
}

// Each rule ends in its own line break, so lines can simply be appended and passwordPolicyContent
// needs no separator logic.
std::string bulletLine(const std::string& text) { return pf::localized("bullet_point") + text + "\n"; }

}  // namespace

pf::StringMap StorageServiceLogic::parsePublishXMLData(std::string_view data) {
    pf::StringMap answer;
    // The size is checked before parsing, so an oversized answer costs no parser work or memory.
    // Callers see the same empty map as for unreadable XML.
    if (data.size() > kMaxServiceAnswerBytes) return answer;
    auto document = XmlAnswerReader::parse(data);
    if (!document) return answer;
    for (const auto& [element, key] : kPublishAnswerKeys) {
        if (auto text = XmlAnswerReader::firstChildText(*document->rootElement(), element)) {
            answer[std::string(key)] = *text;
        }
    }
    return answer;
}

std::string StorageServiceLogic::netPrintResultMessage(const std::string& code) {
    const int64_t value = leadingInteger(code);
    // Zero and above count as success, and leadingInteger turns text without a number into 0, so
    // an empty code also gives the success text. netPrint therefore treats an empty code
    // separately when the command failed.
    if (value >= 0) return pf::localized("message_file_print_login_success");
    for (const auto& [refusal, key] : kNetPrintRefusals) {
        if (refusal != value) continue;
        std::string text = pf::localized(std::string(key));
        // A refusal whose localized text is empty falls through to the "Unknown type" line, so the
        // user still sees the code; -5, which is not in the table, ends there as well.
        if (!text.empty()) return text;
    }
    return pf::format("Unknown type: %@", code);
}

std::optional<std::string> StorageServiceLogic::getPasswordPolicyContent() {
    auto config = commonAppDelegate::config();
    if (!config) return std::nullopt;
    return passwordPolicyContent(config->currentPasswordPolicy.get());
}

// Turns the comma-separated policy into bulleted lines under a heading. The first field is a
// number, and each later field is a flag that counts only when it is exactly "1".
std::optional<std::string> StorageServiceLogic::passwordPolicyContent(std::string_view policy) {
    if (policy.empty()) return std::nullopt;
    const std::vector<std::string> fields = pf::split(policy, ",");
    if (fields.size() < kPolicyLeastFields) return std::nullopt;
    std::string rules;
    const int64_t minimumLength = leadingInteger(fields[0]);
    // A minimum length of 0, or one that cannot be read, adds no line, since it demands nothing of
    // the user.
    if (minimumLength >= 1) rules += bulletLine(pf::format(pf::localized("password_policy_characters"), minimumLength));
    // Field 0 is the length, so flag n sits in field n + 1. For "8,1,0,0,1" this adds the digit
    // and symbol lines and stops before the fifth flag, because field 5 does not exist. Fields
    // after the sixth are ignored.
    for (size_t flag = 0; flag < kPolicyFlagKeys.size() && flag + 1 < fields.size(); ++flag) {
        if (fields[flag + 1] == "1") rules += bulletLine(pf::localized(std::string(kPolicyFlagKeys[flag])));
    }
    // A policy such as "0,0,0,0,0" is well formed but has no rules; returning nothing avoids a
    // heading with an empty list.
    if (rules.empty()) return std::nullopt;
    return pf::localized("password_policy") + "\n" + rules;
}

}  // namespace qv

// ---- the server operations

namespace qv {

namespace {

// Set by noteFailure when a sign-in or password change fails. A later success does not reset it,
// so it means something only right after a failed call.
std::atomic<int64_t> lastErrorCode{0};

std::mutex runnerLock;
// Hold runnerLock while using the returned reference. The object is never destroyed, so a command
// run late during process exit still finds a valid one.
StorageServiceLogic::CommandRunner& installedRunner() {
    static auto* runner = new StorageServiceLogic::CommandRunner;  // leaked on purpose, as the service is
    return *runner;
}

using CommandPtr = CommandFactory::CommandPtr;

}  // namespace

// The one road to the command service.
void StorageServiceLogic::runCommand(const CommandPtr& command, int64_t mode) {
    // The runner is copied under the lock and called after the lock is released. A runner may
    // therefore run further commands or install another runner without deadlock, and replacing it
    // during a call leaves the copy in use intact.
    StorageServiceLogic::CommandRunner runner;
    {
        std::lock_guard<std::mutex> guard(runnerLock);
        runner = installedRunner();
    }
    if (runner) {
        runner(mode, command);
        return;
    }
    if (auto service = commonAppDelegate::cloudSrv()) {
        service->doCommand(mode, command);
        return;
    }
    // With nobody to run the command its result must still be set, because callers read commandRes
    // straight after this call.
    command->commandRes = ResultCode::kFailed;
}

namespace {

// A command that ended without output parameters reads as empty text, so callers need no null
// check of their own.
std::string outputOption(const CloudServiceCommand& command, const std::string& key) {
    return command.outputParameter ? command.outputParameter->optionText(key) : std::string();
}

// A failed command may carry no error object, for instance when it never got an answer; the
// unreachable code then stands in, so an older failure's code is not left in place.
void noteFailure(const CloudServiceCommand& command) {
    lastErrorCode = command.commandErr ? command.commandErr->code : ResultCode::kServerUnreachable;
}

// The configured storage server's origin (https when the connection asks for it).
std::optional<ServerOrigin> storageServerOrigin() {
    auto hub = commonAppDelegate::calDataManger();
    if (!hub || !hub->storageConfig) return std::nullopt;
    std::optional<ServerOrigin> origin = ServerOrigin::parse(hub->storageConfig->connectUrl.get());
    // When the connection demands https, an address with another scheme counts as no origin at
    // all. With https switched on, an http address gives nothing, and deleteTokenFromXMLFile then
    // sends no credentials.
    if (origin && hub->storageConfig->useHttps.load() && origin->scheme != "https") return std::nullopt;
    return origin;
}

// The fixed locale keeps day and month names English whatever the device language. GMT is only
// quoted text in the pattern, so the time zone must be set to match it.
std::string rfc1123Now() {
    pf::DateFormatter formatter("EEE, dd MMM yyyy HH:mm:ss 'GMT'");
    formatter.setLocale("en_US_POSIX");
    formatter.setTimeZone("GMT");
    return formatter.stringFromDate(pf::Date(pf::Clock::currentTime()));
}

// Copies the sign-in answer into the per-user record and saves once at the end, so the save covers
// all the new fields. The company code and user name are the trimmed forms that were sent. An
// answer without output parameters overwrites the old values with empty text.
void storeSignIn(ConfigInfo& info, const CloudServiceCommand& login, const std::string& companyCode,
                 const std::string& userName) {
    info.lastLoginTime.set(rfc1123Now());
    info.information.set(outputOption(login, "Information"));
    info.spaceSize.set(outputOption(login, "SpaceSize"));
    info.usedSpaceSize.set(outputOption(login, "UsedSpaceSize"));
    info.fullName.set(outputOption(login, "UserName"));
    info.userKey.set(outputOption(login, "UserKey"));
    info.kigyoID.set(outputOption(login, "KigyoID"));
    info.authorization.set(outputOption(login, "Authorization"));
    info.companyCode.set(companyCode);
    info.userName.set(userName);
    info.save();
}

const FacadeAlerts::Table& publishAlerts() {
    // 9, 14, 25 and every other failure: the command layer has spoken, or nothing is shown.
    static const FacadeAlerts::Table table{{{ResultCode::kNotFound, std::nullopt}, {ResultCode::kResourceChanged, std::nullopt}},
                                           std::nullopt,
                                           {}};
    return table;
}

}  // namespace

// As the connection settings name it.
std::string StorageServiceLogic::serverNamespace() {
    auto hub = commonAppDelegate::calDataManger();
    // Before the hub or its storage settings exist the default namespace applies, so node lookups
    // in XML answers still have one to match against.
    if (!hub || !hub->storageConfig) return std::string(StorageServiceConfig::kDefaultServerNamespace);
    return hub->storageConfig->serverNamespace.get();
}

// An empty runner uninstalls the current one: runCommand tests the function and goes back to the
// application's service.
void StorageServiceLogic::setCommandRunner(CommandRunner runner) {
    {
        std::lock_guard<std::mutex> guard(runnerLock);
        std::swap(installedRunner(), runner);
    }
    // The runner replaced goes here, with the lock released.
}

int64_t StorageServiceLogic::getLastErrorCode() { return lastErrorCode.load(); }

void StorageServiceLogic::forgetLastErrorForTesting() { lastErrorCode = 0; }

// Runs two commands in turn, connect and then login, and stops at the first that fails. Only a
// failed login updates the latest error code; a failed connection or a missing record leaves it as
// it was.
int64_t StorageServiceLogic::commonLogin(bool isAutoLogin) {
    CommandPtr connect = CommandFactory::makeConnectCommand();
    runCommand(connect, kRunNow);
    if (connect->commandRes != ResultCode::kSuccess) {
        const int64_t result = connect->commandRes;
        // Lack of network and cancellation keep their own codes so callers can tell them apart;
        // every other connection failure is reported as an unreachable server.
        return result == ResultCode::kNoNetwork || result == ResultCode::kCancelled ? result
                                                                                   : ResultCode::kServerUnreachable;
    }
    auto info = commonAppDelegate::configDefine();
    if (!info) return ResultCode::kFailed;
    // The trimmed texts are both sent and, after success, written back to the record, so stray
    // blanks typed by the user disappear from the stored identity.
    const std::string companyCode = trimLoginText(info->companyCode.get());
    const std::string userName = trimLoginText(info->userName.get());

    CommandPtr login = CommandFactory::makeLoginCommand({});
    login->setInputOptionValue(companyCode, "companyCode");
    login->setInputOptionValue(userName, "userName");
    login->setInputOptionValue(info->userPass.get(), "userPass");
    login->setInputOptionValue(info->deviceID.get(), "deviceID");
    login->setInputOptionValue(isAutoLogin ? "1" : "0", "isAutoLogin");
    runCommand(login, kRunNow);
    if (login->commandRes != ResultCode::kSuccess) {
        noteFailure(*login);
        return login->commandRes;
    }
    // If the answer says the session already exists, the method ends here: the record keeps its
    // values and "LOGIN_END" is not posted.
    if (outputOption(*login, "isAlreadyLogin") == "1") return ResultCode::kSuccess;

    storeSignIn(*info, *login, companyCode, userName);
    // The record is saved and the account noted before the post, so observers of the notification
    // find both up to date.
    ShareFolderMaps::noteAccount(companyCode, userName);
    pf::NotificationCenter::defaultCenter().post(std::string(kLoginEnd), info.get());
    return ResultCode::kSuccess;
}

int64_t StorageServiceLogic::commonChangePassword(bool isLoginSuccess) {
    auto info = commonAppDelegate::configDefine();
    auto config = commonAppDelegate::config();
    if (!info) return ResultCode::kFailed;
    CommandPtr change = CommandFactory::makeChangePasswordCommand({});
    // The configuration is optional here and only supplies the server version, sent as empty text
    // when missing; the per-user record is required because it holds both passwords.
    change->setInputOptionValue(config ? config->currentServerVersion.get() : std::string(), "currentServerVersion");
    change->setInputOptionValue(info->companyCode.get(), "companyCode");
    change->setInputOptionValue(info->userName.get(), "userName");
    change->setInputOptionValue(info->oldPass.get(), "oldPass");
    change->setInputOptionValue(info->theNewPass.get(), "theNewPass");
    // The option is left out entirely when false, unlike isAutoLogin in the sign-in, which is sent
    // as "0".
    if (isLoginSuccess) change->setInputOptionValue("1", "isLoginSuccess");
    runCommand(change, kRunNow);
    if (change->commandRes != ResultCode::kSuccess) noteFailure(*change);
    return change->commandRes;
}

int64_t StorageServiceLogic::commonLogout() {
    CommandPtr logout = CommandFactory::makeLogoutCommand();
    runCommand(logout, kRunNow);
    // The share-folder data is cleared whatever the logout command answered, so a failed logout
    // leaves none of the old account's data for the next one. The caller still gets the command's
    // own result.
    ShareFolderMaps::clearACLInfo();
    return logout->commandRes;
}

int64_t StorageServiceLogic::startBatch(bool force) {
    if (auto service = commonAppDelegate::cloudSrv()) {
        if (force) {
            service->forceStartBatch();
        } else {
            service->startBatch();
        }
    }
    // Also returned when there is no service, so the value does not tell whether a worker is
    // running.
    return ResultCode::kSuccess;
}

int64_t StorageServiceLogic::forceStopBatch() {
    if (auto service = commonAppDelegate::cloudSrv()) service->stopBatch();
    return ResultCode::kSuccess;
}

bool StorageServiceLogic::isForceStop() {
    auto service = commonAppDelegate::cloudSrv();
    // Without a service nothing can have been stopped, so the answer is false.
    return service && service->forceStopFlag();
}

void StorageServiceLogic::cancelCommand(const std::shared_ptr<TaskInfo>& entry) {
    if (auto service = commonAppDelegate::cloudSrv()) service->cancelCommand(entry);
}

int64_t StorageServiceLogic::uploadFileByFile(const UploadCommandBuilder::FileUpload& upload) {
    CommandPtr put = UploadCommandBuilder::fileUpload(upload, pf::Date(pf::Clock::currentTime()));
    // Runs in batch mode, not at once, so commandRes says nothing about the transfer and is not
    // read. The start that follows is unforced and leaves a user's stop in place.
    runCommand(put, CloudService::kRunBatch);
    return startBatch(false);
}

int64_t StorageServiceLogic::publishFile(const std::string& path, int64_t period, int64_t times, int64_t needPassword,
                                         pf::StringMap& resDictionary) {
    CommandPtr publish = CommandFactory::makePublishCommand({}, path);
    publish->applicationType.clear();
    publish->setInputOptionValue(pf::format("%ld", period), "period");
    publish->setInputOptionValue(pf::format("%ld", times), "times");
    publish->setInputOptionValue(pf::format("%d", needPassword), "needPassword");
    runCommand(publish, kRunNow);
    // A failure leaves resDictionary untouched; the alert, if the table has one for this code, is
    // shown before the code goes back to the caller.
    if (publish->commandRes != ResultCode::kSuccess) {
        FacadeAlerts::show(publish->commandRes, publishAlerts());
        return publish->commandRes;
    }
    const auto& data = publish->outputParameter ? publish->outputParameter->memoryData : nullptr;
    // A successful command with an empty body still counts as published, but the dictionary then
    // gets no keys, not even "period".
    if (!data || data->empty()) return ResultCode::kSuccess;
    // The view borrows the command's buffer without copying; the parser puts its own strings into
    // the map, so nothing in resDictionary points back to the command.
    const std::string_view body(reinterpret_cast<const char*>(data->data()), data->size());
    // Keys from the answer overwrite equal keys in the caller's dictionary; other entries stay as
    // they were.
    for (auto& [key, value] : parsePublishXMLData(body)) resDictionary[key] = value;
    resDictionary["period"] = pf::format("%ld", period);
    return ResultCode::kSuccess;
}

int64_t StorageServiceLogic::netPrint(const std::string& path, const std::string& password, const std::string& day) {
    CommandPtr print = CommandFactory::makeNetPrintCommand(path, password, day);
    runCommand(print, kRunNow);
    const std::string code = outputOption(*print, "outputMessage");
    const std::string explanation = outputOption(*print, "outputMessage2");
    // For -1 the service's own explanation, when it sent one, replaces the general text. Code -2
    // always takes its text from the refusal table, even if an explanation came with it.
    const std::string message = code == "-1" && !explanation.empty() ? explanation : netPrintResultMessage(code);
    const FacadeAlerts::Alert outcome{"word_netprint_result", message, true};
    // Without the service's code a failure is never reported as a registration.
    const std::optional<FacadeAlerts::Alert> failure =
        code.empty() ? FacadeAlerts::Alert{"word_netprint_result", "message_netprint_failed"} : outcome;
    // Success shows the message built from the code; the other codes listed without an alert add
    // none here. A changed resource and any code not listed share the failure alert.
    const FacadeAlerts::Table table{{{ResultCode::kSuccess, outcome},
                                     {ResultCode::kNotModified, std::nullopt},
                                     {ResultCode::kNotFound, std::nullopt},
                                     {ResultCode::kUnauthorized, std::nullopt},
                                     {ResultCode::kResourceChanged, failure}},
                                    failure,
                                    {}};
    FacadeAlerts::show(print->commandRes, table);
    return print->commandRes;
}

int64_t StorageServiceLogic::getNetPrintInfo(std::vector<std::shared_ptr<NetPrintInfo>>& list) {
    // The buffer is shared with the command, which fills it while running; it is read only after
    // the result code has shown success.
    auto data = std::make_shared<pf::Bytes>();
    CommandPtr get = CommandFactory::makeGetCommand({}, "/NETPRINT", data);
    get->applicationType = pf::localized("menu_file_netprint");
    runCommand(get, kRunNow);
    if (get->commandRes != ResultCode::kSuccess) return get->commandRes;
    const std::string_view body(reinterpret_cast<const char*>(data->data()), data->size());
    std::string fault;
    const int64_t read = readNetPrintAnswer(body, list, fault);
    // readNetPrintAnswer only hands the fault text back, which keeps it free of user interface;
    // the alert is raised here.
    if (!fault.empty()) AlertView::alertWithTitle(fault);
    return read;
}

int64_t StorageServiceLogic::readNetPrintAnswer(std::string_view body, std::vector<std::shared_ptr<NetPrintInfo>>& list,
                                                std::string& fault) {
    if (body.size() > kMaxServiceAnswerBytes) return ResultCode::kFailed;
    auto document = XmlAnswerReader::parse(body);
    if (!document) return ResultCode::kFailed;
    // The fault is looked up before any record is read, so a refused answer adds nothing to the
    // list. An oversized or unreadable body returns earlier and leaves `fault` as the caller
    // passed it, so pass an empty string.
    fault = XmlAnswerReader::firstChildText(*document->rootElement(), "faultString").value_or("");
    if (!fault.empty()) return ResultCode::kFailed;
    // Each matching node becomes a new record appended to the list; entries already in it are
    // kept, so a caller who wants only fresh jobs must pass an empty list.
    return XmlAnswerReader::readNodes(*document, "FileInfo", serverNamespace(), [&](XmlElement& node) {
        auto record = std::make_shared<NetPrintInfo>();
        record->xmlElement2Entity(&node);
        list.push_back(std::move(record));
    });
}

int64_t StorageServiceLogic::registerToken(const std::string& token) {
    if (token.empty()) return 0;
    CommandPtr command = CommandFactory::makeRegTokenCommand(token);
    runCommand(command, kRunNow);
    return command->commandRes;
}

int64_t StorageServiceLogic::deleteToken(const std::string& token) {
    if (token.empty()) return 0;
    CommandPtr command = CommandFactory::makeDeleteTokenCommand(token);
    runCommand(command, kRunNow);
    return command->commandRes;
}

int64_t StorageServiceLogic::deleteTokenFromXMLFile(const pf::Value& info) {
    const pf::Value::Dictionary* entries = info.asDictionary();
    if (!entries || entries->empty()) return 0;
    // An old sign-in's credentials go nowhere but to the server they came from.
    const std::string address = info.get(std::string(kPushRemovalUrlKey)).toString();
    const std::optional<ServerOrigin> target = ServerOrigin::parse(address);
    const std::optional<ServerOrigin> storage = storageServerOrigin();
    // Both origins must be known and equal. If the kept address cannot be parsed, no server is
    // configured, or the two differ, the kept removal is deleted from the key chain so that it is
    // not tried again.
    if (!target || !storage || *target != *storage) {
        KeyChainSave::deleteKey(std::string(KeyChainSave::kPushUnregistInfoKey));
        return 0;
    }
    CommandPtr command = CommandFactory::makeDeleteTokenCommand({});
    // Every kept entry becomes an input option under its own key, the address included, so the
    // command repeats what was stored and not the current sign-in's values.
    for (const auto& [key, value] : *entries) command->setInputOptionObject(value, key);
    runCommand(command, kRunNow);
    return command->commandRes;
}

}  // namespace qv
