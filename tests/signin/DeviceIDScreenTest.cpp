/*
 * Checks how a device ID is created, shown, saved and abandoned on its screen. A tap on create
 * only changes the label; a tap on save writes the record, fills the pasteboard and raises an
 * alert, and the alert's action then signs out. The expected ID is worked out here with OpenSSL
 * from a fixed text, so the fixture's clock must stand at a known second before create is tapped.
 */
#include "signin/CreateDeviceIDViewController.h"

#include "SignInScreenTest.h"

#include "common/QVLabel.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>

namespace qv {
namespace {

// "dc03" and the upper-case MD5 of the text, computed apart from the product's helpers.
std::string expectedDeviceID(const std::string& hashedText) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(hashedText.data(), hashedText.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char pair[3];
    // %02X keeps the leading zero of small bytes, so 10 gives "0A". MD5 yields 16 bytes, hence 32
    // digits and, with the prefix, an ID of 36 characters.
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return "dc03" + hex;
}

class DeviceIDScreenTest : public test::SignInScreenTest {
protected:
    void SetUp() override {
        SignInScreenTest::SetUp();
        // The old ID is set before the screen exists, because the screen shows the stored value
        // when it opens.
        record->deviceID.set("dc03OLD");
        // A plain controller takes the login screen's place at the root, so that leaving the
        // device screen has somewhere to return to.
        show(std::make_shared<QVViewController>());
        screen = CreateDeviceIDViewController::create();
        navigation->pushViewController(screen, false);
        driver.settle();
    }
    std::string shownID() const { return screen->deviceIDLabel()->text(); }

    std::shared_ptr<CreateDeviceIDViewController> screen;
};

TEST_F(DeviceIDScreenTest, CreateThenSaveStoresCopiesAndSignsOut) {
    EXPECT_EQ(shownID(), "dc03OLD") << "the stored ID is shown first";
    clock_->set(1704164645);  // 2024-01-02 03:04:05 UTC, the device's zone in this test
    const std::string hashed = "0123ABCD-4567-89EF-0123-456789ABCDEF 20240102030405 QuorvaneClient";
    // Guards the literal above against typing slips: 36 characters of identifier, 14 of time, 14
    // of name and two spaces make 66.
    ASSERT_EQ(hashed.size(), 66u);
    snapshot("device-id-stored");

    ASSERT_TRUE(driver.tap("word_device_create")) << driver.lastError();
    EXPECT_EQ(shownID(), expectedDeviceID(hashed));
    EXPECT_EQ(record->deviceID.get(), "dc03OLD") << "creating stores nothing";
    ASSERT_TRUE(driver.tap("word_device_create"));
    EXPECT_EQ(shownID(), expectedDeviceID(hashed)) << "the same second gives the same ID";
    // The time enters the hashed text down to the second, so one second more turns ...05 into
    // ...06 and gives another ID.
    clock_->advance(1);
    ASSERT_TRUE(driver.tap("word_device_create"));
    EXPECT_NE(shownID(), expectedDeviceID(hashed));
    // Setting the clock back makes the ID saved below the expected one again and keeps the
    // snapshot the same from run to run.
    clock_->set(1704164645);
    ASSERT_TRUE(driver.tap("word_device_create"));
    snapshot("device-id-created");

    ASSERT_TRUE(driver.tap("button_save"));
    EXPECT_EQ(record->deviceID.get(), expectedDeviceID(hashed));
    EXPECT_EQ(pf::Pasteboard::general().string(), expectedDeviceID(hashed));
    EXPECT_EQ(alertMessage(), "message_device_id_create_clipboard_copy_please_say_to_admin");
    snapshot("device-id-saved-alert");
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 0) << "sign-out waits for the alert";

    ASSERT_TRUE(driver.tapAlertAction("word_sign_out")) << driver.lastError();
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back at the login screen";

    // A second ConfigInfo loads from storage, so the check does not simply read back the record in
    // memory.
    ConfigInfo restarted(*config);
    restarted.load();
    EXPECT_EQ(restarted.deviceID.get(), expectedDeviceID(hashed)) << "kept after a restart";
}

TEST_F(DeviceIDScreenTest, SavingWithoutCreatingKeepsTheStoredIDAndStillSignsOut) {
    // Nothing was created, so saving writes the shown ID back unchanged, and the alert and the
    // sign-out follow all the same.
    ASSERT_TRUE(driver.tap("button_save"));
    ASSERT_TRUE(driver.tapAlertAction("word_sign_out"));
    EXPECT_EQ(record->deviceID.get(), "dc03OLD");
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 1);
}

TEST_F(DeviceIDScreenTest, LeavingWithTheBackButtonKeepsThePreviousID) {
    ASSERT_TRUE(driver.tap("word_device_create"));
    // A created ID lives only on the screen until it is saved; going back drops it and signs
    // nobody out.
    ASSERT_TRUE(driver.goBack()) << driver.lastError();
    EXPECT_EQ(record->deviceID.get(), "dc03OLD");
    EXPECT_EQ(QuorvaneAppDelegate::shared().forceLogoutCalls(), 0);
}

}  // namespace
}  // namespace qv
