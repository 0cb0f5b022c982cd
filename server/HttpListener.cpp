#include "server/HttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <limits>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "server/MemoryBudget.h"
#include "server/RequestReader.h"
#include "server/WireText.h"

namespace qvserver {

namespace {

using Clock = RequestReader::Clock;

// One connection's bytes, in the clear or through TLS.
class Channel {
public:
    Channel(int fd, SSL* tls, std::chrono::milliseconds ioTimeout) : fd_(fd), tls_(tls), ioTimeout_(ioTimeout) {}

    // As RequestReader::Source: bytes read, 0 at the end or on an error or after the I/O
    // time-out, -1 when the deadline passed first.
    long receive(char* buffer, std::size_t size, Clock::time_point deadline) const {
        if (!tls_ || SSL_pending(tls_) == 0) {
            const auto waited = waitReadable(deadline);
            if (waited <= 0) return waited;
        }
        const long got = tls_ ? SSL_read(tls_, buffer, static_cast<int>(std::min<std::size_t>(size, INT32_MAX)))
                              : ::recv(fd_, buffer, size, 0);
        return got > 0 ? got : 0;
    }

    bool sendAll(std::string_view data) const {
        while (!data.empty()) {
            const long sent =
                tls_ ? SSL_write(tls_, data.data(), static_cast<int>(std::min<std::size_t>(data.size(), INT32_MAX)))
                     : ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent < 0 && !tls_ && errno == EINTR) continue;
            if (sent <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Sends `count` bytes of a file from `offset`: by sendfile(2) in the clear, in blocks through TLS.
    bool sendFile(int file, int64_t offset, int64_t count) const {
        if (!tls_) {
            auto position = static_cast<off_t>(offset);
            while (count > 0) {
                const ssize_t sent = ::sendfile(fd_, file, &position, static_cast<std::size_t>(count));
                if (sent < 0 && errno == EINTR) continue;
                if (sent <= 0) return false;
                count -= sent;
            }
            return true;
        }
        std::vector<char> block(256 * 1024);
        while (count > 0) {
            const auto wanted = static_cast<std::size_t>(std::min<int64_t>(count, static_cast<int64_t>(block.size())));
            const ssize_t got = ::pread(file, block.data(), wanted, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || !sendAll(std::string_view(block.data(), static_cast<std::size_t>(got)))) return false;
            offset += got;
            count -= got;
        }
        return true;
    }

private:
    // 1 when readable, 0 after the I/O time-out or on an error, -1 when the deadline passed.
    long waitReadable(Clock::time_point deadline) const {
        while (true) {
            const auto now = Clock::now();
            if (deadline <= now) return -1;
            const auto limit = deadline - now < ioTimeout_ ? deadline : now + ioTimeout_;
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(limit - now).count();
            pollfd waiting{fd_, POLLIN, 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<int64_t>(wait, INT32_MAX)));
            if (ready > 0) return 1;
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return 0;
            if (limit == deadline) return -1;
            return 0;
        }
    }

    int fd_;
    SSL* tls_;
    std::chrono::milliseconds ioTimeout_;
};

bool statusHasBody(int status) {
    return status >= 200 && status != 204 && status != 304;
}

// How the answer's head speaks of the connection: an HTTP/1.0 client keeps it only when told.
enum class ConnectionHeader { none, close, keepAlive };

std::string headOf(const HttpResponse& response, bool hasBody, ConnectionHeader connection) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
    head += HttpResponse::reasonPhrase(response.status);
    head += "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (wire::iequals(name, "Content-Length") || wire::iequals(name, "Connection") ||
            wire::iequals(name, "Transfer-Encoding")) {
            continue;
        }
        head += name + ": " + value + "\r\n";
    }
    if (hasBody && response.chunked) head += "Transfer-Encoding: chunked\r\n";
    if (hasBody && !response.chunked) head += "Content-Length: " + std::to_string(response.bodyLength()) + "\r\n";
    if (connection == ConnectionHeader::close) head += "Connection: close\r\n";
    if (connection == ConnectionHeader::keepAlive) head += "Connection: keep-alive\r\n";
    head += "\r\n";
    return head;
}

