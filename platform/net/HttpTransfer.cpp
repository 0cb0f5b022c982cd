#include "platform/net/HttpTransfer.h"

#include "platform/foundation/FileUtil.h"
#include "platform/net/AnswerHead.h"
#include "platform/net/HttpCookieJar.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

constexpr int kPollMilliseconds = 50;
constexpr int64_t kReservedBodyLimit = 16 * 1024 * 1024;
// The library's send buffer: larger than its default (64 KiB), so that
// a large body goes out in fewer calls and callbacks.
constexpr long kTransferBufferBytes = 256 * 1024;
// Idle connections a thread keeps open for its next requests.
constexpr long kKeptConnectionsPerThread = 4;

// The library keeps finished transfers' connections in the multi handle that ran them. Each
// thread keeps one multi handle and one easy handle for its transfers, so that consecutive
// requests to the same server reuse a connection instead of opening one each, and a request
// does not build a new handle (the kept one is reset to the library's defaults between
// requests). A transfer started from inside another's callbacks on the same thread gets
// handles of its own (the library's calls do not nest).
//
// A thread that ends hands its idle handles, with their open connections, to the next thread
// that starts transfers (at most kSpareHandles pairs wait so): short-lived threads (an offline
// check, a download's second lane) would otherwise each open a connection and size its buffers
// anew. The spares are process-wide and never freed, like the other process-wide singletons.
class ThreadConnections {
public:
    ThreadConnections(const ThreadConnections&) = delete;
    ThreadConnections& operator=(const ThreadConnections&) = delete;
    ~ThreadConnections() {
        if (!busy_ && spares().give(multi_, easy_)) return;
        curl_easy_cleanup(easy_);
        curl_multi_cleanup(multi_);
    }

    struct Handles {
        CURLM* multi = nullptr;
        CURL* easy = nullptr;
    };

    static Handles acquire() {
        ThreadConnections& kept = mine();
        if (kept.busy_ || kept.multi_ == nullptr || kept.easy_ == nullptr) {
            return {curl_multi_init(), curl_easy_init()};
        }
        kept.busy_ = true;
        return {kept.multi_, kept.easy_};
    }

    // The easy handle must be out of the multi handle by now.
    static void release(Handles handles) {
        ThreadConnections& kept = mine();
        if (handles.multi != nullptr && handles.multi == kept.multi_) {
            forgetCookies(handles.easy);
            curl_easy_reset(handles.easy);
            kept.busy_ = false;
            return;
        }
        curl_easy_cleanup(handles.easy);
        curl_multi_cleanup(handles.multi);
    }

private:
    // The reset keeps a handle's cookie engine, its cookies and its cookie jar (and leaks the
    // list of cookie files): the next request on this thread must start without them.
    static void forgetCookies(CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, static_cast<const char*>(nullptr));
        curl_easy_setopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(nullptr));
    }

    ThreadConnections() {
        if (spares().take(multi_, easy_)) return;
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        if (multi_ != nullptr) {
            curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kKeptConnectionsPerThread);
        }
    }

    // The idle handles of threads that ended.
    class Spares {
    public:
        bool give(CURLM* multi, CURL* easy) {
            if (multi == nullptr || easy == nullptr) return false;
            std::lock_guard guard(lock_);
            if (pairs_.size() >= kSpareHandles) return false;
            pairs_.emplace_back(multi, easy);
            return true;
        }
        bool take(CURLM*& multi, CURL*& easy) {
            std::lock_guard guard(lock_);
            if (pairs_.empty()) return false;
            std::tie(multi, easy) = pairs_.back();
            pairs_.pop_back();
            return true;
        }

    private:
        static constexpr size_t kSpareHandles = 4;
        std::mutex lock_;
        std::vector<std::pair<CURLM*, CURL*>> pairs_;
    };

    static Spares& spares() {
        static auto* const kept = new Spares;  // never freed: a thread may end during the exit
        return *kept;
    }

    static ThreadConnections& mine() {
        thread_local ThreadConnections connections;
        return connections;
    }

    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    bool busy_ = false;
};

