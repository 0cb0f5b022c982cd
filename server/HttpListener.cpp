#include "server/HttpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <list>
#include <mutex>
#include <set>
#include <thread>

#include "server/WireText.h"

namespace qvserver {

namespace {

constexpr int kReadTimeoutSeconds = 30;

enum class ReadOutcome { ok, closed, tooLarge, malformed };

// One connection's bytes, in the clear or through TLS.
class Channel {
public:
    Channel(int fd, SSL* tls) : fd_(fd), tls_(tls) {}

    [[nodiscard]] long receive(char* buffer, std::size_t size) const {
        if (tls_) return SSL_read(tls_, buffer, static_cast<int>(size));
        return ::recv(fd_, buffer, size, 0);
    }

    bool sendAll(std::string_view data) const {
        while (!data.empty()) {
            const long sent = tls_ ? SSL_write(tls_, data.data(), static_cast<int>(data.size()))
                                   : ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

private:
    int fd_;
    SSL* tls_;
};

// Buffered reading from one connection.
class SocketReader {
public:
    explicit SocketReader(const Channel& channel) : channel_(channel) {}

    // Reads up to and including "\r\n\r\n".
    ReadOutcome readHead(std::size_t limit, std::string& head) {
        while (true) {
            const auto end = buffer_.find("\r\n\r\n");
            if (end != std::string::npos) {
                if (end + 4 > limit) return ReadOutcome::tooLarge;
                head = buffer_.substr(0, end + 4);
                buffer_.erase(0, end + 4);
                return ReadOutcome::ok;
            }
            if (buffer_.size() > limit) return ReadOutcome::tooLarge;
            if (!fill()) return ReadOutcome::closed;
        }
    }

    bool readExactly(std::size_t count, std::string& out) {
        while (buffer_.size() < count) {
            if (!fill()) return false;
        }
        out.append(buffer_, 0, count);
        buffer_.erase(0, count);
        return true;
    }

    bool readLine(std::string& line) {
        while (true) {
            const auto end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 2);
                return true;
            }
            if (buffer_.size() > 4096 || !fill()) return false;
        }
    }

private:
    bool fill() {
        char chunk[16384];
        const long got = channel_.receive(chunk, sizeof chunk);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    const Channel& channel_;
    std::string buffer_;
};

bool parseHead(const std::string& head, HttpRequest& request) {
    const auto lines = wire::split(head.substr(0, head.size() - 4), '\n');
    if (lines.empty()) return false;
    std::string first = lines[0];
    if (!first.empty() && first.back() == '\r') first.pop_back();
    const auto parts = wire::split(first, ' ');
    if (parts.size() != 3 || !wire::startsWith(parts[2], "HTTP/1.")) return false;
    request.method = parts[0];
    request.setTarget(parts[1]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) return false;
        std::string value = line.substr(colon + 1);
        const auto begin = value.find_first_not_of(" \t");
        const auto end = value.find_last_not_of(" \t");
        value = begin == std::string::npos ? std::string() : value.substr(begin, end - begin + 1);
        request.headers.emplace_back(line.substr(0, colon), std::move(value));
    }
    return true;
}

ReadOutcome readChunkedBody(SocketReader& reader, std::size_t limit, std::string& body) {
    while (true) {
        std::string sizeLine;
        if (!reader.readLine(sizeLine)) return ReadOutcome::closed;
        const std::size_t size = std::strtoull(sizeLine.c_str(), nullptr, 16);
        if (body.size() + size > limit) return ReadOutcome::tooLarge;
        if (size == 0) {
            std::string trailer;
            do {
                if (!reader.readLine(trailer)) return ReadOutcome::closed;
            } while (!trailer.empty());
            return ReadOutcome::ok;
        }
        std::string crlf;
        if (!reader.readExactly(size, body) || !reader.readExactly(2, crlf)) return ReadOutcome::closed;
    }
}

ReadOutcome readRequest(const Channel& channel, SocketReader& reader, const HttpListener::Limits& limits,
                        HttpRequest& request) {
    std::string head;
    const ReadOutcome headOutcome = reader.readHead(limits.maxHeaderBytes, head);
    if (headOutcome == ReadOutcome::tooLarge) return ReadOutcome::malformed;  // a head over the limit: 400
    if (headOutcome != ReadOutcome::ok) return headOutcome;
    if (!parseHead(head, request)) return ReadOutcome::malformed;
    const bool chunked = wire::iequals(request.header("Transfer-Encoding"), "chunked");
    const auto length = wire::parseInteger(request.header("Content-Length"));
    if (!chunked && request.hasHeader("Content-Length") && (!length || *length < 0)) return ReadOutcome::malformed;
    if (!chunked && length && static_cast<std::size_t>(*length) > limits.maxBodyBytes) return ReadOutcome::tooLarge;
    // Asked to confirm before the body comes: only once the size is known to be acceptable.
    if (wire::iequals(request.header("Expect"), "100-continue")) channel.sendAll("HTTP/1.1 100 Continue\r\n\r\n");
    if (chunked) return readChunkedBody(reader, limits.maxBodyBytes, request.body);
    if (!length || *length == 0) return ReadOutcome::ok;
    return reader.readExactly(static_cast<std::size_t>(*length), request.body) ? ReadOutcome::ok : ReadOutcome::closed;
}

bool statusHasBody(int status) {
    return status >= 200 && status != 204 && status != 304;
}

void writeResponse(const Channel& channel, const HttpResponse& response) {
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
    head += HttpResponse::reasonPhrase(response.status);
    head += "\r\n";
    for (const auto& [name, value] : response.headers) {
        if (wire::iequals(name, "Content-Length") || wire::iequals(name, "Connection")) continue;
        head += name + ": " + value + "\r\n";
    }
    const bool hasBody = statusHasBody(response.status);
    if (hasBody && response.chunked) head += "Transfer-Encoding: chunked\r\n";
    if (hasBody && !response.chunked) head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    std::string wireBody;
    if (hasBody && response.chunked) {
        char size[24];
        std::snprintf(size, sizeof size, "%zx\r\n", response.body.size());
        if (!response.body.empty()) wireBody = size + response.body + "\r\n";
        wireBody += "0\r\n\r\n";
    } else if (hasBody) {
        wireBody = response.body;
    }
    if (response.cutAfterBytes) wireBody.resize(std::min(*response.cutAfterBytes, wireBody.size()));
    channel.sendAll(head + wireBody);
}

// Makes close() reset the connection, so the peer sees an error rather than a clean end.
void resetOnClose(int fd) {
    linger option{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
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

}  // namespace

struct HttpListener::Impl {
    Handler handler;
    Limits limits;
    std::optional<TlsCertificate> tls;
    TlsContext tlsContext{nullptr, SSL_CTX_free};
    int listenFd = -1;
    std::atomic<bool> stopping{false};
    std::thread acceptThread;
    std::mutex mutex;  // guards connections and openFds
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<Connection> connections;
    std::set<int> openFds;

    void acceptLoop();
    void serve(int fd, std::atomic<bool>& done);
    void reapFinished();
};

void HttpListener::Impl::reapFinished() {
    std::lock_guard lock(mutex);
    for (auto it = connections.begin(); it != connections.end();) {
        if (it->done) {
            it->thread.join();
            it = connections.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpListener::Impl::acceptLoop() {
    while (!stopping) {
        pollfd waiting{listenFd, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        reapFinished();
        timeval timeout{kReadTimeoutSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::lock_guard lock(mutex);
        if (stopping) {
            ::close(fd);
            break;
        }
        openFds.insert(fd);
        auto& connection = connections.emplace_back();
        connection.thread = std::thread([this, fd, &connection] { serve(fd, connection.done); });
    }
}

void HttpListener::Impl::serve(int fd, std::atomic<bool>& done) {
    std::unique_ptr<SSL, decltype(&SSL_free)> session(tlsContext ? SSL_new(tlsContext.get()) : nullptr, SSL_free);
    if (session) SSL_set_fd(session.get(), fd);
    const Channel channel(fd, session.get());
    SocketReader reader(channel);
    HttpRequest request;
    HttpResponse response;
    const bool handshaken = !session || SSL_accept(session.get()) == 1;
    switch (handshaken ? readRequest(channel, reader, limits, request) : ReadOutcome::closed) {
        case ReadOutcome::ok:
            handler(request, response);
            break;
        case ReadOutcome::tooLarge:
            response.status = 413;
            break;
        case ReadOutcome::malformed:
            response.status = 400;
            break;
        case ReadOutcome::closed:
            response.dropWithoutAnswer = true;
            break;
    }
    if (response.dropWithoutAnswer || response.cutAfterBytes) resetOnClose(fd);
    if (!response.dropWithoutAnswer) writeResponse(channel, response);
    if (session && handshaken && !response.dropWithoutAnswer && !response.cutAfterBytes) SSL_shutdown(session.get());
    {
        std::lock_guard lock(mutex);
        openFds.erase(fd);
    }
    ::close(fd);
    done = true;
}

HttpListener::HttpListener(Handler handler, Limits limits, std::optional<TlsCertificate> tls)
    : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    impl_->limits = limits;
    impl_->tls = std::move(tls);
}

HttpListener::~HttpListener() {
    stop();
}

int HttpListener::start(const std::string& host, int port) {
    if (impl_->tls) {
        impl_->tlsContext = makeTlsContext(*impl_->tls);
        if (!impl_->tlsContext) return 0;
        // TLS writes go through write(2), which would end the process on a closed peer.
        std::signal(SIGPIPE, SIG_IGN);
    }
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
    impl_->stopping = true;
    ::shutdown(impl_->listenFd, SHUT_RDWR);  // wakes the accept loop's poll at once
    impl_->acceptThread.join();
    ::close(impl_->listenFd);
    impl_->listenFd = -1;
    std::list<Impl::Connection> remaining;
    {
        std::lock_guard lock(impl_->mutex);
        for (const int fd : impl_->openFds) ::shutdown(fd, SHUT_RDWR);
        remaining.splice(remaining.end(), impl_->connections);
    }
    for (auto& connection : remaining) connection.thread.join();
}

}  // namespace qvserver
