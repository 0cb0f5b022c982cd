/*
 * Fills a server with the demo company's data and checks that a client finds it complete and
 * consistent. Most tests populate the store, start the server, sign in as alice and follow keys
 * taken from one answer into the next request: documents to their pages and thumbnails, chat
 * listings to post bodies, calls to contacts. Records and log entries are added by separate calls
 * after the store is populated. Two tests need no HTTP and look into the store itself, one across
 * a restart on the same data folder and one at the bytes of the media files.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <regex>

#include "server/DemoData.h"
#include "server/RecordServices.h"
#include "server/Server.h"
#include "server/WirePaths.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"

namespace qvserver {

namespace {

// Gives the whole key of the first listed resource whose last part is the name, or an empty string
// if there is none. The name goes into the pattern as it is, so a dot in it matches any character,
// and other pattern characters would need escaping. [^<]* keeps the match within one element.
std::string demoKeyOf(const std::string& listing, const std::string& name) {
    std::smatch match;
    return std::regex_search(listing, match, std::regex("<resourcename>([^<]*/" + name + ")</resourcename>"))
               ? match[1].str()
               : "";
}

// alice signed in: the headers her requests carry (empty when the sign-in failed).
httplib::Headers aliceHeaders(httplib::Client& client, const ServerConfig& config) {
    const auto account = client.Get("/Storage9/TEVPrivateStorage/account/alice",
                                    {{"Authorization", "XQS " + config.applicationCredential},
                                     {"KigyoCode", "demo"},
                                     {"UserPassWord", "alice123"},
                                     {"X-Device-Id", "dc03DEMO"}});
    std::smatch parts;
    const bool signedIn = account && account->status == 200 &&
                          std::regex_search(account->body, parts,
                                            std::regex("<TevID>(.*)</TevID><VarID>(.*)</VarID><KigyoID>(.*)</KigyoID>"
                                                       "<UserKey>(.*)</UserKey>"));
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns headers. The test runs on, and its later requests go out without a session.
    EXPECT_TRUE(signedIn);
    if (!signedIn) return {};
    // The session's Authorization value is the four captured fields in the order of the answer,
    // joined by colons.
    return {{"Authorization", parts[1].str() + ":" + parts[2].str() + ":" + parts[3].str() + ":" + parts[4].str()},
            {"X-Device-Id", "dc03DEMO"}};
}

}  // namespace

