// The process-wide cancel flag against the emulator: whichever waiting request reads it first
// takes it and ends in 4, on the main thread or any other; the pieces of an upload, an offline
// get and the requests of a thread with a stop of its own leave it to the others.
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/UploadOperation.h"
#include "ClientEmulatorTest.h"
#include "NotificationLog.h"
#include "platform/foundation/FileUtil.h"
#include "server/RequestRecorder.h"
#include "support/HeldAnswers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

class CancelFlagTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        ClientEmulatorTest::SetUp();
        RequestWait::setCancelPressed(false);
        ASSERT_EQ(signIn(), ResultCode::kSuccess);
    }
    void TearDown() override {
        RequestWait::setCancelPressed(false);
        ClientEmulatorTest::TearDown();
    }

    // The probe: a plain GET of "/Version", 1 when answered.
    int64_t plainGet() { return adaptor->connect(); }
    int64_t offlineGet() {
        auto buffer = std::make_shared<pf::Bytes>();
        const auto option =
            std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"isOfflineGet", pf::Value("1")}});
        return adaptor->get("/Version", buffer, "file", 0, 64, nullptr, 0, 0, option, std::nullopt);
    }
    int64_t uploadPiece(const std::string& name) {
        const pf::Bytes content{'a', 'b', 'c'};
        const std::string local = tmp() + "/do_not_delete_moved/" + name;
        EXPECT_TRUE(pf::FileUtil::createDirectories(pf::FileUtil::parentFolder(local)));
        EXPECT_TRUE(pf::FileUtil::writeCrashSafe(local, content));
        int64_t at = 0;
        return adaptor->put("/FILE/" + name, at, static_cast<int64_t>(content.size()), UploadOperation::fileMD5(local),
                            std::make_shared<pf::Bytes>(content), "file", true, nullptr, nullptr);
    }
    static int64_t onOtherThread(const std::function<int64_t()>& work) {
        return std::async(std::launch::async, work).get();
    }
};

TEST_F(CancelFlagTest, AWaitingRequestOffTheMainThreadTakesTheFlagAndEndsInFour) {
    test::NotificationLog log({std::string(RestStorageServiceAdaptor::kNotificationServerAccessCompleted)});
    std::future<int64_t> background;
    qvtest::HeldAnswers answers(*server);  // gone first: a failed test does not wait out the hold
    answers.hold("GET", "/Version");
    background = std::async(std::launch::async, [this] { return plainGet(); });
    ASSERT_TRUE(answers.held());
    RequestWait::setCancelPressed(true);
    ASSERT_EQ(background.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the wait never read the flag";
    EXPECT_EQ(background.get(), ResultCode::kCancelled);
    EXPECT_FALSE(RequestWait::cancelPressed()) << "taken by the request that saw it";
    EXPECT_EQ(log.posted().size(), 1u) << "the access is over, also after a cancel";
    // Taken once: the next request, on the main thread, is answered.
    EXPECT_EQ(plainGet(), ResultCode::kSuccess);
}

// A flag set while no request waits stays set until the next wait, on whichever thread.
TEST_F(CancelFlagTest, AFlagSetBeforehandCancelsTheNextRequestBeforeItIsSent) {
    for (const bool mainThread : {true, false}) {
        server->recorder().clear();
        RequestWait::setCancelPressed(true);
        const int64_t result = mainThread ? plainGet() : onOtherThread([this] { return plainGet(); });
        EXPECT_EQ(result, ResultCode::kCancelled) << mainThread;
        EXPECT_FALSE(RequestWait::cancelPressed()) << mainThread;
        EXPECT_TRUE(server->recorder().requests().empty()) << "not sent; main thread: " << mainThread;
    }
}

// The pieces of an upload, an offline get and the requests of a thread that answers to a stop
// of its own are answered with the flag set, and leave it set for the next request.
TEST_F(CancelFlagTest, ExemptRequestsLeaveTheFlagToTheNextOne) {
    struct Case {
        std::string name;
        bool mainThread;
        std::function<int64_t()> run;
    };
    const std::vector<Case> cases = {
        {"upload piece", true, [this] { return uploadPiece("main.bin"); }},
        {"upload piece", false, [this] { return uploadPiece("other.bin"); }},
        {"offline get", true, [this] { return offlineGet(); }},
        {"offline get", false, [this] { return offlineGet(); }},
        {"own stop", false,
         [this] {
             const RequestWait::OwnStopScope ownStop;
             return plainGet();
         }},
    };
    for (const auto& c : cases) {
        RequestWait::setCancelPressed(true);
        const int64_t result = c.mainThread ? c.run() : onOtherThread(c.run);
        EXPECT_EQ(result, ResultCode::kSuccess) << c.name << ", main thread: " << c.mainThread;
        EXPECT_TRUE(RequestWait::cancelPressed()) << c.name << ", main thread: " << c.mainThread;
    }
    EXPECT_EQ(plainGet(), ResultCode::kCancelled) << "the flag was the next request's";
}

// An upload held at the same moment as a listing: the listing takes the cancel, the upload
// goes on and completes once its answer comes.
TEST_F(CancelFlagTest, AnUploadInFlightIsNotCancelledWhenAnotherRequestTakesTheFlag) {
    std::future<int64_t> upload;
    std::future<int64_t> listing;
    qvtest::HeldAnswers answers(*server);  // gone first: a failed test does not wait out the hold
    answers.hold("POST", "/FILE/held.bin");
    upload = std::async(std::launch::async, [this] { return uploadPiece("held.bin"); });
    ASSERT_TRUE(answers.held(1));
    answers.hold("GET", "/Version");
    listing = std::async(std::launch::async, [this] { return plainGet(); });
    ASSERT_TRUE(answers.held(2));
    RequestWait::setCancelPressed(true);
    ASSERT_EQ(listing.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(listing.get(), ResultCode::kCancelled);
    EXPECT_FALSE(RequestWait::cancelPressed());
    EXPECT_EQ(upload.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "the upload still waits";
    answers.release();
    EXPECT_EQ(upload.get(), ResultCode::kSuccess);
}

}  // namespace
}  // namespace qv
