#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/HttpListener.h"

namespace qvserver {

namespace {

// Sends raw bytes and reads the whole answer until the server closes.
std::string exchange(int port, const std::string& raw) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return "no connection";
    ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return answer;
}

class HttpListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = listener.start("127.0.0.1", 0);
        ASSERT_NE(port, 0);
    }

    HttpListener listener{[](const HttpRequest& request, HttpResponse& response) {
                              response.setBody(request.method + " " + request.path + " " + request.queryValue("q") +
                                                   " [" + request.body + "]",
                                               "text/plain");
                          },
                          HttpListener::Limits{1024, 4096}};
    int port = 0;
};

}  // namespace

TEST_F(HttpListenerTest, ReadsBodiesByLengthAndChunkedAndDecodesQueries) {
    EXPECT_EQ(exchange(port, "PUT /a%20b?q=x%2By HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello").substr(0, 15),
              "HTTP/1.1 200 OK");
    const std::string chunked =
        exchange(port, "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    EXPECT_NE(chunked.find("POST /c  [abcde]"), std::string::npos) << chunked;
    const std::string query = exchange(port, "GET /a%20b?q=x%2By HTTP/1.1\r\n\r\n");
    EXPECT_NE(query.find("GET /a%20b x+y []"), std::string::npos) << query;
}

TEST_F(HttpListenerTest, RefusesMalformedAndOversizedRequests) {
    struct Case {
        std::string raw;
        std::string statusLine;
    };
    const Case cases[] = {
        {"NONSENSE\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", "HTTP/1.1 400"},
        {"PUT / HTTP/1.1\r\nContent-Length: -3\r\n\r\n", "HTTP/1.1 400"},
        {"PUT / HTTP/1.1\r\nContent-Length: 999999\r\nExpect: 100-continue\r\n\r\n", "HTTP/1.1 413"},
        {"GET / HTTP/1.1\r\nX-Big: " + std::string(2000, 'x') + "\r\n\r\n", "HTTP/1.1 400"},  // over the head limit
    };
    for (const auto& c : cases) {
        const std::string answer = exchange(port, c.raw);
        EXPECT_EQ(answer.substr(0, c.statusLine.size()), c.statusLine) << c.raw.substr(0, 40);
    }
}

}  // namespace qvserver
