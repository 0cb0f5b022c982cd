/*
 * Checks against the emulated server that the client accepts a TLS connection only once the
 * server's certificate is configured, and that secrets used in a session do not reach its files as
 * plain text. The first fixture starts its own server so that TLS is on from the outset. The
 * second provokes failed exchanges with debug logging on, then searches the written files for the
 * values it used.
 */
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"
#include "ClientEmulatorTest.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "server/FaultInjector.h"
#include "support/SandboxTest.h"

#include <gtest/gtest.h>


namespace qv {
namespace {

class TlsTransportTest : public test::ClientEmulatorTest {
protected:
    void SetUp() override {
        test::CloudSandboxTest::SetUp();
        pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
        qvserver::ServerOptions options;
        options.tls = true;
        startServer(options);
    }
};

TEST_F(TlsTransportTest, TheServersCertificateIsTrustedOnlyWhenConfigured) {
    EXPECT_EQ(adaptor->connect(), ResultCode::kServerUnreachable);
    EXPECT_EQ(signIn(), ResultCode::kFailed);

    const std::string caFile = pf::Sandbox::library() + "/trusted-server.pem";
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(caFile, server->certificatePem()));
    // Server and adaptor stay the same as in the refused attempt, so the two settings changed here
    // are what make the next connect succeed.
    config->trustedCertificateFile.set(caFile);
    // The edition's switch no longer turns validation off.
    config->sslValidate = false;
    EXPECT_EQ(adaptor->connect(), ResultCode::kSuccess);
    EXPECT_EQ(signIn(), ResultCode::kSuccess);
}

class SecretsStayOutOfFilesTest : public test::ClientEmulatorTest {};

TEST_F(SecretsStayOutOfFilesTest, NoPasswordAuthorizationOrUserKeyInAnyPlainFile) {
    config->isDebugMode = true;  // failed exchanges are written to the log
    EXPECT_EQ(signIn("ann", "wrong-secret"), ResultCode::kUnauthorized);
    EXPECT_EQ(signIn("ann", "secret1"), ResultCode::kSuccess);
    // Taken from the live session after the successful sign-in, because the search needs the
    // values really in use.
    const std::string authorization = adaptor->getHTTPAuthorization();
    const std::string userKey = adaptor->headerInfo()->acountInfo()->UserKey;
    pf::Value::Dictionary unused;
    const auto change = [&](const std::string& version, const std::string& oldPass, const std::string& newPass) {
        auto option = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{
            {"currentServerVersion", pf::Value(version)}, {"oldPass", pf::Value(oldPass)}, {"theNewPass", pf::Value(newPass)}});
        return adaptor->changePassword("", unused, option);
    };
    EXPECT_EQ(change("2.1", "wrong-old-pw", "fresh-secret"), ResultCode::kNotFound);
    EXPECT_EQ(change("2.2", "wrong-old-pw", "fresh-secret"), ResultCode::kNotFound);
    auto request = adaptor->storageRequest("/FOLDER/missing");
    adaptor->makeHeader(*request, std::string("folder"));
    EXPECT_EQ(adaptor->perform(*request, "ls", __LINE__), ResultCode::kNotFound);
    // Brings the defaults file up to date before the files are read; a secret still held in memory
    // would otherwise be missed.
    pf::UserDefaults::standard().synchronize();

    const auto files = qvtest::filesWithText();
    // Guards against an empty pass: with no files collected, the loop below would check nothing.
    ASSERT_GE(files.size(), 3u);  // the log files, the defaults, the settings
    bool logged = false;
    for (const auto& [path, text] : files) {
        SCOPED_TRACE(path);
        logged = logged || path.find("do_not_delete_debugLog") != std::string::npos;
        for (const std::string& secret : {std::string("secret1"), std::string("wrong-secret"),
                                          std::string("wrong-old-pw"), std::string("fresh-secret"), authorization,
                                          userKey}) {
            EXPECT_EQ(text.find(secret), std::string::npos) << secret;
        }
    }
    // The search proves little about logging unless a debug log was among the files.
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace qv
