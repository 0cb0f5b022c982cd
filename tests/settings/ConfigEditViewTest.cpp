// The settings page against quorvane-server in process: rows per edition and record, the
// menu style and first face, the switches, call methods, the upload-folder reset button, the
// device ID, the binder order and sign-out with and without queued uploads.
#include "SettingsScreenTest.h"

#include "config/AppConfig.h"
#include "config/PhoneCallAppSettingView.h"
#include "config/PhoneCallApps.h"
#include "settings/ConfigEditView.h"
#include "signin/CreateDeviceIDViewController.h"

#include "common/CommonPickerView.h"
#include "common/QVButton.h"
#include "platform/net/Reachability.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"

#include <thread>

namespace qv {
namespace {

// Each test prepares the record and configuration first and opens the page afterwards, then drives
// it through taps. What was saved is read through stored(), what is merely set through the live
// objects.
class ConfigEditViewTest : public test::SettingsScreenTest {
protected:
    std::shared_ptr<ConfigEditView> open() { return push(ConfigEditView::create()); }
    // Reads the record back from its file, as the next launch would.
    std::shared_ptr<ConfigInfo> stored() const {
        // The file is loaded into a separate object, so the live one keeps its values. A test can
        // thus tell a value that was saved from one that was only set in memory.
        auto copy = std::make_shared<ConfigInfo>(*config);
        copy->load();
        return copy;
    }
};

TEST_F(ConfigEditViewTest, RowsFollowTheEditionAndTheRecord) {
    struct Case {
        const char* what;
        bool menuChoice;
        int64_t disableCalendar;
        bool autoDeviceRegist;
        bool logRowShown;
        bool deviceButtonShown;
    };
    const Case cases[] = {
        {"standard edition, calendar on", false, 0, false, true, true},
        {"calendar off: the lock row moves up", false, 1, false, false, true},
        {"automatic device registration hides the device ID", true, 0, true, true, false},
    };
    // Every case sets all three inputs, so nothing carries over from the case before.
    for (const Case& c : cases) {
        config->isHaveTopMenuTypeList = c.menuChoice;
        record->disableCalendar = c.disableCalendar;
        settings->autoDeviceRegist = c.autoDeviceRegist;
        auto page = open();
        EXPECT_EQ(page->backView0()->isHidden(), !c.menuChoice) << c.what;
        EXPECT_EQ(page->backView2()->isHidden(), !c.logRowShown) << c.what;
        // The lock row sits 30 points below the log row, or takes over its top edge when that row
        // is hidden. The hidden row keeps its frame, which is why it can still be used as the
        // reference.
        const double lockTop = page->backView3()->frame().minY();
        if (c.logRowShown) {
            EXPECT_EQ(lockTop, page->backView2()->frame().maxY() + 30) << c.what;
        } else {
            EXPECT_EQ(lockTop, page->backView2()->frame().minY()) << c.what << ": in the log row's place";
        }
        EXPECT_EQ(driver.isShowing("word_device_create"), c.deviceButtonShown) << c.what;
        EXPECT_TRUE(driver.isShowing("word_sign_out")) << c.what;
        // The page is removed before the next case, since isShowing searches what is on screen and
        // would find the old rows.
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(ConfigEditViewTest, MenuStyleRadioButtons) {
    config->isHaveTopMenuTypeList = true;
    // Two values are involved: the style in use, held in config, and the user's stored choice,
    // held in the record. They deliberately disagree at the start.
    config->mainMenuStyle = ConfigEditView::kStyleCube;
    record->mainMenuStyleLocal = 7;  // written elsewhere
    // Without this save, stored() could not show below that the 7 was left alone.
    record->save();
    auto page = open();
    EXPECT_TRUE(page->menuTypeButtons()[0]->isSelected()) << "any other value selects the list";
    EXPECT_FALSE(page->backView1()->isHidden()) << "the cube in use shows the first face";
    snapshot("settings-menu-choice");

    ASSERT_TRUE(driver.tap("top_menu_type_list"));
    // The list button is selected only as a fallback for the unknown 7. Had the tap been saved,
    // the list's own value would have replaced that 7 in the file.
    EXPECT_EQ(stored()->mainMenuStyleLocal.load(), 7) << "a tap on the selected button saves nothing";

    ASSERT_TRUE(driver.tap("top_menu_type_tile"));
    // A real change goes to both places: the record's file for the next launch and the style in
    // use for this one.
    EXPECT_EQ(stored()->mainMenuStyleLocal.load(), ConfigEditView::kStyleTile);
    EXPECT_EQ(config->mainMenuStyle.load(), ConfigEditView::kStyleTile);
    EXPECT_TRUE(page->backView1()->isHidden()) << "tiles hide the face row at once";
    EXPECT_FALSE(page->menuTypeButtons()[0]->isSelected());

    ASSERT_TRUE(driver.tap("top_menu_type_cube"));
    EXPECT_FALSE(page->backView1()->isHidden());
    // When the face row returns, the rows below must move down again to 30 points beneath it.
    EXPECT_EQ(page->backView2()->frame().minY(), page->backView1()->frame().maxY() + 30);
}

TEST_F(ConfigEditViewTest, FirstFacePickerSavesTheConfirmedFace) {
    // The face row is shown only for the cube, so the picker can be reached only with this style.
    config->mainMenuStyle = ConfigEditView::kStyleCube;
    record->firstFace = 9;  // outside the six faces
    record->save();
    auto page = open();
    // An index outside the face names falls back to the first for display. The stored 9 is not
    // corrected by merely opening the page.
    EXPECT_EQ(page->defaultSelectBtn()->titleForState(pf::ControlStateNormal).value_or(""), hub->faceNameArray.at(0)) << "shown as face 0";
    EXPECT_EQ(stored()->firstFace.load(), 9) << "nothing saved until the user picks";

    ASSERT_TRUE(driver.tap(page->defaultSelectBtn()));
    // Moving the wheel to row 3 only marks a candidate; the value is taken over when OK is tapped.
    ASSERT_TRUE(driver.pick(page->pickerView()->pickerView(), 3));
    ASSERT_TRUE(driver.tap(page->pickerView()->CancelBtn()));
    EXPECT_EQ(stored()->firstFace.load(), 9) << "cancel changes nothing";

    // The same pick again, this time confirmed, so the only difference between the two rounds is
    // the button.
    ASSERT_TRUE(driver.tap(page->defaultSelectBtn()));
    ASSERT_TRUE(driver.pick(page->pickerView()->pickerView(), 3));
    ASSERT_TRUE(driver.tap(page->pickerView()->OKBtn()));
    EXPECT_EQ(stored()->firstFace.load(), 3);
    EXPECT_EQ(page->defaultSelectBtn()->titleForState(pf::ControlStateNormal).value_or(""), hub->faceNameArray.at(3));
}

TEST_F(ConfigEditViewTest, SwitchesAreSavedAtOnce) {
    auto page = open();
    // The taps below toggle, so the expected values of 1 hold only if the switch starts off.
    ASSERT_FALSE(page->logShowSwitch()->isOn());
    ASSERT_TRUE(driver.tap(page->logShowSwitch()));
    ASSERT_TRUE(driver.tap(page->autoLogSwitch()));
    // The page is still open here: the values reach the file with the tap, not when the page
    // closes.
    EXPECT_EQ(stored()->showDownloadLogOn.load(), 1);
    EXPECT_EQ(stored()->autoFileLockOn.load(), 1);
    // A second tap checks the other direction, since a handler that always wrote 1 would pass the
    // lines above.
    ASSERT_TRUE(driver.tap(page->autoLogSwitch()));
    EXPECT_EQ(stored()->autoFileLockOn.load(), 0);
}

TEST_F(ConfigEditViewTest, CallMethodEditsAreDroppedWhileRecordingIsRequired) {
    config->callAppSetEnabled = true;
    // The name doubles as the key by which the driver finds the row's check button.
    const auto firstKey = config->callApps->allApps()->at(0)->disName.value_or("");
    // The starting state is read, not assumed; each round is judged by whether the flag differs
    // from it.
    const bool wasOff = config->callApps->allApps()->at(0)->flag;
    // The required round has to come first. It leaves the flag alone, so the second round still
    // starts from wasOff; in reverse order the saved edit would already have flipped it.
    for (const int64_t required : {1, 0}) {
        record->enableMustCallRecording = required;
        auto page = open();
        ASSERT_TRUE(driver.tap("word_call_phone_method"));
        // Opening the dialog is allowed even while recording is required; only the edits are
        // blocked.
        ASSERT_NE(driver.findByTag(ConfigEditView::kCallMethodDialogTag), nullptr);
        // While recording is required the check button is disabled and ignores the tap.
        EXPECT_EQ(driver.tap(firstKey), required != 1);
        ASSERT_TRUE(driver.tap("alert_ok"));
        driver.settle();
        EXPECT_EQ(driver.findByTag(ConfigEditView::kCallMethodDialogTag), nullptr) << "closed";
        PhoneCallApps saved;
        // A fresh list is filled from the archive, so it cannot share state with the list in
        // memory. It is examined only in the round that saves.
        saved.loadAllAppsFromLocal2();
        if (required == 1) {
            EXPECT_EQ(config->callApps->allApps()->at(0)->flag, wasOff) << "edits dropped";
        } else {
            // One tap flips the flag once, both in the list in use and in the archive.
            EXPECT_EQ(config->callApps->allApps()->at(0)->flag, !wasOff);
            ASSERT_TRUE(saved.allApps());
            EXPECT_EQ(saved.allApps()->at(0)->flag, !wasOff) << "written to its archive";
        }
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
}

TEST_F(ConfigEditViewTest, ResetButtonFollowsTheNotificationFromAnotherThread) {
    auto page = open();
    EXPECT_FALSE(page->uploadSetClearBtn()->isHidden());
    EXPECT_FALSE(page->uploadSetClearBtn()->isEnabled()) << "no upload folder set";
    // The folder is set after the page opened, so the button enabled below is the result of the
    // notification, not of the first layout.
    record->uploadFolderOfMemo.set("/FOLDER/Memo/notes");
    std::thread poster([] {
        pf::NotificationCenter::defaultCenter().post(std::string(StorageServiceLogic::kUploadSetClearBtnReset));
    });
    // After the join the post has been made, but the page may update its button only when the main
    // run loop turns. Hence the wait below instead of an immediate check.
    poster.join();
    ASSERT_TRUE(driver.runUntil([&] { return page->uploadSetClearBtn()->isEnabled(); }));
}

TEST_F(ConfigEditViewTest, DeviceIDNeedsTheNetwork) {
    open();
    // The forced status applies to the whole process, so it is set back to reachable before the
    // second tap.
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    ASSERT_TRUE(driver.tap("word_device_create"));
    EXPECT_EQ(alertTitle(), "Network Error");
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    ASSERT_TRUE(driver.tap("word_device_create"));
    // The cast succeeds only if the device ID page itself is on top, which shows that the second
    // tap was not stopped by the network check.
    EXPECT_TRUE(std::dynamic_pointer_cast<CreateDeviceIDViewController>(navigation->topViewController()));
}

TEST_F(ConfigEditViewTest, BinderSheetSetsTheOrderForThisRunOnly) {
    // The edition, the memo level and the record must all allow binders, so the three are set
    // together before the page opens.
    config->canUseNewMemo = true;
    hub->useNewMemoUIFlag = Settings::kNewMemoLevel;
    record->disableBinder = 0;
    open();
    ASSERT_TRUE(driver.tap("word_binder_sort_type"));
    // The title names the order in use. It is "word_sort_type" followed by the key of the chosen
    // entry, as the strings appear here untranslated.
    EXPECT_EQ(alertTitle(), "word_sort_typemenu_sort_file_update_date_down");
    ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
    // 7 is the order by update date that the title above showed, so cancelling leaves it in place.
    EXPECT_EQ(hub->binderSortType, 7);
    ASSERT_TRUE(driver.tap("word_binder_sort_type"));
    ASSERT_TRUE(driver.tapAlertAction("menu_sort_binder_name_down"));
    // The entry for the binder name has number 1, and the title function follows it at once.
    EXPECT_EQ(hub->binderSortType, 1);
    EXPECT_EQ(ConfigEditView::BinderSortTypeTitle(), "word_sort_typemenu_sort_binder_name_down");
}

TEST_F(ConfigEditViewTest, SignOutAsksFirstWhileUploadsAreQueued) {
    // The queue is filled before the page opens; it is what makes sign-out ask instead of leaving
    // directly.
    queueOneUpload();
    open();
    ASSERT_TRUE(driver.tap("word_sign_out"));
    EXPECT_EQ(alertMessage(), "message_have_uploading_file_stop");
    ASSERT_TRUE(driver.tapAlertAction("button_cancel_japanese"));
    // Cancel must have no side effect on three things: the queue, the session and the page shown.
    EXPECT_EQ(service->getBatchCount(), 1) << "cancel keeps the queue";
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 0) << "and the session";
    EXPECT_FALSE(atRoot());

    ASSERT_TRUE(driver.tap("word_sign_out"));
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    // OK empties the queue before the session ends. The logout count of 1 covers both attempts, so
    // it also confirms that the cancelled one added nothing.
    EXPECT_EQ(service->getBatchCount(), 0);
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 1);
    EXPECT_TRUE(atRoot());
}

TEST_F(ConfigEditViewTest, SignOutWithAnEmptyQueueLeavesAtOnce) {
    open();
    ASSERT_TRUE(driver.tap("word_sign_out"));
    driver.settle();
    // This is the text the helper gives when no alert is up: with nothing queued there is no
    // question to answer.
    EXPECT_EQ(alertTitle(), "(no alert)");
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 1);
    EXPECT_TRUE(atRoot());
}

}  // namespace
}  // namespace qv
