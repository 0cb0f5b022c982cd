// The location request, the kept fix and the GPS stamp: rationals, references, the first fix
// of an update, services off, no fix yet, and a stamp racing new fixes.

#include "media/GpsInfo.h"

#include "common/Base64EncDec.h"

#include "support/VirtualTimeTest.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageMetadata.h"
#include "platform/photos/LocationManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace qv {
namespace {

using pf::GpsRational;
using Answer = pf::LocationManager::Answer;

// Drawn in memory, so the picture has no position of its own and any GPS tag read back later must
// come from the stamp.
pf::Bytes smallJpeg() {
    pf::BitmapContext context({16, 12}, 1, true);
    context.setFillColor(pf::Color(0.2, 0.6, 0.4));
    context.fillRect({0, 0, 16, 12});
    return context.image().jpegData(0.9);
}

// Turns a stamped fraction back into a number, so parts can be compared without regard to how they
// were reduced. The denominator must not be zero; a zero value is stamped as 0/1.
double valueOf(GpsRational r) { return static_cast<double>(r.numerator) / r.denominator; }

// The location manager's settings and the kept fix are static and outlive a request, so both are
// cleared before and after each test. Without this a fix from one test would be stamped in the
// next.
class GpsInfoTest : public qvtest::VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        pf::LocationManager::reset();
        GpsInfo::forgetKeptFix();
    }
    void TearDown() override {
        pf::LocationManager::reset();
        GpsInfo::forgetKeptFix();
        VirtualTimeTest::TearDown();
    }
    // A request answered with the fix, waited for on the main loop.
    void fixAt(double latitude, double longitude) {
        // The answer has to be in place before create(), because making the request also starts
        // it. The result arrives through the main loop, so the request is not finished until the
        // loop has run.
        pf::LocationManager::setNextAnswer(Answer::fix(latitude, longitude));
        auto request = GpsInfo::create();
        ASSERT_TRUE(runUntil([&] { return request->isFinish(); }));
        ASSERT_FALSE(request->finishError());
    }
    static pf::GpsPosition stampedPosition() {
        const auto stamped = GpsInfo::addGPSDataToImage(smallJpeg());
        // EXPECT is used because an ASSERT cannot return from a function that gives back a value.
        // A missing stamp therefore records a failure first, and the dereference below relies on
        // there being one.
        EXPECT_TRUE(stamped);
        const auto metadata = pf::ImageMetadata::read(*stamped);
        EXPECT_TRUE(metadata);
        const auto position = metadata->gpsPosition();
        EXPECT_TRUE(position);
        return position.value_or(pf::GpsPosition{});
    }
};

TEST(GpsRationals, ZeroOneAndCutDecimalsInLowestTerms) {
    struct Case {
        double value;
        GpsRational expected;
    };
    // The value is cut to six decimals and then reduced. 1.1234567 becomes 1123456/1000000, and
    // dividing both by 64 gives 17554/15625. 0.0000004 has nothing left after the cut and becomes
    // 0/1. A negative value also gives 0/1, since the sign travels in the reference letter.
    for (const Case c : {Case{0, {0, 1}}, Case{1, {1, 1}}, Case{0.5, {1, 2}}, Case{12.25, {49, 4}}, Case{151, {151, 1}},
                         Case{0.0000004, {0, 1}}, Case{1.1234567, {17554, 15625}}, Case{-3, {0, 1}}}) {
        EXPECT_EQ(GpsInfo::rationalOf(c.value), c.expected) << c.value;
    }
}

TEST_F(GpsInfoTest, TheStampCarriesTheFixAsReferencesAndRationals) {
    struct Case {
        double latitude, longitude;
        const char* latitudeRef;
        std::array<double, 3> latitudeParts;
        const char* longitudeRef;
        std::array<double, 3> longitudeParts;
    };
    // The sign picks the letter and the rest is split by sixties: 33.8568 leaves 0.8568 degrees,
    // which is 51.408 minutes, and 0.408 minutes is 24.48 seconds. Zero counts as north and east.
    // -0.25 becomes 15 minutes west with 0 degrees, where the letter is all that keeps the sign.
    for (const Case& c : {Case{-33.8568, 151.2153, "S", {33, 51, 24.48}, "E", {151, 12, 55.08}},
                         Case{0.0, 0.0, "N", {0, 0, 0}, "E", {0, 0, 0}},
                         Case{10.5, -0.25, "N", {10, 30, 0}, "W", {0, 15, 0}}}) {
        SCOPED_TRACE(c.latitude);
        fixAt(c.latitude, c.longitude);
        const auto position = stampedPosition();
        EXPECT_EQ(position.latitudeRef, c.latitudeRef);
        EXPECT_EQ(position.longitudeRef, c.longitudeRef);
        for (size_t i = 0; i < 3; ++i) {
            for (const auto& [part, expected] : {std::pair{position.latitude[i], c.latitudeParts[i]},
                                                 std::pair{position.longitude[i], c.longitudeParts[i]}}) {
                // Cutting can lose almost one millionth and the floating-point split adds a little
                // more, so the tolerance is two millionths.
                EXPECT_NEAR(valueOf(part), expected, 2e-6);  // cut, not rounded
                EXPECT_EQ(1'000'000 % part.denominator, 0u);  // six decimals at most
                if (i < 2) {
                    EXPECT_EQ(part.denominator, 1u);  // whole degrees and minutes
                }
            }
        }
        if (c.latitude == 0) {
            // Compared exactly, since a zero part has to be written as 0/1 and not as some other
            // fraction of the same value.
            EXPECT_EQ(position.latitude, (std::array<GpsRational, 3>{{{0, 1}, {0, 1}, {0, 1}}}));
        }
    }
}

