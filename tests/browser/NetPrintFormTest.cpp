/*
 * Drives the print registration form by taps and typing, then checks the request headers, the
 * alert and which screen is on top. A registration passes through the password switch and field,
 * the days dialog, the agreement and OK, and the fixture's helpers perform these steps in the
 * order the form demands. A refused form sends nothing and stays on top, whereas an accepted one
 * leaves before its request goes out.
 */
#include "browser/NetPrintViewController.h"

#include "FolderScreenTestSupport.h"
#include "browser/FormPickerDialog.h"
#include "common/QVBackView.h"

#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class NetPrintFormTest : public FolderScreenTest {
protected:
    void SetUp() override {
        FolderScreenTest::SetUp();
        const auto docs = folder("", "Docs");
        file(docs.id, "r.pdf", "%PDF-1.4");
        fileInformation printed;
        printed.uk = "/FILE/Docs/r.pdf";
        printed.displayName = "r.pdf";
        form = NetPrintViewController::createForFile(printed);
        navigation->pushViewController(form, false);
        driver.settle();
        server->recorder().clear();
    }

    // Taps only when the state differs, so asking for the present state does not flip the switch.
    void setSwitch(const std::shared_ptr<pf::Switch>& control, bool on) {
        if (control->isOn() != on) {
            ASSERT_TRUE(driver.tap(control)) << driver.lastError();
        }
        driver.settle();
    }
    // The field is hidden while the switch is off, and typed text goes to the field that has the
    // keyboard, so the switch and the tap have to come first.
    void typePassword(const std::string& text) {
        setSwitch(form->passSetSwitch(), true);
        ASSERT_TRUE(driver.tap(form->passField())) << driver.lastError();
        ASSERT_TRUE(driver.typeText(text));
    }
    // The row number is the number of days, with row 0 meaning today. The button is named by the
    // caller, so the same steps serve both confirming and cancelling.
    void pickDays(int64_t row, const std::string& button) {
        ASSERT_TRUE(driver.tap(form->daysBtn())) << driver.lastError();
        driver.settle();
        ASSERT_TRUE(form->daysDialog());
        ASSERT_TRUE(driver.pick(form->daysDialog()->picker(), row)) << driver.lastError();
        ASSERT_TRUE(driver.tap(button)) << driver.lastError();
        driver.settle();
    }
    // Agrees and taps OK; the registrations the emulator received.
    size_t confirm() {
        // OK is disabled until the agreement is on. The count covers the whole log, so a test that
        // confirms more than once has to clear the log in between.
        setSwitch(form->agreeSwitch(), true);
        EXPECT_TRUE(driver.tap(form->OKBtn())) << driver.lastError();
        driver.settle();
        size_t sent = 0;
        for (const auto& line : targets()) sent += line == "POST /NETPRINT";
        return sent;
    }

    std::shared_ptr<NetPrintViewController> form;
};

// "0123" has to arrive as four characters; passing it through a number on the way would drop the
// leading zero.
TEST_F(NetPrintFormTest, PasswordsAreFourDigitsSentWithTheirZerosAndOthersAreRefused) {
    typePassword("0123");
    EXPECT_FALSE(form->passField()->isFirstResponder()) << "four digits give up the keyboard";
    pickDays(7, "alert_ok");
    EXPECT_EQ(confirm(), 1u);
    EXPECT_EQ(header("/NETPRINT", "x-xqs-netprint-password"), "0123");
    EXPECT_EQ(header("/NETPRINT", "x-xqs-netprint-keepday"), "7");
    EXPECT_EQ(header("/NETPRINT", "x-xqs-netprint-file"), "/FILE/Docs/r.pdf");
    EXPECT_EQ(navigation->topViewController(), home) << "the form left before the request";
    EXPECT_EQ(alertText(), "word_netprint_result / message_file_print_login_success");

    // One is too short and one contains a letter. "+123" has four characters and would pass as a
    // number, so it shows that each character has to be a digit.
    for (const std::string typed : {"12", "12a4", "+123"}) {
        navigation->pushViewController(form, false);
        driver.settle();
        server->recorder().clear();
        typePassword(typed);
        EXPECT_EQ(confirm(), 0u) << typed;
        EXPECT_EQ(alertText(), "message_please_set_password / ") << typed;
        EXPECT_EQ(navigation->topViewController(), form) << typed;
        // A refused form is still on the stack, so it is taken off before the next turn pushes the
        // same instance again.
        navigation->popViewControllerAnimated(false);
    }
}

