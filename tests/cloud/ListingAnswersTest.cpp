/*
 * Checks how answers of the storage service, XML listings and comma-separated lines, turn into
 * lists of file records, and what happens to damaged ones. XML tests mostly build a body with
 * listing() and read it through the fixture's list(), which also checks the result code: 1 for
 * success, 2 for a refused answer. The path passed in matters as much as the body, since it
 * selects the access-list and CSV forms. Share-folder entries also leave notes in ShareFolderMaps,
 * static state that some tests set before reading and others inspect afterwards.
 */
#include "CloudServiceSDK/CloudService/CsvReader.h"
#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudTestSupport.h"

#include <gtest/gtest.h>

#include <any>

namespace qv {
namespace {

// Entries count only in this namespace, so the same text goes into the test bodies and into
// readListing.
constexpr const char* kNs = "http://s3.quorvane.local/doc/2006-03-01/";

// The default xmlns on the root is inherited by unprefixed children, which is what makes a plain
// Contents an entry. The Name beside the contents belongs to the listing itself and must not
// become a record.
std::string listing(const std::string& contents) {
    return std::string("<ListBucketResult xmlns=\"") + kNs + "\"><Name>x</Name>" + contents + "</ListBucketResult>";
}

class ListingAnswersTest : public test::CloudSandboxTest {
protected:
    // The result is checked with EXPECT, so the records come back even after a mismatch; callers
    // assert the size before they index. The error is dropped here, so tests that look at it call
    // readListing themselves.
    FileInfoList list(const std::string& answer, const std::string& path = "/FOLDER", bool offline = false,
                      int64_t expected = 1) {
        FileInfoList records;
        std::optional<pf::Error> error;
        EXPECT_EQ(ListingAnswers::readListing(answer, path, kNs, offline, records, error), expected);
        return records;
    }
};

TEST_F(ListingAnswersTest, ContentsFillRecordsFromTheirFirstChildOfEachName) {
    const auto records = list(listing(
        "<Contents><Name>first</Name><Name>second</Name><Type>file</Type><Size>5000000000</Size>"
        "<resourcename>/FILE/0123/first</resourcename><isEmpty>YES</isEmpty><isowner>1</isowner>"
        "<offlineflg>99999999999</offlineflg><isReadOnly>0</isReadOnly><OriginalPath>/FILE/o</OriginalPath>"
        "<Unknown>u</Unknown></Contents>"
        "<Contents><Name>Docs</Name><Type>folder</Type></Contents>"
        "<Contents><Name>Caps</Name><Type>Folder</Type></Contents>"
        "<Other xmlns=\"urn:else\"><Contents><Name>foreign namespace</Name></Contents></Other>"
        "<Contents><Name>a<![CDATA[<b>]]><i>c</i> &amp; d</Name></Contents>"));
    // Five Contents elements give four records: the one under urn:else inherits that namespace and
    // is passed over, so index 3 is the entry with the CDATA name.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3]->displayName, "a<b>c & d") << "all the text inside the child, joined";
    const auto& file = *records[0];
    EXPECT_EQ(file.displayName, "first");
    EXPECT_EQ(file.fileType, 0u);
    // 5000000000 is above 4294967295, the largest 32-bit value, so a narrower field would show a
    // different number.
    EXPECT_EQ(file.fileSize, 5000000000u) << "sizes are 64-bit";
    EXPECT_EQ(file.uk, "/FILE/0123/first");
    EXPECT_TRUE(file.isEmpty);
    EXPECT_EQ(file.canEdit, 1);
    EXPECT_EQ(file.offlineflg, INT32_MAX) << "32-bit fields are clamped";
    EXPECT_FALSE(file.isReadOnly);
    EXPECT_EQ(file.originalPath, "/FILE/o");

    const auto& folder = *records[1];
    EXPECT_EQ(folder.fileType, 1u);
    EXPECT_FALSE(folder.uk) << "a missing child leaves the field nil";
    // -1 is what the field holds when the entry has no offlineflg child, which keeps "not sent"
    // apart from a sent 0.
    EXPECT_EQ(folder.offlineflg, -1);
    EXPECT_EQ(folder.option, nullptr);
    EXPECT_EQ(records[2]->fileType, 0u) << "only \"folder\" names a folder";
}

TEST_F(ListingAnswersTest, OfflineListingsLeaveOutTheChatFolder) {
    const std::string answer = listing("<Contents><Name>.CHAT.</Name><Type>folder</Type></Contents>");
    // The same body is read twice, so the offline flag alone accounts for the missing record.
    EXPECT_TRUE(list(answer, "/FOLDER", true).empty());
    EXPECT_EQ(list(answer, "/FOLDER", false).size(), 1u);
}

TEST_F(ListingAnswersTest, ConfidentialAndOtherOwnersFoldersAreNotedInTheShareFolderMaps) {
    const auto records = list(listing(
        "<Contents><Name>Zero</Name><Type>folder</Type><folderid>f0</folderid><fullpath>/Zero</fullpath>"
        "<isConfidential>0</isConfidential></Contents>"
        "<Contents><Name>Board</Name><Type>folder</Type><folderid>f1</folderid><fullpath>/Board</fullpath>"
        "<isConfidential>1</isConfidential></Contents>"
        "<Contents><Name>Dist</Name><Type>folder</Type><folderid>x_confidential_distribution</folderid>"
        "<fullpath>/Dist</fullpath></Contents>"
        "<Contents><Name>Theirs</Name><Type>folder</Type><fullpath>/Theirs</fullpath><owner>u7</owner></Contents>"),
        "/SHAREFOLDER");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]->optionText("isConfidential"), "1") << "present at all counts as confidential";
    const auto acl = ShareFolderMaps::aclFolderMap();
    // The whole map is compared, which also proves absences. Zero carries the option "1" yet is
    // not listed, as its element says 0; Board gets in by its value 1, Dist by its folderid
    // without any isConfidential element, and Theirs not at all.
    EXPECT_EQ(acl, (std::map<std::string, std::string>{{"/Board", "f1"}, {"/Dist", "x_confidential_distribution"}}));
    // The lookup takes the path with its /SHAREFOLDER prefix, although the entry's fullpath was
    // only /Theirs.
    const auto owner = ShareFolderMaps::userIDWithVirtualPath("/SHAREFOLDER/Theirs");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->at("owner").toString(), "u7");
    EXPECT_EQ(owner->at("ownername").toString(), "") << "a missing owner name is stored empty";
}