Error makeError(HttpRequest::ErrorCode code, std::string message) {
    return Error{std::string(kHttpRequestErrorDomain), code, std::move(message), nullptr};
}

bool isFollowedRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpRequest::ErrorCode classify(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpRequest::BadURL;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpRequest::CannotFindHost;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return HttpRequest::ProxyFailure;
    case CURLE_COULDNT_CONNECT:
        return HttpRequest::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpRequest::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return HttpRequest::TlsFailure;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpRequest::TooManyRedirects;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return HttpRequest::ConnectionLost;
    case CURLE_READ_ERROR:
        return HttpRequest::BodyFileUnreadable;
    case CURLE_WRITE_ERROR:
        return HttpRequest::ResponseFileUnwritable;
    default:
        return HttpRequest::Unknown;
    }
}

}  // namespace

struct HttpTransfer::Impl {
    HttpRequest& request;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;  // set once at construction, so wake() may read it from any thread
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    // The body being sent.
    int bodyFd = -1;
    uint64_t bodyPosition = 0;

    // The answer being received. `finalAnswer` is set once the headers of the answer that
    // ends the exchange are in (not a redirect being followed, not an interim 1xx).
    bool finalAnswer = false;
    // The final answer succeeded and its body goes to the request's success handler.
    bool bodyToSuccessHandler = false;
    AnswerHead head;
    int fileFd = -1;
    std::string filePartPath;

    // The first reason of our own to stop (a cancel, a time-out, a failing file or handler).
    std::optional<Error> ownError;
    // When the peer was last heard from or written to. The library's callbacks only mark that
    // something moved (`moved`); the drive loop stamps it with the time it reads each turn, so
    // a callback never reads the clock.
    double lastActivity = 0;
    bool moved = false;
    curl_off_t lastUp = -1;
    curl_off_t lastDown = -1;

    // Set when the running thread turns its own loop between the waits.
    const HttpRequest::LoopTurns* turns = nullptr;

    Impl(HttpRequest& r, const HttpRequest::LoopTurns* t) : Impl(r, ThreadConnections::acquire()) { turns = t; }
    Impl(HttpRequest& r, ThreadConnections::Handles handles) : request(r), easy(handles.easy), multi(handles.multi) {}

    ~Impl() {
        if (multi != nullptr && easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
        }
        ThreadConnections::release({multi, easy});
        curl_mime_free(mime);
        curl_slist_free_all(headerList);
        if (bodyFd >= 0) {
            ::close(bodyFd);
        }
        discardFilePart();
    }

    void touch() { moved = true; }

    void stopWith(Error error) {
        if (!ownError) {
            ownError = std::move(error);
        }
    }

    // ---- setup

    std::optional<Error> configure();
    std::optional<Error> configureBody();
    bool sendsBodyWithHead(const HttpRequest::BodySource& body) const;
    std::optional<Error> configureMultipart();
    void configureMethod(int64_t bodyLength);
    void configureHeaders(bool postStyleBody);
    void configureConnection();

    // ---- body reading

    static size_t readBody(char* buffer, size_t size, size_t count, void* self) {
        return static_cast<Impl*>(self)->read(buffer, size * count);
    }

    size_t read(char* buffer, size_t capacity) {
        touch();
        if (!request.body_) {
            return 0;
        }
        const HttpRequest::BodySource& body = *request.body_;
        const Bytes& memory = body.memory();
        uint64_t total = body.kind == HttpRequest::BodySource::Kind::file ? body.length : memory.size();
        if (bodyPosition >= total) {
            return 0;
        }
        size_t want = static_cast<size_t>(std::min<uint64_t>(capacity, total - bodyPosition));
        if (body.kind == HttpRequest::BodySource::Kind::memory) {
            std::memcpy(buffer, memory.data() + bodyPosition, want);
            bodyPosition += want;
            return want;
        }
        want = std::min(want, HttpRequest::kFileBodyPieceBytes);
        ssize_t got = ::pread(bodyFd, buffer, want, static_cast<off_t>(body.offset + bodyPosition));
        if (got <= 0) {
            stopWith(makeError(HttpRequest::BodyFileUnreadable, body.path + ": the file ended or could not be read"));
            return CURL_READFUNC_ABORT;
        }
        bodyPosition += static_cast<uint64_t>(got);
        return static_cast<size_t>(got);
    }

