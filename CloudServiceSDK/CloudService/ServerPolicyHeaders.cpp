#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

namespace {

using Row = ServerPolicyHeaders::Row;

constexpr std::array<Row, 43> kTable = {{
    {"X-Xqs-Storage", ServerPolicyHeaders::kNotificationStorageSizeChange, ServerPolicyHeaders::kStorageKey, false},
    {"X-Xqs-Usecache", "USE_CACHE_CHANGE", "cache", false},
    {"X-Xqs-Disablecalendar", "DISABLE_CALENDAR", "disableCalendar", false},
    {"X-Xqs-Disablephonebookandgroup", "DISABLE_PHONE_BOOK_AND_GROUP", "disablePhoneBookAndGroup", false},
    {"X-Xqs-Disabletvout", "DISABLE_TV_OUT", "disableTvOut", false},
    {"X-Xqs-Disablealbum", "DISABLE_ALBUM", "disableAlbum", false},
    {"X-Xqs-Disablememo", "DISABLE_MEMO", "disableMemo", false},
    {"X-Xqs-Disablerecord", "DISABLE_RECORDER", "disableRecorder", false},
    {"X-Xqs-Disableautobackup", "DISABLE_AUTO_BACKUP", "disableAutoBackup", false},
    {"X-Xqs-Disableoffline", "DISABLE_OFFLINE", "disableOffLine", true},
    {"X-Xqs-Use-Offline-Myfolder", "DISABLE_OFFLINE_MYFOLDER", "disableOffLineMyFolder", true},
    {"X-Xqs-Use-Offline-Sharefolder", "DISABLE_OFFLINE_SHAREFOLDER", "disableOffLineShareFolder", true},
    {"X-Xqs-Usecache-Expire", "DISABLE_USECACHE_EXPIRE", "disableUsecacheExpire", true},
    {"x-xqs-auto-logout", "NOTIFICATION_AUTO_LOGOUT", "autoLogout", false},
    {"x-xqs-use-session-expiretime", "NOTIFICATION_USE_SESSION_EXPIRE_TIME", "expireTime", false},
    {"x-xqs-use-save-password", "NOTIFICATION_USE_SAVE_PASSWORD", "savePassword", false},
    {"x-xqs-disableWebDownload", "NOTIFICATION_DISABLE_WEB_DOWNLOAD", "disableWebDownload", false},
    {"x-xqs-autodevice-regist", "NOTIFICATION_AUTO_DEVICE_REGIST", "autoDeviceRegist", false},
    {"x-xqs-pdf-page-count", "NOTIFICATION_PDF_IMAGE_VIEWER_PAGE_COUNT", "pageCount", false},
    {"x-xqs-use-change-password", "NOTIFICATION_CHANGE_PASSWORD_ENABLE", "changePasswordEnable", false},
    {"x-xqs-enable-mail", "NOTIFICATION_ENABLE_MAIL", "enableMail", false},
    {"x-xqs-file-web-publish-max-file-size", "NOTIFICATION_FILE_WEB_PUBLISH_MAX_FILE_SIZE", "webPublishMaxFileSize",
     false},
    {"x-xqs-file-web-publish-max-day", "NOTIFICATION_FILE_WEB_PUBLISH_MAX_DAY", "webPublishMaxDay", false},
    {"x-xqs-file-web-publish-max-count", "NOTIFICATION_FILE_WEB_PUBLISH_MAX_COUNT", "webPublishMaxCount", false},
    {"x-xqs-file-web-publish-init-day", "NOTIFICATION_FILE_WEB_PUBLISH_INIT_DAY", "webPublishInitDay", false},
    {"x-xqs-file-web-publish-init-count", "NOTIFICATION_FILE_WEB_PUBLISH_INIT_COUNT", "webPublishInitCount", false},
    {"x-xqs-disableAcceptFileFromOtherApp", "NOTIFICATION_DISABLE_ACCEPT_FILE_FROM_OTHER_APP",
     "disableAcceptFileFromOtherApp", false},
    {"x-xqs-disableSendFileToOtherApp", "NOTIFICATION_DISABLE_SEND_FILE_TO_OTHER_APP", "disableSendFileToOtherApp",
     false},
    {"x-xqs-enable-pdf-viewer", "NOTIFICATION_ENABLE_PDF_VIEWER", "enablePDFViewer", false},
    {"x-xqs-disablePDFNote", "NOTIFICATION_DISABLE_PDFNOTE", "disablePDFNote", false},
    {"x-xqs-disableOfflineLog", "NOTIFICATION_DISABLE_OFFLINELOG", "disableOffLineLog", false},
    {"x-xqs-disableCallLog", "NOTIFICATION_DISABLE_CALLLOG", "disableCallLog", false},
    {"x-xqs-disableShare", "NOTIFICATION_DISABLE_SHARE", "disableShare", false},
    {"x-xqs-api-version", "NOTIFICATION_USE_NEW_MEMO_UI", "useNewMemoUI", false},
    {"x-xqs-accept-api-version", "NOTIFICATION_CURRENT_SERVER_VERSION", "currentServerVersion", false},
    {"x-xqs-password-policy", "NOTIFICATION_PASSWORD_POLICY", "currentPasswordPolicy", false},
    {"x-xqs-disableOfflineBriefcase", "NOTIFICATION_DISABLE_OFFLINE_BRIEFCASE", "disableOfflineBriefCase", true},
    {"x-xqs-use-offline-briefcase", "NOTIFICATION_OFFLINE_BRIEFCASE", "enableOfflineBriefCase", true},
    {"x-xqs-use-offline-briefcase_time", "NOTIFICATION_OFFLINE_BRIEFCASE_TIME", "timeOfflineBriefCase", true},
    {"x-xqs-required-call-recording", "NOTIFICATION_REQUIRED_CALL_RECORDING", "enableMustCallRecording", false},
    {"x-xqs-disableBinder", "NOTIFICATION_DISABLE_BINDER", "disableBinder", false},
    {"x-xqs-disableChat", "NOTIFICATION_DISABLE_CHAT", "disableChat", false},
    {"x-xqs-Notification", "NOTIFICATION_ENABLE_NOTIFICATION", "enableNotification", false},
}};

constexpr std::string_view kOfflineLogHeader = "x-xqs-disableOfflineLog";

// No name longer than the table's longest can be one of its rows.
constexpr size_t kLongestHeader = [] {
    size_t longest = 0;
    for (const Row& row : kTable) longest = std::max(longest, row.header.size());
    return longest;
}();

bool optionIsOne(const CommandOptions& option, const char* key) {
    if (!option) return false;
    auto found = option->find(key);
    return found != option->end() && found->second.toString() == "1";
}

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// No name shorter than the table's shortest can be one of its rows.
constexpr size_t kShortestHeader = [] {
    size_t shortest = kLongestHeader;
    for (const Row& row : kTable) shortest = std::min(shortest, row.header.size());
    return shortest;
}();
static_assert(kShortestHeader >= 3, "a header's slot key reads its last three bytes");

// A header name's slot key whatever its case: its length and three of its bytes, where the
// rows' names differ enough that a slot's probe finds its row at once or nearly.
constexpr size_t policyHeaderKey(std::string_view name) {
    const size_t size = name.size();
    const auto at = [&](size_t index) { return static_cast<size_t>(static_cast<uint8_t>(asciiLower(name[index]))); };
    return size * 31 + at(size / 2) * 7 + at(size - 1) * 3 + at(size - 3);
}

// Slots of the table's rows by their header's key (open addressing, a power of two about
// three times the rows): a slot holds its row's index + 1, or 0 when free. An answer's field
// is so found without lowering or copying its name.
constexpr size_t kPolicyHeaderSlots = 128;
constexpr auto kPolicyRowSlots = [] {
    std::array<uint8_t, kPolicyHeaderSlots> slots{};
    for (size_t index = 0; index < kTable.size(); ++index) {
        size_t slot = policyHeaderKey(kTable[index].header) & (kPolicyHeaderSlots - 1);
        while (slots[slot] != 0) slot = (slot + 1) & (kPolicyHeaderSlots - 1);
        slots[slot] = static_cast<uint8_t>(index + 1);
    }
    return slots;
}();

// A row's value posted under its notification, when anyone observes it (most rows have one
// observer or none). Each row's notification is kept per thread and refilled for every post,
// so that an answer's forty-odd posts allocate nothing once each row has been posted; a post
// of a row whose notification is still being delivered on this thread (an observer posting
// the row again) gets a notification of its own.
class RowNotices {
public:
    void post(size_t index, const std::string& value, const void* sender) {
        Notice& notice = notices_[index];
        if (notice.value == nullptr) prepare(notice, kTable[index]);
        if (notice.delivering || notice.value == nullptr) {
            postFresh(kTable[index], value, sender);
            return;
        }
        notice.notification.object = sender;
        notice.value->assign(value);
        notice.delivering = true;
        const struct Delivered {
            bool& delivering;
            ~Delivered() { delivering = false; }
        } delivered{notice.delivering};
        pf::NotificationCenter::defaultCenter().post(notice.notification);
    }

private:
    struct Notice {
        pf::Notification notification;
        std::string* value = nullptr;  // the details' one value, within `notification`
        bool delivering = false;
    };

