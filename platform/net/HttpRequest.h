#pragma once
// One HTTP exchange over libcurl, as the product's HTTP client needs it.
//
//   configure (URL, method, headers, body, settings)  →  runSync() / startAsync() / start(queue)
//     →  connecting → sending → answer headers → body  →  finished (status or error)
//   cancel() from any thread ends it promptly with a Cancelled error.
//
// Defaults: GET, 60 s time-out counted as inactivity on pf::Clock (no bytes moving), TLS
// verification on with TLS 1.2 at least, redirects followed (Authorization and Cookie fields
// are not carried to another origin), gzip answers accepted and inflated, cookies in the
// process-wide jar, no proxy (environment proxies are ignored), connections kept open per
// thread and reused by later requests to the same server with the same settings.
//
// Headers are sent exactly as given (names with underscores, UTF-8 values, empty values);
// a header whose name is not a token or whose value holds CR, LF or NUL makes the request
// fail with InvalidHeader before anything is sent.
//
// Threads: configure before starting and read results after isFinished(); progress, header
// and data handlers run on the thread that runs the transfer. cancel(), isFinished() and
// isCancelled() are safe from any thread.

#include "platform/foundation/Types.h"
#include "platform/net/HttpHeaders.h"
#include "platform/time/PostAndReply.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class HttpCookieJar;
class OperationQueue;
class RunLoop;

inline constexpr std::string_view kHttpRequestErrorDomain = "HttpRequestErrorDomain";

struct HttpProxy {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;  // never logged
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    enum ErrorCode : int64_t {
        Unknown = 1,
        BadURL = 2,              // malformed, or a scheme other than http and https
        InvalidHeader = 3,       // a header name or value that cannot be sent safely
        CannotFindHost = 4,
        CannotConnect = 5,
        TimedOut = 6,            // message is kTimedOutDescription
        Cancelled = 7,
        TlsFailure = 8,          // handshake failed or the certificate was refused
        TooManyRedirects = 9,
        ConnectionLost = 10,     // the answer broke off or never came
        BodyFileUnreadable = 11, // the body file is missing, short or unreadable
        ResponseFileUnwritable = 12,
        ProxyFailure = 14,
        AbortedByHandler = 15,   // the data handler asked to stop
        InvalidMethod = 16,      // the method is not an HTTP token
    };

    static constexpr double kDefaultTimeoutSeconds = 60;
    static constexpr int kDefaultMaxRedirects = 20;
    static constexpr std::string_view kTimedOutDescription = "The request timed out";
    static constexpr size_t kFileBodyPieceBytes = 64 * 1024;
    // What the transfer reads from the network at once (libcurl's receive buffer; its default
    // is 16 KiB). A data handler is still handed the body in blocks of at most 16 KiB, the
    // library's fixed limit, each a slice of one such read.
    static constexpr size_t kReceiveChunkBytes = 256 * 1024;
    // The receive buffer of an answer known to be small (the library's own default size).
    static constexpr size_t kSmallReceiveBytes = 16 * 1024;

    // (bytes done, bytes expected or -1 when unknown)
    using ProgressHandler = std::function<void(int64_t done, int64_t total)>;
    // Receives body bytes as they arrive; returning false stops the request.
    using DataHandler = std::function<bool(const uint8_t* data, size_t length)>;
    using Completion = std::function<void(HttpRequest&)>;