TEST_F(ListingAnswersTest, FoldersInsideAnAclFolderAreKeyedByTheirDecodedPath) {
    // The mapping must exist before the listing is read. The request path /SHAREFOLDER/A%20B
    // decodes to /SHAREFOLDER/A B, and the folder's key becomes that path plus its name in place
    // of the resourcename with id9. The file in the same listing keeps its resourcename.
    ShareFolderMaps::setID("id9", "/A B");
    const auto records = list(listing("<Contents><Name>Sub</Name><Type>folder</Type><folderid>s</folderid>"
                                      "<resourcename>/SHAREFOLDER/id9/Sub</resourcename></Contents>"
                                      "<Contents><Name>f.txt</Name><Type>file</Type>"
                                      "<resourcename>/SHAREFILE/k/f.txt</resourcename></Contents>"),
                              "/SHAREFOLDER/A%20B");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->uk, "/SHAREFOLDER/A B/Sub");
    EXPECT_EQ(records[1]->uk, "/SHAREFILE/k/f.txt");
}

TEST_F(ListingAnswersTest, AccessListsGiveOneRecordPerUser) {
    // The three users differ in flg: filled, empty and absent. They lead to an option with a
    // value, an empty dictionary and no dictionary, so code reading option must allow for null.
    const auto records = list(std::string("<AccessControlList xmlns=\"") + kNs + "\">"
                                  "<user><id>ann</id><name>Ann</name><flg>1</flg></user>"
                                  "<user><id>ben</id><name>Ben</name><flg></flg></user>"
                                  "<user><id>cy</id><name>Cy</name></user></AccessControlList>",
                              "/ACL/SHAREFOLDER/Team");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->displayName, "ann");
    EXPECT_EQ(records[0]->ownername, "Ann");
    EXPECT_EQ(records[0]->optionText("flg"), "1");
    ASSERT_NE(records[1]->option, nullptr);
    EXPECT_TRUE(records[1]->option->empty()) << "an empty flg makes an empty option dictionary";
    EXPECT_EQ(records[2]->option, nullptr);
}

TEST_F(ListingAnswersTest, DamagedAnswersFailWithTheReadersError) {
    FileInfoList records;
    std::optional<pf::Error> error;
    EXPECT_EQ(ListingAnswers::readListing("<not xml", "/FOLDER", kNs, false, records, error), 2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, ListingAnswers::kXmlErrorDomain);
    EXPECT_TRUE(list(listing(""), "/FOLDER").empty()) << "no Contents: success without records";

    // Cut after a whole entry: nothing of it is kept or noted.
    const std::string whole = listing("<Contents><Name>Board</Name><Type>folder</Type><folderid>9_confidential_distribution"
                                      "</folderid><fullpath>/Board</fullpath></Contents>");
    // Dropping five characters leaves the root's end tag as "</ListBucketRe", after a complete
    // Contents. The folderid has the ending that put Dist into the ACL map above, so a reader that
    // noted entries as they closed would be caught by the map check.
    EXPECT_EQ(ListingAnswers::readListing(whole.substr(0, whole.size() - 5), "/FOLDER", kNs, false, records, error), 2);
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(ShareFolderMaps::aclFolderMap().empty());
}

