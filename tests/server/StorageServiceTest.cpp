/*
 * Drives the storage service over HTTP on loopback and checks status codes, headers and bodies the
 * way a client would see them. Most tests sign in first and reuse the returned headers, then
 * upload through a helper that describes the whole content in the query and sends one piece of it.
 * Listings are read back with regular expressions to get names and object keys. Uploads stay
 * invisible until the last piece completes them, which the resume, digest and restart tests rely
 * on. The last test runs two servers in turn over one data folder instead of using the fixture.
 */
#include "support/EmulatorFixture.h"
#include "support/TempFolder.h"

#include <filesystem>

#include "server/ServerCrypto.h"

namespace qvserver::testing {

namespace {

// A piece of a "?md5=&size=" upload.
httplib::Result putPiece(httplib::Client client, const httplib::Headers& headers, const std::string& path,
                         const std::string& whole, std::size_t first, std::size_t length, const char* method = "POST") {
    // The digest and size belong to the whole content and stay the same for each piece, which is
    // how the pieces are tied to one upload.
    const std::string target = path + "?md5=" + ServerCrypto::md5Hex(whole) + "&size=" + std::to_string(whole.size());
    httplib::Headers pieceHeaders = headers;
    pieceHeaders.emplace("x-xqs-app-type", "file");
    // Both ends of the range are inclusive: first 5 with length 5 gives "5-9". Empty content has
    // no last byte, and 0 + 0 - 1 would wrap around, so no range is sent.
    if (!whole.empty()) {
        pieceHeaders.emplace("x-xqs-file-write-range",
                             std::to_string(first) + "-" + std::to_string(first + length - 1));
    }
    const std::string body = whole.substr(first, length);
    return std::string(method) == "PUT" ? client.Put(target, pieceHeaders, body, "application/octet-stream")
                                        : client.Post(target, pieceHeaders, body, "application/octet-stream");
}

// Collects the entry names in document order, so a test can check sorting as well as content. A
// name counts only where it directly follows the opening Contents tag.
std::vector<std::string> names(const std::string& listing) {
    std::vector<std::string> out;
    const std::regex pattern("<Contents><Name>([^<]*)</Name>");
    for (std::sregex_iterator it(listing.begin(), listing.end(), pattern), end; it != end; ++it) {
        out.push_back((*it)[1].str());
    }
    return out;
}

}  // namespace

TEST_F(EmulatorTest, VersionProbeNeedsNoAccountAndToleratesTheUnitLessRange) {
    // The range lacks the "bytes=" unit and the account value is not a real one; the answer is
    // still a full 200.
    const auto result = client().Get("/Version", {{"range", "0-1048576"}, {"Authorization", ":::"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_NE(result->body.find("<?xml"), std::string::npos);
}

TEST_F(EmulatorTest, StorageRequestsNeedTheAccountValueAndAnAllowedDevice) {
    const auto headers = signIn();
    const auto withAuthorization = [&](const std::string& authorization, const std::string& device) {
        return client().Get("/FOLDER", {{"Authorization", authorization}, {"X-Device-Id", device}});
    };
    const std::string good = headers.find("Authorization")->second;
    EXPECT_EQ(withAuthorization(good, kDevice)->status, 200);
    const auto missing = client().Get("/FOLDER");
    EXPECT_EQ(missing->status, 401);
    EXPECT_NE(missing->body.find("<Code>PE005</Code>"), std::string::npos);
    EXPECT_EQ(withAuthorization(":::", kDevice)->status, 401);
    // One extra character is enough to make a working account value fail.
    EXPECT_EQ(withAuthorization(good + "x", kDevice)->status, 401);
    // Here the account value is good and the device is not; the status is again 401, so the code
    // in the body tells the two cases apart.
    const auto device = withAuthorization(good, "dc03STRANGER");
    EXPECT_EQ(device->status, 401);
    EXPECT_NE(device->body.find("<Code>Device not authorized</Code>"), std::string::npos);
}

TEST_F(EmulatorTest, EveryAnswerCarriesThePolicyHeadersRefusalsIncluded) {
    const auto refused = client().Get("/FOLDER");
    EXPECT_EQ(refused->get_header_value("x-xqs-disableOfflineLog"), "0");
    EXPECT_EQ(refused->get_header_value("x-xqs-disableCalendar"), "1");
    // Unless configured, the storage header tells the user's use after the request.
    const auto headers = signIn();
    // The 5 bytes just uploaded are already counted, against a quota of 10 GiB (10 * 1024^3
    // bytes).
    EXPECT_EQ(putPiece(client(), headers, "/FILE/x.bin", "12345", 0, 5)->get_header_value("X-Xqs-Storage"),
              "5/10737418240");
    // A configured value replaces the computed one from the next answer on and leaves the other
    // policy headers as they were.
    server->policy().set("X-Xqs-Storage", "1024/2048");
    const auto listed = client().Get("/FOLDER", headers);
    EXPECT_EQ(listed->get_header_value("x-xqs-storage"), "1024/2048");
    EXPECT_EQ(listed->get_header_value("x-xqs-disableOfflineLog"), "0");
}

TEST_F(EmulatorTest, ListingGivesFoldersFirstThenFilesByNameAndHonoursRanges) {
    const auto headers = signIn();
    for (const char* name : {"c.txt", "a.txt", "B.txt"}) {
        // Each file holds its own name as content; the names are uploaded out of order so that the
        // listing has to sort them.
        ASSERT_EQ(putPiece(client(), headers, std::string("/FILE/Docs/") + name, name, 0, std::strlen(name))->status,
                  200);
    }
    ASSERT_EQ(client().Post("/FOLDER/Docs/zeta", with(headers, {{"x-xqs-app-type", "folder"}}), "", "")->status, 200);
    ASSERT_EQ(client().Post("/FOLDER/Docs/alpha", with(headers, {{"x-xqs-app-type", "folder"}}), "", "")->status, 200);

    // A new My Folder starts with its special folders.
    EXPECT_EQ(names(client().Get("/FOLDER", headers)->body),
              (std::vector<std::string>{".Favorite.", ".Trash.", "Docs", "Memo", "Photos", "Recorder"}));
    const auto whole = client().Get("/FOLDER/Docs", headers);
    ASSERT_EQ(whole->status, 200);
    // Names compare by byte value, so "B.txt" (66) comes before "a.txt" (97). The folders lead
    // although they were made last, and in the opposite order.
    EXPECT_EQ(names(whole->body), (std::vector<std::string>{"alpha", "zeta", "B.txt", "a.txt", "c.txt"}));
    EXPECT_NE(whole->body.find("<resourcename>/FOLDER/Docs/alpha</resourcename>"), std::string::npos);
    // A file's resource name carries a 23-digit hexadecimal object id before the name, while a
    // folder's is its plain path.
    EXPECT_TRUE(std::regex_search(whole->body, std::regex("<resourcename>/FILE/[0-9a-f]{23}/a\\.txt</resourcename>")));

    // A listing fetched in ranges is the same document.
    std::string pieces;
    // Pieces run 0-499, 500-999 and so on. The last range may reach past the end and is cut there,
    // still with status 206. Joining them works only if the listing is identical on each request.
    for (std::size_t start = 0; start < whole->body.size(); start += 500) {
        const auto piece = client().Get(
            "/FOLDER/Docs",
            with(headers, {{"range", "bytes=" + std::to_string(start) + "-" + std::to_string(start + 499)}}));
        ASSERT_EQ(piece->status, 206);
        pieces += piece->body;
    }
    EXPECT_EQ(pieces, whole->body);
    EXPECT_EQ(client().Get("/FOLDER/Nowhere", headers)->status, 404);
    // Names that no path could reach again are never made.
    for (const char* bad : {"/FILE/Docs/..", "/FILE/Docs/%2E%2E/x.txt", "/FILE/./y.txt", "/FILE/a%00b.txt"}) {
        EXPECT_EQ(putPiece(client(), headers, bad, "x", 0, 1)->status, 404) << bad;
    }
}

TEST_F(EmulatorTest, SharedFoldersAreListedForTheirMembersOnly) {
    const auto ann = client().Get("/SHAREFOLDER", signIn());
    EXPECT_EQ(names(ann->body), std::vector<std::string>{"Team"});
    const auto acl = client().Get("/ACL/SHAREFOLDER/Team", signIn());
    EXPECT_NE(acl->body.find("<user><id>ann</id><name>Ann</name><flg>1</flg></user>"), std::string::npos);
    // The two members differ in flg, yet Ben can open the folder on the next line.
    EXPECT_NE(acl->body.find("<user><id>ben</id><name>Ben</name><flg>0</flg></user>"), std::string::npos);
    EXPECT_EQ(client().Get("/SHAREFOLDER/Team", signIn("ben", "secret2"))->status, 200);
    // A shared folder the user is not a member of is gone for that user.
    EXPECT_EQ(client().Get("/SHAREFOLDER/Secret", signIn())->status, 410);
}

TEST_F(EmulatorTest, DownloadHonoursRangesAndAnswers304ForAnUnchangedFile) {
    const auto headers = signIn();
    std::string content(3000, '\0');
    // The letters repeat every 26 bytes, so a wrong offset shows in the content: byte 2000 is 'y'
    // (2000 % 26 = 24) and byte 2500 is 'e'.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(putPiece(client(), headers, "/FILE/data.bin", content, 0, content.size())->status, 200);
    // The pattern spans the whole listing, so replacing the match with its group leaves just the
    // key. The [\s\S] classes are needed because a dot does not match line breaks. Without a match
    // the listing would come back unchanged.
    const auto key =
        std::regex_replace(client().Get("/FOLDER", headers)->body,
                           std::regex("[\\s\\S]*<resourcename>(/FILE/[^<]*/data\\.bin)</resourcename>[\\s\\S]*"), "$1");
    struct Case {
        std::string path;
        std::string range;
        int status;
        std::string body;
    };
    // The file is reached both by its path and by its key. The range 2500-3499 returns the 500
    // bytes that exist, while a start at 3000, the file's size, has nothing to return.
    const Case cases[] = {
        {"/FILE/data.bin", "bytes=0-999", 206, content.substr(0, 1000)},
        {key, "bytes=2000-2999", 206, content.substr(2000)},
        {key, "bytes=2500-3499", 206, content.substr(2500)},  // a short last piece ends the client's loop
        {key, "bytes=3000-3999", 416, ""},                    // the piece after the end
        {key, "", 200, content},
    };
    for (const auto& c : cases) {
        httplib::Headers request = headers;
        if (!c.range.empty()) request.emplace("range", c.range);
        const auto result = client().Get(c.path, request);
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.path << " " << c.range;
        EXPECT_EQ(result->body, c.body) << c.range;
    }
    const std::string lastModified = client().Get(key, headers)->get_header_value("Last-Modified");
    // Sending back the exact date the server gave counts as unchanged; a date older than the file
    // gets the content again.
    EXPECT_EQ(client().Get(key, with(headers, {{"If-Modified-Since", lastModified}}))->status, 304);
    EXPECT_EQ(client().Get(key, with(headers, {{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT"}}))->status, 200);
}

TEST_F(EmulatorTest, UploadCutAfterTwoPiecesResumesFromTheReportedOffset) {
    const auto headers = signIn();
    constexpr std::size_t kPiece = 1024 * 1024;
    // 3.5 MiB, so the upload takes three full pieces and one half piece.
    std::string content(3 * kPiece + kPiece / 2, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 5);
    const std::string path = "/FILE/Videos/big.mov";
    // The progress query names the digest but no size, and has to use the same path and digest as
    // the pieces.
    const std::string status = path + "?md5=" + ServerCrypto::md5Hex(content);

    EXPECT_EQ(element(client().Get(status, headers)->body, "offset"), "0");  // never seen: starts at 0
    ASSERT_EQ(putPiece(client(), headers, path, content, 0, kPiece)->status, 200);
    ASSERT_EQ(putPiece(client(), headers, path, content, kPiece, kPiece)->status, 200);
    // The connection breaks during the third piece: nothing of it is kept.
    FaultRule drop;
    // The rule matches only POST, so the status queries on the same path still work, and it
    // applies to one request, so the retry of the third piece gets through.
    drop.method = "POST";
    drop.pathPattern = path;
    drop.dropConnection = true;
    drop.remaining = 1;
    server->faults().add(drop);
    // A dropped connection gives a result without a response, which converts to false; reading a
    // status from it would not be possible.
    EXPECT_FALSE(putPiece(client(), headers, path, content, 2 * kPiece, kPiece));
    EXPECT_EQ(client().Get("/FOLDER/Videos", headers)->status, 404);  // nothing visible yet

    const std::string offset = element(client().Get(status, headers)->body, "offset");
    ASSERT_EQ(offset, std::to_string(2 * kPiece));
    // A piece at the wrong offset is answered with the server's offset.
    const auto wrong = putPiece(client(), headers, path, content, 3 * kPiece, kPiece / 2);
    EXPECT_EQ(wrong->status, 416);
    EXPECT_EQ(wrong->get_header_value("X-Xqs-Offset-In-Database"), offset);
    ASSERT_EQ(putPiece(client(), headers, path, content, 2 * kPiece, kPiece)->status, 200);
    ASSERT_EQ(putPiece(client(), headers, path, content, 3 * kPiece, kPiece / 2)->status, 200);

    const auto downloaded = client().Get(path, headers);
    ASSERT_EQ(downloaded->status, 200);
    // Compared inside the macro so that a mismatch does not print megabytes of binary content.
    EXPECT_TRUE(downloaded->body == content);
    // Once complete, the upload is no longer pending, so the same query starts from 0 again
    // instead of reporting the full size.
    EXPECT_EQ(element(client().Get(status, headers)->body, "offset"), "0");
}

TEST_F(EmulatorTest, UploadsBeyondTheQuotaOrTheSizeLimitAreRefused) {
    const auto ben = signIn("ben", "secret2");  // a quota of 100 bytes
    const std::string sixty(60, 's');
    ASSERT_EQ(putPiece(client(), ben, "/FILE/a.bin", sixty, 0, 60)->status, 200);
    // 60 + 60 = 120 bytes would pass the quota of 100.
    EXPECT_EQ(putPiece(client(), ben, "/FILE/b.bin", sixty, 0, 60)->status, 507);
    // The replaced version's 60 bytes are not counted along with the new 90, otherwise the sum of
    // 150 would be refused.
    EXPECT_EQ(putPiece(client(), ben, "/FILE/a.bin", std::string(90, 't'), 0, 90, "PUT")->status, 200);  // replaces
    // An upload sent whole, without digest and range, is measured too: 90 + 20 = 110.
    EXPECT_EQ(client()
                  .Post("/FILE/c.txt", with(ben, {{"x-xqs-app-type", "MEMOFILE"}}), std::string(20, 'm'), "text/plain")
                  ->status,
              507);
    // Shared folders count against no one's quota.
    EXPECT_EQ(putPiece(client(), ben, "/SHAREFILE/Team/b.bin", sixty, 0, 60)->status, 200);
    // The announced size alone is enough for the refusal; a single byte is sent.
    const auto tooBig = client().Post("/FILE/huge?md5=" + ServerCrypto::md5Hex("") + "&size=99999999999",
                                      with(ben, {{"x-xqs-file-write-range", "0-0"}}), "x", "application/octet-stream");
    EXPECT_EQ(tooBig->status, 413);
}

TEST_F(EmulatorTest, UploadWhoseDigestDoesNotMatchLeavesNoFile) {
    const auto headers = signIn();
    const std::string content = "the real content";
    // The size is right (16 bytes) and the range covers it all, so the upload completes and the
    // digest is the one thing that fails.
    const std::string target = "/FILE/a.txt?md5=" + ServerCrypto::md5Hex("something else") + "&size=16";
    const auto result =
        client().Post(target, with(headers, {{"x-xqs-file-write-range", "0-15"}}), content, "application/octet-stream");
    EXPECT_EQ(result->status, 406);
    EXPECT_EQ(client().Get("/FILE/a.txt", headers)->status, 404);
    // The received bytes are dropped with the failure. An offset of 16 here would leave a client
    // unable to send the content again.
    EXPECT_EQ(
        element(client().Get("/FILE/a.txt?md5=" + ServerCrypto::md5Hex("something else"), headers)->body, "offset"),
        "0");
}

TEST_F(EmulatorTest, UploadReplacementRulesForPutAndPost) {
    const auto headers = signIn();
    EXPECT_EQ(putPiece(client(), headers, "/FILE/n.txt", "one", 0, 3, "PUT")->status, 410);  // nothing to replace
    ASSERT_EQ(putPiece(client(), headers, "/FILE/n.txt", "one", 0, 3, "POST")->status, 200);
    const std::string before = client().Get("/FOLDER", headers)->body;
    ASSERT_EQ(putPiece(client(), headers, "/FILE/n.txt", "two!", 0, 4, "PUT")->status, 200);
    EXPECT_EQ(client().Get("/FILE/n.txt", headers)->body, "two!");
    // The key (with its object id) survives a new version.
    EXPECT_EQ(std::regex_replace(before, std::regex("[\\s\\S]*(/FILE/[0-9a-f]{23}/n\\.txt)[\\s\\S]*"), "$1"),
              std::regex_replace(client().Get("/FOLDER", headers)->body,
                                 std::regex("[\\s\\S]*(/FILE/[0-9a-f]{23}/n\\.txt)[\\s\\S]*"), "$1"));
    // A replacement based on an older version stamp is refused.
    const auto changed = client().Put("/FILE/n.txt?md5=" + ServerCrypto::md5Hex("x") + "&size=1",
                                      with(headers, {{"x-xqs-timestamp", "1"}, {"x-xqs-file-write-range", "0-0"}}), "x",
                                      "application/octet-stream");
    EXPECT_EQ(changed->status, 409);
    EXPECT_NE(changed->body.find("<Code>ResourceChanged</Code>"), std::string::npos);
    // A key whose id is unknown: replacing it is gone, nothing is made below it.
    EXPECT_EQ(putPiece(client(), headers, "/FILE/0000000000000000000000a/n.txt", "x", 0, 1, "PUT")->status, 410);
    EXPECT_EQ(putPiece(client(), headers, "/FILE/0000000000000000000000a/n.txt", "x", 0, 1, "POST")->status, 404);
    // With x-xqs-uptype set to 1, a POST to a name that is already taken is a conflict and does
    // not replace the file.
    const auto refused = client().Post("/FILE/n.txt?md5=" + ServerCrypto::md5Hex("x") + "&size=1",
                                       with(headers, {{"x-xqs-uptype", "1"}, {"x-xqs-file-write-range", "0-0"}}), "x",
                                       "application/octet-stream");
    EXPECT_EQ(refused->status, 409);
}

}  // namespace qvserver::testing

namespace qvserver::testing {

// Checks that stored files, their keys and half-finished uploads are found again by a new server
// on the same data folder. The folder is declared before the servers and so outlives both.
TEST(DataFolder, ObjectsOutliveTheServerWithTheirKeysAndUnfinishedUploads) {
    const qvtest::TempFolder folder;
    const auto dataDir = folder.root() / "data";
    std::string error;
    const auto config = *ServerConfig::parse(testConfigJson(), error);
    ServerOptions options;
    options.dataDir = dataDir;
    const std::string content = "persisted content";
    const std::string status = "/FILE/Keep/later.bin?md5=" + ServerCrypto::md5Hex(content);
    std::string key;
    // Signs in against a given port, since each server picks its own, and builds the headers from
    // the account answer.
    const auto signIn = [](int port) {
        httplib::Client c("127.0.0.1", port);
        const auto account =
            c.Get("/Storage9/TEVPrivateStorage/account/ann", {{"Authorization", std::string("XQS ") + kCredential},
                                                              {"KigyoCode", "acme"},
                                                              {"UserPassWord", "secret1"},
                                                              {"X-Device-Id", kDevice}});
        return httplib::Headers{{"Authorization", authorizationOf(account->body)}, {"X-Device-Id", kDevice}};
    };
    {
        // The scope destroys the first server before the second one opens the same data folder.
        Server first(config, options);
        ASSERT_NE(first.start(), 0);
        const auto headers = signIn(first.port());
        httplib::Client c("127.0.0.1", first.port());
        ASSERT_EQ(
            putPiece(httplib::Client("127.0.0.1", first.port()), headers, "/FILE/Keep/a.txt", "kept", 0, 4)->status,
            200);
        // Sends 5 of the 17 bytes, leaving an unfinished upload behind when the server goes away.
        ASSERT_EQ(putPiece(httplib::Client("127.0.0.1", first.port()), headers, "/FILE/Keep/later.bin", content, 0, 5)
                      ->status,
                  200);
        key = std::regex_replace(c.Get("/FOLDER/Keep", headers)->body,
                                 std::regex("[\\s\\S]*<resourcename>(/FILE/[^<]*/a\\.txt)</resourcename>[\\s\\S]*"),
                                 "$1");
    }
    {
        Server second(config, options);
        ASSERT_NE(second.start(), 0);
        const auto headers = signIn(second.port());
        httplib::Client c("127.0.0.1", second.port());
        // The key was read from the first server's listing, so the object id in it must have been
        // stored, not made anew at the start.
        EXPECT_EQ(c.Get(key, headers)->body, "kept");
        EXPECT_EQ(element(c.Get(status, headers)->body, "offset"), "5");
    }
}

}  // namespace qvserver::testing