    static int seekBody(void* self, curl_off_t offset, int origin) {
        auto* impl = static_cast<Impl*>(self);
        if (origin != SEEK_SET || offset < 0) {
            return CURL_SEEKFUNC_CANTSEEK;
        }
        impl->bodyPosition = static_cast<uint64_t>(offset);
        return CURL_SEEKFUNC_OK;
    }

    // ---- answer receiving

    static size_t receiveHeader(char* buffer, size_t size, size_t count, void* self) {
        static_cast<Impl*>(self)->header(std::string_view(buffer, size * count));
        return size * count;
    }

    void header(std::string_view line) {
        touch();
        if (head.takeLine(line, request.responseHeaders_)) headersEnded();
    }

    void headersEnded() {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        bool redirect = request.followsRedirects_ && isFollowedRedirect(status) &&
                        request.responseHeaders_.contains("Location");
        if (status < 200 || redirect) {
            return;
        }
        finalAnswer = true;
        request.statusCode_ = static_cast<int>(status);
        request.expectedContentLength_ = AnswerHead::contentLength(request.responseHeaders_);
        const bool succeeded = status >= 200 && status < 300;
        bodyToSuccessHandler = succeeded && !request.dataHandler_ && request.successDataHandler_;
        // A data handler takes the body instead, so the destination is left alone then.
        if (!request.downloadDestination_.empty() && !request.dataHandler_ && !bodyToSuccessHandler && succeeded) {
            openFilePart();
        } else if (!request.dataHandler_ && !bodyToSuccessHandler && request.expectedContentLength_ > 0) {
            // One allocation for a body of announced length (bounded: the length is the peer's word).
            request.responseData_.reserve(static_cast<size_t>(std::min<int64_t>(request.expectedContentLength_, kReservedBodyLimit)));
        }
        if (request.responseHeadersHandler_) {
            request.responseHeadersHandler_(request);
        }
        if (request.downloadProgress_) {
            request.downloadProgress_(0, request.expectedContentLength_);
        }
    }

    static size_t receiveBody(char* buffer, size_t size, size_t count, void* self) {
        return static_cast<Impl*>(self)->body(reinterpret_cast<const uint8_t*>(buffer), size * count);
    }

    size_t body(const uint8_t* data, size_t length) {
        touch();
        if (request.dataHandler_ || bodyToSuccessHandler) {
            const HttpRequest::DataHandler& handler = request.dataHandler_ ? request.dataHandler_ : request.successDataHandler_;
            if (!handler(data, length)) {
                stopWith(makeError(HttpRequest::AbortedByHandler, "the data handler stopped the request"));
                return 0;
            }
            return length;
        }
        if (fileFd >= 0) {
            return writeFilePart(data, length) ? length : 0;
        }
        request.responseData_.insert(request.responseData_.end(), data, data + length);
        return length;
    }

    void openFilePart() {
        filePartPath = request.downloadDestination_ + ".part-XXXXXX";
        fileFd = ::mkstemp(filePartPath.data());
        if (fileFd < 0) {
            stopWith(makeError(HttpRequest::ResponseFileUnwritable,
                               request.downloadDestination_ + ": " + std::strerror(errno)));
            filePartPath.clear();
            return;
        }
        ::fchmod(fileFd, 0644);
    }

