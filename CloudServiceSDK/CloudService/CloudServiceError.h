#pragma once
// The detail errors that travel beside a result code, in the domain "CloudServiceErrorDomain".

#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

class CloudServiceError {
public:
    CloudServiceError() = delete;

    static constexpr std::string_view kDomain = "CloudServiceErrorDomain";

    static constexpr int64_t kNoNetwork = 1;          // beside result 3
    static constexpr int64_t kTransport = 2;          // sign-in or password change: the client failed
    static constexpr int64_t kBadAccountAnswer = 3;   // sign-in: not XML or incomplete account
    static constexpr int64_t kReloginRequested = 11;  // the service signs in again and reruns
    static constexpr int64_t kNotFound = 12;          // beside result 9
    static constexpr int64_t kPasswordRefused = 13;   // beside result 15

    [[nodiscard]] static pf::Error make(int64_t code);
    [[nodiscard]] static bool is(const std::optional<pf::Error>& error, int64_t code);
};

}  // namespace qv
