#pragma once
// A one-connection HTTP server that records the raw request head (request line and header fields)
// and answers with the given raw bytes (by default "200 OK"). For what a library server would
// refuse or rewrite: custom methods, proxy-style absolute request targets, odd answer heads.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

namespace qvtest {

class RawCaptureServer {
public:
    static constexpr const char* kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

    explicit RawCaptureServer(std::string answer = kOk) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serveOne(); });
    }

    ~RawCaptureServer() {
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(listener_);
    }

    int port() const { return port_; }
    // The request head as received, up to and including the blank line.
    std::string requestHead() { return head_.get_future().get(); }
    // After requestHead: the body that followed the head.
    const std::string& requestBody() const { return body_; }

private:
    void serveOne() {
        int connection = ::accept(listener_, nullptr, nullptr);
        std::string received;
        char buffer[4096];
        while (connection >= 0 && received.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            received.append(buffer, static_cast<size_t>(got));
        }
        std::string head = received.substr(0, received.find("\r\n\r\n") + 4);
        size_t bodyBytes = contentLength(head);
        while (connection >= 0 && received.size() < head.size() + bodyBytes) {
            ssize_t got = ::read(connection, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            received.append(buffer, static_cast<size_t>(got));
        }
        body_ = received.substr(head.size());
        head_.set_value(head);
        if (connection >= 0) {
            (void)::write(connection, answer_.data(), answer_.size());
            ::close(connection);
        }
    }

    static size_t contentLength(const std::string& head) {
        const std::string field = "\r\nContent-Length: ";
        size_t at = head.find(field);
        return at == std::string::npos ? 0 : std::stoul(head.substr(at + field.size()));
    }

    std::string answer_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::promise<std::string> head_;
    std::string body_;
};

}  // namespace qvtest
