#pragma once
// The servers govern the client through answer headers (quota, cache, features switched
// off, session and sign-out times, password and publishing limits, offline permissions).
// Each header of the fixed table present in an accepted answer becomes one notification on
// the default centre, posted synchronously in table order with the adaptor as object and
// {row key: header value} as user info. Header names are matched without regard to case.
//
// Offline rows (offline switches, cache expiry, briefcase) are dropped from ordinary answers;
// they count only from a sign-in started by the user's button or a request whose options
// carry "isRealTime" = "1". A missing "x-xqs-disableOfflineLog" counts as "1", except in the
// answer to the connection check ("isConnect" = "1").

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"
#include "platform/net/HttpHeaders.h"

#include <array>
#include <string>
#include <string_view>

namespace qv {

class ServerPolicyHeaders {
public:
    ServerPolicyHeaders() = delete;

    struct Row {
        std::string_view header;
        std::string_view notification;
        std::string_view key;
        bool offline;
    };
    static const std::array<Row, 43>& table();

    // Marks a sign-in answer in the header dictionary handed to postNotification.
    static constexpr std::string_view kIsLoginEntry = "isLogin";
    static constexpr std::string_view kNotificationLastAccessTime = "NOTIFICATION_LAST_ACCESS_TIME";
    // The storage row: "used/quota" under the key "storage".
    static constexpr std::string_view kNotificationStorageSizeChange = "STORAGE_SIZE_CHANGE";
    static constexpr std::string_view kStorageKey = "storage";

    // `headers` is the answer's header dictionary; `isPressButtonLogin` the configuration's flag.
    static void postNotification(const pf::StringMap& headers, const CommandOptions& option, bool isPressButtonLogin,
                                 const void* sender);
    // The same read straight from the answer's fields, without the dictionary: fields of one
    // name in any case count as one, their values joined with ", " in order, as the dictionary
    // joins them. `isLogin` marks a sign-in answer.
    static void postNotification(const pf::HttpHeaders& headers, const CommandOptions& option, bool isPressButtonLogin,
                                 bool isLogin, const void* sender);
    // A "/CHATROOM/" answer's "x-xqs-access-time" becomes "NOTIFICATION_LAST_ACCESS_TIME".
    static void refreshAccessTime(const pf::StringMap& headers, std::string_view path, const void* sender);
    // Whether an answer for `path` can refresh the access time at all: only then is its body
    // worth watching for a listing's entry.
    [[nodiscard]] static bool refreshesAccessTime(std::string_view path) { return path.starts_with("/CHATROOM/"); }
};

}  // namespace qv