    bool writeFilePart(const uint8_t* data, size_t length) {
        while (length > 0) {
            ssize_t written = ::write(fileFd, data, length);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                stopWith(makeError(HttpRequest::ResponseFileUnwritable,
                                   request.downloadDestination_ + ": " + std::strerror(errno)));
                return false;
            }
            data += written;
            length -= static_cast<size_t>(written);
        }
        return true;
    }

    void discardFilePart() {
        if (fileFd >= 0) {
            ::close(fileFd);
            fileFd = -1;
        }
        if (!filePartPath.empty()) {
            ::unlink(filePartPath.c_str());
            filePartPath.clear();
        }
    }

    // Puts a complete download in place; a failed exchange leaves the destination untouched.
    void settleFilePart(bool succeeded) {
        if (fileFd < 0) {
            return;
        }
        if (!succeeded) {
            discardFilePart();
            return;
        }
        // A download to a file is durable when it is in place (no product code asks for one).
        bool synced = FileUtil::syncDescriptor(fileFd, request.downloadDestination_);
        ::close(fileFd);
        fileFd = -1;
        if (!synced || ::rename(filePartPath.c_str(), request.downloadDestination_.c_str()) != 0) {
            stopWith(makeError(HttpRequest::ResponseFileUnwritable,
                               request.downloadDestination_ + ": " + std::strerror(errno)));
            discardFilePart();
            return;
        }
        filePartPath.clear();
    }

    // ---- progress

    static int progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t uploadTotal, curl_off_t uploaded) {
        return static_cast<Impl*>(self)->reportProgress(downloaded, uploadTotal, uploaded);
    }

    int reportProgress(curl_off_t downloaded, curl_off_t uploadTotal, curl_off_t uploaded) {
        if (uploaded != lastUp) {
            lastUp = uploaded;
            touch();
            int64_t total = request.multipart_.empty() ? request.bodyLength() : uploadTotal;
            if (request.uploadProgress_ && uploaded > 0) {
                request.uploadProgress_(uploaded, total > 0 ? total : -1);
            }
        }
        if (downloaded != lastDown) {
            lastDown = downloaded;
            touch();
            if (request.downloadProgress_ && finalAnswer && downloaded > 0) {
                request.downloadProgress_(downloaded, request.expectedContentLength_);
            }
        }
        return request.isCancelled() ? 1 : 0;
    }

    // ---- the exchange

    double timeoutSeconds() const {
        double seconds = request.timeoutSeconds_;
        return std::isfinite(seconds) && seconds > 0 ? seconds : HttpRequest::kDefaultTimeoutSeconds;
    }

    std::optional<CURLcode> drive();
    void waitForNetwork(double now);
    void turnLoop(double now);
    void finish(std::optional<CURLcode> result);
};

std::optional<Error> HttpTransfer::Impl::configure() {
    if (easy == nullptr || multi == nullptr) {
        return makeError(HttpRequest::Unknown, "the HTTP library could not start a transfer");
    }
    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kTransferBufferBytes);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(request.receiveBufferBytes()));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Impl::progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    configureConnection();
    if (auto error = configureBody()) {
        return error;
    }
    return std::nullopt;
}

void HttpTransfer::Impl::configureConnection() {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followsRedirects_ ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects_));
    // Authorization and Cookie fields given by the caller stay with the first origin.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, HttpRequest::defaultUserAgent().c_str());
    if (request.acceptsCompressedResponse_) {
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
    }

    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, request.validatesSecureCertificate_ ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, request.validatesSecureCertificate_ ? 2L : 0L);
    if (!request.caFile_.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile_.c_str());
    }

    // Only the proxy the caller gives; the environment's proxy variables are not consulted.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (request.proxy_) {
        std::string proxy = "http://" + request.proxy_->host + ":" + std::to_string(request.proxy_->port);
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, request.proxy_->user.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, request.proxy_->password.c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }

    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    if (request.cookieJar_) {
        curl_easy_setopt(easy, CURLOPT_SHARE, request.cookieJar_->nativeShare());
    }
}