    static void prepare(Notice& notice, const Row& row) {
        notice.notification.name = std::string(row.notification);
        notice.notification.userInfo = pf::Value::dictionary({{std::string(row.key), pf::Value(std::string())}});
        pf::Value::Dictionary* details = notice.notification.userInfo.asDictionary();
        if (details != nullptr && !details->empty()) notice.value = details->begin()->second.asString();
    }

    static void postFresh(const Row& row, const std::string& value, const void* sender) {
        (void)pf::NotificationCenter::defaultCenter().postIfObserved(row.notification, sender, [&] {
            return pf::Value::dictionary({{std::string(row.key), pf::Value(value)}});
        });
    }

    std::array<Notice, kTable.size()> notices_;
};

void post(size_t index, const std::string& value, const void* sender) {
    thread_local RowNotices notices;
    notices.post(index, value, sender);
}

// The table's row of a header name, whatever its case.
std::optional<size_t> rowOfHeader(std::string_view name) {
    if (name.size() > kLongestHeader || name.size() < kShortestHeader) return std::nullopt;
    for (size_t slot = policyHeaderKey(name) & (kPolicyHeaderSlots - 1); kPolicyRowSlots[slot] != 0;
         slot = (slot + 1) & (kPolicyHeaderSlots - 1)) {
        const std::string_view header = kTable[kPolicyRowSlots[slot] - 1U].header;
        // Servers spell the names as the table does: the plain comparison settles most.
        if (header == name || pf::HttpHeaders::sameName(header, name)) return kPolicyRowSlots[slot] - 1U;
    }
    return std::nullopt;
}

using RowValues = std::array<const std::string*, kTable.size()>;

// Whether the answer's dictionary would hold the sign-in marker: the first field of that name
// in any case gives the dictionary's spelling.
bool namesLoginEntry(const pf::HttpHeaders& headers) {
    const auto& fields = headers.fields();
    const auto first = std::find_if(fields.begin(), fields.end(), [](const pf::HttpHeaders::Field& field) {
        return pf::HttpHeaders::sameName(field.name, ServerPolicyHeaders::kIsLoginEntry);
    });
    return first != fields.end() && first->name == ServerPolicyHeaders::kIsLoginEntry;
}

void postRows(const RowValues& values, const CommandOptions& option, bool keepOffline, const void* sender) {
    const bool isConnect = optionIsOne(option, "isConnect");
    for (size_t index = 0; index < kTable.size(); ++index) {
        const Row& row = kTable[index];
        if (row.offline && !keepOffline) continue;
        if (values[index] != nullptr) {
            post(index, *values[index], sender);
        } else if (row.header == kOfflineLogHeader && !isConnect) {
            static const std::string kOne = "1";
            post(index, kOne, sender);
        }
    }
}

}  // namespace

