/*
 * Holds a request's configuration, hands it to an HttpTransfer for one blocking exchange, and
 * reads text out of the answer. Both asynchronous starts only queue a call of runSync(), so each
 * path ends in run(), which lets the first caller through, refuses bad headers or methods, runs
 * the transfer and then wakes waiters. The Waiter's mutex links that thread with cancel() and
 * waitUntilFinished(). The body is either body_ or multipart_: setting one empties the other.
 */
#include "platform/net/HttpRequest.h"

#include "platform/foundation/TextUtil.h"
#include "platform/net/CurlGlobal.h"
#include "platform/net/HttpCookieJar.h"
#include "platform/net/HttpTransfer.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace pf {

namespace {

struct ProcessDefaults {
    // Guards both strings below; take it for reads too, since requests may be made on several
    // threads.
    std::mutex lock;
    std::string caFile;
    std::string userAgent = "pf-http/1.0";
};

ProcessDefaults& processDefaults() {
    // Built on first use, which the language makes thread-safe, so it is ready even for a caller
    // running during static initialisation.
    static ProcessDefaults defaults;
    return defaults;
}

// Percent-encodes everything but the unreserved characters, as form values need.
std::string formEncoded(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would give a negative index into kDigits. A space
    // becomes %20, not "+", and a UTF-8 é (C3 A9) becomes %C3%A9.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out += {'%', kDigits[c >> 4], kDigits[c & 0x0f]};
        }
    }
    return out;
}

}  // namespace

// Lets cancel() reach the transfer of a running request, and waiters learn when it ends.
struct HttpRequest::Waiter {
    // Guards `transfer` and the change of finished_.
    std::mutex mutex;
    std::condition_variable finished;
    HttpTransfer* transfer = nullptr;  // not owned; set while the transfer runs
};

std::shared_ptr<HttpRequest> HttpRequest::create(std::string url) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url)));
}

HttpRequest::HttpRequest(std::string url)
    : url_(std::move(url)), cookieJar_(HttpCookieJar::shared()), waiter_(std::make_shared<Waiter>()) {
    CurlGlobal::ensureInitialised();
    std::lock_guard guard(processDefaults().lock);
    // The CA file is copied now, so a later setDefaultCaFile() leaves this request alone. The user
    // agent is instead read when the transfer is configured.
    caFile_ = processDefaults().caFile;
}

// Defined here because multipart_ is a vector of a type the header only declares.
HttpRequest::~HttpRequest() = default;

void HttpRequest::setDefaultCaFile(std::string path) {
    std::lock_guard guard(processDefaults().lock);
    processDefaults().caFile = std::move(path);
}

void HttpRequest::setDefaultUserAgent(std::string userAgent) {
    std::lock_guard guard(processDefaults().lock);
    processDefaults().userAgent = std::move(userAgent);
}

std::string HttpRequest::defaultUserAgent() {
    std::lock_guard guard(processDefaults().lock);
    return processDefaults().userAgent;
}

// A refusal is kept in headerError_, which no later valid call clears, so run() then fails without
// creating a transfer.
bool HttpRequest::setHeader(const std::string& name, const std::string& value) {
    if (!HttpHeaders::isValidName(name) || !HttpHeaders::isValidValue(value)) {
        // The value is left out of the message: it may be a credential.
        headerError_ = Error{std::string(kHttpRequestErrorDomain), InvalidHeader,
                             "header \"" + (HttpHeaders::isValidValue(name) ? name : std::string("?")) +
                                 "\" has a name or value that cannot be sent",
                             nullptr};
        return false;
    }
    headers_.set(name, value);
    return true;
}

void HttpRequest::setBody(Bytes body) {
    multipart_.clear();
    body_ = std::make_shared<BodySource>();
    body_->bytes = std::move(body);
}

void HttpRequest::setBody(std::shared_ptr<const Bytes> body) {
    multipart_.clear();
    body_ = std::make_shared<BodySource>();
    // Null becomes an empty body, so `shared` is always set on this path and appendBody() can tell
    // borrowed bytes from owned ones.
    body_->shared = body ? std::move(body) : std::make_shared<const Bytes>();
}

void HttpRequest::appendBody(const Bytes& bytes) {
    // Only bytes the request owns can grow in place. Shared bytes are copied first; a file body or
    // no body starts again from empty.
    if (!body_ || body_->kind != BodySource::Kind::memory || body_->shared) {
        Bytes start = body_ && body_->kind == BodySource::Kind::memory ? body_->memory() : Bytes();
        setBody(std::move(start));
    }
    body_->bytes.insert(body_->bytes.end(), bytes.begin(), bytes.end());
}

void HttpRequest::setBodyFromFile(std::string path, uint64_t offset, uint64_t length) {
    multipart_.clear();
    body_ = std::make_shared<BodySource>();
    body_->kind = BodySource::Kind::file;
    body_->path = std::move(path);
    body_->offset = offset;
    body_->length = length;
}

void HttpRequest::setFormFields(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string encoded;
    for (const auto& [name, value] : fields) {
        // The separator test works even for an empty first name, as each pair adds at least "=".
        // The pairs (a, "1 2") and (b, "") give a=1%202&b=.
        encoded += (encoded.empty() ? "" : "&") + formEncoded(name) + "=" + formEncoded(value);
    }
    setBody(Bytes(encoded.begin(), encoded.end()));
    if (!headers_.contains("Content-Type")) {
        headers_.set("Content-Type", "application/x-www-form-urlencoded");
    }
}

