// What a hostile client sends to the emulator: names and stored texts that are not UTF-8 or
// hold control characters, forged log lines, write ranges that overflow, links planted in the
// data folder.
#include "support/EmulatorFixture.h"
#include "support/RawConnection.h"
#include "support/TempFolder.h"

#include <libxml/parser.h>
#include <libxml/xmlstring.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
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
    // Runs in place of the base fixture's SetUp, so it has to start the server itself. The log
    // callback is set first because the options are handed over at the start.
    void SetUp() override {
        ServerOptions options;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(linesMutex);
            lines.push_back(line);
        };
        startServer(testConfigJson(), options);
    }

    // Returns a copy made under the lock, so a line logged meanwhile cannot move the string being
    // read. It describes the latest request, so tests read it before sending another.
    std::string lastLine() {
        std::lock_guard lock(linesMutex);
        return lines.empty() ? "" : lines.back();
    }

    // Sends one piece of an upload. The digest and size in the query describe the whole content,
    // while the range is passed as plain text so that tests can send malformed ones.
    httplib::Result piece(const httplib::Headers& headers, const std::string& path, const std::string& whole,
                          const std::string& range, const std::string& body) {
        return client().Post(path + "?md5=" + ServerCrypto::md5Hex(whole) + "&size=" + std::to_string(whole.size()),
                             with(headers, {{"x-xqs-file-write-range", range}}), body, "application/octet-stream");
    }

    // Sends bytes as they stand and reads the answer.
    [[nodiscard]] std::string rawExchange(const std::string& raw) const {
        qvtest::RawConnection connection(port);
        connection.send(raw);
        return connection.answer();
    }

    // Guards the lines, which the log callback appends to while the server handles requests and
    // the test reads.
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

// Whether the client's XML parser reads the text as a document.
bool parsesAsXml(const std::string& text) {
    // No recovery option is given, so a text that is not well-formed yields null; the network is
    // closed to the parser.
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlFreeDoc(document);
    return document != nullptr;
}

// UTF-8 (as libxml2 checks it) without control characters but the line ends.
bool isCleanCsv(const std::string& text) {
    // The cast matters where char is signed: a byte such as 0xBA would otherwise be negative and
    // count as a control character. Tabs are rejected too.
    const bool controls = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r';
    });
    // The UTF-8 check stops at the first zero byte. The control check runs first and rejects such
    // a byte, so the whole text is covered.
    return !controls && xmlCheckUTF8(reinterpret_cast<const xmlChar*>(text.c_str())) == 1;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(LoggedEmulatorTest, NamesThatAreNotUtf8AreRefusedAndTheServerGoesOn) {
    const auto headers = signIn();
    // A lone continuation byte, an overlong form of the slash, and an encoded surrogate: three
    // different ways for decoded bytes to fail as UTF-8.
    for (const char* path : {"/FOLDER/Fz%BA", "/FILE/Docs/%C0%AF.txt", "/FOLDER/%ED%A0%80"}) {
        const auto made = client().Post(path, with(headers, {{"x-xqs-app-type", "folder"}}), "", "text/plain");
        ASSERT_TRUE(made) << path;
        EXPECT_EQ(made->status, 400) << path;
    }
    EXPECT_EQ(piece(headers, "/FILE/Fz%BA.txt", "abc", "0-2", "abc")->status, 400);
    // An ordinary listing afterwards shows that the refused names did not stop the server from
    // answering.
    EXPECT_EQ(client().Get("/FOLDER", headers)->status, 200);
}