const std::array<Row, 43>& ServerPolicyHeaders::table() { return kTable; }

void ServerPolicyHeaders::postNotification(const pf::StringMap& headers, const CommandOptions& option,
                                           bool isPressButtonLogin, const void* sender) {
    if (headers.empty()) return;
    const bool keepOffline = optionIsOne(option, "isRealTime") ||
                             (headers.contains(std::string(kIsLoginEntry)) && isPressButtonLogin);
    // Each row's value: of the answer's fields whose names differ only in case, the first.
    RowValues values{};
    for (const auto& [name, value] : headers) {
        const auto row = rowOfHeader(name);
        if (row && values[*row] == nullptr) values[*row] = &value;
    }
    postRows(values, option, keepOffline, sender);
}

void ServerPolicyHeaders::postNotification(const pf::HttpHeaders& headers, const CommandOptions& option,
                                           bool isPressButtonLogin, bool isLogin, const void* sender) {
    if (headers.empty() && !isLogin) return;
    const bool keepOffline = optionIsOne(option, "isRealTime") ||
                             ((isLogin || namesLoginEntry(headers)) && isPressButtonLogin);
    RowValues values{};
    std::array<std::string, kTable.size()> joined;  // a row's fields when it has more than one
    for (const auto& field : headers.fields()) {
        const auto row = rowOfHeader(field.name);
        if (!row) continue;
        const std::string*& value = values[*row];
        if (value == nullptr) {
            value = &field.value;
            continue;
        }
        std::string& both = joined[*row];
        if (value != &both) both = *value;
        both += ", " + field.value;
        value = &both;
    }
    postRows(values, option, keepOffline, sender);
}

void ServerPolicyHeaders::refreshAccessTime(const pf::StringMap& headers, std::string_view path, const void* sender) {
    if (headers.empty() || !refreshesAccessTime(path)) return;
    for (const auto& [name, value] : headers) {
        if (!pf::HttpHeaders::sameName(name, "x-xqs-access-time")) continue;
        pf::NotificationCenter::defaultCenter().post(std::string(kNotificationLastAccessTime), sender,
                                                     pf::Value::dictionary({{"accessTime", pf::Value(value)}}));
        return;
    }
}

}  // namespace qv
