/*
 * Plays whole file operations against the emulator as one or two signed-in users: locking,
 * copying, moving, trashing, annotating, searching, publishing, printing and quota. The tests
 * mostly follow one path: upload a file, read a folder listing, take the object's key from it,
 * then send the operation with its source in a header and look at the status and at what can be
 * read afterwards. A key holds an object id and a name, so it still reaches a file that has been
 * renamed, while a plain path does not. State builds up within a test, so the order of the steps
 * is part of what is checked.
 */
#include "support/EmulatorFixture.h"

#include "server/ServerCrypto.h"
#include "server/WireText.h"

namespace qvserver::testing {

namespace {

// Sends the text as a single piece that covers the whole file, with the digest and size of the
// whole in the query. The text must not be empty, since size() - 1 would wrap round to a huge
// number.
void upload(httplib::Client client, const httplib::Headers& headers, const std::string& path, const std::string& text) {
    httplib::Headers pieceHeaders = headers;
    // Both ends of the range are inclusive: "alpha" has 5 bytes and gives "0-4" beside size=5.
    pieceHeaders.emplace("x-xqs-file-write-range", "0-" + std::to_string(text.size() - 1));
    const auto result =
        client.Post(path + "?md5=" + ServerCrypto::md5Hex(text) + "&size=" + std::to_string(text.size()), pieceHeaders,
                    text, "application/octet-stream");
    // A failed ASSERT in a helper leaves only the helper. The calling test is marked as failed but
    // runs on, so later failures may just follow from this one.
    ASSERT_TRUE(result && result->status == 200) << path;
}

// Finds the first resource name in a listing that ends in "/" and the given name, and returns the
// whole of it, or an empty string if there is none. The name is put into the pattern unescaped: a
// dot matches any character, and a name with parentheses would have to be escaped by the caller.
std::string keyOf(const std::string& listing, const std::string& name) {
    std::smatch match;
    // [^<]* cannot run past a tag, so the match stays within one element and cannot begin in the
    // entry of another file.
    const std::regex pattern("<resourcename>([^<]*/" + name + ")</resourcename>");
    return std::regex_search(listing, match, pattern) ? match[1].str() : "";
}

// One CSV line split by RFC 4180 rules.
std::vector<std::string> csvFields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one field, and a line always gives one
    // more field than it has separating commas.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one quote character. This case must come before
        // the plain quote below, which would otherwise close and reopen the field and lose the
        // character. For example, "a,""b""",c gives the two fields a,"b" and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back().push_back('"');
            // Steps over the second quote of the pair, so that it is not taken for the closing
            // one.
            ++i;
        } else if (c == '"') {
            // Quotes that open or close a field only switch the state and are not part of its
            // text.
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

}  // namespace

TEST_F(EmulatorTest, LockByAnotherUserIsRefusedWithALockFileResult) {
    const auto ann = signIn();
    const auto ben = signIn("ben", "secret2");
    upload(client(), ann, "/SHAREFILE/Team/plan.doc", "plan");
    const std::string key = keyOf(client().Get("/SHAREFOLDER/Team", ann)->body, "plan.doc");
    // Locks have an address of their own but use the same id and name: /SHAREFILE/ID/plan.doc
    // becomes /LOCKSHAREFILE/ID/plan.doc. The ^ limits the change to the start of the key.
    const std::string lockPath = std::regex_replace(key, std::regex("^/SHAREFILE/"), "/LOCKSHAREFILE/");
    // Flag "1" takes the lock and "0" releases it. The request has no content, so its digest is
    // that of the empty text and its size is 0.
    const auto lock = [&](const httplib::Headers& who, const char* flag) {
        return client().Put(lockPath + "?md5=" + ServerCrypto::md5Hex("") + "&size=0",
                            with(who, {{"x-xqs-lock-flg", flag}}), "", "application/octet-stream");
    };
    ASSERT_EQ(lock(ann, "1")->status, 200);
    const auto refused = lock(ben, "1");
    // The refusal names the holder in its body, so a client can tell the user who has the file.
    EXPECT_EQ(refused->status, 409);
    EXPECT_NE(refused->body.find("</LockFileResult>"), std::string::npos);
    EXPECT_NE(refused->body.find("<Code>FileStatusError_locked</Code>"), std::string::npos);
    EXPECT_NE(refused->body.find("<UserId>ann</UserId>"), std::string::npos);
    EXPECT_EQ(lock(ben, "0")->status, 409);
    EXPECT_EQ(lock(with(ben, {{"x-xqs-lock-userid", "ann"}}), "0")->status, 409);  // the header names no one else
    // Ben's refused attempts have left Ann's lock in place, and he sees it in his own listing.
    EXPECT_NE(client().Get("/SHAREFOLDER/Team", ben)->body.find("<lockUserId>ann</lockUserId>"), std::string::npos);
    ASSERT_EQ(lock(ann, "0")->status, 200);
    EXPECT_EQ(lock(ben, "1")->status, 200);
    // Ben gives the lock back, so that Ann's attempt below meets the unfinished upload and not a
    // lock.
    ASSERT_EQ(lock(ben, "0")->status, 200);

    // While Ben replaces the file piece by piece, Ann's lock finds it being updated.
    const std::string next(10, 'n');
    // The query describes the whole text of 10 bytes, but the range 0-4 brings only the first 5.
    // The upload stays open, and the file counts as being updated by Ben.
    const auto piece =
        client().Put(key + "?md5=" + ServerCrypto::md5Hex(next) + "&size=10",
                     with(ben, {{"x-xqs-file-write-range", "0-4"}}), next.substr(0, 5), "application/octet-stream");
    ASSERT_EQ(piece->status, 200);
    const auto updating = lock(ann, "1");
    EXPECT_EQ(updating->status, 409);
    EXPECT_NE(updating->body.find("<Code>FileStatusError_updating</Code>"), std::string::npos);
    EXPECT_NE(updating->body.find("<UserId>ben</UserId>"), std::string::npos);
}

TEST_F(EmulatorTest, CopyPutsTheSourceIntoTheDestinationFolderAndResolvesNameClashesByUptype) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/Docs/a.txt", "alpha");
    ASSERT_EQ(client().Post("/FOLDER/Other", with(headers, {{"x-xqs-app-type", "folder"}}), "", "")->status, 200);
    const std::string key = keyOf(client().Get("/FOLDER/Docs", headers)->body, "a.txt");
    // The uptype decides what happens when the name is taken: "1" refuses, "2" keeps both by
    // choosing a free name and "0" replaces.
    const auto copy = [&](const std::string& destination, const char* uptype) {
        return client().Put(destination, with(headers, {{"x-xqs-copy-src", key}, {"x-xqs-uptype", uptype}}), "", "");
    };
    // The destination is an existing folder, so the copy goes inside it and keeps the name of its
    // source.
    EXPECT_EQ(copy("/FOLDER/Other", "1")->status, 200);
    EXPECT_EQ(client().Get("/FILE/Other/a.txt", headers)->body, "alpha");
    // A folder asked for by its /FILE path answers with its listing, where the copy must show up
    // under its name.
    EXPECT_NE(client().Get("/FILE/Other", headers)->body.find("<Name>a.txt</Name>"), std::string::npos);
    EXPECT_EQ(copy("/FOLDER/Other", "1")->status, 409);  // the name is taken
    EXPECT_EQ(copy("/FOLDER/Docs", "2")->status, 200);   // kept beside the source under a free name
    EXPECT_EQ(client().Get("/FILE/Docs/a (2).txt", headers)->body, "alpha");
    EXPECT_EQ(copy("/FILE/Docs/b.txt", "1")->status, 200);  // a new path names the copy itself
    EXPECT_EQ(client().Get("/FILE/Docs/b.txt", headers)->body, "alpha");
    EXPECT_EQ(copy("/FOLDER/Docs", "0")->status, 400);  // replacing the source with itself
    // The parent folder Nowhere does not exist, and a copy does not create it.
    EXPECT_EQ(copy("/FOLDER/Nowhere/x.txt", "1")->status, 404);
}

