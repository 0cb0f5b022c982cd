/*
 * Drives the web publishing form and its result screen through the UI driver, from the values the
 * form starts with to a link that is created, copied, mailed and closed. SetUp stores one file,
 * pushes the form above a folder screen and then empties the request log, so a test starts with
 * the form on top and finds its own requests in the log. The form tests change the shared record
 * or the server's answer, act on the form, and read back its fields, the request headers or the
 * screen on top. Mail, locale and time zone settings are process-wide, so TearDown resets them.
 * The expiry text test at the end runs without the fixture and resets zone and locale itself.
 */
#include "browser/WebPublishResultViewController.h"
#include "browser/WebPublishViewController.h"

#include "FolderScreenTestSupport.h"
#include "browser/FormPickerDialog.h"

#include "platform/foundation/Locale.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/PickerView.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class WebPublishTest : public FolderScreenTest {
protected:
    void SetUp() override {
        // The base goes first: the folder helpers, the navigation stack, the driver and the server
        // used below are inherited and have to be ready.
        FolderScreenTest::SetUp();
        const auto docs = folder("", "Docs");
        file(docs.id, "r e.pdf", "%PDF-1.4");
        folderScreen = push<ShareViewController>();
        fileInformation published;
        published.uk = "/FILE/Docs/r e.pdf";
        form = WebPublishViewController::createForFile(published);
        navigation->pushViewController(form, false);
        driver.settle();
        // Pushing the two screens may already have caused requests. Dropping them here keeps later
        // header checks tied to what the test itself does.
        server->recorder().clear();
    }
    void TearDown() override {
        pf::MailComposeViewController::setCanSendMail(false);
        pf::Locale::setCurrentIdentifier("en_US");
        pf::TimeZone::resetDefault();
        FolderScreenTest::TearDown();
    }
    // The rows the picker behind the button offers, first and last; the dialog is cancelled.
    std::pair<int64_t, int64_t> offered(const std::shared_ptr<pf::Button>& button) {
        // Row n holds the value n + 1 (row 6 gives 7 days in the first test), so the number of
        // rows is also the last value offered. A missing dialog gives {-1, -1}, which matches none
        // of the expected pairs.
        EXPECT_TRUE(driver.tap(button)) << driver.lastError();
        driver.settle();
        const auto& dialog = form->pickerDialog();
        if (!dialog) return {-1, -1};
        const int64_t rows = dialog->picker()->numberOfRowsInComponent(0);
        EXPECT_TRUE(driver.tap("alert_cancel"));
        driver.settle();
        return {1, rows};
    }
    std::shared_ptr<WebPublishResultViewController> result() {
        // Null when another screen is on top, so callers assert the result before using it.
        return std::dynamic_pointer_cast<WebPublishResultViewController>(navigation->topViewController());
    }

    std::shared_ptr<ShareViewController> folderScreen;
    std::shared_ptr<WebPublishViewController> form;
};

TEST_F(WebPublishTest, TheFormStartsAtTheServersValuesAndItsPickersFollowItsLimits) {
    EXPECT_EQ(form->period(), 2u);
    EXPECT_EQ(form->times(), 3u);
    EXPECT_EQ(form->buttonPeriod()->currentTitle(), "custom_how_much_days");
    EXPECT_EQ(offered(form->buttonPeriod()), std::make_pair(int64_t{1}, int64_t{90}));
    EXPECT_EQ(offered(form->buttonTimes()), std::make_pair(int64_t{1}, int64_t{100}));
    // The limits change while the form stays open. The next two pickers must show 30 and 10 rows,
    // which proves the limits are read when a picker opens and not when the form is built.
    record->webPublishMaxDay = 30;
    record->webPublishMaxCount = 10;
    EXPECT_EQ(offered(form->buttonPeriod()), std::make_pair(int64_t{1}, int64_t{30}));
    EXPECT_EQ(offered(form->buttonTimes()), std::make_pair(int64_t{1}, int64_t{10}));

    ASSERT_TRUE(driver.tap(form->buttonPeriod()));
    driver.settle();
    ASSERT_TRUE(driver.pick(form->pickerDialog()->picker(), 6));
    ASSERT_TRUE(driver.tap("alert_cancel"));
    EXPECT_EQ(form->period(), 2u) << "cancel keeps the value";
    ASSERT_TRUE(driver.tap(form->buttonPeriod()));
    driver.settle();
    // Row 1 is the value 2: the reopened dialog starts at the form's value, not at row 6 that was
    // spun and cancelled before.
    EXPECT_EQ(form->pickerDialog()->selectedRow(), 1);
    ASSERT_TRUE(driver.pick(form->pickerDialog()->picker(), 6));
    ASSERT_TRUE(driver.tap("alert_ok"));
    EXPECT_EQ(form->period(), 7u);

    // A start value beyond the limits takes the nearest bound.
    record->webPublishInitDay = 45;
    // viewWillAppear() takes the start values again, replacing the 7 picked above. With the limits
    // still at 30 and 10, 45 days comes down to 30 and 0 downloads goes up to 1.
    record->webPublishInitCount = 0;
    form->viewWillAppear(false);
    EXPECT_EQ(form->period(), 30u);
    EXPECT_EQ(form->times(), 1u);
}

