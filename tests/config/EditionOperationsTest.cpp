// The edition's computed operations, each as a table over both editions where they differ.
#include "ConfigTestSupport.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/OemConfig.h"
#include "config/Settings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// These tests call the operations that work out an answer from the edition's fields together with
// state registered elsewhere: the user record, the run-time settings, the preferred languages, the
// bundle or the openable URL schemes. A test sets that state, calls the operation and compares the
// result, usually row by row from a table and for both editions where they differ. The second
// fixture covers the list of received files, where creating an AppConfig is itself the action
// under test, because it cleans up what an earlier one had listed.
class EditionOperationsTest : public test::ConfigSandboxTest {
protected:
    // Clears what the tests registered beyond the config, before the base class removes the config
    // and the sandbox. Left in place, it would change the answers in later tests.
    void TearDown() override {
        commonAppDelegate::setSettings(nullptr);
        commonAppDelegate::setConfigDefine(nullptr);
        pf::Application::shared().setOpenableSchemes({});
        ConfigSandboxTest::TearDown();
    }
    static std::shared_ptr<AppConfig> edition(bool oem) {
        return oem ? std::shared_ptr<AppConfig>(OemConfig::create()) : AppConfig::create();
    }
};

TEST_F(EditionOperationsTest, ServerVersionTestsAreSubstringTests) {
    struct Case {
        const char* version;
        int64_t disableChat;
        bool canUseChat;
        bool fontType, chat, server26, server27Standard;
    };
    // The version text may be a list, and each test looks for its own piece in it. "2.10" enables
    // chat while "2.5,2.6,2.7" does not, so a higher number alone is not enough. The last two rows
    // show that the user's disableChat and the edition's canUseChat can each switch chat off for a
    // server that has it.
    const Case cases[] = {
        {"", 0, true, false, false, false, false},
        {"2.10", 0, true, false, true, false, false},
        {"2.5,2.6,2.7", 0, true, true, false, true, true},
        {"2.1", 1, true, false, false, false, false},
        {"2.1", 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        for (bool oem : {false, true}) {
            std::shared_ptr<AppConfig> config = edition(oem);
            // isEnableChat() takes no record as argument, so the record with the row's disableChat
            // has to be registered before the question is asked.
            auto record = std::make_shared<ConfigInfo>(*config);
            record->disableChat = c.disableChat;
            commonAppDelegate::setConfigDefine(record);
            config->canUseChat = c.canUseChat;
            config->currentServerVersion.set(c.version);
            EXPECT_EQ(config->isEnableFontType(), c.fontType);
            EXPECT_EQ(config->isEnableChat(), c.chat);
            EXPECT_EQ(config->isSupportServer2_6(), c.server26);
            // The 2.7 answer also depends on the edition: with the same version text the OEM
            // edition says false where the standard one says true.
            EXPECT_EQ(config->isSupportServer2_7(), c.server27Standard && !oem) << "oem " << oem;
        }
    }
}

TEST_F(EditionOperationsTest, WebLinkRuleFollowsTheServerSwitch) {
    struct Case {
        bool force;
        std::optional<int64_t> disableWebDownload;  // none: no run-time settings yet
        bool stored;
        bool expected;
    };
    // Forcing wins over everything: {true, 1, true} and {true, -1, false} both allow links.
    // Otherwise two conditions must hold together, a server switch of exactly 0 and the stored
    // permission. With -1, 1 or no settings at all the answer is false even if the stored value is
    // true.
    const Case cases[] = {
        {false, std::nullopt, true, false}, {false, -1, true, false}, {false, 1, true, false},
        {false, 0, true, true},             {false, 0, false, false}, {true, -1, false, true},
        {true, 1, true, true},
    };
    for (const Case& c : cases) {
        std::shared_ptr<AppConfig> config = AppConfig::create();
        // Checked before the row overwrites the field, so this sees the value the edition starts
        // with.
        EXPECT_TRUE(config->webLinkCreatingAllowed) << "true in the standard edition";
        config->forceEnableWebLinkCreating = c.force;
        config->webLinkCreatingAllowed = c.stored;
        std::shared_ptr<Settings> settings;
        // For a row without a switch value the pointer stays null, and registering null is how the
        // time before the settings exist is played.
        if (c.disableWebDownload) {
            settings = Settings::create();
            settings->disableWebDownload = *c.disableWebDownload;
        }
        commonAppDelegate::setSettings(settings);
        EXPECT_EQ(config->enableWebLinkCreating(), c.expected)
            << c.force << " " << c.disableWebDownload.value_or(99) << " " << c.stored;
    }
    // New settings start at -1, which the table treats as a refusal, so links stay off until the
    // switch has been set to 0.
    EXPECT_EQ(Settings::create()->disableWebDownload.load(), -1);
    EXPECT_TRUE(OemConfig::create()->webLinkCreatingAllowed);
}

TEST_F(EditionOperationsTest, WebLinkTitleFollowsTheFirstLanguage) {
    std::shared_ptr<AppConfig> config = AppConfig::create();
    // The language list belongs to the process and not to the sandbox, so it is saved here and
    // restored at the end.
    const std::vector<std::string> saved = pf::Locale::preferredLanguages();
    pf::Locale::setPreferredLanguages({"ja-JP", "en"});
    // Japanese puts the object before the verb and uses no blank between them; the other order is
    // joined with a blank. Only the first language counts: "en" in second place changes nothing.
    EXPECT_EQ(config->webLinkCreating(), "menu_file_weblink_createword_create");
    pf::Locale::setPreferredLanguages({"en-US"});
    EXPECT_EQ(config->webLinkCreating(), "word_create menu_file_weblink_create");
    pf::Locale::setPreferredLanguages(saved);
}

TEST_F(EditionOperationsTest, ConnectionDefaultsAndTheCertificateRule) {
    struct Case {
        const char* what;
        std::array<std::string, 4> given;  // storage host, storage port, login host, login port
        bool oemReplaces;
    };
    const Case cases[] = {
        {"all set", {"10.0.0.1", "8443", "10.0.0.2", "9443"}, false},
        {"login port empty", {"10.0.0.1", "8443", "10.0.0.2", ""}, true},
        {"storage host empty", {"", "8443", "10.0.0.2", "9443"}, true},
        {"all empty", {"", "", "", ""}, true},
    };
    const std::shared_ptr<OemConfig> oem = OemConfig::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool isOem : {false, true}) {
            std::shared_ptr<AppConfig> config = edition(isOem);
            // A copy, because filterServerIP() writes its replacements into the arguments, and the
            // row is needed again for the other edition.
            std::array<std::string, 4> values = c.given;
            config->filterServerIP(values[0], values[1], values[2], values[3]);
            const std::array<std::string, 4> replaced = {oem->fixedStorageHost(), "443", oem->fixedLoginHost(), "443"};
            // The standard edition leaves the values as given, even when all of them are empty.
            EXPECT_EQ(values, isOem && c.oemReplaces ? replaced : c.given) << "oem " << isOem;
        }
    }
    for (bool isOem : {false, true}) {
        for (const char* host : {"192.168.1.10", "storage.example.test", "999.1.1.1"}) {
            EXPECT_TRUE(edition(isOem)->sslValidateFromIP(host)) << host << " oem " << isOem;
        }
    }
}