TEST_F(EmulatorTest, MoveRenameTrashRestoreAndDelete) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/Docs/a.txt", "alpha");
    // Taken before the first move, so this key holds the name a.txt for the rest of the test,
    // whatever the file is called by then.
    const std::string key = keyOf(client().Get("/FOLDER/Docs", headers)->body, "a.txt");
    const auto move = [&](const std::string& destination, const std::string& source, const char* uptype) {
        return client().Put(destination, with(headers, {{"x-xqs-move-src", source}, {"x-xqs-uptype", uptype}}), "", "");
    };

    // Rename keeps the object id, so the old key still reaches the file for reading.
    EXPECT_EQ(move("/FILE/Docs/c.txt", key, "1")->status, 200);
    EXPECT_EQ(client().Get(key, headers)->body, "alpha");
    // The old plain path is free after the rename; only the key, through its id, still leads to
    // the file.
    EXPECT_EQ(client().Get("/FILE/Docs/a.txt", headers)->status, 404);
    // A write through the key with the old name: the file changed meanwhile.
    const auto stale = move("/FILE/Docs/d.txt", key, "1");
    EXPECT_EQ(stale->status, 409);
    EXPECT_NE(stale->body.find("<Code>ResourceChanged</Code>"), std::string::npos);

    // Into the trash, where a second item of the same name is kept beside the first.
    EXPECT_EQ(move("/FILE/.Trash./c.txt", "/FILE/Docs/c.txt", "2")->status, 200);
    // The path is free again because the first file went to the trash. This second file has other
    // content, so the restore below can show which of the two came back.
    upload(client(), headers, "/FILE/Docs/c.txt", "second");
    EXPECT_EQ(move("/FILE/.Trash./c.txt", "/FILE/Docs/c.txt", "2")->status, 200);
    const std::string trash = client().Get("/FOLDER/.Trash.", headers)->body;
    // With uptype "2" the second arrival takes the free name, and the first keeps c.txt.
    EXPECT_NE(trash.find("<Name>c (2).txt</Name>"), std::string::npos);
    // The trash remembers where an item came from.
    EXPECT_NE(trash.find("<OriginalPath>/FILE/Docs/c.txt</OriginalPath>"), std::string::npos);
    EXPECT_NE(trash.find("<PreAuthor>ann</PreAuthor>"), std::string::npos);

    // A restore recreates the folders the item came from.
    ASSERT_EQ(client().Delete("/FOLDER/Docs", headers)->status, 200);
    EXPECT_EQ(move("/FILE/Docs/c.txt", "/FILE/.Trash./c.txt", "2")->status, 200);
    // "alpha" is the text of the first file: c.txt in the trash still meant the earlier item, not
    // "c (2).txt".
    EXPECT_EQ(client().Get("/FILE/Docs/c.txt", headers)->body, "alpha");
    // Once restored, the file is an ordinary entry and its listing no longer tells of an original
    // path.
    EXPECT_EQ(client().Get("/FOLDER/Docs", headers)->body.find("<OriginalPath>"), std::string::npos);

    // Folders: renamed with the folder-rename source; never into themselves.
    const auto rename = [&](const std::string& destination, const std::string& source) {
        return client().Put(destination, with(headers, {{"x-xqs-folder-rename-src", source}, {"x-xqs-uptype", "2"}}),
                            "", "");
    };
    EXPECT_EQ(rename("/FOLDER/Papers", "/FOLDER/Docs")->status, 200);
    // The content goes along with the renamed folder, so the file is found under the new path.
    EXPECT_EQ(client().Get("/FILE/Papers/c.txt", headers)->body, "alpha");
    EXPECT_EQ(rename("/FOLDER/Papers/Inner", "/FOLDER/Papers")->status, 400);
    EXPECT_EQ(client().Delete("/FILE/Papers/c.txt", headers)->status, 200);
    // Deleting ends the object itself, so even the key, which outlived the renames, finds nothing.
    EXPECT_EQ(client().Get(key, headers)->status, 404);
    EXPECT_EQ(client().Delete("/FILE/Papers/c.txt", headers)->status, 404);
}