// A password typed earlier must not be sent once the switch is off, so the header is expected to
// be empty. Hiding the field makes its background 40 points shorter, from 121 to 81.
TEST_F(NetPrintFormTest, TheSwitchOffSendsNoPasswordAndTodayIsDayZero) {
    typePassword("4321");
    EXPECT_EQ(form->backView1()->frame().size.height, 121);
    setSwitch(form->passSetSwitch(), false);
    EXPECT_TRUE(form->passField()->isHidden());
    EXPECT_EQ(form->backView1()->frame().size.height, 81);
    pickDays(5, "alert_cancel");
    EXPECT_EQ(form->daysBtn()->currentTitle(), "word_today_now") << "cancel keeps the days";
    EXPECT_EQ(confirm(), 1u);
    EXPECT_EQ(header("/NETPRINT", "x-xqs-netprint-password"), "");
    EXPECT_EQ(header("/NETPRINT", "x-xqs-netprint-keepday"), "0");
}

// Four characters are kept whether they arrive one by one or in one paste, and reaching four gives
// up the keyboard each time. That is why the field is tapped again before each further edit.
TEST_F(NetPrintFormTest, TheFieldKeepsFourCharactersOfAnyEdit) {
    typePassword("12345");
    EXPECT_EQ(form->passField()->text(), "1234");
    EXPECT_FALSE(form->passField()->isFirstResponder());
    form->passField()->setText("");
    ASSERT_TRUE(driver.tap(form->passField()));
    // The edit is refused as a whole, hence false, yet the field takes the first four characters
    // of the paste by itself.
    EXPECT_FALSE(form->passField()->insertText("987654")) << "a pasted six digits";
    EXPECT_EQ(form->passField()->text(), "9876");
    EXPECT_FALSE(form->passField()->isFirstResponder());
    ASSERT_TRUE(driver.tap(form->passField()));
    // A full field must still accept a deletion, otherwise a wrong password could not be
    // corrected.
    ASSERT_TRUE(driver.deleteBackward());
    EXPECT_EQ(form->passField()->text(), "987");
}

TEST_F(NetPrintFormTest, OkFollowsTheAgreementAndTheTermsOpenAtTheSignInServer) {
    EXPECT_FALSE(form->OKBtn()->isEnabled());
    setSwitch(form->agreeSwitch(), true);
    EXPECT_TRUE(form->OKBtn()->isEnabled());
    setSwitch(form->agreeSwitch(), false);
    EXPECT_FALSE(form->OKBtn()->isEnabled());
    ASSERT_TRUE(driver.tap(form->agreeBtn()));
    ASSERT_FALSE(pf::Application::shared().openedURLs().empty());
    EXPECT_EQ(pf::Application::shared().openedURLs().back(),
              hub->storageConfig->authenticationUrl() + "/Web/NetPrint/licence_smart.html");

    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    // The agreement was switched off above, and confirm() switches it on again. The count of zero
    // is therefore due to the lost network and not to a disabled button.
    EXPECT_EQ(confirm(), 0u);
    EXPECT_EQ(alertText(), "Network Error / Can't connect to network.");
    EXPECT_EQ(navigation->topViewController(), form) << "the form stays";
}

// A fault text from the service is shown in place of the wording for its code, as the two cases
// with -1 show. A code without wording of its own, such as -9, is shown as the number.
TEST_F(NetPrintFormTest, TheServiceResultIsToldInWords) {
    struct Case {
        std::string detail, fault, shown;
    };
    for (const Case& c : {Case{"-1", "Printer offline", "Printer offline"},
                          Case{"-1", "", "message_can_not_login_print_for_sever_access_error"},
                          Case{"-3", "", "message_can_not_plan_for_not_existed_file"},
                          Case{"-9", "", "Unknown type: -9"}, Case{"0", "", "message_file_print_login_success"}}) {
        answerWith("POST", "/NETPRINT", 200,
                   "<NetPrintResult><ResultInfo><detail>" + c.detail + "</detail><faultdetail>" + c.fault +
                       "</faultdetail></ResultInfo></NetPrintResult>",
                   1);
        // Sending makes the form leave, so later turns push it again; in the first turn it is
        // still on top from the setup.
        if (navigation->topViewController() != form) navigation->pushViewController(form, false);
        driver.settle();
        EXPECT_EQ(confirm(), 1u) << c.detail;
        EXPECT_EQ(alertText(), "word_netprint_result / " + c.shown) << c.detail << " " << c.fault;
        server->recorder().clear();
    }
}

}  // namespace
}  // namespace qv::test