TEST_F(GpsInfoTest, APictureThatKeepsNoStampIsNotReportedStamped) {
    // A JPEG whose first segment claims 768 bytes and so swallows its Exif block: the metadata
    // writer takes it, and the stamp is not there when it is read again.
    const auto damaged = Base64EncDec::dataWithBase64String(
        "/9j/4AMAEEpGSUYAAQEAAAEAAQAA/+EA3kV4aWYAAElJKgAIAAAAAQBphwQAAQAAABoAAAAAAAAAAQCGkgcAqQAAACwAAAAAAAAA"
        "QVNDSUkAAAA8P3htbCB2ZXJzaW9uPSIxLjAiIGVuY29kaW5nPSJVVEYtOCI/Pgo8SW1hZ2VEMTE2PC9kZXNuPSIxLjAiIGVuY29k"
        "aW5nPSJVVEYtOCI/Pgo8SW1hZ2VEZXNjcmlwdGlvbj48bmFtZT44NCAxMDUgMTE2IDEwOCAxMAsNDhIQDQ4RDgsLEBYQERMUFRUV"
        "DA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQU"
        "FBQUFBT/wAARCAAIAAgDASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQA"
        "AAF9AQIDAAQRBRIhMUEGE1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTZDOTc6OERFRkdISUpTVFVWV1hZ"
        "WmNkZWZnaGlqc3R1dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl"
        "5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBqipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi"
        "4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAEC"
        "AxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVm"
        "Z2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq"
        "8vP09fb3+CT6/9oADAMBAAIRAxEAPwD7s/aM/aM/4UD/AMI9/wAU9/b39rfaP+X37P5XleV/0zfdnzfbGO+eCiiv27hzhzK8fldL"
        "E4mlzTNzXfNJbSaWiaWySt0XZeR//9k=");
    ASSERT_TRUE(damaged);
    // A fix has to be kept first. Without one the stamping would hand back the picture without a
    // position, and the refusal checked below would not be about the picture.
    fixAt(-33.8568, 151.2153);
    // The result is empty instead of a picture without its position, so a caller can tell that the
    // stamp did not hold.
    EXPECT_FALSE(GpsInfo::addGPSDataToImage(*damaged));
    EXPECT_TRUE(GpsInfo::addGPSDataToImage(smallJpeg())) << "a sound picture is stamped";
}

TEST_F(GpsInfoTest, NoFixYetWritesNoGpsTagAndTheFirstLocationOfAnUpdateIsKept) {
    const pf::Bytes jpeg = smallJpeg();
    // Having no fix is not an error: the picture comes back, only without a position. Bytes that
    // are no picture give nothing, even though there is no position to write.
    const auto unstamped = GpsInfo::addGPSDataToImage(jpeg);
    ASSERT_TRUE(unstamped);
    EXPECT_FALSE(pf::ImageMetadata::read(*unstamped)->gpsPosition());
    EXPECT_FALSE(GpsInfo::addGPSDataToImage(pf::Bytes{'n', 'o', 't'}));

    Answer two;
    two.kind = Answer::Kind::locations;
    // One update with two locations. The first is kept and the second, -1/-1, is ignored, so the
    // order inside the update matters.
    two.locations = {{35.5, 139.75}, {-1, -1}};
    pf::LocationManager::setNextAnswer(two);
    auto request = GpsInfo::create();
    ASSERT_TRUE(runUntil([&] { return request->isFinish(); }));
    ASSERT_TRUE(GpsInfo::keptFix());
    EXPECT_EQ(GpsInfo::keptFix()->latitude, 35.5);
    EXPECT_EQ(GpsInfo::keptFix()->longitude, 139.75);
    // a later fix of the same, finished request changes nothing
    request->locationManagerDidUpdateLocations(*request->locationManager(), {{1, 1}});
    EXPECT_EQ(GpsInfo::keptFix()->latitude, 35.5);
}