TEST_F(EmulatorTest, PageNotesMakeANewDocumentBesideTheSource) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/Docs/a.pdf", "%PDF-1.4");
    const std::string key = keyOf(client().Get("/FOLDER/Docs", headers)->body, "a.pdf");
    const std::string srcid = key.substr(6);  // the key without "/FILE/"
    // The query names the source by id and name, and the path names the new document, with %20 for
    // the blank. Uptype decides, as for copies, whether an existing target is refused or replaced.
    const auto post = [&](const char* uptype) {
        return client().Post("/PDF/Docs/a%20noted.pdf?srcid=" + srcid, with(headers, {{"x-xqs-uptype", uptype}}),
                             "<notes/>", "application/octet-stream");
    };
    ASSERT_EQ(post("1")->status, 200);
    // The new document has the source's bytes; the notes that were sent are not found in what is
    // read back.
    EXPECT_EQ(client().Get("/FILE/Docs/a noted.pdf", headers)->body, "%PDF-1.4");
    EXPECT_EQ(post("1")->status, 409);  // the name exists and replacing was not asked for
    EXPECT_EQ(post("0")->status, 200);
    // This id belongs to no object, so there is no source to annotate.
    EXPECT_EQ(client()
                  .Post("/PDF/Docs/b.pdf?srcid=0000000000000000000000f/x.pdf", headers, "<notes/>",
                        "application/octet-stream")
                  ->status,
              404);
}