void HttpRequest::addMultipartPart(MultipartPart part) {
    body_.reset();
    multipart_.push_back(std::move(part));
}

void HttpRequest::addMultipartField(std::string name, std::string value) {
    addMultipartPart({MultipartPart::Kind::field, std::move(name), std::move(value), {}, {}, {}});
}

void HttpRequest::addMultipartData(std::string name, Bytes data, std::string fileName, std::string contentType) {
    addMultipartPart({MultipartPart::Kind::data, std::move(name), {}, std::move(data), std::move(fileName),
                      std::move(contentType)});
}

void HttpRequest::addMultipartFile(std::string name, std::string path, std::string fileName, std::string contentType) {
    // For a file part the path travels in the slot that holds a field's value.
    addMultipartPart({MultipartPart::Kind::file, std::move(name), std::move(path), {}, std::move(fileName),
                      std::move(contentType)});
}

size_t HttpRequest::receiveBufferBytes() const {
    if (!expectedBodyBytes_) return kReceiveChunkBytes;
    // An expected 1,000 bytes gives 16,384, 100,000 stays as it is, and 1,000,000 gives 262,144.
    return static_cast<size_t>(std::clamp<uint64_t>(*expectedBodyBytes_, kSmallReceiveBytes, kReceiveChunkBytes));
}

int64_t HttpRequest::bodyLength() const {
    if (!multipart_.empty()) {
        return -1;
    }
    if (!body_) {
        return 0;
    }
    return static_cast<int64_t>(body_->kind == BodySource::Kind::file ? body_->length : body_->memory().size());
}

bool HttpRequest::runSync() { return run(nullptr); }

bool HttpRequest::runSyncTurning(RunLoop& loop, const std::function<bool()>& cancelNow, double maxWaitSeconds) {
    // May live on the stack because run() returns only after the transfer that points to it is
    // gone.
    const LoopTurns turns{loop, cancelNow, maxWaitSeconds};
    return run(&turns);
}

bool HttpRequest::run(const LoopTurns* turns) {
    if (started_.exchange(true)) {
        // The first run owns the results; they are not touched (it may still be running).
        return false;
    }
    if (headerError_) {
        error_ = headerError_;
    } else if (!HttpHeaders::isValidName(method_)) {
        error_ = Error{std::string(kHttpRequestErrorDomain), InvalidMethod, "the method is not an HTTP token", nullptr};
    } else {
        HttpTransfer transfer(*this, turns);
        {
            std::lock_guard guard(waiter_->mutex);
            waiter_->transfer = &transfer;
        }
        transfer.run();
        // Withdrawn under the mutex before `transfer` is destroyed, so cancel() cannot wake a dead
        // one.
        std::lock_guard guard(waiter_->mutex);
        waiter_->transfer = nullptr;
    }
    finish();
    return !error_.has_value();
}

void HttpRequest::finish() {
    {
        // finished_ is atomic, yet is set under the mutex: otherwise a waiter could test it, miss
        // the notification and sleep on.
        std::lock_guard guard(waiter_->mutex);
        finished_ = true;
    }
    waiter_->finished.notify_all();
}

void HttpRequest::startAsync(Completion completion) {
    // Keeps the request alive until the queued work is done, even if the caller drops it. Waiters
    // may wake before `completion` has run.
    auto self = shared_from_this();
    globalQueue()->async([self, completion = std::move(completion)] {
        self->runSync();
        if (completion) {
            completion(*self);
        }
    });
}

void HttpRequest::start(OperationQueue& queue, Completion completion) {
    auto self = shared_from_this();
    queue.addOperation([self, completion = std::move(completion)] {
        self->runSync();
        if (completion) {
            completion(*self);
        }
    });
}

void HttpRequest::cancel() {
    // Set before looking for a transfer: if none is published yet, its drive loop sees the flag
    // before sending anything.
    cancelled_ = true;
    std::lock_guard guard(waiter_->mutex);
    if (waiter_->transfer != nullptr) {
        waiter_->transfer->wake();
    }
}

std::string HttpRequest::responseCharset() const {
    // Lower-casing makes the search ignore case, so the result is lower case too: text/html;
    // Charset="UTF-8"; a=b gives utf-8.
    std::string type = toLowerAscii(responseHeaders_.value("Content-Type").value_or(""));
    size_t at = type.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::string charset = type.substr(at + 8);
    charset = charset.substr(0, charset.find(';'));
    std::erase(charset, '"');
    return trimWhitespace(charset);
}

std::optional<std::string> HttpRequest::responseText(const std::string& fallbackCharset) const {
    std::string charset = responseCharset();
    return decodeText(responseData_, charset.empty() ? fallbackCharset : charset);
}

void HttpRequest::waitUntilFinished() const {
    std::unique_lock lock(waiter_->mutex);
    // Returns at once if already finished. Calling it from a handler on the transfer's own thread
    // would block forever.
    waiter_->finished.wait(lock, [this] { return finished_.load(); });
}

}  // namespace pf
