// The chat post's name, place and body as other clients write and read them.

#include "common/TextHelpers.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "storage/chat/ChatPostFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Holds ChatPostFormat to exact strings that other clients must be able to read. Bodies leave
// through postBody as XML bytes and come back through decodeTextFileData and parseBody. Names are
// built by postName as marker, escaped text, marker, escaped attachment path, and splitName takes
// them apart again. The later tables cover deletion entries, the device's marker, the folders of a
// room and the attachment paths that open. The name and body tests build their own inputs; only
// the marker, "chat" and 32 hex digits, is shared.
const std::string kMarker = "chat0123456789ABCDEF0123456789ABCDEF";

std::string bytesText(const pf::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What a reader gets back from the bytes a writer sends.
std::optional<std::vector<std::string>> readBack(const pf::Bytes& body) {
    // Either step can give nothing: bytes that do not decode to text stop here, and parseBody has
    // no result for an empty body.
    const auto text = decodeTextFileData(body);
    return text ? ChatPostFormat::parseBody(*text) : std::nullopt;
}

TEST(ChatPostBody, BytesAsOtherClientsWriteThem) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> attachment;
        std::string bytes;
    };
    // Each "\n" of the text must leave as "\r\n", as must the line ends of the markup. A CDATA
    // section cannot hold "]]>", so "a]]>b" closes its first section after "a]]" and opens a
    // second one with ">b". An empty attachment string writes the same body as no attachment: no
    // filename and no attach element.
    const std::vector<Case> cases = {
        {"two lines, no attachment", "Hi\nthere", std::nullopt,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<chatcontent><chatdetail><![CDATA[Hi\r\nthere]]></chatdetail></chatcontent>\r\n"},
        {"an attachment names its last component and its path, not escaped", "See", "/SHAREFILE/Team/Hand book.pdf",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<chatcontent><chatdetail><![CDATA[See]]></chatdetail><filename><![CDATA[Hand book.pdf]]></filename>"
         "<attach><![CDATA[/SHAREFILE/Team/Hand book.pdf]]></attach></chatcontent>\r\n"},
        {"\"]]>\" split over two sections", "a]]>b", std::nullopt,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<chatcontent><chatdetail><![CDATA[a]]]]><![CDATA[>b]]></chatdetail></chatcontent>\r\n"},
        {"an empty text, an empty section", "", "", 
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<chatcontent><chatdetail><![CDATA[]]></chatdetail></chatcontent>\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesText(ChatPostFormat::postBody(c.text, c.attachment)), c.bytes) << c.what;
    }
    // 104 characters of markup around a text without attachment, before the line ends widen.
    EXPECT_EQ(ChatPostFormat::buildChatContentXML("abc", "F", "F").size(), 104u + 3u);
}

TEST(ChatPostBody, WhatWasWrittenReadsBack) {
    // The text has to return with "\n" although the bytes carry "\r\n". "x]]>y]]>]]>" needs three
    // splits, two of them back to back, and the reader must join all the sections into one value.
    const std::vector<std::pair<std::string, std::optional<std::string>>> posts = {
        {"Lunch at noon?\nSee the plan", std::nullopt},
        {"x]]>y]]>]]>", std::nullopt},
        {"日本語の\n本文", "/SHAREFOLDER/Team/Plans"},
        {"", "/SHAREFILE/Team/Attachment_Folder/20261216093000_123.jpg"},
    };
    for (const auto& [text, attachment] : posts) {
        // The reader's list has one entry without an attachment and three with one: text, last
        // path component, whole path. The text keeps its place even when empty, so the path is
        // found at the same index.
        std::vector<std::string> expected{text};
        if (attachment) {
            expected.push_back(ChatPostFormat::lastPathComponent(*attachment));
            expected.push_back(*attachment);
        }
        EXPECT_EQ(readBack(ChatPostFormat::postBody(text, attachment)), expected) << text;
    }
}