TEST(DemoData, DemoUserSignsInAndSeesDocumentsWithPagesAndThumbnails) {
    Server server(ServerConfig::demo(), {});
    DemoData::populate(server.store(), server.config());
    ASSERT_NE(server.start(), 0);
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers headers = aliceHeaders(client, server.config());

    const auto docs = client.Get("/FOLDER/Docs", headers);
    ASSERT_EQ(docs->status, 200);
    const std::string report = demoKeyOf(docs->body, "Quarterly report.pdf");
    ASSERT_FALSE(report.empty());
    // The page path is "/PDF" before the document's listed key. Its spaces must be encoded for the
    // request line: "Quarterly report.pdf" becomes "Quarterly%20report.pdf".
    const std::string pages = "/PDF" + std::regex_replace(report, std::regex(" "), "%20");
    const auto first = client.Get(pages + "?pageno=1", headers);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("x-xqs-pdf-page-count"), "3");
    // The PNG signature; the guide's page below starts with the JPEG one, so the two documents
    // cover both image formats.
    EXPECT_EQ(first->body.substr(0, 4), "\x89PNG");
    // One past the report's three pages, while the guide is asked for its twelfth and last: the
    // count itself is still a valid page number.
    EXPECT_EQ(client.Get(pages + "?pageno=4", headers)->status, 404);
    const auto guide = client.Get("/PDF/FILE/Docs/Product%20guide.pdf?pageno=12", headers);
    ASSERT_EQ(guide->status, 200);
    EXPECT_EQ(guide->get_header_value("x-xqs-pdf-page-count"), "12");
    EXPECT_EQ(guide->body.substr(0, 3), "\xFF\xD8\xFF");

    const auto thumbnail = client.Get(std::regex_replace(report, std::regex(" "), "%20") + "?thumbnail=50x50", headers);
    ASSERT_EQ(thumbnail->status, 200);
    // A chunked answer carries no Content-Length, so the image's size comes in a header of its own
    // and must equal the bytes received.
    EXPECT_EQ(thumbnail->get_header_value("X-Xqs-Thumbnail-Length"), std::to_string(thumbnail->body.size()));
    EXPECT_FALSE(thumbnail->has_header("Content-Length"));  // sent chunked
    EXPECT_EQ(client.Get("/FILE/Docs/Welcome.txt?thumbnail=50x50", headers)->status, 404);

    const auto team = client.Get("/SHAREFOLDER/Team", headers);
    EXPECT_FALSE(demoKeyOf(team->body, "Handbook.pdf").empty());
    const auto plans = client.Get("/SHAREFOLDER/Team/Plans", headers);
    ASSERT_EQ(plans->status, 200);
    EXPECT_NE(plans->body.find("<lockUserId>bob</lockUserId>"), std::string::npos) << "the roadmap is bob's to edit";
    // The demo calendar: the start day's two events, and the review two days later.
    DemoData::addRecords(server.records(), server.store(), server.config());
    // The days are added to the seconds before they are split into a date, so month and year ends
    // carry over: two days after 30 April gives a path ending in /05/02. tm_year counts from 1900
    // and tm_mon from 0, hence the additions.
    const auto dayPath = [](int daysLater) {
        const std::time_t seconds = std::time(nullptr) + daysLater * 86'400;
        std::tm day{};
        localtime_r(&seconds, &day);
        char path[64];
        std::snprintf(path, sizeof path, "/SCHEDULE/%04d/%02d/%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        return std::string(path);
    };
    const auto startDay = client.Get(dayPath(0), headers);
    ASSERT_EQ(startDay->status, 200);
    EXPECT_NE(startDay->body.find("Founders day"), std::string::npos);
    EXPECT_NE(startDay->body.find("Morning sync"), std::string::npos);
    const auto review = client.Get(dayPath(2), headers);
    EXPECT_NE(review->body.find(">14</beginHour>"), std::string::npos) << review->body;
    // "/SCHEDULE/" has 10 characters and "yyyy/mm" has 7, so the first 17 drop the day and ask for
    // the whole month.
    EXPECT_NE(client.Get(dayPath(0).substr(0, 17), headers)->body.find("<Day>"), std::string::npos);
    // The start day's log: a share-folder upload by bob, a contact, a group and a call out.
    DemoData::addLogEntries(server.activityLog(), server.store(), server.config());
    // The log's clock counts milliseconds. Its day path is built in UTC, unlike the calendar's
    // local days, so near midnight the two can name different dates.
    const std::time_t nowSeconds = static_cast<std::time_t>(server.activityLog().now() / 1000);
    std::tm utc{};
    gmtime_r(&nowSeconds, &utc);
    char logPath[32];
    std::snprintf(logPath, sizeof logPath, "/LOG/%04d/%02d/%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    const std::string log = client.Get(logPath, headers)->body;
    for (const char* expected : {"<resourcename>/SHAREFILE/", "<fullpath>/Team/Handbook.pdf</fullpath>",
                                 "<authorname>Bob", "<Type>phonebook</Type>", "<name_sei>山田</name_sei>",
                                 "<groupName>Sales</groupName>", "<Type>callout</Type>", "<element3>03-2222-3333"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << " in " << log;
    }
    // A second start on the same data adds nothing twice.
    DemoData::populate(server.store(), server.config());
    // Compares the length of the listing with the one fetched before; a document added twice would
    // make it longer.
    EXPECT_EQ(client.Get("/FOLDER/Docs", headers)->body.size(), docs->body.size());
}

TEST(DemoData, TeamIsAChatRoomWithBobsPostsAndADeletedRoomInItsTrash) {
    Server server(ServerConfig::demo(), {});
    DemoData::populate(server.store(), server.config());
    ASSERT_NE(server.start(), 0);
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers headers = aliceHeaders(client, server.config());
    const std::string rooms = client.Get("/CHATROOMLIST", headers)->body;
    // Each room ends in a line break, so two breaks mean two rooms. The commas in the searches
    // below make the path match as a whole field: "/Team" alone would also be found in the trashed
    // room's path.
    EXPECT_EQ(std::count(rooms.begin(), rooms.end(), '\n'), 2) << rooms;
    EXPECT_NE(rooms.find(",/Team,"), std::string::npos) << rooms;
    EXPECT_NE(rooms.find(",/Team/.Trash./Old chat,"), std::string::npos) << rooms;

    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    char month[16];
    std::strftime(month, sizeof month, "%Y/%m", &local);
    const std::string posts = client.Get(std::string("/CHATROOM/Team/.CHAT./") + month, headers)->body;
    std::vector<std::string> keys;  // of bob's posts
    for (std::size_t at = posts.find("<Contents>"); at != std::string::npos; at = posts.find("<Contents>", at + 1)) {
        // Cuts out one record, so that the author and the key tested below belong to the same
        // post.
        const std::string record = posts.substr(at, posts.find("</Contents>", at) - at);
        std::smatch key;
        if (record.find("<author>bob</author>") != std::string::npos &&
            std::regex_search(record, key, std::regex("<resourcename>([^<]*)</resourcename>"))) {
            keys.push_back(key[1]);
        }
    }
    ASSERT_EQ(keys.size(), 3U) << posts;
    std::size_t longest = 0;
    for (const auto& key : keys) {
        // The key as listed (XML) to the path as sent: "%" escaped, the welcome's line break too.
        std::string path = std::regex_replace(key, std::regex("^/CHATPLAIN"), "/SHAREFILE");
        // The percent signs must be replaced first. In the other order the %0A put in for the line
        // break would itself turn into %250A.
        path = std::regex_replace(std::regex_replace(path, std::regex("%"), "%25"), std::regex("&#10;"), "%0A");
        const std::string body = client.Get(path, headers)->body;
        std::smatch text;
        // [\s\S] is used because a dot does not match a line break, and posts may hold one. The
        // lazy *? stops at the first end of the section.
        ASSERT_TRUE(std::regex_search(body, text, std::regex("<chatdetail><!\\[CDATA\\[([\\s\\S]*?)\\]\\]></chatdetail>")));
        longest = std::max(longest, text[1].str().size());
    }
    // size() counts bytes, so the longest post must come back with exactly 400 of them.
    EXPECT_EQ(longest, 400U);
}

TEST(DemoData, AddingAgainToADataFolderThatHoldsThemChangesNothing) {
    // Declared ahead of both servers, so the folder outlives them and the second finds what the
    // first stored.
    const qvtest::TempFolder dataDir;
    ServerOptions options;
    options.dataDir = dataDir.root();
    const auto config = ServerConfig::demo();
    const std::string companyId = config.companies.front().id;
    // Looks the root up anew in whichever store it is given, so no object from the first server is
    // used with the second.
    const auto rootOf = [&](ObjectStore& store) { return WirePaths::myRootOf(store, companyId, "alice"); };
    {
        // The block ends this server before the next one opens the same folder. Neither is
        // started, as the test only works on their stores.
        Server first(config, options);
        DemoData::populate(first.store(), first.config());
        // The user renames one demo folder and deletes a shared file.
        const StoredObject root = rootOf(first.store());
        // A move to the same parent under another name is the rename.
        first.store().move(first.store().child(root.id, "Docs")->id, root.id, "Documents");
        const StoredObject team = WirePaths::shareRootOf(first.store(), companyId, config.companies.front().shareFolders.front());
        first.store().remove(first.store().child(team.id, "Handbook.pdf")->id);
    }
    {
        Server restarted(config, options);
        DemoData::populate(restarted.store(), restarted.config());
        const StoredObject root = rootOf(restarted.store());
        // The old name must stay away although populate ran again: a check for missing names alone
        // would bring back Docs beside Documents, and Handbook.pdf too.
        EXPECT_FALSE(restarted.store().child(root.id, "Docs"));
        EXPECT_TRUE(restarted.store().child(root.id, "Documents"));
        const StoredObject team =
            WirePaths::shareRootOf(restarted.store(), companyId, config.companies.front().shareFolders.front());
        EXPECT_FALSE(restarted.store().child(team.id, "Handbook.pdf"));
    }
}

}  // namespace qvserver

namespace qvserver {

TEST(DemoData, TheRecordingAndTheMovieAreWhatTheirHeadersSay) {
    Server server(ServerConfig::demo(), {});
    DemoData::populate(server.store(), server.config());
    const auto& company = server.config().companies.front();
    const StoredObject root = WirePaths::myRootOf(server.store(), company.id, company.users.front().id);
    // Gives the bytes of a file in one of the first user's folders, or an empty string when the
    // folder or the file is missing. The checks on the description and the size then fail cleanly
    // instead of an empty optional being read.
    auto content = [&](const char* folder, const char* name) {
        const auto parent = server.store().child(root.id, folder);
        const auto stored = parent ? server.store().child(parent->id, name) : std::nullopt;
        return stored ? qvtest::fileText(server.store().contentPath(stored->id).string()) : std::string();
    };
    const std::string recording = content("Recorder", "Welcome.caf");
    const auto description = qvtest::readCafDescription(recording);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->sampleRate, 8000);
    EXPECT_EQ(description->formatID, "lpcm");
    EXPECT_EQ(description->formatFlags, 2u);
    EXPECT_EQ(description->channelsPerFrame, 1u);
    EXPECT_EQ(description->bitsPerChannel, 16u);
    // 75.9 s at 8000 samples a second are 607,200 samples; at 16 bits on one channel each takes 2
    // bytes, which makes 1,214,400.
    EXPECT_EQ(description->dataBytes, 607'200 * 2) << "75.9 s";

    const std::string movie = content("Photos", "Waves.mov");
    // Makes sure the bytes compared next exist; substr throws when its start lies past the end.
    ASSERT_GE(movie.size(), 16u);
    // A QuickTime file opens with a box: four bytes of length, the type "ftyp", then the brand
    // "qt" padded with two spaces. The length is skipped here.
    EXPECT_EQ(movie.substr(4, 8), "ftypqt  ");
    // These two only look for the box names anywhere in the file; they do not follow the boxes'
    // structure.
    EXPECT_NE(movie.find("moov"), std::string::npos);
    EXPECT_NE(movie.find("mvhd"), std::string::npos);
}

}  // namespace qvserver

namespace qvserver {

namespace {

// The values of <name> in each <element>…</element> of an answer, one map per element.
std::vector<std::map<std::string, std::string>> elementsOf(const std::string& body, const std::string& element) {
    std::vector<std::map<std::string, std::string>> found;
    // The lazy match ends at the first closing tag, so elements that follow each other stay apart.
    // The opening tag must have no attributes.
    const std::regex each("<" + element + ">([\\s\\S]*?)</" + element + ">");
    // \1 asks for the closing tag of the same name, and [^<]* allows no tags in the value, so only
    // innermost elements count: in <a><b>1</b></a> the pair is b and 1. An empty element gives an
    // empty value.
    const std::regex child("<([A-Za-z0-9_]+)[^>]*>([^<]*)</\\1>");
    for (auto at = std::sregex_iterator(body.begin(), body.end(), each); at != std::sregex_iterator(); ++at) {
        // A named copy, because the iterators below point into the string and need it to live as
        // long as they do.
        const std::string inner = (*at)[1];
        std::map<std::string, std::string> fields;
        for (auto c = std::sregex_iterator(inner.begin(), inner.end(), child); c != std::sregex_iterator(); ++c) {
            // When a name comes twice in one element, the last value stays.
            fields[(*c)[1]] = (*c)[2];
        }
        found.push_back(std::move(fields));
    }
    return found;
}

}  // namespace

// Each call in alice's history names a contact she sees, by its name and one of its numbers:
// a call back from the history finds the person the phone book shows.
TEST(DemoData, EveryCallNamesAContactWithItsNumber) {
    Server server(ServerConfig::demo(), {});
    DemoData::populate(server.store(), server.config());
    DemoData::addRecords(server.records(), server.store(), server.config());
    ASSERT_NE(server.start(), 0);
    httplib::Client client("127.0.0.1", server.port());
    const httplib::Headers headers = aliceHeaders(client, server.config());
    const auto contacts = elementsOf(client.Get("/PHONEBOOK", headers)->body, "PhoneBookItem");
    const auto calls = elementsOf(client.Get("/LOG/CALL", headers)->body, "Log");
    // Without these two checks an empty call history would pass, since the loop would have nothing
    // to test.
    ASSERT_FALSE(contacts.empty());
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) {
        // The contact is taken by value because operator[] adds an empty entry for a field that is
        // missing, which a const map does not allow.
        const bool known = std::any_of(contacts.begin(), contacts.end(), [&call](auto contact) {
            // The history holds the name as one text: name_sei, a space and name_mei, or name_sei
            // alone when the other is empty, so that no trailing space spoils the comparison.
            const std::string name = contact["name_mei"].empty() ? contact["name_sei"]
                                                                 : contact["name_sei"] + " " + contact["name_mei"];
            // at() throws when a call lacks the field, so an incomplete call fails the test
            // instead of matching a contact's empty number.
            const auto& number = call.at("element3");
            return name == call.at("element2") &&
                   (contact["phonenumber1"] == number || contact["phonenumber2"] == number || contact["phonenumber3"] == number);
        });
        EXPECT_TRUE(known) << call.at("element2") << " " << call.at("element3");
    }
}

}  // namespace qvserver