// Sends one answer: its head, then the body from memory or from its file (in one chunk when
// chunked), all cut after `cutAfterBytes` body bytes when a fault asks for that.
bool writeResponse(const Channel& channel, const HttpResponse& response, ConnectionHeader connection) {
    const bool hasBody = statusHasBody(response.status);
    std::string wire = headOf(response, hasBody, connection);
    if (!hasBody) return channel.sendAll(wire);
    const int64_t length = response.bodyLength();
    std::string chunkStart;
    std::string chunkEnd;
    if (response.chunked) {
        char size[24];
        std::snprintf(size, sizeof size, "%llx\r\n", static_cast<unsigned long long>(length));
        if (length > 0) chunkStart = size;
        chunkEnd = length > 0 ? "\r\n0\r\n\r\n" : "0\r\n\r\n";
    }
    auto budget = static_cast<uint64_t>(response.cutAfterBytes.value_or(std::numeric_limits<std::size_t>::max()));
    const auto take = [&budget](std::string_view part) {
        const auto count = static_cast<std::size_t>(std::min<uint64_t>(part.size(), budget));
        budget -= count;
        return part.substr(0, count);
    };
    wire += take(chunkStart);
    if (!response.fileBody) {
        wire += take(response.body);
        wire += take(chunkEnd);
        return channel.sendAll(wire);
    }
    const auto fileBytes = static_cast<int64_t>(std::min<uint64_t>(static_cast<uint64_t>(length), budget));
    budget -= static_cast<uint64_t>(fileBytes);
    return channel.sendAll(wire) &&
           channel.sendFile(response.fileBody->file->fd(), response.fileBody->offset, fileBytes) &&
           channel.sendAll(take(chunkEnd));
}

// The accept loop's longest wait for a connection to close when the process is out of
// descriptors.
constexpr std::chrono::seconds kDescriptorWait{1};

// accept's failures that end only when a descriptor is freed somewhere.
bool isOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

// Makes close() reset the connection, so the peer sees an error rather than a clean end.
void resetOnClose(int fd) {
    linger option{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

// Over the connection cap: a 503 without reading the request, then the close.
void refuseBusy(int fd, bool tls) {
    if (!tls) {
        static constexpr std::string_view kBusy =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        [[maybe_unused]] const auto sent = ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        char ignored[4096];
        while (::recv(fd, ignored, sizeof ignored, MSG_DONTWAIT) > 0) {
        }
    }
    ::close(fd);
}

using TlsContext = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

TlsContext makeTlsContext(const TlsCertificate& certificate) {
    TlsContext context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context) return context;
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    std::unique_ptr<BIO, decltype(&BIO_free_all)> certificateBio(
        BIO_new_mem_buf(certificate.certificatePem.data(), static_cast<int>(certificate.certificatePem.size())),
        BIO_free_all);
    std::unique_ptr<BIO, decltype(&BIO_free_all)> keyBio(
        BIO_new_mem_buf(certificate.privateKeyPem.data(), static_cast<int>(certificate.privateKeyPem.size())),
        BIO_free_all);
    std::unique_ptr<X509, decltype(&X509_free)> x509(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr),
                                                     X509_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!x509 || !key || SSL_CTX_use_certificate(context.get(), x509.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 || SSL_CTX_check_private_key(context.get()) != 1) {
        context.reset();
    }
    return context;
}

// The answer to a request that was not read whole or not handled; nothing when there is none to give.
void answerOutcome(RequestReader::Outcome outcome, HttpResponse& response) {
    switch (outcome) {
        case RequestReader::Outcome::ok:
            break;
        case RequestReader::Outcome::timedOut:
            response.status = 408;
            break;
        case RequestReader::Outcome::tooLarge:
            response.status = 413;
            break;
        case RequestReader::Outcome::malformed:
            response.status = 400;
            break;
        case RequestReader::Outcome::notImplemented:
            response.status = 501;
            break;
        case RequestReader::Outcome::spoolFailed:
            response.status = 500;
            break;
        case RequestReader::Outcome::ended:
        case RequestReader::Outcome::closed:
            response.dropWithoutAnswer = true;
            break;
    }
}

}  // namespace

