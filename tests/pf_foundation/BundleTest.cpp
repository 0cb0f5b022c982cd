/*
 * Checks string tables, language choice and bundle resources against files the tests write
 * themselves. A helper object points the process-wide main bundle at a temporary folder, and the
 * code under test then looks up strings, settings and paths there. The bundle's resource path, the
 * string table and the preferred languages are shared by the whole process, so the helper resets
 * them when it goes out of scope. Files have to be written before the lookup that is to find them.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

using namespace pf;

namespace {

// A resources folder of the test's own, put in place for the lifetime of the object.
class TestResources {
public:
    // The old path is read in the initialiser list, before the body replaces it, so the destructor
    // has the right value to put back.
    TestResources() : previous_(Bundle::main().resourcesPath()) {
        root_ = FileUtil::join(sandbox_.path(), "resources");
        FileUtil::createDirectories(FileUtil::join(root_, "strings"));
        FileUtil::createDirectories(FileUtil::join(root_, "Settings.bundle"));
        Bundle::main().setResourcesPath(root_);
        // A table left by an earlier test would otherwise answer lookups in place of the files
        // written here. The destructor clears it again for the same reason.
        Localization::clearTable();
    }
    ~TestResources() {
        Bundle::main().setResourcesPath(previous_);
        Localization::clearTable();
        Locale::setPreferredLanguages({"en"});
    }
    void write(const std::string& name, const std::string& text) const {
        FileUtil::writeCrashSafe(FileUtil::join(root_, name), text);
    }
    const std::string& root() const { return root_; }

private:
    TemporarySandbox sandbox_;
    std::string previous_;
    std::string root_;
};

}  // namespace

TEST(Localization, ParsesStringsFilesWithEscapesAndComments) {
    // In a raw string the backslashes reach the parser untouched, so it is the parser that has to
    // resolve them.
    auto table = Localization::parse(R"(/* header */
"word_saving" = "Saving…";   // trailing comment
"quote" = "say \"hi\"\n\\ done";
"pair" = "\UD83D\UDE00";
bare_key = "bare";
)");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("word_saving"), "Saving…");
    EXPECT_EQ(table->at("quote"), "say \"hi\"\n\\ done");
    // The two escapes are a UTF-16 surrogate pair and must join into one character: 0x10000 + 0x3D
    // * 0x400 + 0x200 = 0x1F600.
    EXPECT_EQ(table->at("pair"), "😀");
    EXPECT_EQ(table->at("bare_key"), "bare");

    Error error;
    EXPECT_FALSE(Localization::parse("\"a\" = \"b\";\n\"c\" = \"d\"\n", &error));
    EXPECT_NE(error.message.find("line 3"), std::string::npos) << error.message;
    // The key's string ends at the second quote, so an x stands where the equals sign is required.
    EXPECT_FALSE(Localization::parse("\"open = \"x\";"));
    EXPECT_FALSE(Localization::parse("/* never closed"));
}

TEST(Localization, PicksThePreferredLanguageAndShowsMissingKeys) {
    TestResources resources;
    resources.write("strings/en.strings", "\"hello\" = \"Hello\";\n\"only_en\" = \"English\";\n");
    resources.write("strings/ja.strings", "\"hello\" = \"こんにちは\";\n");

    Locale::setPreferredLanguages({"ja-JP", "en"});
    EXPECT_EQ(localized("hello"), "こんにちは");       // "ja-JP" falls back to "ja"
    EXPECT_EQ(localized("only_en"), "English");       // a key missing in Japanese comes from English
    EXPECT_EQ(localized("no_such_key"), "no_such_key");

    // There is no French file and English is not in the list, yet the English text is still used
    // before the bare key.
    Locale::setPreferredLanguages({"fr"});
    EXPECT_EQ(localized("hello"), "Hello");

    // A table set by hand replaces the files altogether: "only_en" is still in en.strings but now
    // comes back as its own key.
    Localization::setTable({{"hello", "fixed"}});
    EXPECT_EQ(localized("hello"), "fixed");
    EXPECT_EQ(localized("only_en"), "only_en");
}

TEST(Bundle, InformationResourcesAndSettingsDefaults) {
    TestResources resources;
    EXPECT_FALSE(Bundle::main().shortVersionString().empty());
    EXPECT_FALSE(Bundle::main().bundleIdentifier().empty());
    Bundle::main().setInfo("CFBundleShortVersionString", "2.1.0_RC3");
    EXPECT_EQ(Bundle::main().shortVersionString(), "2.1.0_RC3");

    // Two entries have a key and a default, the group has neither, and the child pane names
    // another plist whose entries must be gathered too.
    Value specifiers = Value::array({
        Value::dictionary({{"Type", "PSTextFieldSpecifier"}, {"Key", "ServerIP_key"}, {"DefaultValue", "127.0.0.1"}}),
        Value::dictionary({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "UseProxy_key"}, {"DefaultValue", false}}),
        Value::dictionary({{"Type", "PSGroupSpecifier"}, {"Title", "no key"}}),
        Value::dictionary({{"Type", "PSChildPaneSpecifier"}, {"File", "Advanced"}}),
    });
    ASSERT_TRUE(PropertyList::writeFile(FileUtil::join(resources.root(), "Settings.bundle/Root.plist"),
                                        Value::dictionary({{"PreferenceSpecifiers", specifiers}}),
                                        PropertyList::Format::Xml, FileUtil::Durability::crashSafe));
    Value advanced = Value::array({Value::dictionary({{"Key", "ServerPort_key"}, {"DefaultValue", "443"}})});
    ASSERT_TRUE(PropertyList::writeFile(FileUtil::join(resources.root(), "Settings.bundle/Advanced.plist"),
                                        Value::dictionary({{"PreferenceSpecifiers", advanced}}),
                                        PropertyList::Format::Xml, FileUtil::Durability::crashSafe));
    Value::Dictionary defaults = Bundle::main().settingsDefaults();
    // Two defaults come from Root.plist and one from Advanced.plist, which is reached only through
    // the child pane.
    EXPECT_EQ(defaults.size(), 3u);
    EXPECT_EQ(defaults.at("ServerIP_key"), Value("127.0.0.1"));
    EXPECT_EQ(defaults.at("UseProxy_key"), Value(false));
    EXPECT_EQ(defaults.at("ServerPort_key"), Value("443"));

    EXPECT_TRUE(Bundle::main().pathForResource("Settings.bundle/Root.plist"));
    EXPECT_FALSE(Bundle::main().pathForResource("missing.png"));
    // This path leads back to the file found above, so it is refused for its ".." and not because
    // nothing is there.
    EXPECT_FALSE(Bundle::main().pathForResource("../resources/Settings.bundle/Root.plist"));
    EXPECT_FALSE(Bundle::main().pathForResource("/etc/passwd"));
}
