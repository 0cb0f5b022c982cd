#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "ClientEmulatorTest.h"
#include "support/LoopbackServer.h"
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <mutex>

namespace qv {
namespace {

// A server on another port that records what reaches it, and one that sends every request there.
class CredentialRedirectTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        test::ClientEmulatorTest::SetUp();
        elsewhere_.http().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard guard(lock_);
            reached_.push_back(request.headers);
            response.set_content("<ok/>", "application/xml");
        });
        elsewhere_.start();
        redirector_.http().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            response.set_redirect(elsewhere_.url(request.path), 302);
        });
        redirector_.start();
        const std::string port = std::to_string(redirector_.port());
        pf::UserDefaults::standard().setString(port, std::string(StorageServiceConfig::kServerPortKey));
        pf::UserDefaults::standard().setString(port, std::string(StorageServiceConfig::kLoginServerPortKey));
        config->applyServerSettings();
    }

    std::vector<httplib::Headers> reached() {
        std::lock_guard guard(lock_);
        return reached_;
    }

    std::mutex lock_;
    std::vector<httplib::Headers> reached_;
    qvtest::LoopbackServer elsewhere_;
    qvtest::LoopbackServer redirector_;
};

TEST_F(CredentialRedirectTest, CredentialsNeverFollowARedirectToAnotherOrigin) {
    // The sign-in carries the password: its redirect is not followed at all.
    EXPECT_EQ(signIn(), ResultCode::kFailed);
    EXPECT_TRUE(reached().empty());

    // A storage request follows it without its Authorization.
    auto request = adaptor->storageRequest("/FOLDER");
    adaptor->makeHeader(*request, std::string("folder"));
    request->setHeader("Authorization", "T:V:K:U");
    EXPECT_EQ(adaptor->perform(*request, "ls", __LINE__), ResultCode::kNoVerdict);
    ASSERT_EQ(reached().size(), 1u);
    EXPECT_FALSE(reached()[0].contains("Authorization"));
}

}  // namespace
}  // namespace qv