TEST_F(LoggedEmulatorTest, TextsStoredWithAnObjectMustBeCharactersXmlAllows) {
    const auto ben = signIn("ben", "secret2");  // Ben may use any device
    // This file must exist first: it is the source of the copies and the target of the lock below,
    // so their 400 answers cannot come from a missing object.
    ASSERT_EQ(piece(ben, "/FILE/Docs/kept.txt", "kept", "0-3", "kept")->status, 200);
    // Not UTF-8, a control character, a noncharacter XML forbids; percent-escaped as the client sends them.
    for (const char* header : {"x-xqs-author", "x-xqs-authorname", "x-xqs-owner", "x-xqs-ownername"}) {
        // Each value is tried with each header on three routes: making a folder, uploading a file
        // in one request, and copying. That gives 16 combinations per route.
        for (const char* value : {"Fz%BA", "a%01b", "%EF%BF%BE", "%C0%AF"}) {
            const std::string what = std::string(header) + ": " + value;
            const auto folder = client().Post("/FOLDER/Made", with(ben, {{"x-xqs-app-type", "folder"}, {header, value}}),
                                              "", "text/plain");
            EXPECT_EQ(folder->status, 400) << what;
            EXPECT_EQ(client().Post("/FILE/Docs/whole.txt", with(ben, {{header, value}}), "body", "text/plain")->status,
                      400)
                << what;
            const auto copy = client().Put("/FOLDER/Docs", with(ben, {{"x-xqs-copy-src", "/FILE/Docs/kept.txt"},
                                                                      {"x-xqs-uptype", "2"}, {header, value}}),
                                           "", "text/plain");
            EXPECT_EQ(copy->status, 400) << what;
        }
    }
    const auto lock = client().Put("/LOCKFILE/Docs/kept.txt",
                                   with(ben, {{"x-xqs-lock-flg", "1"}, {"x-xqs-lock-username", "Fz%BA"}}), "",
                                   "text/plain");
    EXPECT_EQ(lock->status, 400);
    // A device id goes into listings as it was sent: raw bytes, refused the same way.
    const std::string authorization = ben.find("Authorization")->second;
    // Sent over a raw connection because these bytes must reach the server unescaped. The first id
    // is not UTF-8, the second holds a control character.
    for (const char* device : {"dc03\xBA", "dc03\x01x"}) {
        const std::string answer = rawExchange("POST /FOLDER/Device HTTP/1.1\r\nAuthorization: " + authorization +
                                               "\r\nX-Device-Id: " + device +
                                               "\r\nx-xqs-app-type: folder\r\nConnection: close\r\n\r\n");
        // Twelve characters cover the protocol version, a space and the three-digit status, as in
        // "HTTP/1.1 400".
        EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << answer;
    }
    const auto listing = client().Get("/FOLDER/Docs", ben);
    EXPECT_TRUE(parsesAsXml(listing->body)) << listing->body;
    // The refusals must also have had no effect: no file from the rejected uploads and no lock
    // from the rejected lock request.
    EXPECT_EQ(listing->body.find("whole.txt"), std::string::npos);
    EXPECT_EQ(listing->body.find("<lockUserId>"), std::string::npos);
}

TEST_F(LoggedEmulatorTest, ListingsAndSearchesStayReadableWhateverBytesAreStored) {
    const auto ben = signIn("ben", "secret2");
    ASSERT_EQ(piece(ben, "/FILE/Docs/old.txt", "old", "0-2", "old")->status, 200);
    // Texts that came in before they were checked, as an older data folder may hold them.
    const auto root = WirePaths::myRootOf(server->store(), "K100", "ben");
    // Both lookups are dereferenced unchecked, so the upload above has to succeed first. The
    // object is a copy, and its changes take effect with the update call.
    StoredObject old = *server->store().child(server->store().child(root.id, "Docs")->id, "old.txt");
    old.authorname = "Fz\xBA\x01";
    // The first three bytes are well-formed UTF-8 for U+FFFE, which XML forbids, so checking the
    // encoding alone would let them through. A control byte follows.
    old.ownername = "\xEF\xBF\xBE\x1F";
    old.lockUserId = "ben";
    old.lockUserName = "\xC0\xAF";
    server->store().update(old);
    const auto listing = client().Get("/FOLDER/Docs", ben);
    ASSERT_EQ(listing->status, 200);
    EXPECT_TRUE(parsesAsXml(listing->body)) << listing->body;
    // Each bad byte becomes one replacement character U+FFFD: 0xBA and 0x01 give two of them after
    // "Fz", and the readable part stays.
    EXPECT_NE(listing->body.find("<authorname>Fz\xEF\xBF\xBD\xEF\xBF\xBD</authorname>"), std::string::npos);
    const auto search = client().Get("/SEARCH/Docs?filename=old", ben);
    ASSERT_EQ(search->status, 200);
    // The search answer is CSV, so it needs its own check; the match must still be listed, not
    // dropped because of its texts.
    EXPECT_NE(search->body.find("old.txt"), std::string::npos);
    EXPECT_TRUE(isCleanCsv(search->body)) << search->body;
}

