// Reading a shortcut (".fvrt") file: the four fields by name in any order, and the refusals of
// missing, damaged, oversized and hostile content; writing one: its exact bytes, read back.
#include "storage/files/FvrtFileInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

pf::Bytes bytes(const std::string& text) { return pf::Bytes(text.begin(), text.end()); }

// The record's names differ from the element names: uk is filled from resourceUrl and linkOwner
// from owner. Content that cannot be read still gives a record, with link type 0 and empty texts,
// so a caller cannot take a non-null result as proof of a valid shortcut.
TEST(ShortcutFileTest, ReadsTheFieldsByName) {
    struct Case {
        const char* what;
        std::string text;
        int64_t linkType;
        const char* path;
        const char* key;
        const char* owner;
    };
    // In the first case the path sits in a CDATA section and keeps its & and < as typed, while the
    // key is ordinary text, where &amp; becomes &. In the second, the link type "2z" is read as 2
    // because the leading digits count, and the absent resourceUrl leaves the key empty.
    const Case cases[] = {
        {"a file shortcut as written",
         R"(<?xml version="1.0" encoding="UTF-8"?><FavoriteInfo><linkType>1</linkType><linkFullPath><![CDATA[/FOLDER/a&b <x>]]></linkFullPath><owner>alice</owner><resourceUrl>/FILE/a&amp;b/c.pdf</resourceUrl></FavoriteInfo>)",
         1, "/FOLDER/a&b <x>", "/FILE/a&b/c.pdf", "alice"},
        {"any order, any root, other children ignored",
         "<Other><owner>bob</owner><extra>x</extra><linkFullPath>/SHAREFOLDER/T</linkFullPath><linkType>2z</linkType></Other>",
         2, "/SHAREFOLDER/T", "", "bob"},
        {"not XML", "linkType=1", 0, "", "", ""},
        {"an entity is not expanded",
         R"(<!DOCTYPE f [<!ENTITY e SYSTEM "file:///etc/passwd">]><FavoriteInfo><linkFullPath>&e;</linkFullPath></FavoriteInfo>)",
         0, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto record = FvrtFileInfo::createFileInfoFromNSData(bytes(c.text));
        ASSERT_TRUE(record) << c.what;
        EXPECT_EQ(record->linkType, c.linkType) << c.what;
        EXPECT_EQ(record->linkFullPath, c.path) << c.what;
        EXPECT_EQ(record->uk, c.key) << c.what;
        EXPECT_EQ(record->linkOwner, c.owner) << c.what;
    }
}

TEST(ShortcutFileTest, NoDataGivesNoRecordAndAnOversizedFileAnEmptyOne) {
    EXPECT_EQ(FvrtFileInfo::createFileInfoFromNSData(std::nullopt), nullptr);
    // The padding alone reaches the limit, so the markup in front of it takes the file over.
    // Spaces after the root element are legal XML, which leaves the size as the reason why the
    // path is not read.
    const std::string padding(FvrtFileInfo::kMaximumFileBytes, ' ');
    const auto record =
        FvrtFileInfo::createFileInfoFromNSData(bytes("<FavoriteInfo><uk>/FILE/x</uk><linkFullPath>/FOLDER</linkFullPath></FavoriteInfo>" + padding));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->linkFullPath, "");
}

TEST(ShortcutFileTest, WritesOneLineThatReadsBack) {
    struct Case {
        const char* what;
        int64_t linkType;
        std::string path;
        std::string key;
        std::string owner;
        std::string expected;
    };
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><FavoriteInfo>)";
    // Link types 1 and 3 are files and write their key; 0 and 2 are folders and write none, even
    // when one is set. A CDATA section cannot contain its own end mark, so each "]]>" in a path is
    // cut after "]]": the section closes there and a new one opens with ">".
    const Case cases[] = {
        {"file", 1, "/FOLDER/a/b", "/FILE/a/b/report.pdf", "ann",
         head + "<linkType>1</linkType><linkFullPath><![CDATA[/FOLDER/a/b]]></linkFullPath><owner>ann</owner>"
                "<resourceUrl>/FILE/a/b/report.pdf</resourceUrl></FavoriteInfo>"},
        {"folder: no key", 0, "/SHAREFOLDER/Team/Plans", "/ignored", "ann",
         head + "<linkType>0</linkType><linkFullPath><![CDATA[/SHAREFOLDER/Team/Plans]]></linkFullPath><owner>ann</owner>"
                "</FavoriteInfo>"},
        {"offline file, escaped owner and key, path as it is", 3, "/FOLDER/x&<y>", "/FILE/x&<y>/z", "a&<b>",
         head + "<linkType>3</linkType><linkFullPath><![CDATA[/FOLDER/x&<y>]]></linkFullPath><owner>a&amp;&lt;b&gt;</owner>"
                "<resourceUrl>/FILE/x&amp;&lt;y&gt;/z</resourceUrl></FavoriteInfo>"},
        {"offline folder, a path holding the CDATA end", 2, "/FOLDER/a]]>b]]>", "", "ann",
         head + "<linkType>2</linkType><linkFullPath><![CDATA[/FOLDER/a]]]]><![CDATA[>b]]]]><![CDATA[>]]></linkFullPath>"
                "<owner>ann</owner></FavoriteInfo>"},
    };
    for (const Case& c : cases) {
        FvrtFileInfo written;
        written.linkType = c.linkType;
        written.linkFullPath = c.path;
        written.uk = c.key;
        // The record's own owner differs from the argument, which shows that xmlDataWithOwner
        // writes the owner it is given and not this field.
        written.linkOwner = "not written";
        const pf::Bytes data = written.xmlDataWithOwner(c.owner);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.expected) << c.what;
        const auto read = FvrtFileInfo::createFileInfoFromNSData(data);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->linkType, c.linkType) << c.what;
        EXPECT_EQ(read->linkFullPath, c.path) << c.what;
        // A folder's key is lost on the way through the file: "/ignored" goes in and an empty key
        // comes back.
        EXPECT_EQ(read->uk, written.isFileLink() ? c.key : "") << c.what;
        EXPECT_EQ(read->linkOwner, c.owner) << c.what;
    }
}

}  // namespace
}  // namespace qv