TEST_F(EditionOperationsTest, NetPrintTakesItsExtensionsInAnyCase) {
    for (const char* accepted : {"pdf", "PDF", "JpEg", "docx", "xdw", "xps", "tif"}) {
        EXPECT_TRUE(AppConfig::filterNetPrintFileByExtension(accepted)) << accepted;
    }
    // The whole extension has to match: "tiff" is refused although "tif" is accepted, and "pdf "
    // fails because blanks are not trimmed.
    for (const char* refused : {"gif", "txt", "", "pdf ", "tiff"}) {
        EXPECT_FALSE(AppConfig::filterNetPrintFileByExtension(refused)) << refused;
    }
}

TEST_F(EditionOperationsTest, TelephoneAndCallMethodUrls) {
    const std::shared_ptr<OemConfig> oem = OemConfig::create();
    const std::string keypad = oem->dialerUrlScheme() + "://keypad?0312345678";
    EXPECT_EQ(AppConfig::create()->telUrl("0312345678"), "tel://0312345678");
    // Must run before the scheme is registered below. It shows the fallback to the ordinary tel
    // address when no installed application opens the dialer's scheme.
    EXPECT_EQ(oem->telUrl("0312345678"), "tel://0312345678") << "the dialer is not installed";
    pf::Application::shared().setOpenableSchemes({oem->dialerUrlScheme()});
    EXPECT_EQ(oem->telUrl("0312345678"), keypad);

    struct UriCase {
        std::optional<std::string> uri;
        const char* expected;
    };
    const UriCase uris[] = {{"tel://%@", "tel://0312"}, {"", "0312"}, {std::nullopt, "0312"},
                            {"x-dial://call?n=%@&go", "x-dial://call?n=0312&go"}};
    for (const UriCase& c : uris) {
        EXPECT_EQ(CommonAppConfig::getPhoneCallAppsURLStringWithURI(c.uri, "0312"), c.expected);
    }
    const std::pair<const char*, const char*> numbers[] = {
        {"tel://0312", "0312"}, {"tel://", ""}, {"x-dial://0312", "old"}, {"", "old"}, {"TEL://0312", "old"}};
    for (const auto& [url, expected] : numbers) {
        EXPECT_EQ(CommonAppConfig::getPhoneNumberFromURLString(url, "old"), expected) << url;
    }
}

