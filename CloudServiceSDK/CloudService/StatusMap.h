#pragma once
// Turns an HTTP answer into a result code (ResultCode.h). Three readings, used by every
// operation of the storage adaptor in this order:
//
//   checkResponseStatusCode   the status map: a verdict for the statuses it knows (304, 400,
//                             401, 403, 404, 410, 413, 500, 507), 0 for "read it yourself";
//   readConflict              a 409 answer, by the kind of operation;
//   usualEnding               everything else: only a 2xx answer is a success.
//
// Body tests are case-sensitive substring searches; an empty body contains nothing. The map
// keeps no state; its notifications are posted synchronously on the calling thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class StorageServiceAdaptor;

class StatusMap {
public:
    StatusMap() = delete;

    // Posted when the device or the account was refused; the shell signs the user out.
    static constexpr std::string_view kNotificationUserDisabled = "NotificationUserDisabled";
    static constexpr std::string_view kKeyDeviceValidationFailed = "KeyDeviceValidationFailed";
    static constexpr std::string_view kKeyUserForbidden = "KeyUserForbidden";

    // The verdict for `status`; `body` is read only for 400, 401 and 403. A 404 leaves the
    // detail error "not found" in the adaptor (when one is given).
    [[nodiscard]] static int64_t checkResponseStatusCode(int64_t status, std::string_view body,
                                                         StorageServiceAdaptor* adaptor);
    // Posts "NotificationUserDisabled" with {key: "1"} and no object.
    static void postUserDisabled(std::string_view key);

    // The text between the first "<Code>" and the first "</Code>" after it; none when either
    // marker is missing.
    [[nodiscard]] static std::optional<std::string> conflictCode(std::string_view body);

    enum class ConflictReading {
        upload,            // ResourceChanged 14, copy source 23, copy destination 24, else 5
        renameCopyMove,    // the same
        deleteOrChmod,     // copy source 23, copy destination 24, else 5
        dateOrToken,       // always 2
        downloadOrPrint,   // copy source 23, copy destination 24, else 7
        publishing,        // copy source 23, copy destination 24, else 2
    };
    [[nodiscard]] static int64_t readConflict(ConflictReading operation, std::string_view body);

    // After a verdict of 0: a client error gives 2, 409 the conflict reading, 2xx success,
    // any other status 2.
    [[nodiscard]] static int64_t usualEnding(int64_t status, bool clientError, ConflictReading operation,
                                             std::string_view body);

    [[nodiscard]] static bool isSuccessStatus(int64_t status) { return status >= 200 && status <= 299; }
};

}  // namespace qv
