// The two editions' built-in values, the edition factory and the screen size.
#include "ConfigTestSupport.h"

#include "config/EditionFactory.h"
#include "config/OemConfig.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::ConfigSandboxTest;

// An edition is an AppConfig or OemConfig object whose public fields are filled when it is
// created, and the tests compare those fields with literal values. One test fixes what the two
// editions share, the next what sets them apart, so a changed value fails in one or the other. The
// rest cover values taken from outside the edition: settings, the bundle's version, the build's
// choice of edition and the screen. Bundle and factory override are shared by the whole process,
// so the tests that touch them put them back.
class EditionConfigTest : public ConfigSandboxTest {};

TEST_F(EditionConfigTest, CommonValuesAreTheSameInBothEditions) {
    // The explicit conversion gives both elements one type, which the braced list needs to deduce
    // what the loop runs over.
    for (const std::shared_ptr<AppConfig>& config : {std::shared_ptr<AppConfig>(AppConfig::create()),
                                                     std::shared_ptr<AppConfig>(OemConfig::create())}) {
        EXPECT_FALSE(config->forceEnableWebLinkCreating);
        EXPECT_TRUE(config->enableNewOfflineFunction);
        EXPECT_TRUE(config->useHttps);
        EXPECT_TRUE(config->resetOfflineNotifyDifferenceWhenLogout);
        EXPECT_FALSE(config->configReferenceLogDefault);
        EXPECT_TRUE(config->canUseChat);
        EXPECT_EQ(config->webLinkText, "menu_file_weblink_create");
        EXPECT_EQ(config->logShareLink, "log_share_link");
        EXPECT_EQ(config->webLinkPeriodMin, 1);
        EXPECT_EQ(config->webLinkPeriodMax, 90);
        EXPECT_EQ(config->webLinkTimesMin, 1);
        EXPECT_EQ(config->webLinkTimesMax, 100);
        EXPECT_EQ(config->calendarFuncName.get(), "word_calendar");
        EXPECT_EQ(config->informationFuncName.get(), "button_infomation");
        EXPECT_EQ(config->sharedFolderFuncName.get(), "word_share");
        EXPECT_EQ(config->loginViewPasswordPlaceholder.get(), "label_password");
        EXPECT_EQ(config->baseUUID.get(), "");
        EXPECT_EQ(config->currentServerVersion.get(), "");
        EXPECT_FALSE(config->displaynameShowDic.has_value());
        EXPECT_EQ(config->shareViewTitle.get(), "word_share_folder_list");
        EXPECT_EQ(config->companyCodeText.get(), "word_company_code");
        EXPECT_EQ(config->cubeBackDis, -10.0);
        EXPECT_EQ(config->mainMenuStyle.load(), 0);
        // The order of the numbers is part of the check: the same eight entries in another
        // sequence fail.
        EXPECT_EQ(config->listMenuOrder, (std::vector<int64_t>{5, 7, 0, 6, 3, 1, 2, 4}));
        EXPECT_FALSE(config->enableNetPrint);
        EXPECT_TRUE(config->hasGroup);
        EXPECT_EQ(CommonAppConfig::oemCustomString("log_share_link"), "log_share_link");
        EXPECT_EQ(CommonAppConfig::defaultFirstFace(), 0);
    }
}

// Holds only values that differ between the editions. One that becomes common belongs in the test
// above, where both are compared with a single literal.
struct EditionValues {
    const char* edition;
    bool canUseNewMemo;
    bool enablePasswordReset;
    bool enableChatAddFolder;
    const char* oemCustomURL;
    bool isHaveTopMenuTypeList;
    pf::Color labelColor;
    int32_t defaultMainMenuStyle;
    const char* keychainName;
};

