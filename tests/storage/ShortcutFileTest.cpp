// Reading a shortcut (".fvrt") file: the four fields by name in any order, and the refusals of
// missing, damaged, oversized and hostile content.
#include "storage/FvrtFileInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

pf::Bytes bytes(const std::string& text) { return pf::Bytes(text.begin(), text.end()); }

TEST(ShortcutFileTest, ReadsTheFieldsByName) {
    struct Case {
        const char* what;
        std::string text;
        int64_t linkType;
        const char* path;
        const char* key;
        const char* owner;
    };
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
    const std::string padding(FvrtFileInfo::kMaximumFileBytes, ' ');
    const auto record =
        FvrtFileInfo::createFileInfoFromNSData(bytes("<FavoriteInfo><uk>/FILE/x</uk><linkFullPath>/FOLDER</linkFullPath></FavoriteInfo>" + padding));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->linkFullPath, "");
}

}  // namespace
}  // namespace qv