struct HttpListener::Impl {
    Handler handler;
    HeadCheck headCheck;
    Limits limits;
    std::optional<TlsCertificate> tls;
    TlsContext tlsContext{nullptr, SSL_CTX_free};
    std::optional<MemoryBudget> bodyMemory;  // made with the limits
    int listenFd = -1;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;

    // What a connection is used for now, for the share kept for the signed in and for making room.
    enum class Use { waiting, guest, signedIn };
    struct Connection {
        std::thread thread;
        int fd = -1;
        std::atomic<bool> done{false};
        // Guarded by the mutex:
        bool open = true;      // its fd is not closed yet
        bool evicted = false;  // shut down to make room
        bool servedSignedIn = false;  // then it is never closed to make room
        Use use = Use::waiting;
        Clock::time_point waitingSince = Clock::now();
    };
    std::mutex mutex;  // guards connections and the guarded fields of each
    std::list<Connection> connections;
    // Counts the connections whose descriptor is closed, under the mutex; each close is told.
    uint64_t closedConnections = 0;
    std::condition_variable connectionClosed;

    void acceptLoop();
    // The connection that has waited longest for a request head and has never served a
    // signed-in request; null when there is none. Under the mutex.
    Connection* longestWaitingLocked();
    // Out of descriptors: closes the longest-waiting connection as at the cap, and waits,
    // without polling the listening socket, until a connection has closed. The wait is
    // bounded, so that descriptors freed elsewhere in the process are found too.
    void waitForDescriptor();
    // Whether another connection may be served now, after closing the one that has waited
    // longest for a request head when the cap is reached (one that has served a signed-in
    // request is kept); joins the threads of finished ones.
    bool makeRoom();
    // Takes a request in on its connection: false when it may not be served (its sender's
    // share is taken, or the connection was closed to make room).
    bool enter(Connection& connection, Sender sender);
    void leave(Connection& connection);
    void serve(Connection& connection);
    enum class After { keep, close, reset };
    // Reads and answers one request; what becomes of the connection then.
    After serveOne(Connection& connection, const Channel& channel, RequestReader& reader);
    // Answers a request whose body is not wanted, then drops the body as it comes: closing
    // with it unread would reset the connection before the peer reads the answer.
    After refuseUnread(int fd, const Channel& channel, RequestReader& reader, const HttpRequest& request);
    // Sends the answer; `readWhole` when the request was read to its end (the connection may then be kept).
    After respond(int fd, const Channel& channel, const HttpRequest& request, HttpResponse& response, bool readWhole);
    void handle(const HttpRequest& request, HttpResponse& response);
    [[nodiscard]] RequestReader::Limits readerLimits();
};

HttpListener::Impl::Connection* HttpListener::Impl::longestWaitingLocked() {
    Connection* longestWaiting = nullptr;
    for (Connection& connection : connections) {
        const bool waiting = !connection.done && !connection.evicted && connection.use == Use::waiting &&
                             connection.open && !connection.servedSignedIn;
        if (waiting && (!longestWaiting || connection.waitingSince < longestWaiting->waitingSince)) {
            longestWaiting = &connection;
        }
    }
    return longestWaiting;
}

bool HttpListener::Impl::makeRoom() {
    std::lock_guard lock(mutex);
    std::size_t live = 0;
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->done) {
            it->thread.join();
            it = connections.erase(it);
            continue;
        }
        if (!it->evicted) ++live;
        ++it;
    }
    if (live < limits.maxConnections) return true;
    Connection* longestWaiting = longestWaitingLocked();
    if (!longestWaiting) return false;
    longestWaiting->evicted = true;
    ::shutdown(longestWaiting->fd, SHUT_RDWR);  // its thread sees the end and finishes
    return true;
}

void HttpListener::Impl::waitForDescriptor() {
    std::unique_lock lock(mutex);
    const uint64_t closedBefore = closedConnections;
    if (Connection* longestWaiting = longestWaitingLocked()) {
        longestWaiting->evicted = true;
        ::shutdown(longestWaiting->fd, SHUT_RDWR);
    }
    connectionClosed.wait_for(lock, kDescriptorWait,
                              [&] { return stopping.load() || closedConnections != closedBefore; });
}