std::optional<Error> HttpTransfer::Impl::configureBody() {
    if (!request.multipart_.empty()) {
        return configureMultipart();
    }
    if (!request.body_) {
        configureMethod(-1);
        configureHeaders(request.method_ == "POST");
        return std::nullopt;
    }
    const HttpRequest::BodySource& body = *request.body_;
    if (sendsBodyWithHead(body)) {
        const Bytes& memory = body.memory();
        configureMethod(static_cast<int64_t>(memory.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, memory.empty() ? "" : reinterpret_cast<const char*>(memory.data()));
        configureHeaders(true);
        return std::nullopt;
    }
    if (body.kind == HttpRequest::BodySource::Kind::file) {
        bodyFd = ::open(body.path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (bodyFd < 0 || ::fstat(bodyFd, &info) != 0 || !S_ISREG(info.st_mode) ||
            static_cast<uint64_t>(info.st_size) < body.offset ||
            static_cast<uint64_t>(info.st_size) - body.offset < body.length) {
            return makeError(HttpRequest::BodyFileUnreadable, body.path + ": missing, unreadable or shorter than the range");
        }
    }
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::readBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, this);
    curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, &Impl::seekBody);
    curl_easy_setopt(easy, CURLOPT_SEEKDATA, this);
    configureMethod(request.bodyLength());
    configureHeaders(request.method_ != "PUT");
    return std::nullopt;
}

std::optional<Error> HttpTransfer::Impl::configureMultipart() {
    mime = curl_mime_init(easy);
    for (const HttpRequest::MultipartPart& part : request.multipart_) {
        curl_mimepart* piece = curl_mime_addpart(mime);
        curl_mime_name(piece, part.name.c_str());
        switch (part.kind) {
        case HttpRequest::MultipartPart::Kind::field:
            curl_mime_data(piece, part.text.data(), part.text.size());
            break;
        case HttpRequest::MultipartPart::Kind::data:
            curl_mime_data(piece, reinterpret_cast<const char*>(part.data.data()), part.data.size());
            curl_mime_filename(piece, part.fileName.c_str());
            break;
        case HttpRequest::MultipartPart::Kind::file:
            if (::access(part.text.c_str(), R_OK) != 0) {
                return makeError(HttpRequest::BodyFileUnreadable, part.text + ": " + std::strerror(errno));
            }
            curl_mime_filedata(piece, part.text.c_str());
            curl_mime_filename(piece, part.fileName.c_str());
            break;
        }
        if (!part.contentType.empty()) {
            curl_mime_type(piece, part.contentType.c_str());
        }
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    if (request.method_ != "POST") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method_.c_str());
    }
    configureHeaders(false);
    return std::nullopt;
}

// A body in memory sent by any method but PUT goes as the library's fields: a small one leaves
// in the same write as the head, so the server reads the request in one go instead of two. The
// request owns the bytes until the transfer ends. A PUT keeps the upload mode, whose redirects
// keep the method and the body.
bool HttpTransfer::Impl::sendsBodyWithHead(const HttpRequest::BodySource& body) const {
    return body.kind == HttpRequest::BodySource::Kind::memory && request.method_ != "PUT" && request.method_ != "HEAD";
}

// `bodyLength` -1: no body.
void HttpTransfer::Impl::configureMethod(int64_t bodyLength) {
    const std::string& method = request.method_;
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (method == "GET" && bodyLength < 0) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    curl_off_t length = std::max<int64_t>(bodyLength, 0);
    if (method == "PUT") {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, length);
        if (bodyLength < 0) {
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Impl::readBody);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
        }
        return;
    }
    if (method == "POST" || bodyLength >= 0) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, length);
        if (bodyLength < 0) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        }
    }
    if (method != "POST" && method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    } else if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    }
}