TEST_F(LoggedEmulatorTest, TheRecordedRequestsAreAnsweredWhateverBytesTheHeadHeld) {
    const std::string answer = rawExchange("GET /FOLDER/\xBA HTTP/1.1\r\nX-Note: \xFF\xFE\r\nConnection: close\r\n\r\n");
    // The request carries no account value and is refused, yet it still has to be recorded.
    ASSERT_EQ(answer.substr(0, 12), "HTTP/1.1 401");
    const auto recorded = client().Get("/__control/requests");
    ASSERT_EQ(recorded->status, 200) << recorded->body;
    // With exceptions turned off, text that is not JSON gives a discarded value, which the next
    // line turns into a test failure.
    const auto requests = nlohmann::json::parse(recorded->body, nullptr, false);
    ASSERT_FALSE(requests.is_discarded());
    // The request that fetches the record is not part of the answer.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0]["target"], "/FOLDER/\xEF\xBF\xBD");
    // Headers are recorded as name and value pairs in the order sent, so this is the value of
    // X-Note. Its two invalid bytes become two replacement characters.
    EXPECT_EQ(requests[0]["headers"][0][1], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(LoggedEmulatorTest, TheLoggedPathHasItsControlBytesEscaped) {
    // A raw CR in the target would let the path write a forged line of its own.
    const std::string answer = rawExchange("GET /FOLDER/a\rGET%20/forged HTTP/1.1\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(answer.substr(0, 12), "HTTP/1.1 401");
    // The raw CR becomes %0D, while the %20 that was already escaped stays as sent and is not
    // escaped twice.
    EXPECT_NE(lastLine().find("GET /FOLDER/a%0DGET%20/forged 401 "), std::string::npos) << lastLine();
    EXPECT_EQ(lastLine().find('\r'), std::string::npos);
}

TEST_F(LoggedEmulatorTest, WriteRangesThatWouldOverflowAreRefused) {
    const auto headers = signIn();
    // The first range would hold 2^63 bytes, one more than a signed 64-bit length can express. The
    // others have a negative start, an end before the start, a missing end, or an end that is no
    // number.
    for (const char* range : {"0-9223372036854775807", "-9223372036854775808-0", "5-2", "0-", "-1-0", "0-x"}) {
        const auto answer = piece(headers, "/FILE/r.bin", "abc", range, "abc");
        ASSERT_TRUE(answer) << range;
        EXPECT_EQ(answer->status, 400) << range;
    }
    // The same upload with a proper range succeeds, so the refusals above were due to the range
    // and left nothing that blocks the path.
    EXPECT_EQ(piece(headers, "/FILE/r.bin", "abc", "0-2", "abc")->status, 200);
}

TEST_F(LoggedEmulatorTest, ALinkPlantedInTheDataFolderIsRefusedAndLogged) {
    const auto headers = signIn();
    const qvtest::TempFolder elsewhere;
    const fs::path outside = elsewhere.write("outside.txt", "not the emulator's");
    // An upload begun: its staging file becomes a link to a file outside the data folder.
    const std::string whole = "0123456789";
    // Five of ten bytes leave the upload unfinished, which keeps its staging file on disk for the
    // swap below.
    ASSERT_EQ(piece(headers, "/FILE/up.bin", whole, "0-4", "01234")->status, 200);
    fs::path staged;
    // The loop keeps the last entry it meets, which is enough here because one upload is open.
    for (const auto& entry : fs::directory_iterator(server->dataDir() / "staging")) staged = entry.path();
    ASSERT_FALSE(staged.empty());
    fs::remove(staged);
    fs::create_symlink(outside, staged);
    const auto next = piece(headers, "/FILE/up.bin", whole, "0-4", "01234");
    EXPECT_EQ(next->status, 500);
    EXPECT_NE(lastLine().find("symbolic link refused"), std::string::npos) << lastLine();
    // Asking for the upload's progress meets the same link and must fail as well, not report an
    // offset taken from the outside file.
    EXPECT_EQ(client().Get("/FILE/up.bin?md5=" + ServerCrypto::md5Hex(whole), headers)->status, 500);
    EXPECT_EQ(fileText(outside), "not the emulator's");

    // A stored file's content replaced by a link is not served.
    ASSERT_EQ(piece(headers, "/FILE/kept.txt", "kept", "0-3", "kept")->status, 200);
    fs::path content;
    // The content file is found by its extension, so other files in the folder are passed over.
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
    // The page count is written straight to the store, so the object claims a page without one
    // having been made.
    document.pageCount = 1;
    server->store().update(document);
    elsewhere.write("pages/1", "a page from elsewhere");
    // Creating the link throws if something already stands at that path, so this relies on the
    // document having no page folder yet.
    fs::create_symlink(elsewhere.root() / "pages", server->store().pagePath(document.id, 1).parent_path());
    EXPECT_EQ(client().Get("/PDF/FILE/kept.txt?pageno=1", headers)->status, 500);
    // Copying has to read the linked content as well, so it must fail and log the refusal rather
    // than bring the outside bytes into the data folder.
    const auto copied = client().Put("/FOLDER/Copies", with(headers, {{"x-xqs-copy-src", "/FILE/kept.txt"}}), "",
                                     "text/plain");
    EXPECT_EQ(copied->status, 500);
    EXPECT_NE(lastLine().find("symbolic link refused"), std::string::npos) << lastLine();
    EXPECT_EQ(fileText(outside), "not the emulator's");
}

}  // namespace qvserver::testing
