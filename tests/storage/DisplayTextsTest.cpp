/*
 * Checks the values that StorageServiceLogic works out for display: sizes, row times and their
 * colour, schedule times, joined names, a character test, a view snapshot and the free space of
 * the device. Most tests run a table of inputs through one static call and compare the outcome.
 * Time zone, text table and locale are shared by the whole process, so two fixtures set or save
 * them beforehand and put them back afterwards. The free space test works in a temporary sandbox
 * whose documents folder it deletes to reach the failure value.
 */
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

using qv::StorageServiceLogic;

TEST(DisplayTexts, SizeTexts) {
    struct Case {
        int64_t bytes;
        const char* text;
    };
    // The unit is chosen from the exact byte count, before rounding. 1048575 bytes are still below
    // 1048576, so they are divided by 1024 and print as "1024.0 KB" instead of moving up to "1.0
    // MB". Plain bytes have no decimal, and a negative count stays in bytes.
    const Case cases[] = {
        {-5, "-5 B"},
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"},
        {1099511627775, "1024.0 GB"},
        {1099511627776, "1.0 TB"},
        {int64_t{5} * 1099511627776 / 2, "2.5 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(StorageServiceLogic::formatFileSize(c.bytes), c.text) << c.bytes;
}

// Row times are shown in the device's zone, so the zone is fixed to make the expected text hold on
// any machine. The table supplies the copying phrase, with %@ marking where the progress goes.
class RowTimeLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::TimeZone::setDefault("Asia/Tokyo"));
        pf::Localization::setTable({{"custom_copying", "copying %@"}});
    }
    void TearDown() override {
        pf::TimeZone::resetDefault();
        pf::Localization::clearTable();
    }
};

TEST_F(RowTimeLine, TimeAndSizeOrCopyProgressOrNothing) {
    qv::fileInformation record;
    record.fileSize = 1572864;
    record.lastModifiedTime = "Sun, 06 Nov 1994 23:49:37 GMT";
    // 23:49 GMT plus nine hours is 08:49 on the following day, and the seconds are dropped. The
    // size is 1572864 / 1048576 = 1.5 MB.
    EXPECT_EQ(StorageServiceLogic::displayTime(&record), "1994-11-07 08:49       1.5 MB");  // device zone
    EXPECT_EQ(StorageServiceLogic::displayTimeColor(&record), qv::QVCommon::dynamicBlackColor());

    // An unset, empty or unreadable date gives no text at all, even though the record still has a
    // size that could be shown.
    for (const std::optional<std::string>& modified :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("yesterday")}) {
        record.lastModifiedTime = modified;
        EXPECT_EQ(StorageServiceLogic::displayTime(&record), std::nullopt) << modified.value_or("nil");
    }
    EXPECT_EQ(StorageServiceLogic::displayTime(nullptr), std::nullopt);

    // The last date tried above, "yesterday", is still in the record, so the copy text takes
    // precedence and needs no readable date. The progress replaces %@ in the phrase, and the
    // colour changes along with the text.
    record.actionType = "COPY";
    record.actionFileType = "1";
    record.actionProgress = "3/10";
    ASSERT_TRUE(record.isCopyingStatus());
    EXPECT_EQ(StorageServiceLogic::displayTime(&record), "copying 3/10");
    EXPECT_NE(StorageServiceLogic::displayTimeColor(&record), qv::QVCommon::dynamicBlackColor());
}

// Saves the current locale and puts it back, because the test switches it in each row.
class ScheduleTexts : public ::testing::Test {
protected:
    void SetUp() override { previous_ = pf::Locale::currentIdentifier(); }
    void TearDown() override { pf::Locale::setCurrentIdentifier(previous_); }

    std::string previous_;
};