TEST_F(EmulatorTest, SearchAnswersCsvRecordsOfTwentyThreeFields) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/Projects/report, final.pdf", "r");
    upload(client(), headers, "/FILE/Projects/notes.txt", "n");
    const auto result = client().Get("/SEARCH/Projects?filename=REPORT", headers);
    ASSERT_EQ(result->status, 200);
    // A record ends in a line feed, so one line feed means one hit: REPORT finds the lower-case
    // name, and notes.txt is left out.
    ASSERT_EQ(std::count(result->body.begin(), result->body.end(), '\n'), 1);
    // Drops the closing line feed, which would otherwise end up in the last field.
    const auto fields = csvFields(result->body.substr(0, result->body.size() - 1));
    // The file name has a comma and stands in three of the fields checked below. If the server
    // left them unquoted, the split would give at least 26 fields instead of 23.
    ASSERT_EQ(fields.size(), 23u);
    EXPECT_EQ(fields[2], "report, final.pdf");
    EXPECT_EQ(fields[4], "file");
    EXPECT_EQ(fields[8], "/Projects/report, final.pdf");
    EXPECT_TRUE(std::regex_match(fields[12], std::regex("/FILE/[0-9a-f]{23}/report, final\\.pdf")));
    const std::string byAuthor = client().Get("/SEARCH/Projects?authname=Ann", headers)->body;
    // Both files were uploaded by the same user, so a search by author gives two records.
    EXPECT_EQ(std::count(byAuthor.begin(), byAuthor.end(), '\n'), 2);
}