void HttpTransfer::Impl::configureHeaders(bool postStyleBody) {
    const HttpHeaders& headers = request.headers_;
    for (const HttpHeaders::Field& field : headers.fields()) {
        // "Name;" is the library's way of sending a field with an empty value.
        std::string line = field.value.empty() ? field.name + ";" : field.name + ": " + field.value;
        headerList = curl_slist_append(headerList, line.c_str());
    }
    // The library would add these on its own; the caller's headers are sent as given.
    if (!headers.contains("Expect")) {
        headerList = curl_slist_append(headerList, "Expect:");
    }
    if (postStyleBody && !headers.contains("Content-Type")) {
        headerList = curl_slist_append(headerList, "Content-Type:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
}

std::optional<CURLcode> HttpTransfer::Impl::drive() {
    curl_multi_add_handle(multi, easy);
    lastActivity = Clock::currentTime();
    // Work posted to a loop turned here ends the network wait at once; an outer transfer's
    // waker (this one runs inside its turn) is put back when this one ends.
    std::function<void()> outerWaker;
    if (turns != nullptr) {
        outerWaker = turns->loop.exchangeOutsideWaker([handle = multi] { curl_multi_wakeup(handle); });
    }
    struct PutBackWaker {
        const HttpRequest::LoopTurns* turns;
        std::function<void()>& outer;
        ~PutBackWaker() {
            if (turns != nullptr) (void)turns->loop.exchangeOutsideWaker(std::move(outer));
        }
    } putBack{turns, outerWaker};
    int running = 1;
    while (true) {
        if (request.stopFlag_ != nullptr && request.stopFlag_->load()) {
            request.cancel();
        }
        if (!request.isCancelled() && request.cancelCheck_ && request.cancelCheck_()) request.cancel();
        if (request.isCancelled()) {
            stopWith(makeError(HttpRequest::Cancelled, "The request was cancelled"));
            return std::nullopt;
        }
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            stopWith(makeError(HttpRequest::Unknown, "the HTTP library failed"));
            return std::nullopt;
        }
        int pending = 0;
        if (CURLMsg* message = curl_multi_info_read(multi, &pending); message && message->msg == CURLMSG_DONE) {
            return message->data.result;
        }
        const double now = Clock::currentTime();
        if (std::exchange(moved, false)) lastActivity = now;
        if (now - lastActivity > timeoutSeconds()) {
            stopWith(makeError(HttpRequest::TimedOut, std::string(HttpRequest::kTimedOutDescription)));
            return std::nullopt;
        }
        waitForNetwork(now);
    }
}

void HttpTransfer::Impl::waitForNetwork(double now) {
    if (turns == nullptr) {
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        return;
    }
    turnLoop(now);
    if (request.isCancelled()) return;
    turns->loop.prepareToWait();
    // Until the loop's next timer is due, at most the caller's slice, at least a millisecond
    // (a timer scheduled during the turn runs on the next one).
    const double seconds = std::min(turns->maxWaitSeconds, turns->loop.secondsToNextTimer());
    const int milliseconds = static_cast<int>(std::clamp(seconds * 1000.0, 1.0, 1000.0 * 60));
    curl_multi_poll(multi, nullptr, 0, milliseconds, nullptr);
}

// Runs what is ready on the caller's loop; the time it takes is not the peer's silence.
// `started`: the drive loop's reading of the clock just before.
void HttpTransfer::Impl::turnLoop(double started) {
    if (turns->loop.runPending()) lastActivity += Clock::currentTime() - started;
    if (turns->cancelNow && turns->cancelNow()) request.cancel();
}

void HttpTransfer::Impl::finish(std::optional<CURLcode> result) {
    if (result && *result != CURLE_OK && !ownError) {
        std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(*result);
        HttpRequest::ErrorCode code = classify(*result);
        stopWith(makeError(code, code == HttpRequest::TimedOut ? std::string(HttpRequest::kTimedOutDescription) : detail));
    }
    if (request.isCancelled() && (!ownError || ownError->code != HttpRequest::Cancelled)) {
        ownError = makeError(HttpRequest::Cancelled, "The request was cancelled");
    }
    settleFilePart(!ownError.has_value());
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr) {
        request.effectiveURL_ = effective;
    }
    if (ownError) {
        // Without a complete answer there is no status to act on.
        request.statusCode_ = 0;
        request.error_ = std::move(ownError);
    }
}

// The request initialised the library when it was made.
HttpTransfer::HttpTransfer(HttpRequest& request, const HttpRequest::LoopTurns* turns)
    : impl_(std::make_unique<Impl>(request, turns)) {}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::run() {
    if (auto error = impl_->configure()) {
        impl_->request.error_ = std::move(error);
        return;
    }
    impl_->finish(impl_->drive());
}

void HttpTransfer::wake() {
    if (impl_->multi != nullptr) {
        curl_multi_wakeup(impl_->multi);
    }
}

}  // namespace pf