TEST_F(EditionOperationsTest, MachineNamesAndTheUserAgent) {
    // One family can hold several models, so the number after the comma decides: iPhone5,2 is a 5
    // but iPhone5,3 a 5C, and iPad2,4 differs from iPad2,5. Identifiers without a known name come
    // back unchanged. iPhone10,3 is among them to show that it is not taken for an iPhone1 model.
    const std::pair<const char*, const char*> machines[] = {
        {"i386", "ios_Simulator"},     {"x86_64", "ios_Simulator"}, {"iPhone1,1", "iPhone_1G"},
        {"iPhone1,2", "iPhone_3G"},    {"iPhone2,1", "iPhone_3GS"}, {"iPhone3,3", "iPhone_4"},
        {"iPhone4,9", "iPhone_4S"},    {"iPhone5,2", "iPhone_5"},   {"iPhone5,3", "iPhone_5C"},
        {"iPhone6,1", "iPhone_5S"},    {"iPod1,1", "iPod_Touch_1G"}, {"iPod5,1", "iPod_Touch_5G"},
        {"iPad1,1", "iPad_1"},         {"iPad2,4", "iPad_2"},       {"iPad2,5", "iPad_MINI"},
        {"iPad3,3", "iPad_3"},         {"iPad3,4", "iPad_4"},       {"iPhone10,3", "iPhone10,3"},
        {"aarch64", "aarch64"},        {"iPhone", "iPhone"},
    };
    for (const auto& [identifier, name] : machines) {
        EXPECT_EQ(CommonAppConfig::getMachine(identifier), name) << identifier;
    }

    pf::Bundle& bundle = pf::Bundle::main();
    const pf::Value savedName = bundle.objectForInfoDictionaryKey("CFBundleDisplayName");
    const pf::Value savedVersion = bundle.objectForInfoDictionaryKey("CFBundleVersion");
    bundle.setInfo("CFBundleDisplayName", pf::Value(std::string("Quorvane")));
    bundle.setInfo("CFBundleVersion", pf::Value(std::string("3.2.1")));
    pf::Device::current().setSystemVersion("16.4");
    // Depends on the computer running the tests, so it is asked for and built into the expected
    // text.
    const std::string machine = CommonAppConfig::getMachine();
    EXPECT_FALSE(machine.empty());
    // The flag alone selects iPhone or iPad at the front; the rest of the text is the same for
    // both.
    EXPECT_EQ(CommonAppConfig::getOemUserAgent(true), "iPhone (16.4; " + machine + ") Quorvane/3.2.1");
    EXPECT_EQ(CommonAppConfig::getOemUserAgent(false), "iPad (16.4; " + machine + ") Quorvane/3.2.1");
    bundle.setInfo("CFBundleDisplayName", savedName);
    bundle.setInfo("CFBundleVersion", savedVersion);
}

