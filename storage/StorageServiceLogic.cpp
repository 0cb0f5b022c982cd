/*
 * Helpers behind the storage screens: they format sizes, dates and names, compute thumbnail names,
 * clear briefcase files and upload folders, measure free disk space, and turn server answers into
 * text. The functions keep no state of their own; settings and the offline engine are reached
 * through the app delegate and may be absent, which each caller here checks. Thumbnail naming is
 * shared with OffLineData, so storing and deleting depend on the same format. The second half
 * reads publish answers, print result codes and the password policy, using tables that map codes
 * or positions to localized texts.
 */
#include "storage/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/LanguageHelpers.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "offline/OffLineBatchThread.h"
#include "offline/OffLineData.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "storage/XmlAnswerReader.h"

#include <array>
#include <charconv>
#include <utility>

namespace qv {

namespace {

// Multiplied once per unit step, so two factors turn bytes into megabytes.
constexpr double kPerUnit = 1.0 / 1024.0;
// The size is part of a thumbnail's file name, so clearing the briefcase tries each of these for
// each entry. A size missing here would leave its files behind.
constexpr std::array<int64_t, 3> kOfflineThumbnailSizes = {50, 150, 400};
constexpr const char* kBriefCaseFolder = "/BRIEFCASE";
constexpr int64_t kKilo = 1024;
constexpr int64_t kMega = kKilo * 1024;
constexpr int64_t kGiga = kMega * 1024;
constexpr int64_t kTera = kGiga * 1024;

// The platform's plain grey (white 0.5).
constexpr pf::Color kGrayColor(0.5, 0.5, 0.5);

struct FileSystemSpace {
    double freeBytes = 0;
    double totalBytes = 0;
};

// Both readings must succeed; with one missing there is no result, which the callers report as -1.
std::optional<FileSystemSpace> documentsFileSystemSpace() {
    const std::string documents = pf::Sandbox::documents();
    const auto freeBytes = pf::FileUtil::freeDiskBytes(documents);
    const auto totalBytes = pf::FileUtil::totalDiskBytes(documents);
    if (!freeBytes || !totalBytes) return std::nullopt;
    return FileSystemSpace{static_cast<double>(*freeBytes), static_cast<double>(*totalBytes)};
}

bool isEmptyText(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

std::string StorageServiceLogic::formatFileSize(int64_t bytes) {
    const double value = static_cast<double>(bytes);
    // The limits are exclusive: 1023 gives "1023 B", 1024 gives "1.0 KB" and 1536 gives "1.5 KB".
    if (bytes < kKilo) return pf::format("%lld B", bytes);
    if (bytes < kMega) return pf::format("%.1f KB", value * kPerUnit);
    if (bytes < kGiga) return pf::format("%.1f MB", value * kPerUnit * kPerUnit);
    if (bytes < kTera) return pf::format("%.1f GB", value * kPerUnit * kPerUnit * kPerUnit);
    return pf::format("%.1f TB", value * kPerUnit * kPerUnit * kPerUnit * kPerUnit);
}

// Gives the second line of a file row. While a copy runs, its progress takes the place of date and
// size; a null record or a modification time that is not an HTTP date gives no text.
std::optional<std::string> StorageServiceLogic::displayTime(const fileInformation* record) {
    if (record == nullptr) return std::nullopt;
    if (record->isCopyingStatus()) {
        return pf::format(pf::localized("custom_copying"), fileInformation::textOf(record->actionProgress));
    }
    const auto modified = pf::DateFormatter::parseHttpDate(fileInformation::textOf(record->lastModifiedTime));
    if (!modified) return std::nullopt;
    const pf::DateComponents parts = pf::Calendar().components(*modified);
    const int64_t size = static_cast<int64_t>(record->fileSize);
    // For 1536 bytes modified on 5 March 2024 at 09:07 the line reads "2024-03-05 09:07", seven
    // spaces, then "1.5 KB".
    return pf::format("%04ld-%02ld-%02ld %02ld:%02ld       %@", parts.year, parts.month, parts.day, parts.hour,
                      parts.minute, formatFileSize(size));
}

// Uses the same copying test as displayTime, so the progress text is grey and a date is in the
// normal text colour.
pf::Color StorageServiceLogic::displayTimeColor(const fileInformation* record) {
    if (record != nullptr && record->isCopyingStatus()) return kGrayColor;
    return QVCommon::dynamicBlackColor();
}

void StorageServiceLogic::beginOrEndTimeSetTitleByButton(pf::View* target, int64_t year, int64_t month, int64_t day,
                                                         int64_t hour, int64_t minute) {
    if (target == nullptr) return;
    // Only the order and the month differ by locale: the Japanese form is "2024年03月05日 09:07", the
    // other starts with the month's abbreviation.
    const std::string text =
        isNonJapaneseLocale()
            ? pf::format("%@ %02ld, %04ld %02ld:%02ld", monthAbbreviation(month), day, year, hour, minute)
            : pf::format("%04ld年%02ld月%02ld日 %02ld:%02ld", year, month, day, hour, minute);
    // The target's real class decides which setter is used; a view that is neither label nor
    // button is left as it is.
    if (auto* label = dynamic_cast<pf::Label*>(target)) {
        label->setText(text);
    } else if (auto* button = dynamic_cast<pf::Button*>(target)) {
        button->setTitle(text, pf::ControlStateNormal);
    }
}

std::optional<std::string> StorageServiceLogic::getNameFromSei(const std::optional<std::string>& sei,
                                                               const std::optional<std::string>& mei) {
    // With one part missing or empty the other is returned as it stands, so no stray space
    // appears. With both missing the result is mei itself, null or empty.
    if (isEmptyText(sei)) return mei;
    if (isEmptyText(mei)) return sei;
    return *sei + " " + *mei;
}

bool StorageServiceLogic::isZenKakuString(const std::optional<std::string_view>& text) {
    if (!text) return false;
    for (const char byte : *text) {
        // Bytes from 0x80 up lie outside ASCII, so a single "é" counts just as "あ" does. The cast
        // matters where char is signed: such bytes would be negative there and the test would
        // never hold.
        if (static_cast<unsigned char>(byte) >= 0x80) return true;
    }
    return false;
}

pf::Image StorageServiceLogic::imageWithScreenContents(const pf::View* view) {
    if (view == nullptr) return {};
    // Rendered at scale 1, so the image has one pixel per point whatever the screen's scale.
    return pf::Renderer::render(*view, 1);
}

std::string StorageServiceLogic::offlineThumbnailURL(const std::string& serverPath, int64_t size) {
    // "/FILE/a.png" at size 50 gives "/FILE/a.png?thumbnail=50x50".
    return pf::format("%@?thumbnail=%ldx%ld", serverPath, size, size);
}

// Derives the local file name from the request text, so path and size together identify a
// thumbnail. OffLineData rebuilds this name to delete the file; changing the format or the
// character set would make it miss files stored under the old name.
std::string StorageServiceLogic::offlineThumbnailPath(const std::string& serverPath, int64_t size) {
    constexpr std::string_view kEncoded = "/:?-=.";
    return pf::format("%@.jpg", QVCommon::stringEncoded(offlineThumbnailURL(serverPath, size), kEncoded));
}

void StorageServiceLogic::deleteALLBriefCase() {
    const auto hub = commonAppDelegate::calDataManger();
    if (const auto engine = hub ? hub->offlineThread.get() : nullptr) {
        // Held while the list is read and cleared, so no other holder of this lock sees it half
        // done.
        std::lock_guard lock(engine->briefCaseLock);
        for (const auto& entry : engine->arrayBriefCase) {
            // Entries without a key are skipped, since the thumbnail name is built from it.
            if (!entry || !entry->uk) continue;
            for (const int64_t size : kOfflineThumbnailSizes) OffLineData::deleteThumbnailPath(*entry->uk, size);
        }
        // Comes after the loop because the entries are the only source of the thumbnail names.
        engine->arrayBriefCase.clear();
    }
    // Runs without an engine too, so the stored files go even when no list is loaded.
    if (const auto folder = Path::getOffLineLocalPath(kBriefCaseFolder)) Path::deleteFile(*folder);
}

bool StorageServiceLogic::isNullALLUploadSet() {
    const auto record = commonAppDelegate::configDefine();
    // Without a settings record no folder can be set, so this counts as none set.
    if (!record) return true;
    return record->uploadFolderOfAlbum.get().empty() && record->uploadFolderOfMemo.get().empty() &&
           record->uploadFolderOfRecorder.get().empty() && record->uploadFolderOfFvrt.get().empty();
}

// Clears the one upload folder that the record's key stands for. Another key changes no folder,
// though the settings are still saved.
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
    // Posted after saving, so observers that read the settings again find the cleared value. It is
    // also posted when there is no settings record.
    pf::NotificationCenter::defaultCenter().post(std::string(kUploadSetClearBtnReset));
}

// The schedule operations read the marks from the server; until they do, nothing is read and
// the arrays stay as they are.
int64_t StorageServiceLogic::getEventSummary(const std::string& /*suffix*/, std::array<bool, 31>& /*morningEvent*/,
                                             std::array<bool, 31>& /*afternoonEvent*/) {
    return ResultCode::kFailed;
}

float StorageServiceLogic::getFreeDiskspace() {
    const auto space = documentsFileSystemSpace();
    // The check on the total prevents a division by zero. A result of 0.25 means a quarter is
    // free; -1 means unknown and must not be read as a full disk.
    if (!space || space->totalBytes <= 0) return -1.0F;
    return static_cast<float>(space->freeBytes) / static_cast<float>(space->totalBytes);
}

float StorageServiceLogic::getMBFreeDiskspace() {
    const auto space = documentsFileSystemSpace();
    if (!space) return -1.0F;
    constexpr float kPerKilo = 1.0F / 1024.0F;
    // 536870912 free bytes give 512. Unlike getFreeDiskspace this is an amount, not a share, with
    // the same -1 for unknown.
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
// The minimum length and four flags. The fifth flag may be absent, which the loop over the flags
// allows for.
constexpr size_t kPolicyLeastFields = 5;

// The integer value of a text as the platform reads one: leading blanks, a sign and the digits
// that follow; 0 when none.
int64_t leadingInteger(std::string_view text) {
    size_t at = text.find_first_not_of(" \t\n");
    if (at == std::string_view::npos) return 0;
    text.remove_prefix(at);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // A number too large for 64 bits also gives 0.
    return error == std::errc() ? value : 0;
}

std::string bulletLine(const std::string& text) { return pf::localized("bullet_point") + text + "\n"; }

}  // namespace

pf::StringMap StorageServiceLogic::parsePublishXMLData(std::string_view data) {
    pf::StringMap answer;
    auto document = XmlAnswerReader::parse(data);
    if (!document) return answer;
    for (const auto& [element, key] : kPublishAnswerKeys) {
        // An element that is absent leaves its key out of the map, so a caller can tell it from an
        // empty text. An answer that does not parse gives an empty map.
        if (auto text = XmlAnswerReader::firstChildText(*document->rootElement(), element)) {
            answer[std::string(key)] = *text;
        }
    }
    return answer;
}

std::string StorageServiceLogic::netPrintResultMessage(const std::string& code) {
    const int64_t value = leadingInteger(code);
    // Text without a number reads as 0 and takes this branch too; only negative codes go on to the
    // table.
    if (value >= 0) return pf::localized("message_file_print_login_success");
    for (const auto& [refusal, key] : kNetPrintRefusals) {
        if (refusal != value) continue;
        std::string text = pf::localized(std::string(key));
        // An empty localized text falls through to the unknown message, so the user is never shown
        // a blank one. A code outside the table, such as -5, ends there as well: "Unknown type:
        // -5".
        if (!text.empty()) return text;
    }
    return pf::format("Unknown type: %@", code);
}

std::optional<std::string> StorageServiceLogic::getPasswordPolicyContent() {
    auto config = commonAppDelegate::config();
    if (!config) return std::nullopt;
    return passwordPolicyContent(config->currentPasswordPolicy.get());
}

// Traced: "8,1,0,1,0" has five fields, giving a line for the minimum length of 8, one for the
// number rule and one for the capital letter rule. With fewer than five fields there is no text.
std::optional<std::string> StorageServiceLogic::passwordPolicyContent(std::string_view policy) {
    if (policy.empty()) return std::nullopt;
    const std::vector<std::string> fields = pf::split(policy, ",");
    if (fields.size() < kPolicyLeastFields) return std::nullopt;
    std::string rules;
    const int64_t minimumLength = leadingInteger(fields[0]);
    if (minimumLength >= 1) rules += bulletLine(pf::format(pf::localized("password_policy_characters"), minimumLength));
    // Flag n sits in field n + 1, after the length. The second bound stops at the fields present,
    // and only the exact text "1" switches a rule on.
    for (size_t flag = 0; flag < kPolicyFlagKeys.size() && flag + 1 < fields.size(); ++flag) {
        if (fields[flag + 1] == "1") rules += bulletLine(pf::localized(std::string(kPolicyFlagKeys[flag])));
    }
    // With no rule in force there is no text, rather than a heading with nothing below it.
    if (rules.empty()) return std::nullopt;
    return pf::localized("password_policy") + "\n" + rules;
}

}  // namespace qv