// Five fixed fields come first, then each further field is named by its zero-based index, so "f12"
// in a record shows which column it came from. The name is inserted without quoting, and a count
// below five still gives five fields.
std::string csvLine(size_t fields, const std::string& name = "n") {
    std::string line = "1,2026-01-01," + name + ",42,file";
    for (size_t i = 5; i < fields; ++i) line += ",f" + std::to_string(i);
    return line;
}

TEST_F(ListingAnswersTest, CsvLinesBecomeRecordsByTheirFieldCount) {
    struct Case {
        const char* label;
        std::string answer;
        int64_t result;
        size_t records;
    };
    // A short line ends the reading with 2 but keeps the two records before it, while an open
    // quote refuses the whole text and keeps none. In the last case the substr cuts the five fixed
    // fields off csvLine(15), leaving ",f5" to ",f14", so the quoted line again has 15 fields.
    const std::vector<Case> cases = {
        {"final empty line", csvLine(15) + "\n" + csvLine(15) + "\n", 1, 2},
        {"short third line", csvLine(15) + "\n" + csvLine(15) + "\n" + csvLine(14) + "\n", 2, 2},
        {"one-field line skipped", "x\n" + csvLine(15), 1, 1},
        {"unterminated quote", csvLine(15) + "\n\"open", 2, 0},
        {"quoted commas and quotes", "1,d,\"a,\"\"b\"\"\",42,folder" + csvLine(15).substr(csvLine(5).size()), 1, 1},
    };
    for (const auto& c : cases) {
        FileInfoList records;
        std::optional<pf::Error> error;
        EXPECT_EQ(ListingAnswers::readListing(c.answer, "/CHAT/CHATROOMLIST", kNs, false, records, error), c.result)
            << c.label;
        EXPECT_EQ(records.size(), c.records) << c.label;
    }
    FileInfoList records;
    std::optional<pf::Error> error;
    ASSERT_EQ(ListingAnswers::readCsvRecords("1,d,\"a,\"\"b\"\"\",42,folder" + csvLine(15).substr(csvLine(5).size()),
                                             records, error),
              1);
    EXPECT_EQ(records[0]->displayName, "a,\"b\"");
    EXPECT_EQ(records[0]->fileType, 1u);
}

TEST_F(ListingAnswersTest, CsvLockAndActionFieldsNeedTheirWholeGroup) {
    FileInfoList records;
    std::optional<pf::Error> error;
    // 18 fields end at f17 and complete the lock group f15 to f17; 23 end at f22 and complete the
    // action group f18 to f22. 17 fields hold only two of the three lock values, so none of them
    // is taken.
    ASSERT_EQ(ListingAnswers::readCsvRecords(csvLine(18) + "\n" + csvLine(23) + "\n" + csvLine(17), records, error), 1);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->lockUserId, "f15");
    EXPECT_EQ(records[0]->lockStartTime, "f17");
    EXPECT_FALSE(records[0]->actionType);
    EXPECT_EQ(records[1]->actionType, "f18");
    EXPECT_EQ(records[1]->actionDest, "f22");
    EXPECT_FALSE(records[2]->lockUserId);
    EXPECT_EQ(records[0]->uk, "f12");
    EXPECT_EQ(records[0]->fileSize, 42u);
}

TEST(CsvReaderTest, RefusesDamageWithAnError) {
    struct Case {
        std::string text;
        int64_t code;
    };
    // The byte 0xff cannot occur anywhere in UTF-8, so the third text is refused for its encoding
    // although its commas and quotes are in order.
    for (const auto& c : std::vector<Case>{{"\"a\"b,c", CsvReader::kTextAfterQuote},
                                           {"a,\"b", CsvReader::kUnterminatedQuote},
                                           {"a,\xff", CsvReader::kNotUtf8}}) {
        pf::Error error;
        EXPECT_FALSE(CsvReader::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.code, c.code) << c.text;
    }
    const auto records = CsvReader::parse("a,\"line\r\nbreak\"\r\n,\n");
    ASSERT_TRUE(records);
    // The line break inside quotes stays in the field as CR LF, while outside quotes both CR LF
    // and a bare LF end a record. A lone comma makes two empty fields, and the final newline adds
    // no further record.
    EXPECT_EQ(*records, (std::vector<CsvReader::Record>{{"a", "line\r\nbreak"}, {"", ""}}));
}

}  // namespace
}  // namespace qv