bool HttpListener::Impl::enter(Connection& connection, Sender sender) {
    std::lock_guard lock(mutex);
    if (connection.evicted) return false;
    if (sender == Sender::signedIn) {
        connection.use = Use::signedIn;
        connection.servedSignedIn = true;
        return true;
    }
    const std::size_t share =
        limits.maxConnections > limits.signedInConnections ? limits.maxConnections - limits.signedInConnections : 0;
    const auto guests = std::count_if(connections.begin(), connections.end(), [](const Connection& other) {
        return other.use == Use::guest && !other.evicted;
    });
    if (static_cast<std::size_t>(guests) >= share) return false;
    connection.use = Use::guest;
    return true;
}

void HttpListener::Impl::leave(Connection& connection) {
    std::lock_guard lock(mutex);
    connection.use = Use::waiting;
    connection.waitingSince = Clock::now();
}

void HttpListener::Impl::acceptLoop() {
    while (!stopping) {
        pollfd waiting{listenFd, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // The waiting connection stays queued: polling again at once would only spin.
            if (isOutOfDescriptors(errno)) waitForDescriptor();
            continue;
        }
        if (!makeRoom()) {
            refuseBusy(fd, tlsContext != nullptr);
            continue;
        }
        // Blocking reads and writes (the TLS handshake, a body, a slow reader) end after the I/O time-out.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limits.ioTimeout);
        timeval timeout{static_cast<time_t>(seconds.count()),
                        static_cast<suseconds_t>((limits.ioTimeout - seconds).count() * 1000)};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // A file body follows its head at once instead of waiting for the peer to acknowledge
        // the head (delayed there by up to 40 ms, which every small download paid).
        const int noDelay = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        std::lock_guard lock(mutex);
        if (stopping) {
            ::close(fd);
            break;
        }
        auto& connection = connections.emplace_back();
        connection.fd = fd;
        connection.thread = std::thread([this, &connection] { serve(connection); });
    }
}

void HttpListener::Impl::handle(const HttpRequest& request, HttpResponse& response) {
    try {
        handler(request, response);
    } catch (...) {
        // The handler's own guard logs; this one only keeps the listener alive.
        response = HttpResponse();
        response.status = 500;
        response.closeConnection = true;
    }
}

HttpListener::Impl::After HttpListener::Impl::serveOne(Connection& connection, const Channel& channel,
                                                       RequestReader& reader) {
    HttpRequest request;
    HttpResponse response;
    RequestReader::Outcome outcome = reader.readHead(request);
    if (outcome == RequestReader::Outcome::ended) return After::close;
    if (outcome == RequestReader::Outcome::ok) {
        const Sender sender = headCheck ? headCheck(request) : Sender::signedIn;
        if (!enter(connection, sender)) {
            response.status = 503;
            return respond(connection.fd, channel, request, response, false);
        }
        if (sender == Sender::notSignedIn && reader.expectsBody()) {
            const After after = refuseUnread(connection.fd, channel, reader, request);
            leave(connection);
            return after;
        }
        // Asked to confirm before the body comes: only once the head is known to be acceptable.
        if (wire::iequals(request.header("Expect"), "100-continue")) channel.sendAll("HTTP/1.1 100 Continue\r\n\r\n");
        outcome = reader.readBody(request);
    }
    if (outcome == RequestReader::Outcome::ok) {
        handle(request, response);
    } else {
        answerOutcome(outcome, response);
    }
    // The body's spool file and memory go before the answer: a peer that has its answer finds
    // nothing of its request left behind.
    request.body = RequestBody();
    const After after = respond(connection.fd, channel, request, response, outcome == RequestReader::Outcome::ok);
    leave(connection);
    return after;
}

HttpListener::Impl::After HttpListener::Impl::refuseUnread(int fd, const Channel& channel, RequestReader& reader,
                                                           const HttpRequest& request) {
    HttpResponse response;
    handle(request, response);
    const After after = respond(fd, channel, request, response, false);
    if (after != After::close) return after;
    (void)reader.discardBody();
    return After::close;
}