TEST_F(GpsInfoTest, ServicesOffFinishInsideTheMakingUnlessForced) {
    pf::LocationManager::setLocationServicesEnabled(false);
    // The plain request checks the service first and finishes inside create() with its own error
    // domain and code 0. The start count of 0 shows that the manager was never asked.
    auto checked = GpsInfo::create();
    EXPECT_TRUE(checked->isFinish());
    ASSERT_TRUE(checked->finishError());
    EXPECT_EQ(checked->finishError()->domain, "locationServicesDisabled");
    EXPECT_EQ(checked->finishError()->code, 0);
    EXPECT_EQ(pf::LocationManager::startCount(), 0);

    // The forced request leaves out that check and does start the manager, so it is still running
    // on return. Its error comes later through the main loop and carries the manager's own denied
    // code.
    auto forced = GpsInfo::createForceStart();
    EXPECT_FALSE(forced->isFinish());
    EXPECT_EQ(pf::LocationManager::startCount(), 1);
    ASSERT_TRUE(runUntil([&] { return forced->isFinish(); }));  // the service refuses: services are off
    ASSERT_TRUE(forced->finishError());
    EXPECT_EQ(forced->finishError()->code, pf::LocationManager::kErrorDenied);
    EXPECT_FALSE(GpsInfo::keptFix());
}

TEST_F(GpsInfoTest, AFailureKeepsTheEarlierFixAndTheAskedPersonCanRefuse) {
    fixAt(1.5, 2.5);
    // The failed request reports its error but does not clear the fix kept before it, so pictures
    // can still be stamped with the earlier position.
    pf::LocationManager::setNextAnswer(Answer::failure());
    auto failed = GpsInfo::create();
    ASSERT_TRUE(runUntil([&] { return failed->isFinish(); }));
    ASSERT_TRUE(failed->finishError());
    EXPECT_EQ(failed->finishError()->code, pf::LocationManager::kErrorLocationUnknown);
    EXPECT_EQ(GpsInfo::keptFix()->latitude, 1.5);

    pf::LocationManager::reset();
    // The person's answer is set before the request starts. The refusal then shows in two places,
    // as the manager's authorization status and as the request's error.
    pf::LocationManager::setPersonsAnswer(pf::LocationAuthorizationStatus::denied);
    auto refused = GpsInfo::createForceStart();
    ASSERT_TRUE(runUntil([&] { return refused->isFinish(); }));
    EXPECT_EQ(pf::LocationManager::authorizationStatus(), pf::LocationAuthorizationStatus::denied);
    EXPECT_EQ(refused->finishError()->code, pf::LocationManager::kErrorDenied);
}

TEST_F(GpsInfoTest, ASilentServiceLeavesTheRequestRunningAndAGoneRequestHearsNothing) {
    // No answer was set for this request, so it stays open after the loop has settled; it has no
    // time limit that settling would reach.
    auto silent = GpsInfo::create();
    settle();
    EXPECT_FALSE(silent->isFinish());
    pf::LocationManager::setNextAnswer(Answer::fix(5, 6));
    auto gone = GpsInfo::create();
    gone.reset();  // its delivery is already posted
    // Runs the delivery posted for the dropped request. It must find no request left, so the
    // position 5/6 is not kept.
    settle();
    EXPECT_FALSE(GpsInfo::keptFix());
}

// A stamp read on other threads while fixes land never pairs the latitude of one fix with
// the longitude of another (fixes here have latitude == longitude).
TEST_F(GpsInfoTest, NoStampMixesTwoFixes) {
    const pf::Bytes jpeg = smallJpeg();
    std::atomic<bool> stop{false};
    // The readers count mismatches in an atomic instead of using test assertions, and the total is
    // judged on the main thread after they have been joined.
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const auto fix = GpsInfo::keptFix();
                // The optional is copied out once and both numbers are read from that copy. Two
                // separate calls could fall on either side of a new fix and report a mix that the
                // class did not produce.
                if (fix && fix->latitude != fix->longitude) ++mixed;
                const auto stamped = GpsInfo::addGPSDataToImage(jpeg);
                const auto position = stamped ? pf::ImageMetadata::read(*stamped)->gpsPosition() : std::nullopt;
                // Equal degrees are split into equal fractions, so the two arrays can be compared
                // directly; the reference letters are not part of them.
                if (position && position->latitude != position->longitude) ++mixed;
            }
        });
    }
    // The fixes arrive on this thread, which runs the main loop, while the readers stamp. A failed
    // assertion inside fixAt() leaves only that function, so the readers are still stopped and
    // joined below.
    for (int i = 1; i <= 40; ++i) fixAt(i, i);
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
}  // namespace qv