TEST_F(EditionOperationsTest, LabelsAndSmallRules) {
    std::shared_ptr<AppConfig> config = AppConfig::create();
    EXPECT_EQ(config->departmentToSelect(), "word_department");
    EXPECT_EQ(config->groupText(), "word_group");
    // Without groups both labels change to wording that does not mention them. The object is the
    // same, so the flag is read on each call.
    config->hasGroup = false;
    EXPECT_EQ(config->departmentToSelect(), "word_set_one_address");
    EXPECT_EQ(config->groupText(), "word_filter");
    EXPECT_EQ(AppConfig::shareRangePerson(), "word_myself");
    EXPECT_EQ(AppConfig::shareRangeCompany(), "word_company");

    // 12 and 13 share a message, 11 has its own, and 0 stands for the types that get the general
    // one.
    const std::pair<int64_t, const char*> messages[] = {{12, "message_no_app_can_open1"},
                                                        {13, "message_no_app_can_open1"},
                                                        {11, "message_no_app_can_open2"},
                                                        {0, "message_no_app_can_open3"}};
    for (const auto& [type, key] : messages) {
        EXPECT_EQ(AppConfig::unableToOpenWithOtherAppMessageFileType(type), key);
        EXPECT_TRUE(AppConfig::filterOpenWithOtherApp(type));
    }

    fileInformation record;
    record.displayName = "Report.pdf";
    // With shortcuts off, the record's display name is passed on as it is.
    config->hasShortCut = false;
    EXPECT_EQ(config->displayNameByFilter(record), "Report.pdf");

    pf::Label label;
    config->oemVersion.set("4.5");
    config->getOemInfo(label);
    EXPECT_EQ(label.font().pointSize(), 14);
    EXPECT_EQ(label.text(), "custom_the_application_version_is");
    std::shared_ptr<OemConfig> oem = OemConfig::create();
    oem->oemVersion.set("4.5");
    // Uses the same label as the standard edition did, so font size and text must both be set
    // anew: 14 becomes 11, and the version now appears in the text.
    oem->getOemInfo(label);
    EXPECT_EQ(label.font().pointSize(), 11);
    EXPECT_EQ(label.text(), "word_app 4.5\ncopyright_iphone");

    // The folder of the installed page varies, so only the scheme and the file name are checked.
    // The OEM edition answers with its web page instead.
    EXPECT_EQ(config->helpUrl().rfind("file://", 0), 0u);
    EXPECT_TRUE(config->helpUrl().ends_with("/helpMenu.html")) << config->helpUrl();
    EXPECT_EQ(oem->helpUrl(), oem->helpPageAddress());
    EXPECT_EQ(CommonAppConfig::dictionaryForCurrentPathShowToChange2().at("folder_name_myfolder2/Photos"),
              "folder_name_myalbum2");
}

// ---- received files

class ReceivedFilesTest : public test::ConfigSandboxTest {
protected:
    static std::string inboxFile(const std::string& name) { return CommonAppConfig::inboxFolder() + "/" + name; }
    // Puts a document where another application would deliver it. It does not enter the name in
    // the list; that takes addImportFile().
    static void receive(const std::string& name) {
        ASSERT_TRUE(pf::FileUtil::createDirectories(CommonAppConfig::inboxFolder()));
        ASSERT_TRUE(pf::FileUtil::writeCrashSafe(inboxFile(name), std::string("received")));
    }
    // Reads the list from disk, not from the config, so it shows what the next start will find. A
    // missing or unreadable file also gives an empty result, so a test that cares about the file
    // itself must check it separately.
    static std::vector<std::string> listedInFile() {
        std::vector<std::string> names;
        const auto root = pf::PropertyList::readFile(CommonAppConfig::importFilesPath());
        if (root && root->asArray()) {
            for (const pf::Value& item : *root->asArray()) names.push_back(item.toString());
        }
        return names;
    }
};

