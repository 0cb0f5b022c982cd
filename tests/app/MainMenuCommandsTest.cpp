// The main menu's command sheet over styles and switches, its commands, and the command items.
#include "MainMenuTest.h"

#include "app/ButtonMenuItem.h"
#include "app/ButtonMenuItemDelegate.h"
#include "viewer/QVWebController.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/Application.h"

#include <functional>
#include <utility>

namespace qv::test {
namespace {

using Entries = std::vector<std::pair<std::string, bool>>;  // title, enabled

// Signs in before each test, so that the sheets and commands are tested in a live session. Tests
// change the switches through record, config and storage() and read the result with sheet().
class MainMenuCommandsTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        signIn();
    }
    // The sheet's entries, cancel left out.
    Entries sheet() {
        auto shown = menu->openMenu();
        driver.settle();
        Entries entries;
        // Without a sheet there is nothing to cancel. The empty list then differs from each
        // expected one, so the caller's comparison reports the failure.
        if (!shown) return entries;
        for (const auto& action : shown->actions()) {
            if (action->title() != "button_cancel_japanese") entries.emplace_back(action->title(), action->isEnabled());
        }
        // The sheet is closed again so that a test can call sheet() several times. EXPECT is used
        // because a function that returns a value cannot contain a fatal ASSERT.
        EXPECT_TRUE(driver.tapAlertAction("button_cancel_japanese")) << driver.lastError();
        return entries;
    }
    StorageServiceConfig& storage() { return *hub->storageConfig; }
};

// The cases below edit copies of this list by position: 0 is the offline entry, 5 the image import
// and 6 the upload entry. A new or moved entry means those positions must be changed too.
const Entries kListSheet = {{"button_offline_setting", true}, {"label_notice", true},    {"button_infomation", true},
                            {"button_setting", true},         {"button_help", false},    {"button_loadImage", true},
                            {"button_upload_stop", true}};

// The arrange step gets the fixture, the user's record and the storage switches, and changes
// whichever the case is about; expected is the complete sheet in order, without cancel.
struct SheetCase {
    const char* name;
    int32_t style;
    std::function<void(MainMenuCommandsTest& test, ConfigInfo& record, StorageServiceConfig& storage)> arrange;
    Entries expected;
};

// Takes the list by value, so the change works on a copy and kListSheet stays as it is for the
// other cases.
Entries with(Entries entries, const std::function<void(Entries&)>& change) {
    change(entries);
    return entries;
}

class MainMenuSheetTest : public MainMenuCommandsTest, public ::testing::WithParamInterface<SheetCase> {};

// The switches are changed after the menu is on screen, so a case passes only if opening the sheet
// reads their current values and not those from when the menu was shown.
TEST_P(MainMenuSheetTest, ListsTheCommandsTheStyleAndSwitchesAllow) {
    const SheetCase& c = GetParam();
    showMenu(c.style);
    c.arrange(*this, *record, storage());
    EXPECT_EQ(sheet(), c.expected);
}

