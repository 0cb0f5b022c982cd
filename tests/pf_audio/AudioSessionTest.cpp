// The shared audio session: the microphone question asked once and answered off the calling
// thread, the route change posted on the thread that changes the route, and the recorded
// categories.

#include "support/VirtualTimeTest.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemSound.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/time/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace qvtest {
namespace {

// The session is one object shared by the whole process, so it is reset on both sides of each test
// to keep answers and recorded requests from carrying over.
class AudioSessionTest : public VirtualTimeTest {
protected:
    void SetUp() override {
        VirtualTimeTest::SetUp();
        session.reset();
    }
    void TearDown() override {
        session.reset();
        VirtualTimeTest::TearDown();
    }
    // The answer to one request, and whether it came off the asking thread.
    std::pair<bool, bool> ask() {
        // Guards the two results below, which the callback writes on another thread while this one
        // polls them.
        std::mutex lock;
        std::optional<bool> granted;
        bool elsewhere = false;
        const auto asker = std::this_thread::get_id();
        session.requestRecordPermission([&](bool answer) {
            std::lock_guard hold(lock);
            granted = answer;
            // Set under the same lock as the answer, so the waiting thread cannot see an answer
            // without also seeing where it came from.
            elsewhere = std::this_thread::get_id() != asker;
        });
        // The lock is held only while the condition is looked at, which leaves the callback room
        // to take it between two looks.
        EXPECT_TRUE(runUntil([&] {
            std::lock_guard hold(lock);
            return granted.has_value();
        }));
        std::lock_guard hold(lock);
        return {granted.value_or(false), elsewhere};
    }

    pf::AudioSession& session = pf::AudioSession::shared();
};

TEST_F(AudioSessionTest, TheMicrophoneQuestionIsAskedOnceAndRemembered) {
    session.setPersonsAnswer(false);
    // Choosing what the person will say decides nothing until the question is asked.
    EXPECT_EQ(session.recordPermission(), pf::RecordPermission::undetermined);
    EXPECT_EQ(ask(), std::make_pair(false, true));
    session.setPersonsAnswer(true);
    EXPECT_EQ(ask(), std::make_pair(false, true)) << "the first answer holds";
    // Two requests were answered, but only the first one put the question.
    EXPECT_EQ(session.questionsAsked(), 1);
    EXPECT_EQ(session.recordPermission(), pf::RecordPermission::denied);

    session.reset();
    EXPECT_EQ(ask(), std::make_pair(true, true));
    EXPECT_EQ(session.recordPermission(), pf::RecordPermission::granted);
}

TEST_F(AudioSessionTest, RouteChangesArePostedOnTheChangingThread) {
    // Made before the observer exists, so it is not seen below. It gives the later change a known
    // previous output.
    session.changeRoute(pf::AudioSession::kReasonNewDeviceAvailable, {"Headphones"});
    EXPECT_EQ(session.currentOutputs(), std::vector<std::string>{"Headphones"});

    // The observer runs on the other thread. The two plain strings are read only after that thread
    // is joined, which orders its writes before the checks.
    std::atomic<int64_t> reason{0};
    std::string previous;
    std::string thread;
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        std::string(pf::AudioSession::kRouteChangeNotification), [&](const pf::Notification& posted) {
            reason = posted.userInfo.get(std::string(pf::AudioSession::kRouteChangeReasonKey)).toInteger();
            previous = posted.userInfo.get(std::string(pf::AudioSession::kRouteChangePreviousOutputsKey)).at(0).toString();
            thread = pf::Thread::currentName();
        });
    pf::Thread other("route-change");
    ASSERT_TRUE(other.start([this](std::stop_token) {
        session.changeRoute(pf::AudioSession::kReasonOldDeviceUnavailable, {"Speaker"});
    }));
    other.join();
    // The observer refers to this test's locals, so it has to be gone before they are.
    pf::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(reason, pf::AudioSession::kReasonOldDeviceUnavailable);
    EXPECT_EQ(previous, "Headphones");
    EXPECT_EQ(thread, "route-change");
}

TEST_F(AudioSessionTest, CategoriesAndSoundsAreRecorded) {
    ASSERT_TRUE(session.setCategory(pf::AudioSessionCategory::playAndRecord));
    ASSERT_TRUE(session.setActive(true));
    EXPECT_EQ(session.category(), pf::AudioSessionCategory::playAndRecord);
    EXPECT_TRUE(session.isActive());
    // The log holds the requests in call order, and starts empty because of the reset in SetUp.
    EXPECT_EQ(session.requests(), (std::vector<std::string>{"category playAndRecord", "active 1"}));

    // The played sounds are a static list of their own, apart from the session that the fixture
    // resets.
    pf::SystemSound::reset();
    pf::SystemSound::play(1113);
    pf::SystemSound::play(1114);
    EXPECT_EQ(pf::SystemSound::played(), (std::vector<uint32_t>{1113, 1114}));
}

}  // namespace
}  // namespace qvtest
