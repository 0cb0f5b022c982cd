#pragma once
// One raw client connection to a loopback port: sends bytes as given (malformed, partial,
// slow) and reads answers one at a time. A read gives up after 20 s, so that a server that
// never answers fails the test instead of hanging it; no test waits that long on purpose.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace qvtest {

class RawConnection {
public:
    explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        timeval limit{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void send(const std::string& raw) const { ::send(fd_, raw.data(), raw.size(), MSG_NOSIGNAL); }

    // One answer: its head and a body of Content-Length bytes (or up to the close); "" at the end.
    std::string answer() {
        while (buffer_.find("\r\n\r\n") == std::string::npos && fill()) {
        }
        const auto headEnd = buffer_.find("\r\n\r\n");
        if (headEnd == std::string::npos) return std::exchange(buffer_, "");
        const std::string head = buffer_.substr(0, headEnd + 4);
        const auto lengthAt = head.find("Content-Length: ");
        if (lengthAt == std::string::npos) {
            while (fill()) {
            }
            return std::exchange(buffer_, "");
        }
        const std::size_t total = headEnd + 4 + std::strtoul(head.c_str() + lengthAt + 16, nullptr, 10);
        while (buffer_.size() < total && fill()) {
        }
        std::string one = buffer_.substr(0, total);
        buffer_.erase(0, total);
        return one;
    }

    // Whether the server closed (or reset) the connection after any answers already read; not
    // when the read gave up waiting.
    bool closedByServer() {
        if (!buffer_.empty()) return false;
        char chunk[4096];
        while (true) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got == 0) return true;
            if (got < 0) return errno == ECONNRESET;
        }
    }

    [[nodiscard]] bool connected() const { return connected_; }

private:
    bool fill() {
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int fd_;
    bool connected_ = false;
    std::string buffer_;
};

}  // namespace qvtest
