// The account information page: values and sizes, rows per edition and server, the device
// ID's font, and the net-print entries.
#include "SettingsScreenTest.h"

#include "config/AppConfig.h"
#include "settings/InformationViewController.h"

#include "common/QVBackView.h"
#include "common/QVLabel.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextView.h"

namespace qv {
namespace {

class InformationScreenTest : public test::SettingsScreenTest {
protected:
    std::shared_ptr<InformationViewController> open() { return push(InformationViewController::create()); }
    // The page takes its values when it opens, so tests close it and open a new one after changing
    // the record.
    void close() {
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
    }
};

TEST_F(InformationScreenTest, ShowsTheAccountAndItsSizes) {
    // Sizes are stored as text and shown in steps of 1024: 1572864 / 1048576 = 1.5 MB, and
    // 1073741824 is exactly 1 GB.
    record->usedSpaceSize.set("1572864");
    record->spaceSize.set("1073741824");
    record->fullName.set("Ann Example");
    record->cacheOn = 0;
    auto page = open();
    EXPECT_EQ(page->spaceLabelContent()->text(), "1.5 MB / 1.0 GB");
    // A missing label yields an empty text, so the comparison fails with a message instead of
    // using a null pointer.
    EXPECT_EQ(driver.findByLabel("label_userid2.value") ? std::dynamic_pointer_cast<QVLabel>(
                                                              driver.findByLabel("label_userid2.value"))->text()
                                                        : "",
              "ann");
    EXPECT_FALSE(page->cacheSwitch()->isOn());
    EXPECT_FALSE(page->cacheSwitch()->isEnabled()) << "neither switch reacts to touches";
    EXPECT_FALSE(page->autoSignOutSwitch()->isEnabled());
    snapshot("account");
    close();

    // 1023 is the last value shown in bytes. Text that is not a number counts as 0 and does not
    // upset the other half of the label.
    record->usedSpaceSize.set("1023");
    record->spaceSize.set("not a number");
    page = open();
    EXPECT_EQ(page->spaceLabelContent()->text(), "1023 B / 0 B");
}

TEST_F(InformationScreenTest, RowsFollowTheEditionAndTheServer) {
    struct Case {
        const char* what;
        bool showCompanyCode;
        bool autoDeviceRegist;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"device-ID creation offered: no device row", true, false,
         {"label_corporate_code", "label_userid2", "label_user_name", "word_space_status"}},
        {"automatic registration: the device row", true, true,
         {"label_corporate_code", "label_userid2", "label_user_name", "word_space_status", "device_id"}},
        {"without the company code", false, true, {"label_userid2", "label_user_name", "word_space_status", "device_id"}},
    };
    for (const Case& c : cases) {
        // Two independent settings: one decides the first row, the other the last. The rows
        // between them stay in every case.
        config->informationViewShowCompanyCode = c.showCompanyCode;
        settings->autoDeviceRegist = c.autoDeviceRegist;
        auto page = open();
        EXPECT_EQ(page->visibleRowKeys(), c.rows) << c.what;
        EXPECT_EQ(page->backView1()->lineNumber(), static_cast<int64_t>(c.rows.size())) << c.what;
        // Each row takes 40 points and one more closes the panel: four rows give 161, five give
        // 201. The panel must shrink with the rows, not leave a gap.
        EXPECT_EQ(page->backView1()->frame().size.height, 40.0 * static_cast<double>(c.rows.size()) + 1) << c.what;
        // The label exists in every case and is only hidden, so it can be checked even when its
        // row is missing.
        EXPECT_EQ(page->deviceIDLabelContent()->isHidden(), c.rows.back() != "device_id") << c.what;
        close();
    }
}

TEST_F(InformationScreenTest, TheDeviceIDShrinksUntilItFits) {
    settings->autoDeviceRegist = true;
    record->deviceID.set("dc03TESTDEVICE");
    auto page = open();
    EXPECT_EQ(page->deviceIDLabelContent()->font().pointSize(), 16) << "a short ID keeps 16 points";
    // The top edge at full size is the reference for the shift checked below.
    const double shortTop = page->deviceIDLabelContent()->frame().minY();
    close();

    // 36 characters are too wide for 16 points but can fit at a smaller size.
    record->deviceID.set("dc03" + std::string(32, 'A'));
    page = open();
    const double size = page->deviceIDLabelContent()->font().pointSize();
    EXPECT_LT(size, 16);
    EXPECT_GE(size, InformationViewController::kDeviceIdSmallestFont);
    // At 14 points or less the label moves down by 3, to keep the smaller text in line with its
    // row; at 15 it stays where it was.
    EXPECT_EQ(page->deviceIDLabelContent()->frame().minY(), shortTop + (size <= 14 ? 3 : 0));
    close();

    // No permitted size fits 400 wide letters, so this shows that the loop ends at the smallest
    // font instead of going on.
    record->deviceID.set(std::string(400, 'W'));
    page = open();
    EXPECT_EQ(page->deviceIDLabelContent()->font().pointSize(), InformationViewController::kDeviceIdSmallestFont)
        << "the shrinking stops";
}

TEST_F(InformationScreenTest, NetPrintEntriesOnlyWithNetPrint) {
    auto page = open();
    EXPECT_FALSE(driver.isShowing("label_notice"));
    // Without net print nothing follows the panel that holds the version.
    EXPECT_EQ(page->lastPanel(), page->versionLabelContent()->superview());
    close();

    config->enableNetPrint = true;
    page = open();
    ASSERT_TRUE(driver.isShowing("word_print_numbers_list"));
    // The tap itself must succeed although no page opens. The next tap then finds the entry still
    // on screen.
    ASSERT_TRUE(driver.tap("label_notice")) << "no host set: opens nothing";
    ASSERT_TRUE(driver.tap("word_print_numbers_list"));
    // The title identifies the page that was pushed; it is the same key as the entry tapped.
    EXPECT_EQ(navigation->topViewController()->title(), "word_print_numbers_list") << "the registrations list";
}

}  // namespace
}  // namespace qv