    static std::shared_ptr<HttpRequest> create(std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // ---- the request
    void setURL(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    void setMethod(std::string method) { method_ = std::move(method); }
    const std::string& method() const { return method_; }

    // Replaces any field of the same name (names compare without case). Returns false, and
    // the request will fail with InvalidHeader, when the field cannot be sent safely.
    bool setHeader(const std::string& name, const std::string& value);
    void removeHeader(std::string_view name) { headers_.remove(name); }
    const HttpHeaders& requestHeaders() const { return headers_; }

    // Body sources; each replaces the previous one.
    void setBody(Bytes body);
    // Sends the caller's bytes without copying them; they must not change until the request
    // has finished.
    void setBody(std::shared_ptr<const Bytes> body);
    void appendBody(const Bytes& bytes);
    // `length` bytes of a file from `offset`, read in pieces while sending.
    void setBodyFromFile(std::string path, uint64_t offset, uint64_t length);
    // application/x-www-form-urlencoded from name/value pairs, percent-encoded.
    void setFormFields(const std::vector<std::pair<std::string, std::string>>& fields);
    // multipart/form-data parts, in the order added.
    void addMultipartField(std::string name, std::string value);
    void addMultipartData(std::string name, Bytes data, std::string fileName, std::string contentType);
    void addMultipartFile(std::string name, std::string path, std::string fileName, std::string contentType);
    int64_t bodyLength() const;  // -1 for multipart bodies

    // ---- settings
    // Seconds without any byte moving before the request fails; 0, negative or not finite
    // stand for the default.
    void setTimeoutSeconds(double seconds) { timeoutSeconds_ = seconds; }
    // The body's length when the caller knows it beforehand (a piece of a file of known size):
    // the transfer then reads into a buffer of about that size instead of the largest one, which
    // each transfer allocates anew.
    void setExpectedBodyBytes(uint64_t bytes) { expectedBodyBytes_ = bytes; }
    size_t receiveBufferBytes() const;
    double timeoutSeconds() const { return timeoutSeconds_; }
    void setProxy(std::optional<HttpProxy> proxy) { proxy_ = std::move(proxy); }
    void setFollowsRedirects(bool follow) { followsRedirects_ = follow; }
    void setMaxRedirects(int count) { maxRedirects_ = count; }
    // nullptr keeps cookies within this request only (across its redirects).
    void setCookieJar(std::shared_ptr<HttpCookieJar> jar) { cookieJar_ = std::move(jar); }
    void setValidatesSecureCertificate(bool validate) { validatesSecureCertificate_ = validate; }
    bool validatesSecureCertificate() const { return validatesSecureCertificate_; }
    // A PEM file of trusted certificates instead of the system's (empty: the process default).
    void setCaFile(std::string path) { caFile_ = std::move(path); }
    void setAcceptsCompressedResponse(bool accept) { acceptsCompressedResponse_ = accept; }

    // Process-wide defaults for new requests.
    static void setDefaultCaFile(std::string path);
    static void setDefaultUserAgent(std::string userAgent);
    static std::string defaultUserAgent();

    // ---- observing the transfer
    void setUploadProgressHandler(ProgressHandler handler) { uploadProgress_ = std::move(handler); }
    void setDownloadProgressHandler(ProgressHandler handler) { downloadProgress_ = std::move(handler); }
    // Called once when the final answer's headers are in (not for redirects being followed).
    void setResponseHeadersHandler(Completion handler) { responseHeadersHandler_ = std::move(handler); }
    // Streams a successful (2xx) answer body into a file: it is written next to `path` and
    // renamed over it at the end, so a failed or refused download leaves `path` untouched.
    // Other answers' bodies stay in responseData().
    void setDownloadDestination(std::string path) { downloadDestination_ = std::move(path); }
    // Hands every body byte to `handler` instead of keeping it (or writing it to a file).
    void setDataHandler(DataHandler handler) { dataHandler_ = std::move(handler); }
    // Hands a successful (2xx) answer's body to `handler` as the library receives it, each
    // chunk straight from the library's buffer, instead of keeping it; other answers' bodies
    // stay in responseData(). Returning false stops the request.
    void setSuccessDataHandler(DataHandler handler) { successDataHandler_ = std::move(handler); }

    // ---- running (each request runs once; a second run returns false and changes nothing)
    // Blocks the calling thread; true when an answer arrived (whatever its status).
    bool runSync();
    // Blocks the calling thread as runSync() does, but keeps `loop` (the calling thread's own)
    // turning while the exchange waits for the network: its ready tasks and due timers run
    // between the waits, and work posted to it ends a wait at once. `cancelNow` is asked
    // after each turn; true cancels the request. A wait lasts at most `maxWaitSeconds`. Time
    // spent running the loop's work does not count as the peer's inactivity.
    bool runSyncTurning(RunLoop& loop, const std::function<bool()>& cancelNow, double maxWaitSeconds);
    // Runs on a global queue; `completion` runs there once finished.
    void startAsync(Completion completion = {});
    // Runs on a global queue; `reply` runs on the main queue once finished, only while
    // `receiver` is alive (see PostAndReply). Completions that touch a screen go this way.
    template <class Receiver>
    void startAsync(const std::shared_ptr<Receiver>& receiver, std::function<void(Receiver&, HttpRequest&)> reply) {
        auto self = shared_from_this();
        PostAndReply::run(receiver, [self] { self->runSync(); },
                          [self, reply = std::move(reply)](Receiver& alive) { reply(alive, *self); });
    }
    // Runs as an operation of `queue`; `completion` runs there once finished. To stop it,
    // cancel() the request: an operation the queue drops before it starts never runs, so
    // the request would never finish.
    void start(OperationQueue& queue, Completion completion = {});
    void cancel();
    // The request ends as cancel() ends it once `*flag` is true (read while it runs, also
    // before it starts); the flag must outlive the request's run. nullptr: none.
    void setStopFlag(const std::atomic<bool>* flag) { stopFlag_ = flag; }
    // Asked by runSync() between its polls of the network (every 50 ms at most), and once
    // before anything is sent; true cancels the request. Not asked once the request is
    // cancelled or stopped, so a check that takes a one-shot signal takes it only to cancel.
    // Set before the run; it runs on the thread that runs the transfer.
    void setCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
    bool isFinished() const { return finished_.load(); }
    bool isCancelled() const { return cancelled_.load(); }
    // Blocks until finished (for callers that started it asynchronously off the main thread).
    void waitUntilFinished() const;

    // ---- the answer (after finishing)
    int responseStatusCode() const { return statusCode_; }  // 0 when no answer arrived
    const HttpHeaders& responseHeaders() const { return responseHeaders_; }
    const Bytes& responseData() const { return responseData_; }
    // Moves the body out (responseData() is empty afterwards), sparing a copy of a large one.
    Bytes takeResponseData() { return std::exchange(responseData_, Bytes()); }
    // The body bytes as they came, without decoding.
    std::string responseString() const { return std::string(responseData_.begin(), responseData_.end()); }
    // The charset named in the answer's Content-Type ("" when none).
    std::string responseCharset() const;
    // The body decoded from the declared charset, else from `fallbackCharset`, as UTF-8;
    // nullopt when the bytes are not valid in it or the charset is unknown.
    std::optional<std::string> responseText(const std::string& fallbackCharset = "ISO-8859-1") const;
    const std::optional<Error>& error() const { return error_; }
    const std::string& effectiveURL() const { return effectiveURL_; }
    // From the final answer's Content-Length; -1 when it gave none.
    int64_t expectedContentLength() const { return expectedContentLength_; }

private:
    explicit HttpRequest(std::string url);
    friend class HttpTransfer;

    struct BodySource;
    struct MultipartPart;
    struct LoopTurns;

    bool run(const LoopTurns* turns);

    std::string url_;
    std::string method_ = "GET";
    HttpHeaders headers_;
    std::optional<Error> headerError_;
    std::shared_ptr<BodySource> body_;
    std::vector<MultipartPart> multipart_;

    double timeoutSeconds_ = kDefaultTimeoutSeconds;
    std::optional<HttpProxy> proxy_;
    bool followsRedirects_ = true;
    int maxRedirects_ = kDefaultMaxRedirects;
    std::shared_ptr<HttpCookieJar> cookieJar_;
    bool validatesSecureCertificate_ = true;
    std::string caFile_;
    bool acceptsCompressedResponse_ = true;

    ProgressHandler uploadProgress_;
    ProgressHandler downloadProgress_;
    Completion responseHeadersHandler_;
    std::string downloadDestination_;
    DataHandler dataHandler_;
    DataHandler successDataHandler_;

    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    const std::atomic<bool>* stopFlag_ = nullptr;
    std::function<bool()> cancelCheck_;
    struct Waiter;
    std::shared_ptr<Waiter> waiter_;

    int statusCode_ = 0;
    HttpHeaders responseHeaders_;
    Bytes responseData_;
    std::optional<Error> error_;
    std::string effectiveURL_;
    int64_t expectedContentLength_ = -1;
    std::optional<uint64_t> expectedBodyBytes_;

    void addMultipartPart(MultipartPart part);
    void finish();
};

}  // namespace pf