TEST_F(WebPublishTest, ALinkIsAskedForAndItsAnswerShownCopiedAndMailedTwice) {
    ASSERT_TRUE(driver.tap(form->buttonCreate()));
    driver.settle();
    EXPECT_EQ(header("/MAKEURL", "x-xqs-makeurl-valid-day"), "2");
    EXPECT_EQ(header("/MAKEURL", "x-xqs-makeurl-download-limit"), "3");
    EXPECT_EQ(header("/MAKEURL", "x-xqs-makeurl-needpass"), "1");
    // The path is percent-encoded for the header: the blank becomes %20 while the slashes stay.
    EXPECT_EQ(header("/MAKEURL", "x-xqs-makeurl-file"), "/FILE/Docs/r%20e.pdf");
    auto shown = result();
    ASSERT_TRUE(shown);
    // The 2 days asked for come back as 2 * 24 = 48 hours.
    EXPECT_EQ(shown->hours(), 48);
    EXPECT_EQ(shown->downloadPassword().size(), 8u);
    // rfind with position 0 can match at the very start or nowhere, so a result of 0 means the
    // link begins with the address.
    EXPECT_EQ(shown->downloadUrl().rfind(hub->storageConfig->authenticationUrl(), 0), 0u);
    EXPECT_EQ(shown->downloadUrl().find('/', hub->storageConfig->authenticationUrl().size()), std::string::npos)
        << "the key follows the address directly: " << shown->downloadUrl();

    ASSERT_TRUE(driver.tap(shown->buttonCopy()));
    EXPECT_EQ(pf::Pasteboard::general().string(), shown->content());
    ASSERT_TRUE(driver.tap(shown->buttonMail()));
    EXPECT_FALSE(shown->presentedViewController()) << "no composer without mail";

    pf::MailComposeViewController::setCanSendMail(true);
    ASSERT_TRUE(driver.tap(shown->buttonMail()));
    driver.settle();
    auto first = std::dynamic_pointer_cast<pf::MailComposeViewController>(shown->presentedViewController());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->messageBody(), shown->content1());
    // Cancelling the first composer still brings up the second, so the second message does not
    // depend on the first being sent.
    first->finishWithResult(pf::MailComposeResult::Cancelled);
    // The second composer waits for the first to leave: at 0.4 s nothing is presented, and by 0.6
    // s the second is up. Changing that delay in the screen means changing these waits.
    driver.wait(0.4);
    EXPECT_FALSE(shown->presentedViewController());
    driver.wait(0.2);
    auto second = std::dynamic_pointer_cast<pf::MailComposeViewController>(shown->presentedViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->messageBody(), shown->content2());
    second->finishWithResult(pf::MailComposeResult::Sent);
    driver.wait(1);
    EXPECT_FALSE(shown->presentedViewController());
    EXPECT_FALSE(shown->content1Sent());

    ASSERT_TRUE(driver.tap(shown->buttonClose()));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    EXPECT_EQ(navigation->topViewController(), shown);
    ASSERT_TRUE(driver.tap(shown->buttonClose()));
    driver.settle();
    ASSERT_TRUE(driver.tapAlertAction("alert_ok"));
    driver.settle();
    // Confirming the close goes back past the form to the folder screen, while cancelling it left
    // the result on top.
    EXPECT_EQ(navigation->topViewController(), folderScreen);
}

TEST_F(WebPublishTest, RefusedLinksKeepTheForm) {
    struct Case {
        int status;
        std::string body;
    };
    for (const Case& c : {Case{409, "<Error><Code>Conflict</Code></Error>"},
                          Case{503, "<Error><Code>Busy</Code><Message>Try later</Message></Error>"}}) {
        // The refusal is served for one request. The form must stay on top, because the next pass
        // taps the same button again.
        answerWith("POST", "/MAKEURL", c.status, c.body, 1);
        ASSERT_TRUE(driver.tap(form->buttonCreate()));
        driver.settle();
        (void)alertText();
        EXPECT_EQ(navigation->topViewController(), form) << c.status;
    }
}

TEST(WebPublishResultTexts, TheExpiryIsShownInTheDevicesZoneAndLocale) {
    pf::TimeZone::setDefault("UTC");
    pf::Locale::setCurrentIdentifier("en_US");
    EXPECT_EQ(WebPublishResultViewController::validDayText("Sun, 13 Dec 2026 09:05:00 GMT"), "Dec 13, 2026 09:05");
    // 09:05 GMT is 18:05 in Tokyo, nine hours ahead and still the same day. A text that is no date
    // gives an empty string.
    pf::TimeZone::setDefault("Asia/Tokyo");
    pf::Locale::setCurrentIdentifier("ja_JP");
    EXPECT_EQ(WebPublishResultViewController::validDayText("Sun, 13 Dec 2026 09:05:00 GMT"), "2026年12月13日 18時05分");
    EXPECT_EQ(WebPublishResultViewController::validDayText("tomorrow"), "");
    pf::Locale::setCurrentIdentifier("en_US");
    pf::TimeZone::resetDefault();
}

}  // namespace
}  // namespace qv::test