TEST_F(EmulatorTest, PublishingNetPrintAndPushTokens) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/p.pdf", "pdf");
    const auto link = client().Post("/MAKEURL",
                                    with(headers, {{"x-xqs-makeurl-valid-day", "3"},
                                                   {"x-xqs-makeurl-download-limit", "5"},
                                                   {"x-xqs-makeurl-needpass", "1"},
                                                   {"x-xqs-makeurl-folder", ""},
                                                   {"x-xqs-makeurl-file", "/FILE/p.pdf"}}),
                                    "", "");
    EXPECT_EQ(link->status, 200);
    // The expiry date of the link, and a bare key that the client appends to its own link address.
    const auto expires = wire::parseHttpDate(element(link->body, "valid-day"));
    ASSERT_TRUE(expires) << link->body;
    // parseHttpDate gives seconds, so the clock's milliseconds are divided by 1000 first. Three
    // days are 259200 seconds, and the minute of tolerance covers the time the request takes.
    EXPECT_NEAR(static_cast<double>(*expires - wire::nowMillis() / 1000), 3 * 86400.0, 60.0);
    EXPECT_EQ(element(link->body, "download-key").find_first_of(":/"), std::string::npos) << link->body;
    // A password was asked for with needpass "1", and the server makes one up.
    EXPECT_EQ(element(link->body, "download-password").size(), 8u);
    const auto print = client().Post("/NETPRINT",
                                     with(headers, {{"x-xqs-netprint-file", "/FILE/p.pdf"},
                                                    {"x-xqs-netprint-password", "1234"},
                                                    {"x-xqs-netprint-keepday", "7"}}),
                                     "", "");
    EXPECT_EQ(element(print->body, "detail"), "0");
    EXPECT_EQ(element(client().Get("/NETPRINT", headers)->body, "fileName"), "p.pdf");
    EXPECT_EQ(client().Post("/TOKENREGIST/iPhone/abc123", headers, "", "")->status, 200);
    // Another user's token is answered like an unknown one. The attempt must not remove it, since
    // Ann's own removal comes next and has to succeed.
    EXPECT_EQ(client().Delete("/UNTOKENREGIST/iPhone/abc123", signIn("ben", "secret2"))->status, 404);  // not Ben's
    EXPECT_EQ(client().Delete("/UNTOKENREGIST/iPhone/abc123", headers)->status, 200);
    EXPECT_EQ(client().Delete("/UNTOKENREGIST/iPhone/abc123", headers)->status, 404);
}

}  // namespace qvserver::testing

namespace qvserver::testing {

TEST_F(EmulatorTest, NetPrintKeepsZeroToSevenDaysListsPreviewsAndDeletesOwnRegistrations) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/p.pdf", "pdf");
    // The number of days is sent as text, so the tests can also pass values that are no number at
    // all.
    const auto print = [&](const std::string& days) {
        return client().Post("/NETPRINT",
                             with(headers, {{"x-xqs-netprint-file", "/FILE/p.pdf"}, {"x-xqs-netprint-keepday", days}}),
                             "", "");
    };
    // Both ends of the allowed range, 0 and 7, are accepted.
    for (const std::string days : {"0", "7"}) EXPECT_EQ(element(print(days)->body, "detail"), "0") << days;
    // One above the range, one below it, a letter and an empty value all get the same refusal.
    for (const std::string days : {"8", "-1", "x", ""}) {
        const auto refused = print(days);
        EXPECT_EQ(refused->status, 400) << days;
        EXPECT_EQ(element(refused->body, "Code"), "InvalidArgument") << days;
    }
    const std::string listed = client().Get("/NETPRINT", headers)->body;
    const std::string key = element(listed, "Key");
    const std::string preview = element(listed, "thumbnail");
    // The preview address is absolute, so it has to name the port on which this test's server
    // listens.
    EXPECT_EQ(preview, "http://127.0.0.1:" + std::to_string(port) + "/NETPRINTPREVIEW/" + key + "/1.jpg");
    const auto picture = client().Get("/NETPRINTPREVIEW/" + key + "/1.jpg");  // no session
    EXPECT_EQ(picture->status, 200);
    // A JPEG begins with the bytes FF D8, so this shows that a picture came back and not an error
    // text.
    EXPECT_EQ(picture->body.substr(0, 2), "\xFF\xD8");
    // Pages count from 1, and this registration has no second page to show.
    EXPECT_EQ(client().Get("/NETPRINTPREVIEW/" + key + "/2.jpg")->status, 404);
    EXPECT_EQ(client().Get("/NETPRINTPREVIEW/unknown/1.jpg")->status, 404);
    // A registration of someone else is reported as missing, and it is still there for Ann to
    // delete in the next step.
    EXPECT_EQ(client().Delete("/NETPRINT/" + key, signIn("ben", "secret2"))->status, 404);  // not Ben's
    EXPECT_EQ(client().Delete("/NETPRINT/" + key, headers)->status, 200);
    EXPECT_EQ(client().Delete("/NETPRINT/" + key, headers)->status, 404);
    EXPECT_EQ(client().Get("/NETPRINT", headers)->body.find(key), std::string::npos);
}