TEST(ChatPostBody, BodiesAsTheReaderTakesThem) {
    struct Case {
        const char* what;
        std::string body;
        std::optional<std::vector<std::string>> read;
    };
    using Values = std::vector<std::string>;
    // Only empty input gives no result; a body that fails to parse or lacks chatdetail gives one
    // empty text instead. An empty filename also drops the attach value, so "/SHAREFILE/a" does
    // not appear in the result.
    const std::vector<Case> cases = {
        {"empty input", "", std::nullopt},
        {"not XML", "hello <world", Values{""}},
        {"no chatdetail", "<chatcontent><other>x</other></chatcontent>", Values{""}},
        {"an empty filename: no attachment",
         "<chatcontent><chatdetail>t</chatdetail><filename></filename><attach>/SHAREFILE/a</attach></chatcontent>",
         Values{"t"}},
        {"a later element of the same name wins",
         "<chatcontent><chatdetail>one</chatdetail><chatdetail>two</chatdetail></chatcontent>", Values{"two"}},
        {"other elements ignored, plain text taken too",
         "<chatcontent><x/><chatdetail>t</chatdetail><filename>f</filename><attach>p</attach></chatcontent>",
         Values{"t", "f", "p"}},
        {"a DTD's entity is not expanded",
         "<!DOCTYPE c [<!ENTITY e \"boom\">]><chatcontent><chatdetail>a&e;</chatdetail></chatcontent>",
         Values{"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChatPostFormat::parseBody(c.body), c.read) << c.what;
}

TEST(ChatPostName, NamesWrittenAndSplit) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> attachment;
        std::string name;
        std::optional<std::string> readText;
    };
    // The limit is 256 UTF-16 units of the unescaped text. 255 letters and the smile make 257
    // units, and a plain cut would keep half of the pair, so the whole pair goes and 255 remain.
    // With 254 letters the pair ends exactly at 256 and stays, although its escape makes the
    // written text 266 characters long.
    const std::string a256(256, 'a');
    const std::string a255(255, 'a');
    const std::string smile = "\xF0\x9F\x98\x80";  // two UTF-16 units
    const std::vector<Case> cases = {
        {"text and attachment with escaped \"/\" and blanks", "a/b c", "/SHAREFILE/Team/Hand book.pdf",
         kMarker + "a%2Fb%20c" + kMarker + "%2FSHAREFILE%2FTeam%2FHand%20book.pdf", "a/b c"},
        {"text only: the name ends with the marker", "Lunch at noon?\nSee", std::nullopt,
         kMarker + "Lunch%20at%20noon%3F\nSee" + kMarker, "Lunch at noon?\nSee"},
        {"Japanese text as the escapes of its UTF-8 bytes", "日本", std::nullopt,
         kMarker + "%E6%97%A5%E6%9C%AC" + kMarker, "日本"},
        {"256 units whole", a256, std::nullopt, kMarker + a256 + kMarker, a256},
        {"257 units cut to 256", a256 + "b", std::nullopt, kMarker + a256 + kMarker, a256},
        {"a pair across the cut stays out whole", a255 + smile, std::nullopt, kMarker + a255 + kMarker, a255},
        {"a pair that ends at the cut stays in", std::string(254, 'a') + smile, std::nullopt,
         kMarker + std::string(254, 'a') + "%F0%9F%98%80" + kMarker, std::string(254, 'a') + smile},
    };
    for (const Case& c : cases) {
        const std::string name = ChatPostFormat::postName(kMarker, c.text, c.attachment);
        EXPECT_EQ(name, c.name) << c.what;
        const auto parts = ChatPostFormat::splitName(name);
        EXPECT_EQ(parts.text, c.readText) << c.what;
        // A post without attachment must give a path that is present but empty. An absent path is
        // what splitName gives for a name that is no post, so the two must not be mixed up.
        EXPECT_EQ(parts.attachmentPath, c.attachment.value_or("")) << c.what;
    }
}

TEST(ChatPostName, NamesThatAreNoPost) {
    struct Case {
        const char* what;
        std::string name;
    };
    // A valid name holds the marker exactly twice. A third one leaves two places where the text
    // could end, and a single one leaves no end at all.
    const std::vector<Case> cases = {
        {"the marker again inside the text", kMarker + "a" + kMarker + "b" + kMarker},
        {"shorter than a marker", "chat0123"},
        {"an empty name", ""},
        {"one marker only", kMarker + "abc"},
    };
    for (const Case& c : cases) {
        const auto parts = ChatPostFormat::splitName(c.name);
        EXPECT_FALSE(parts.text) << c.what;
        EXPECT_FALSE(parts.attachmentPath) << c.what;
    }
    // An escape that does not decode gives no text; the attachment of the same name still reads.
    const auto broken = ChatPostFormat::splitName(kMarker + "%ZZ" + kMarker + "%2FSHAREFILE%2Fx");
    EXPECT_FALSE(broken.text);
    EXPECT_EQ(broken.attachmentPath, "/SHAREFILE/x");
}

TEST(ChatPostName, DeletedPostKey) {
    // The entry's name carries the key of the deleted post: what follows "DELETEED_RESNAME_" is
    // the key without its leading slash and with "_" instead of "/" after CHATPLAIN. Only that
    // separator changes back; the rest, markers included, is kept as it stands.
    const std::string entry = "DELETEED_RESNAME_CHATPLAIN_Team/.CHAT./2026/12/" + kMarker + "hi" + kMarker;
    EXPECT_TRUE(ChatPostFormat::isDeletedPostName(entry));
    EXPECT_EQ(ChatPostFormat::deletedPostKey(entry), "/CHATPLAIN/Team/.CHAT./2026/12/" + kMarker + "hi" + kMarker);
    EXPECT_FALSE(ChatPostFormat::deletedPostKey(kMarker + "hi" + kMarker));
}

TEST(ChatPostName, MarkerOfTheDevice) {
    const auto marker = ChatPostFormat::makeMarker("dc03TESTDEVICE");
    ASSERT_TRUE(marker);
    ASSERT_EQ(marker->size(), ChatPostFormat::kMarkerLength);
    EXPECT_EQ(marker->substr(0, 4), "chat");
    EXPECT_EQ(marker->find_first_not_of("0123456789ABCDEF", 4), std::string::npos) << *marker;
    EXPECT_FALSE(ChatPostFormat::makeMarker("端末"));
}

TEST(ChatPostPlace, FoldersOfTheRoom) {
    // Year and month of the folders follow the default time zone, not the zone the date was made
    // in: 15:30 UTC plus 9 hours is 00:30 on 1 January 2027, hence "2027/01". Without this line
    // the result would depend on the machine's zone.
    ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
    // 2026-12-31 15:30 UTC is already January in Tokyo.
    const auto date = pf::Calendar("UTC").date({2026, 12, 31, 15, 30, 0});
    ASSERT_TRUE(date);
    EXPECT_EQ(ChatPostFormat::postFolder("/Team", *date), "/CHATPLAIN/Team/.CHAT./2027/01");
    EXPECT_EQ(ChatPostFormat::monthListingFolder("/Sales/R", *date), "/CHATROOM/Sales/R/.CHAT./2027/01");
    EXPECT_EQ(ChatPostFormat::attachmentFolder("/Team"), "/SHAREFILE/Team/Attachment_Folder");
    EXPECT_EQ(ChatPostFormat::attachmentFolder("/Sales/R/"), "/SHAREFILE/Sales/R/Attachment_Folder");
}

TEST(ChatPostAttachment, OnlyShareFolderPathsOpen) {
    struct Case {
        std::string path;
        bool openable;
        std::string listed;  // the folder listed to find it
    };
    // The root must match as a whole component, so "/SHAREFILEX" fails, and something must follow
    // it. Components that are empty, "." or ".." are refused, as is a line break. For a file the
    // listed folder is the parent under /SHAREFOLDER with a closing slash; for a folder it is the
    // parent without one.
    const std::vector<Case> cases = {
        {"/SHAREFILE/Team/Handbook.pdf", true, "/SHAREFOLDER/Team/"},
        {"/SHAREFOLDER/Team/Plans", true, "/SHAREFOLDER/Team"},
        {"共有フォルダ/Team/a.txt", true, "/SHAREFOLDER/Team/"},
        {"/FILE/Docs/a.pdf", false, ""},
        {"/FOLDER/Docs", false, ""},
        {"/SHAREFILE/Team/../../FILE/x", false, ""},
        {"/SHAREFILE/Team//x", false, ""},
        {"/SHAREFILE/./x", false, ""},
        {"/SHAREFILE/", false, ""},
        {"/SHAREFILEX/a", false, ""},
        {"/SHAREFILE/Team/a\nb", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatPostFormat::isOpenableAttachmentPath(c.path), c.openable) << c.path;
        // The listing folder is checked only for paths that open; the empty `listed` of the others
        // is a filler, not an expected result.
        if (c.openable) {
            EXPECT_EQ(ChatPostFormat::attachmentListingFolder(c.path), c.listed) << c.path;
        }
    }
}

}  // namespace
}  // namespace qv
