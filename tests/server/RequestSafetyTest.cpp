// What a hostile client sends to the emulator: names that are not UTF-8, forged log lines,
// write ranges that overflow, links planted in the data folder.
#include "support/EmulatorFixture.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "server/ServerCrypto.h"
#include "server/WirePaths.h"

namespace qvserver::testing {

namespace {

namespace fs = std::filesystem;

// The emulator of EmulatorTest, with its log lines kept.
class LoggedEmulatorTest : public EmulatorTest {
protected:
    void SetUp() override {
        std::string error;
        ServerOptions options;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        server = std::make_unique<Server>(*ServerConfig::parse(testConfigJson(), error), options);
        port = server->start();
        ASSERT_NE(port, 0);
    }

    std::string lastLine() {
        std::lock_guard lock(linesMutex);
        return lines.empty() ? "" : lines.back();
    }

    httplib::Result piece(const httplib::Headers& headers, const std::string& path, const std::string& whole,
                          const std::string& range, const std::string& body) {
        return client().Post(path + "?md5=" + ServerCrypto::md5Hex(whole) + "&size=" + std::to_string(whole.size()),
                             with(headers, {{"x-xqs-file-write-range", range}}), body, "application/octet-stream");
    }

    // Sends bytes as they stand and reads until the server closes.
    [[nodiscard]] std::string rawExchange(const std::string& raw) const {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        std::string answer;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
            char buffer[4096];
            for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        }
        ::close(fd);
        return answer;
    }

    std::mutex linesMutex;
    std::vector<std::string> lines;
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(LoggedEmulatorTest, NamesThatAreNotUtf8AreRefusedAndTheServerGoesOn) {
    const auto headers = signIn();
    for (const char* path : {"/FOLDER/Fz%BA", "/FILE/Docs/%C0%AF.txt", "/FOLDER/%ED%A0%80"}) {
        const auto made = client().Post(path, with(headers, {{"x-xqs-app-type", "folder"}}), "", "text/plain");
        ASSERT_TRUE(made) << path;
        EXPECT_EQ(made->status, 400) << path;
    }
    EXPECT_EQ(piece(headers, "/FILE/Fz%BA.txt", "abc", "0-2", "abc")->status, 400);
    // Other bytes in a header that names someone are stored replaced, never thrown at.
    const auto author = client().Post("/FOLDER/Plain", with(headers, {{"x-xqs-app-type", "folder"},
                                                                      {"x-xqs-authorname", "Fz%BA"}}),
                                      "", "text/plain");
    EXPECT_EQ(author->status, 200);
    EXPECT_EQ(client().Get("/FOLDER", headers)->status, 200);
}

TEST_F(LoggedEmulatorTest, TheLoggedPathHasItsControlBytesEscaped) {
    // A raw CR in the target would let the path write a forged line of its own.
    const std::string answer = rawExchange("GET /FOLDER/a\rGET%20/forged HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(answer.substr(0, 12), "HTTP/1.1 401");
    EXPECT_NE(lastLine().find("GET /FOLDER/a%0DGET%20/forged 401 "), std::string::npos) << lastLine();
    EXPECT_EQ(lastLine().find('\r'), std::string::npos);
}

TEST_F(LoggedEmulatorTest, WriteRangesThatWouldOverflowAreRefused) {
    const auto headers = signIn();
    for (const char* range : {"0-9223372036854775807", "-9223372036854775808-0", "5-2", "0-", "-1-0", "0-x"}) {
        const auto answer = piece(headers, "/FILE/r.bin", "abc", range, "abc");
        ASSERT_TRUE(answer) << range;
        EXPECT_EQ(answer->status, 400) << range;
    }
    EXPECT_EQ(piece(headers, "/FILE/r.bin", "abc", "0-2", "abc")->status, 200);
}

TEST_F(LoggedEmulatorTest, ALinkPlantedInTheDataFolderIsRefusedAndLogged) {
    const auto headers = signIn();
    const qvtest::TempFolder elsewhere;
    const fs::path outside = elsewhere.write("outside.txt", "not the emulator's");
    // An upload begun: its staging file becomes a link to a file outside the data folder.
    const std::string whole = "0123456789";
    ASSERT_EQ(piece(headers, "/FILE/up.bin", whole, "0-4", "01234")->status, 200);
    fs::path staged;
    for (const auto& entry : fs::directory_iterator(server->dataDir() / "staging")) staged = entry.path();
    ASSERT_FALSE(staged.empty());
    fs::remove(staged);
    fs::create_symlink(outside, staged);
    const auto next = piece(headers, "/FILE/up.bin", whole, "0-4", "01234");
    EXPECT_EQ(next->status, 500);
    EXPECT_NE(lastLine().find("symbolic link refused"), std::string::npos) << lastLine();
    EXPECT_EQ(client().Get("/FILE/up.bin?md5=" + ServerCrypto::md5Hex(whole), headers)->status, 500);
    EXPECT_EQ(fileText(outside), "not the emulator's");

    // A stored file's content replaced by a link is not served.
    ASSERT_EQ(piece(headers, "/FILE/kept.txt", "kept", "0-3", "kept")->status, 200);
    fs::path content;
    for (const auto& entry : fs::directory_iterator(server->dataDir() / "objects")) {
        if (entry.path().extension() == ".bin") content = entry.path();
    }
    ASSERT_FALSE(content.empty());
    fs::remove(content);
    fs::create_symlink(outside, content);
    const auto read = client().Get("/FILE/kept.txt", headers);
    EXPECT_EQ(read->status, 500);
    EXPECT_EQ(read->body.find("emulator's"), std::string::npos);
    // A page folder replaced by a link is not served either.
    StoredObject document = *server->store().child(WirePaths::myRootOf(server->store(), "K100", "ann").id, "kept.txt");
    document.pageCount = 1;
    server->store().update(document);
    elsewhere.write("pages/1", "a page from elsewhere");
    fs::create_symlink(elsewhere.root() / "pages", server->store().pagePath(document.id, 1).parent_path());
    EXPECT_EQ(client().Get("/PDF/FILE/kept.txt?pageno=1", headers)->status, 500);
    const auto copied = client().Put("/FOLDER/Copies", with(headers, {{"x-xqs-copy-src", "/FILE/kept.txt"}}), "",
                                     "text/plain");
    EXPECT_EQ(copied->status, 500);
    EXPECT_NE(lastLine().find("symbolic link refused"), std::string::npos) << lastLine();
    EXPECT_EQ(fileText(outside), "not the emulator's");
}

}  // namespace qvserver::testing
