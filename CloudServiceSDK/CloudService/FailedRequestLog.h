#pragma once
// In debug mode, one file per failed exchange under Documents/tmp/do_not_delete_debugLog/
// <year>/<month>/<day>/, named "<time>-<crid or NoCridValue>-ErrorCode-<status>.txt": the
// operation, the URL, the request's headers, the status, the answer (cut to 4000 characters)
// and the client's error.
//
// Secrets never reach it: the values of the credential headers are masked (names compared
// without case), an authentication-server URL loses what follows "/changepassword/" and its
// answers' bodies are not written. Files are owner-only (0600). Writing never changes a
// result; a file that cannot be written is skipped.

#include <optional>
#include <string>
#include <string_view>

namespace pf {
class HttpRequest;
}

namespace qv {

class FailedRequestLog {
public:
    FailedRequestLog() = delete;

    static constexpr size_t kMaxAnswerCharacters = 4000;
    static constexpr std::string_view kMask = "********";

    // Writes the exchange when `debug` is on and shouldLogFailedRequest holds; the path of
    // the file written, if any.
    static std::optional<std::string> writeFailedRequestLog(std::string_view operation, int line,
                                                            const pf::HttpRequest& request, bool debug);
    // Not for 200 and 206, for 404 below "/SCHEDULE/" or "/LOG/", for 409 of a page image.
    [[nodiscard]] static bool shouldLogFailedRequest(const pf::HttpRequest& request);
    [[nodiscard]] static bool isSecretHeader(std::string_view name);
    // The request's path, without scheme, host, port and query.
    [[nodiscard]] static std::string serverPath(const std::string& url);
};

}  // namespace qv