HttpListener::Impl::After HttpListener::Impl::respond(int fd, const Channel& channel, const HttpRequest& request,
                                                   HttpResponse& response, bool readWhole) {
    const bool cut = response.dropWithoutAnswer || response.cutAfterBytes;
    const bool keep = readWhole && request.keepsConnection() && !response.closeConnection && !cut && !stopping;
    if (cut) resetOnClose(fd);
    if (response.dropWithoutAnswer) return After::reset;
    const ConnectionHeader connection = !keep                          ? ConnectionHeader::close
                                        : request.version == "HTTP/1.0" ? ConnectionHeader::keepAlive
                                                                        : ConnectionHeader::none;
    const bool sent = writeResponse(channel, response, connection);
    if (cut || !sent) return After::reset;
    return keep ? After::keep : After::close;
}

RequestReader::Limits HttpListener::Impl::readerLimits() {
    return {.maxHeaderBytes = limits.maxHeaderBytes,
            .maxBodyBytes = limits.maxBodyBytes,
            .headTimeout = limits.headTimeout,
            .bodyGrace = limits.bodyGrace,
            .minBodyBytesPerSecond = limits.minBodyBytesPerSecond,
            .spool = {.folder = limits.spoolFolder, .memoryBytes = limits.memoryBytesPerBody, .budget = &*bodyMemory}};
}

void HttpListener::Impl::serve(Connection& connection) {
    const int fd = connection.fd;
    std::unique_ptr<SSL, decltype(&SSL_free)> session(tlsContext ? SSL_new(tlsContext.get()) : nullptr, SSL_free);
    if (session) SSL_set_fd(session.get(), fd);
    const Channel channel(fd, session.get(), limits.ioTimeout);
    const bool handshaken = !session || SSL_accept(session.get()) == 1;
    if (handshaken) {
        RequestReader reader([&channel](char* buffer, std::size_t size,
                                        Clock::time_point deadline) { return channel.receive(buffer, size, deadline); },
                             readerLimits());
        After after = After::keep;
        while (after == After::keep && !stopping) after = serveOne(connection, channel, reader);
        if (session && after == After::close) SSL_shutdown(session.get());
    }
    {
        std::lock_guard lock(mutex);
        connection.open = false;
    }
    ::close(fd);
    {
        std::lock_guard lock(mutex);
        ++closedConnections;
    }
    connectionClosed.notify_all();
    connection.done = true;
}

HttpListener::HttpListener(Handler handler, Limits limits, std::optional<TlsCertificate> tls, HeadCheck headCheck)
    : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    impl_->headCheck = std::move(headCheck);
    impl_->limits = std::move(limits);
    impl_->bodyMemory.emplace(impl_->limits.bodyMemoryBytes);
    impl_->tls = std::move(tls);
}

HttpListener::~HttpListener() {
    stop();
}

int HttpListener::start(const std::string& host, int port) {
    if (impl_->tls) {
        impl_->tlsContext = makeTlsContext(*impl_->tls);
        if (!impl_->tlsContext) return 0;
    }
    // TLS writes go through write(2) and files in the clear through sendfile(2), neither of
    // which can be told MSG_NOSIGNAL: a peer gone mid-answer would end the whole process (the
    // tests run the emulator inside theirs).
    std::signal(SIGPIPE, SIG_IGN);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return 0;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return 0;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    impl_->listenFd = fd;
    impl_->stopping = false;
    impl_->acceptThread = std::thread([this] { impl_->acceptLoop(); });
    return ntohs(address.sin_port);
}

void HttpListener::stop() {
    if (impl_->listenFd < 0) return;
    {
        // Under the mutex, so that a wait for a descriptor cannot miss it.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->connectionClosed.notify_all();
    ::shutdown(impl_->listenFd, SHUT_RDWR);  // wakes the accept loop's poll at once
    impl_->acceptThread.join();
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
    std::list<Impl::Connection> remaining;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& connection : impl_->connections) {
            if (connection.open) ::shutdown(connection.fd, SHUT_RDWR);
        }
        remaining.splice(remaining.end(), impl_->connections);
    }
    for (auto& connection : remaining) connection.thread.join();
}

}  // namespace qvserver
