// The call-method dialog opened from the settings page: its height over row kinds, switches
// and screens, the fallback choice, the buttons while call recording is required, and what
// OK and Cancel leave in the list and its file.
#include "SettingsScreenTest.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "config/AppConfig.h"
#include "config/PhoneCallAppSettingView.h"
#include "config/PhoneCallApps.h"
#include "settings/ConfigEditView.h"

#include "platform/foundation/FileUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <string>
#include <vector>

namespace qv {
namespace {

using Apps = PhoneCallApps::Apps;

// The flag that comes first in the constructor means switched off, so false is a method in use. An
// errorDisplay of -1 gives a plain row; 0 and 1 give an extended row with a fallback choice.
std::shared_ptr<PhoneCallApp> method(const std::string& key, int64_t errorDisplay, bool off = false) {
    return std::make_shared<PhoneCallApp>(off, errorDisplay, key, "x://%@");
}

class CallMethodDialogTest : public test::SettingsScreenTest {
protected:
    // ASSERT cannot be used in a function that returns a value, so a missing dialog comes back as
    // null and each caller has to check it before use.
    std::shared_ptr<PhoneCallAppSettingView> openDialog() {
        page = push(ConfigEditView::create());
        page->callAppSet();
        driver.settle();
        auto dialog = std::dynamic_pointer_cast<PhoneCallAppSettingView>(driver.findByTag(ConfigEditView::kCallMethodDialogTag));
        EXPECT_TRUE(dialog);
        return dialog;
    }
    // Gives null when the row has no cell, or the cell has no button with this tag. The test for
    // plain rows relies on that to show that the radio buttons are absent.
    std::shared_ptr<pf::Button> part(PhoneCallAppSettingView& dialog, int64_t row, int64_t tag) {
        const auto cell = dialog.tableview()->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
        return cell ? std::dynamic_pointer_cast<pf::Button>(cell->viewWithTag(tag)) : nullptr;
    }
    static std::string file() { return Path::pathOfConfigEntity(std::string(PhoneCallApps::kSettingEntity), true); }
    // A missing file reads as a fixed text, so a file that vanishes or appears between two reads
    // shows as a difference.
    static std::string fileBytes() { return pf::FileUtil::readText(file()).value_or("(no file)"); }
    std::shared_ptr<ConfigEditView> page;
};

TEST_F(CallMethodDialogTest, ItsHeightFollowsTheRowsAndTheScreen) {
    const auto on = [](int64_t errorDisplay) { return method("UK_word_call_with_050plus", errorDisplay); };
    const auto off = [](int64_t errorDisplay) { return method("UK_word_call_with_050plus", errorDisplay, true); };
    struct Case {
        const char* what;
        Apps methods;
        double screenHeight;
        double height;
    };
    // The heights add up as 44 for the dialog plus 44 for a plain or switched-off row and 110 for
    // an extended row in use. One on and two off give 44 + 110 + 88 = 242. Two on and one off
    // would need 308 and are cut to 302, the limit on a 480-point screen; at 667 points the limit
    // is 390.
    const Case cases[] = {
        {"the standard edition's one plain row", {on(-1)}, 667, 88},
        {"an extended row on", {on(1)}, 667, 154},
        {"an extended row off", {off(1)}, 667, 88},
        {"three extended rows fit a tall screen", {on(1), on(0), on(1)}, 667, 374},
        {"four pass the tall limit", {on(1), on(0), on(1), on(1)}, 667, 390},
        {"three pass the short limit", {on(1), on(0), on(1)}, 480, 302},
        {"two on and one off pass the short limit", {on(1), on(0), off(1)}, 480, 302},
        {"one on and two off fit a short screen", {on(1), off(0), off(1)}, 480, 242},
        {"every row off", {off(1), off(-1), off(0)}, 480, 176},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhoneCallAppSettingView::contentHeight(c.methods, c.screenHeight), c.height) << c.what;
    }

    // A switch that crosses the limit: the table scrolls, and stops scrolling again.
    pf::Screen::main().setPortraitSize({320, 480});
    // The third method starts switched off, so a single tap on it takes the content across the
    // limit.
    config->callApps->setAllApps(Apps{on(1), off(0), method("UK_word_call_with_smartalk", 1, true)});
    auto dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->containerView()->frame().size.height, 242);
    EXPECT_FALSE(dialog->tableview()->isScrollEnabled());
    // Switching the row on adds 66 points: 242 becomes 308, which is cut to 302.
    ASSERT_TRUE(driver.tap(part(*dialog, 2, PhoneCallAppSettingView::kCheckTag)));
    EXPECT_EQ(dialog->containerView()->frame().size.height, 302);
    // The table gets the 302 points less the 44 that do not belong to it, while its rows need 264,
    // so it has to scroll.
    EXPECT_EQ(dialog->tableview()->frame().size.height, 258);
    EXPECT_TRUE(dialog->tableview()->isScrollEnabled());
    // Crossing back must undo both the height and the scrolling, not just the first of them.
    ASSERT_TRUE(driver.tap(part(*dialog, 2, PhoneCallAppSettingView::kCheckTag)));
    EXPECT_EQ(dialog->containerView()->frame().size.height, 242);
    EXPECT_FALSE(dialog->tableview()->isScrollEnabled());
}

