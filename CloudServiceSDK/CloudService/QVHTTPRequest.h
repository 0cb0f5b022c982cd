#pragma once
// A minimal request with the calling shape of the storage transport's: build it for a URL,
// add headers and a body, start it, and read status, headers and body once it has finished.
// startAsynchronous() blocks the calling thread, turning its run loop in 1.25 s slices
// until the answer is in (so a caller on the main thread keeps the main queue running).
// The server's certificate is always validated. The storage adaptor does not use it.

#include "platform/foundation/Types.h"

#include <map>
#include <optional>
#include <string>

namespace qv {

class QVHTTPRequest {
public:
    static constexpr double kWaitSliceSeconds = 1.25;

    static std::shared_ptr<QVHTTPRequest> requestWithURL(std::string url);

    bool validatesSecureCertificate = false;  // kept for callers; validation is always on
    bool isFinished = false;
    std::string url;
    std::string requestMethod = "GET";
    std::map<std::string, std::string> requestHeaders;
    double timeOutSeconds = 60;
    std::optional<pf::Bytes> postBody;
    int responseStatus = 0;                                            // 0 without an answer
    std::optional<std::map<std::string, std::string>> responseHeaderFields;  // nothing without an answer
    std::optional<pf::Error> error;
    pf::Bytes responseData;

    // A nil value removes the header.
    void addRequestHeader(const std::string& name, const std::optional<std::string>& value);
    // Sets the body; a second call replaces the first.
    void appendPostData(pf::Bytes data) { postBody = std::move(data); }
    // Runs the request to its end before returning.
    void startAsynchronous();

    [[nodiscard]] int responseStatusCode() const { return responseStatus; }
    [[nodiscard]] const std::optional<std::map<std::string, std::string>>& responseHeaders() const {
        return responseHeaderFields;
    }
    // The body as UTF-8; nothing when it is not valid UTF-8.
    [[nodiscard]] std::optional<std::string> responseString() const;
};

}  // namespace qv