// Switches act in two ways. Album off and offline forbidden take their entry out of the sheet,
// while chat and binder off leave theirs in place but greyed. Chat and binder are listed in the
// cube style only, ahead of the seven common entries.
INSTANTIATE_TEST_SUITE_P(
    Sheets, MainMenuSheetTest,
    ::testing::Values(
        SheetCase{"ListStyle", AppConfig::kMenuStyleList, [](auto&, auto&, auto&) {}, kListSheet},
        SheetCase{"TileStyle", AppConfig::kMenuStyleTile, [](auto&, auto&, auto&) {}, kListSheet},
        SheetCase{"CubeStyleChatAndBinder", AppConfig::kMenuStyleCube, [](auto&, auto&, auto&) {},
                  with(kListSheet, [](Entries& e) { e.insert(e.begin(), {{"word_chat", true}, {"word_binder", true}}); })},
        SheetCase{"CubeStyleChatAndBinderOff", AppConfig::kMenuStyleCube,
                  [](auto&, ConfigInfo& record, auto&) {
                      record.disableChat = 1;
                      record.disableBinder = 1;
                  },
                  with(kListSheet,
                       [](Entries& e) { e.insert(e.begin(), {{"word_chat", false}, {"word_binder", false}}); })},
        SheetCase{"AlbumOff", AppConfig::kMenuStyleList, [](auto&, ConfigInfo& record, auto&) { record.disableAlbum = 1; },
                  with(kListSheet, [](Entries& e) { e.erase(e.begin() + 5); })},
        SheetCase{"OfflineForbidden", AppConfig::kMenuStyleList,
                  [](auto&, auto&, StorageServiceConfig& storage) { storage.disableOffline = 1; },
                  with(kListSheet, [](Entries& e) { e.erase(e.begin()); })},
        SheetCase{"OfflineOfNeitherArea", AppConfig::kMenuStyleList,
                  [](auto&, auto&, StorageServiceConfig& storage) {
                      // Despite the names, zero is the value that closes an area here. With both
                      // at zero the offline entry stays but is greyed; with just one at zero, as
                      // in the last case, it stays enabled.
                      storage.disableOfflineMyFolder = 0;
                      storage.disableOfflineShareFolder = 0;
                  },
                  with(kListSheet, [](Entries& e) { e[0].second = false; })},
        SheetCase{"OfflineOfShareFolderOnly", AppConfig::kMenuStyleList,
                  [](auto&, auto&, StorageServiceConfig& storage) { storage.disableOfflineMyFolder = 0; }, kListSheet}),
    [](const ::testing::TestParamInfo<SheetCase>& p) { return std::string(p.param.name); });

TEST_F(MainMenuCommandsTest, ImageImportComesBackInItsPlace) {
    showMenu(AppConfig::kMenuStyleList);
    // The sheet has to be opened while the album is off, because that is when the entry is taken
    // out. Without that opening the entry would never have left, and its return would not be
    // tested.
    record->disableAlbum = 1;
    (void)sheet();
    record->disableAlbum = 0;
    EXPECT_EQ(sheet(), kListSheet) << "before the upload entry while upload folders can be chosen";

    record->disableAlbum = 1;
    (void)sheet();
    record->disableAlbum = 0;
    // Changed after the entry has been taken out a second time, so that it is put back under the
    // new setting.
    config->selectUploadFolderEnabled = false;
    Entries after = kListSheet;
    // Exchanges positions 5 and 6, which puts the upload entry before the image import.
    std::swap(after[5], after[6]);
    EXPECT_EQ(sheet(), after) << "after it otherwise";
}

TEST_F(MainMenuCommandsTest, HelpIsListedGreyedAndCannotBeChosen) {
    showMenu(AppConfig::kMenuStyleList);
    (void)menu->openMenu();
    driver.settle();
    snapshot("command-sheet");
    // Tapping a greyed entry reports failure and leaves the sheet open, which is why the cancel
    // below still finds its button.
    EXPECT_FALSE(driver.tapAlertAction("button_help"));
    EXPECT_TRUE(driver.tapAlertAction("button_cancel_japanese")) << driver.lastError();
}