TEST_F(EmulatorTest, PermissionChangeIsTellingApartFromAnEmptyUpload) {
    const auto headers = signIn();
    upload(client(), headers, "/FILE/a.txt", "abc");
    // Fetches the record anew at each call, so a check sees the state after the latest change.
    const auto record = [&] { return client().Get("/OBJECT/a.txt", headers)->body; };

    // An empty body with only the permission header changes the permission and leaves the content
    // alone: the size stays at 3 below.
    ASSERT_EQ(client().Put("/FILE/a.txt", with(headers, {{"x-xqs-editpermission", "1"}}), "", "")->status, 200);
    EXPECT_EQ(element(record(), "editpermission"), "1");
    EXPECT_EQ(element(record(), "Size"), "3");

    // An upload of an empty text (no digest query outside the "file" type) sends its date too.
    const auto emptied = client().Put(
        "/FILE/a.txt",
        with(headers, {{"x-xqs-editpermission", "0"}, {"x-xqs-modifydate", "Mon, 14 Dec 2026 09:00:00 GMT"}}), "", "");
    ASSERT_EQ(emptied->status, 200);
    // The same empty body, now sent with a modification date, counted as an upload and replaced
    // the three bytes.
    EXPECT_EQ(element(record(), "Size"), "0");

    // A permission change of nothing is 404 like any operation on a missing path; a replacing
    // upload whose file has gone stays 410.
    const auto missing = client().Put("/FILE/none.txt", with(headers, {{"x-xqs-editpermission", "1"}}), "", "");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(element(missing->body, "Code"), "NoSuchKey");
    // This request brings content and no permission header, so it is taken as an upload to a file
    // that no longer exists.
    EXPECT_EQ(client().Put("/FILE/none.txt", headers, "abc", "text/plain")->status, 410);
}

}  // namespace qvserver::testing

namespace qvserver::testing {

TEST_F(EmulatorTest, CopyOrMoveIntoMyFolderCountsAgainstTheQuota) {
    // The shared files below add up to 100 bytes beside the 50 in My Folder, and still those
    // uploads pass: shared content does not count against Ben's quota.
    const auto ben = signIn("ben", "secret2");  // a quota of 100 bytes
    upload(client(), ben, "/FILE/mine.bin", std::string(50, 'm'));
    upload(client(), ben, "/SHAREFILE/Team/big.bin", std::string(60, 'b'));
    upload(client(), ben, "/SHAREFILE/Team/small.bin", std::string(40, 's'));
    const std::string listing = client().Get("/SHAREFOLDER/Team", ben)->body;
    // Copies or moves to the top of My Folder, depending on the header that is passed in. The keys
    // come from one listing, which stays valid because nothing in the shared folder is changed.
    const auto copy = [&](const std::string& name, const char* header) {
        return client().Put("/FOLDER", with(ben, {{header, keyOf(listing, name)}}), "", "")->status;
    };
    // 50 bytes are in use and 60 more would make 110, above the 100 allowed.
    EXPECT_EQ(copy("big.bin", "x-xqs-copy-src"), 507);
    // A move from the shared folder brings new bytes into My Folder, so it is held to the same
    // limit as a copy.
    EXPECT_EQ(client().Put("/FILE/big.bin", with(ben, {{"x-xqs-move-src", keyOf(listing, "big.bin")}}), "", "")->status,
              507);
    // The refusal must leave nothing behind at the destination.
    EXPECT_EQ(client().Get("/FILE/big.bin", ben)->status, 404);
    EXPECT_EQ(copy("small.bin", "x-xqs-copy-src"), 200);  // 90 of 100 bytes
    // Within My Folder a copy adds its bytes; a move adds none.
    EXPECT_EQ(client().Put("/FILE/mine2.bin", with(ben, {{"x-xqs-copy-src", "/FILE/mine.bin"}}), "", "")->status, 507);
    // The bytes are already counted, so the total stays at 90 and the move passes.
    EXPECT_EQ(client().Put("/FILE/moved.bin", with(ben, {{"x-xqs-move-src", "/FILE/mine.bin"}}), "", "")->status, 200);
}

}  // namespace qvserver::testing