TEST_F(CallMethodDialogTest, TheFallbackChoiceShowsAgainAfterOffAndOn) {
    config->callApps->setAllApps(Apps{method("UK_word_call_with_050plus", 1), method("UK_word_call_with_sandard", -1)});
    auto dialog = openDialog();
    ASSERT_TRUE(dialog);
    // The first radio button stands for errorDisplay 1 and the second for 0, so the choice is read
    // in reverse of the usual order.
    EXPECT_TRUE(part(*dialog, 0, PhoneCallAppSettingView::kRadio1Tag)->isSelected()) << "errorDisplay 1";
    EXPECT_FALSE(part(*dialog, 1, PhoneCallAppSettingView::kRadio1Tag)) << "a plain row has no radio buttons";
    ASSERT_TRUE(driver.tap(part(*dialog, 0, PhoneCallAppSettingView::kRadio2Tag)));
    // The tap is written to the dialog's own array at once, before OK.
    EXPECT_EQ(dialog->dataArray()[0]->errorDisplay, 0);
    // The first tap on the check button switches the method off and the second on again. The
    // choice made before must survive both, although its buttons are hidden in between.
    ASSERT_TRUE(driver.tap(part(*dialog, 0, PhoneCallAppSettingView::kCheckTag)));
    EXPECT_TRUE(part(*dialog, 0, PhoneCallAppSettingView::kRadio2Tag)->isHidden()) << "off: the choice hides";
    ASSERT_TRUE(driver.tap(part(*dialog, 0, PhoneCallAppSettingView::kCheckTag)));
    EXPECT_FALSE(part(*dialog, 0, PhoneCallAppSettingView::kRadio2Tag)->isHidden());
    EXPECT_TRUE(part(*dialog, 0, PhoneCallAppSettingView::kRadio2Tag)->isSelected());
    EXPECT_FALSE(part(*dialog, 0, PhoneCallAppSettingView::kRadio1Tag)->isSelected());
    EXPECT_FALSE(config->callApps->allApps()->at(0)->flag) << "only the copy changed";
    EXPECT_EQ(config->callApps->allApps()->at(0)->errorDisplay, 1);
    snapshot("callmethods-fallback");
}

TEST_F(CallMethodDialogTest, CancelAndARequiredRecordingLeaveListAndFileAsTheyWere) {
    config->callApps->setAllApps(Apps{method("UK_word_call_with_050plus", 1), method("UK_word_call_with_sandard", -1)});
    // Saving first makes sure there is a file whose bytes can be compared.
    ASSERT_TRUE(config->callApps->saveAllAppsToLocal2());
    const std::string before = fileBytes();
    // Two ways to leave without effect: with 0 the edits are made and then cancelled; with 1 the
    // controls are disabled and even OK must change nothing.
    for (const int64_t required : {0, 1}) {
        // Set before the dialog opens, so that its buttons are built in the state under test.
        record->enableMustCallRecording = required;
        auto dialog = openDialog();
        ASSERT_TRUE(dialog);
        const auto check = part(*dialog, 0, PhoneCallAppSettingView::kCheckTag);
        EXPECT_EQ(check->isEnabled(), required == 0);
        EXPECT_EQ(part(*dialog, 0, PhoneCallAppSettingView::kRadio2Tag)->isEnabled(), required == 0);
        (void)driver.tap(check);
        (void)driver.tap(part(*dialog, 0, PhoneCallAppSettingView::kRadio2Tag));
        // When recording is not required the copy did change, which proves that Cancel had
        // something to discard.
        EXPECT_EQ(dialog->dataArray()[0]->flag, required == 0) << "a tap while required does nothing";
        ASSERT_TRUE(driver.tap(required == 0 ? "alert_cancel" : "alert_ok"));
        driver.settle();
        EXPECT_FALSE(driver.findByTag(ConfigEditView::kCallMethodDialogTag));
        // The bytes are compared, not the loaded methods, so even a rewrite that differs only in
        // form would be noticed.
        EXPECT_EQ(fileBytes(), before) << required;
        EXPECT_FALSE(config->callApps->allApps()->at(0)->flag) << required;
        // Back to the root, so the second round opens a new page instead of stacking one on the
        // first.
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
    // The dialog stopped observing when it went: a refresh posted now reaches nobody.
    pf::NotificationCenter::defaultCenter().post(std::string(PhoneCallAppSettingView::kRefreshCallMethod));
    // Lets the run loop handle anything the post may have put off, so that a leftover observer
    // would be hit inside this test.
    driver.settle();
}

}  // namespace
}  // namespace qv