// The command is run by its action name because its entry in the sheet is greyed and cannot be
// tapped. The first half runs with file URLs not openable, the second after they have been made
// openable.
TEST_F(MainMenuCommandsTest, TheHelpCommandOpensThePageOutsideOrOnTheWebScreen) {
    showMenu(AppConfig::kMenuStyleList);
    const std::string help = AppConfig::create()->helpUrl();
    // Both halves depend on the scheme: with another one, allowing "file" below would not change
    // where the page opens.
    ASSERT_TRUE(help.starts_with("file://"));
    // Counted before the first run, so the last check shows that the outside route pushed no
    // screen.
    const size_t screens = navigation->viewControllers().size();
    menu->doAction("helpMenu:");
    driver.settle();
    const auto screen = std::dynamic_pointer_cast<QVWebController>(navigation->topViewController());
    ASSERT_TRUE(screen) << "the platform opens no file URL: the page shows inside";
    EXPECT_EQ(screen->url(), help);
    EXPECT_TRUE(pf::Application::shared().openedURLs().empty());
    // The web screen is removed first, so the second run starts from the menu again.
    navigation->popViewControllerAnimated(false);
    driver.settle();

    pf::Application::shared().setOpenableSchemes({"file"});
    menu->doAction("helpMenu:");
    driver.settle();
    // The list holds exactly one address, so the first run, which showed the page inside, added
    // nothing to it.
    EXPECT_EQ(pf::Application::shared().openedURLs(), std::vector<std::string>{help});
    EXPECT_EQ(navigation->viewControllers().size(), screens);
}

struct CommandCase {
    const char* entry;
    const char* screen;
};

class MainMenuCommandTest : public MainMenuCommandsTest, public ::testing::WithParamInterface<CommandCase> {};

// Goes the way a person does, through the menu button and the sheet. The cube style is used
// because it is the one that also lists chat and binder.
TEST_P(MainMenuCommandTest, OpensItsScreen) {
    showMenu(AppConfig::kMenuStyleCube);
    ASSERT_TRUE(driver.tap("menu")) << driver.lastError();
    ASSERT_TRUE(driver.tapAlertAction(GetParam().entry)) << driver.lastError();
    driver.settle();
    EXPECT_EQ(navigation->topViewController()->title(), GetParam().screen);
}

// The test names come from the entry and not from the screen title, since the notice viewer's
// title is empty and a test name may not be.
INSTANTIATE_TEST_SUITE_P(Commands, MainMenuCommandTest,
                         ::testing::Values(CommandCase{"button_offline_setting", "button_offline_setting"},
                                           CommandCase{"label_notice", ""},  // the notice viewer: no title
                                           // the account and settings screens carry the edition's function names
                                           CommandCase{"button_infomation", "button_infomation"},
                                           CommandCase{"button_setting", "button_setting"},
                                           CommandCase{"word_chat", "folder_name_chat_room"},
                                           CommandCase{"word_binder", "binder_title_binders"}),
                         [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.entry); });

// Keeps the action names in the order they arrive, so a test sees both which action ran and how
// often.
class CountingDelegate : public ButtonMenuItemDelegate {
public:
    void doAction(const std::string& actionName) override { actions.push_back(actionName); }
    std::vector<std::string> actions;
};

// The first part uses an item alone, without a menu; the second checks what hiding a menu's own
// item does to the sheet.
TEST_F(MainMenuCommandsTest, ACommandItemRunsItsActionAndShowsItsState) {
    auto item = ButtonMenuItem::initWithTitle("label_notice", pf::Image::named("ic_menu_notifications"), "showInfo:");
    auto receiver = std::make_shared<CountingDelegate>();
    item->setDelegate(receiver);
    // Sends the event of a finished press directly, so the item needs no window or position.
    item->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(receiver->actions, std::vector<std::string>{"showInfo:"});
    EXPECT_FALSE(item->myImageView()->image().isNull());
    item->setEnabled(false);
    EXPECT_EQ(item->myImageView()->alpha(), 0.5);
    item->setEnabled(true);
    EXPECT_EQ(item->myImageView()->alpha(), 1.0);
    item->setTitle("label_notice_2");
    EXPECT_EQ(item->myLabel()->text(), "label_notice_2");

    showMenu(AppConfig::kMenuStyleList);
    menu->doAction("");  // an empty action name does nothing
    // The upload item is the last entry of the sheet, so the expected list is the usual one
    // without its final element.
    menu->buttonUpload()->setHidden(true);
    EXPECT_EQ(sheet(), Entries(kListSheet.begin(), kListSheet.end() - 1)) << "a hidden item leaves the sheet";
}

}  // namespace
}  // namespace qv::test