TEST_F(EditionConfigTest, EditionsDifferOnlyWhereTheirTablesSay) {
    const EditionValues cases[] = {
        {"standard", false, true, true, "", false, pf::Color::black(), 10, "KeyChainDB.Quorvane"},
        {"oem", true, false, false, "zelmapps", true, pf::Color::white(), 12, "KeyChainDB.ZELM"},
    };
    for (const EditionValues& expected : cases) {
        SCOPED_TRACE(expected.edition);
        // OemConfig::create() returns a pointer to the derived type, so it is converted to give
        // both branches of the conditional the same type.
        const std::shared_ptr<AppConfig> config = std::string(expected.edition) == "oem"
                                                      ? std::shared_ptr<AppConfig>(OemConfig::create())
                                                      : AppConfig::create();
        EXPECT_EQ(config->canUseNewMemo, expected.canUseNewMemo);
        EXPECT_EQ(config->enablePasswordReset, expected.enablePasswordReset);
        EXPECT_EQ(config->enableChatAddFolder, expected.enableChatAddFolder);
        EXPECT_EQ(config->oemCustomURL.get(), expected.oemCustomURL);
        EXPECT_EQ(config->isHaveTopMenuTypeList, expected.isHaveTopMenuTypeList);
        EXPECT_EQ(config->loginViewSaveLoginInfoLabelTextColor, expected.labelColor);
        EXPECT_EQ(config->defaultMainMenuStyle(), expected.defaultMainMenuStyle);
        EXPECT_EQ(config->oemKeyChainDataBase(), expected.keychainName);
    }
}

TEST_F(EditionConfigTest, OemEditionReadsItsHostsFromItsSettings) {
    const std::shared_ptr<OemConfig> config = OemConfig::create();
    // Hosts and scheme come from settings, so the test asks only that they are filled in and does
    // not repeat their values.
    EXPECT_FALSE(config->fixedStorageHost().empty());
    EXPECT_FALSE(config->fixedLoginHost().empty());
    EXPECT_EQ(config->helpPageAddress().rfind("https://", 0), 0u);
    EXPECT_FALSE(config->dialerUrlScheme().empty());
}

TEST_F(EditionConfigTest, VersionLabelFallsBackWhenTheBundleHasNoVersion) {
    pf::Bundle& bundle = pf::Bundle::main();
    // Kept so that the last line can restore it; later tests in the same process read the same
    // bundle.
    const pf::Value saved = bundle.objectForInfoDictionaryKey("CFBundleVersion");
    bundle.setInfo("CFBundleVersion", pf::Value(std::string("2.3.4")));
    // A new config is created after each change of the bundle, so no version held by an earlier
    // object can reach the check.
    EXPECT_EQ(AppConfig::create()->oemVersion.get(), "2.3.4");
    // An empty text counts as no version and gives "1.00", so the label never ends up blank.
    bundle.setInfo("CFBundleVersion", pf::Value(std::string()));
    EXPECT_EQ(AppConfig::create()->oemVersion.get(), "1.00");
    bundle.setInfo("CFBundleVersion", saved);
}

TEST_F(EditionConfigTest, FactoryCreatesTheBuildsEdition) {
    const std::shared_ptr<AppConfig> config = EditionFactory::createConfig();
    const bool isOem = dynamic_cast<OemConfig*>(config.get()) != nullptr;
    // The type of the created object must match the build's edition macro. The same test therefore
    // holds in both builds.
    EXPECT_EQ(isOem, QUORVANE_EDITION_OEM == 1);
    EXPECT_FALSE(config->hasPhotoShop) << "no shipped edition has the annotation editor";
    EXPECT_FALSE(config->enableNewCalendar) << "nor the companion feature";

    // The test edition: the same edition with the editor, until the override is taken off.
    EditionFactory::overrideForTesting(EditionFactory::createTestEdition);
    const auto test = EditionFactory::createConfig();
    // An empty function takes the override off. It is done before the checks, and the last line
    // confirms that the factory is back to the build's own edition.
    EditionFactory::overrideForTesting({});
    EXPECT_TRUE(test->hasPhotoShop);
    EXPECT_TRUE(test->enableNewCalendar);
    // Same derived type, or same lack of it, as before: the test edition varies the build's
    // edition and does not switch to the other one.
    EXPECT_EQ(dynamic_cast<OemConfig*>(test.get()) != nullptr, isOem);
    EXPECT_FALSE(EditionFactory::createConfig()->hasPhotoShop);
}

TEST_F(EditionConfigTest, ScreenSizeFollowsTheMainScreen) {
    EXPECT_EQ(CommonAppConfig::getScreenWidth(), 375);
    EXPECT_EQ(CommonAppConfig::getScreenHeight(), 667);
    // Turning the device swaps the sides, so the width becomes the former height: 375 turns into
    // 667.
    pf::Screen::main().setOrientation(pf::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(CommonAppConfig::getScreenWidth(), 667);
    pf::Screen::main().reset();
}

}  // namespace
}  // namespace qv