TEST_F(ReceivedFilesTest, LaunchDeletesTheListedInboxFilesAndEmptiesTheList) {
    receive("a.pdf");
    receive("b.xlsx");
    receive("not-listed.txt");
    {
        // This creation finds no list yet and so leaves the received files alone. The block then
        // ends the object's life before the next start is played.
        std::shared_ptr<AppConfig> earlier = AppConfig::create();
        earlier->addImportFile("a.pdf");
        earlier->addImportFile("b.xlsx");
        // Stored exactly as given. The name is judged when files are deleted, not when it is
        // added.
        earlier->addImportFile("../escape.txt");
        EXPECT_EQ(listedInFile(), (std::vector<std::string>{"a.pdf", "b.xlsx", "../escape.txt"}));
    }
    // This is where "../escape.txt" would lead from the Inbox, so a deletion that followed the
    // name would remove it.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(documents() + "/escape.txt", std::string("outside the Inbox")));

    // Creating the config is the launch: the listed files are deleted and the emptied list is
    // written back at once.
    std::shared_ptr<AppConfig> config = AppConfig::create();
    EXPECT_TRUE(config->importFileArray().empty());
    EXPECT_TRUE(listedInFile().empty());
    EXPECT_FALSE(pf::FileUtil::exists(inboxFile("a.pdf")));
    EXPECT_FALSE(pf::FileUtil::exists(inboxFile("b.xlsx")));
    // Cleaning goes by the list and not by the folder's content, so a document that was never
    // entered survives.
    EXPECT_TRUE(pf::FileUtil::exists(inboxFile("not-listed.txt")));
    EXPECT_TRUE(pf::FileUtil::exists(documents() + "/escape.txt")) << "a listed name never leaves the Inbox";
}

TEST_F(ReceivedFilesTest, UnreadableListStartsEmptyAndListOperations) {
    ASSERT_TRUE(pf::FileUtil::createDirectories(keptConfigFolder()));
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(CommonAppConfig::importFilesPath(), std::string("not a list")));
    std::shared_ptr<AppConfig> config = AppConfig::create();
    EXPECT_TRUE(config->importFileArray().empty());
    // The empty array in memory would not show this: the broken file itself has been replaced by
    // one that parses.
    ASSERT_TRUE(pf::PropertyList::readFile(CommonAppConfig::importFilesPath()).has_value()) << "rewritten";

    receive("keep.pdf");
    receive("drop.pdf");
    config->addImportFile("keep.pdf");
    config->addImportFile("drop.pdf");
    // Entered twice on purpose. The list keeps duplicates, and deleting must cope with a name
    // whose file is already gone.
    config->addImportFile("drop.pdf");
    // Deletes the documents of all listed names except the given one and leaves the entries alone,
    // hence three of them below.
    config->deleteImportFileArrayWithOut("keep.pdf");
    EXPECT_TRUE(pf::FileUtil::exists(inboxFile("keep.pdf")));
    EXPECT_FALSE(pf::FileUtil::exists(inboxFile("drop.pdf")));
    EXPECT_EQ(config->importFileArray().size(), 3u) << "the list is not changed";

    // Removes both entries of that name, taking the list from three to one. The empty name that
    // follows matches nothing and changes nothing.
    config->deleteImportFilePath("drop.pdf");
    config->deleteImportFilePath("");
    EXPECT_EQ(listedInFile(), std::vector<std::string>{"keep.pdf"});
    // The counterpart of the call above: here the entries go, in the file on disk too.
    config->deleteALLImportFileArrayAndFile();
    EXPECT_TRUE(listedInFile().empty());
    EXPECT_TRUE(pf::FileUtil::exists(inboxFile("keep.pdf"))) << "the documents stay";
}

}  // namespace
}  // namespace qv
