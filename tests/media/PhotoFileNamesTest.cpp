#include "media/PhotoFileNames.h"

#include "platform/foundation/TimeZone.h"
#include "platform/time/Clock.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

// The names of the local time; the process's zone is what the device shows.
TEST(PhotoFileNames, NamesAreTheLocalTimeToTheMillisecondAndNeverRepeat) {
    ASSERT_TRUE(pf::TimeZone::setDefault("UTC"));
    PhotoFileNames::forgetHandedOutForTesting();
    auto clock = std::make_shared<pf::VirtualClock>(1765800000.25);  // 2025-12-15 12:00:00.250 UTC
    pf::ScopedClockOverride useClock(clock);
    EXPECT_EQ(PhotoFileNames::nameAt(1765800000999), "20251215120000_999");
    EXPECT_EQ(PhotoFileNames::next(), "20251215120000_250");
    EXPECT_EQ(PhotoFileNames::next(), "20251215120000_251");  // the same instant takes the next millisecond

    // Threads importing at once, and a clock stepping back, still never share a name.
    std::vector<std::vector<std::string>> handedOut(4);
    std::vector<std::thread> threads;
    for (auto& names : handedOut) {
        threads.emplace_back([&names] {
            for (int i = 0; i < 250; ++i) names.push_back(PhotoFileNames::next());
        });
    }
    for (auto& thread : threads) thread.join();
    clock->set(1765799000);
    const std::string afterStepBack = PhotoFileNames::next();
    std::set<std::string> distinct{afterStepBack};
    for (const auto& names : handedOut) distinct.insert(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), 1001u);
    EXPECT_EQ(afterStepBack, "20251215120001_252");  // 2 + 1000 names after 12:00:00.250
    pf::TimeZone::resetDefault();
}

}  // namespace
}  // namespace qv