TEST_F(ScheduleTexts, EnglishAndJapaneseFormsOnLabelsAndButtons) {
    struct Case {
        const char* locale;
        int64_t month;
        const char* text;
    };
    // English month names are shortened with a full stop, except May, which is already short.
    // Month 13 has no name: the text then starts with a space and nothing fails. The Japanese form
    // uses padded numbers.
    const Case cases[] = {
        {"en_US", 1, "Jan. 05, 2024 09:30"},
        {"en_US", 5, "May 05, 2024 09:30"},
        {"en_US", 13, " 05, 2024 09:30"},
        {"ja_JP", 1, "2024年01月05日 09:30"},
    };
    // The same call serves both kinds of view. For a button the text must land in the title of the
    // normal state.
    for (const Case& c : cases) {
        pf::Locale::setCurrentIdentifier(c.locale);
        auto label = std::make_shared<pf::Label>();
        auto button = std::make_shared<pf::Button>();
        StorageServiceLogic::beginOrEndTimeSetTitleByButton(label.get(), 2024, c.month, 5, 9, 30);
        StorageServiceLogic::beginOrEndTimeSetTitleByButton(button.get(), 2024, c.month, 5, 9, 30);
        EXPECT_EQ(label->text(), c.text) << c.locale << " " << c.month;
        EXPECT_EQ(button->titleForState(pf::ControlStateNormal), c.text) << c.locale << " " << c.month;
    }
    // A view that is neither label nor button, and a null one, have nothing to receive the text.
    // These two calls check that the function returns.
    auto plain = std::make_shared<pf::View>();
    StorageServiceLogic::beginOrEndTimeSetTitleByButton(plain.get(), 2024, 1, 5, 9, 30);
    StorageServiceLogic::beginOrEndTimeSetTitleByButton(nullptr, 2024, 1, 5, 9, 30);
}

TEST(DisplayTexts, NamesFromFamilyAndGivenName) {
    using Text = std::optional<std::string>;
    struct Case {
        Text sei, mei, name;
    };
    // The family name comes first, with one space when both parts have text. Without a family name
    // the given name is returned as it is, so unset stays unset and "" stays "". A missing given
    // name leaves no trailing space after "Yamada".
    const Case cases[] = {
        {std::nullopt, "Hanako", "Hanako"},
        {"", std::nullopt, std::nullopt},
        {"", "", ""},
        {"Yamada", std::nullopt, "Yamada"},
        {"Yamada", "", "Yamada"},
        {"山田", "花子", "山田 花子"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageServiceLogic::getNameFromSei(c.sei, c.mei), c.name)
            << c.sei.value_or("nil") << "|" << c.mei.value_or("nil");
    }
}

TEST(DisplayTexts, CharactersOutsideAscii) {
    struct Case {
        std::optional<std::string_view> text;
        bool outside;
    };
    // Printable ASCII counts as inside, and so does unset or empty text. The limit is stricter
    // than ASCII itself: 0x7F is an ASCII code and still counts as outside.
    const Case cases[] = {
        {std::nullopt, false},       {"", false},     {"abcXYZ019 !#$%&'()*+,-./:;<=>?@[]^_`{|}~", false},
        {"caf\xC3\xA9", true},       {"日本", true},   {"user\x7F", false},
    };
    for (const Case& c : cases) EXPECT_EQ(StorageServiceLogic::isZenKakuString(c.text), c.outside) << c.text.value_or("nil");
}

TEST(DisplayTexts, ViewSnapshotHasTheBoundsSize) {
    EXPECT_TRUE(StorageServiceLogic::imageWithScreenContents(nullptr).isNull());
    // The origin 10, 20 must not add to the picture, which takes the 30 by 40 of the bounds.
    auto view = std::make_shared<pf::View>(pf::Rect{10, 20, 30, 40});
    view->setBackgroundColor(pf::Color(1, 0, 0));
    const pf::Image image = StorageServiceLogic::imageWithScreenContents(view.get());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size().width, 30);
    EXPECT_EQ(image.size().height, 40);
}

TEST(DeviceSpace, FreeSpaceOfTheSandboxFileSystemOrMinusOne) {
    pf::TemporarySandbox sandbox;
    // The first call gives a fraction from 0 to 1, the second an amount in megabytes.
    const float share = StorageServiceLogic::getFreeDiskspace();
    EXPECT_GT(share, 0.0F);
    EXPECT_LE(share, 1.0F);
    EXPECT_GT(StorageServiceLogic::getMBFreeDiskspace(), 0.0F);

    // Without the documents folder the free space cannot be read. Both calls then give -1, which
    // cannot be mistaken for a real value.
    std::filesystem::remove_all(pf::Sandbox::documents());
    EXPECT_EQ(StorageServiceLogic::getFreeDiskspace(), -1.0F);
    EXPECT_EQ(StorageServiceLogic::getMBFreeDiskspace(), -1.0F);
}

}  // namespace
