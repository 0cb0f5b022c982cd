/*
 * Checks where the cloud settings get their values and what the base adaptor and the network
 * status answer by default. A config reads the user defaults when it is constructed, so each test
 * stores its values first; applyStartValues then fills in the server, proxy and session values.
 * Time comes from a virtual clock, which makes expiry dates exact. The sandbox fixture is the
 * common ground for all tests here.
 */
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudTestSupport.h"
#include "platform/foundation/Locale.h"
#include "platform/net/Reachability.h"
#include "platform/time/VirtualClock.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class StorageServiceConfigTest : public test::CloudSandboxTest {
protected:
    std::shared_ptr<pf::VirtualClock> clock_ = std::make_shared<pf::VirtualClock>();
    // Declared after clock_, because members are initialised in order of declaration and this one
    // takes the finished clock.
    pf::ScopedClockOverride useClock_{clock_};
};

TEST_F(StorageServiceConfigTest, StartValuesWithoutUserDefaults) {
    StorageServiceConfig config;
    EXPECT_EQ(config.disableOffline, 0);
    EXPECT_EQ(config.disableOfflineMyFolder, 1);
    EXPECT_EQ(config.disableOfflineShareFolder, 1);
    EXPECT_EQ(config.disableUsecacheExpire, 2);
    // The 7200 seconds are two hours, matching the start value 2 of disableUsecacheExpire above.
    EXPECT_EQ(config.disapperTimeMyFolder.get(), pf::Date(clock_->now() + 7200));
    EXPECT_EQ(config.connectUrl.get(), "");
    EXPECT_EQ(config.httpType(), "http");
}

TEST_F(StorageServiceConfigTest, StoredValuesAreReadWithTheirIntegerValue) {
    auto& defaults = pf::UserDefaults::standard();
    defaults.setInteger(1, "disableOffLine");
    // A number stored as text counts too: "0" overrides the start value 1. The share folder key is
    // left unset, so its setting keeps the 1.
    defaults.setString("0", "disableOffLineMyFolder");
    defaults.setInteger(5, "disableUsecacheExpire");
    defaults.setString("0", "myfolderTime");
    StorageServiceConfig config;
    EXPECT_EQ(config.disableOffline, 1);
    EXPECT_EQ(config.disableOfflineMyFolder, 0);
    EXPECT_EQ(config.disableOfflineShareFolder, 1);
    EXPECT_EQ(config.disableUsecacheExpire, 5);
    EXPECT_EQ(config.disapperTimeMyFolder.get(), pf::Date(0));  // expired
    // Renewing counts from the current clock with the stored number of hours: 5 * 3600 = 18000
    // seconds from now, replacing the date 0 read from the defaults.
    config.renewDisapperTimeMyFolder();
    EXPECT_EQ(config.disapperTimeMyFolder.get(), pf::Date(clock_->now() + 5 * 3600));
}

TEST_F(StorageServiceConfigTest, StartValuesOfTheSessionHub) {
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString("files.example", "ServerIP_key");
    defaults.setString("8443", "ServerPort_key");
    defaults.setString("login.example", "LoginServerIP_key");
    defaults.setString("9443", "LoginServerPort_key");
    defaults.setBool(true, "UseProxy_key");
    defaults.setString("proxy.example", "ProxyIP_key");
    defaults.setString("3128", "ProxyPort_key");
    defaults.setString("pu", "ProxyUser_key");
    pf::Locale::setPreferredLanguages({"ja-JP"});
    defaults.setObject(pf::Value::array({"ja-JP"}), "AppleLanguages");

    StorageServiceConfig config;
    config.applyStartValues({true, "UUID", "Agent/1", true, true});
    EXPECT_EQ(config.connectUrl.get(), "https://files.example:8443");
    EXPECT_EQ(config.authenticationUrl(), "https://login.example:9443");
    EXPECT_TRUE(config.useProxy);
    EXPECT_EQ(config.proxyHost.get(), "proxy.example");
    // The port was stored as text and is held as a number.
    EXPECT_EQ(config.proxyPort, 3128);
    EXPECT_EQ(config.proxyUser.get(), "pu");
    EXPECT_EQ(config.proxyPass.get(), "");  // kept in the secret store, not in the defaults
    EXPECT_EQ(config.maxUploadSize, 1048576u);
    EXPECT_EQ(config.maxDownloadSize, 1048576u);
    EXPECT_EQ(config.useCache, 1);
    EXPECT_TRUE(config.sslValidate);
    EXPECT_EQ(config.osLanguage.get(), "ja-JP");
    EXPECT_EQ(config.baseUUID.get(), "UUID");
    EXPECT_EQ(config.oemUserAgent.get(), "Agent/1");
}

// An adaptor that provides only what every adaptor must.
class MinimalAdaptor : public StorageServiceAdaptor {
public:
    using StorageServiceAdaptor::StorageServiceAdaptor;
    using StorageServiceAdaptor::login;
    using StorageServiceAdaptor::mv;
    // Overriding one mv or login hides the base class's other overloads of that name, so the using
    // declarations above bring them back. Without them the three-argument login call in the test
    // below would not compile.
    int64_t mv(const std::string&, const std::string&, const std::string&, bool, const CommandOptions&) override {
        return 1;
    }
    int64_t login(const std::string&) override { return 1; }
};

// The base versions answer 1 without touching their output arguments, so a caller cannot tell from
// the result alone that nothing was done. The records and information are therefore checked to be
// still empty.
TEST_F(StorageServiceConfigTest, TheBaseAdaptorAnswersOneWithoutRequests) {
    auto config = std::make_shared<StorageServiceConfig>();
    MinimalAdaptor adaptor(config);
    EXPECT_EQ(adaptor.config(), config);
    pf::Value::Dictionary information;
    FileInfoList records;
    int64_t uploaded = 0;
    std::string message, message2;
    EXPECT_EQ(adaptor.connect(), 1);
    EXPECT_EQ(adaptor.login("a", information, nullptr), 1);
    EXPECT_EQ(adaptor.ls("/FOLDER", records, nullptr), 1);
    EXPECT_EQ(adaptor.put("/FILE/x", uploaded, 10, "md5", nullptr, "file", false, nullptr, nullptr), 1);
    EXPECT_EQ(adaptor.get("/FILE/x", nullptr, "file", 0, 10, nullptr, 10, 0, nullptr, std::nullopt), 1);
    EXPECT_EQ(adaptor.cp("/a", "/b", "file", false, 0, true, nullptr), 1);
    EXPECT_EQ(adaptor.netPrint("/p", "pw", "1", message, message2), 1);
    EXPECT_EQ(adaptor.unregist(std::nullopt, nullptr), 1);
    EXPECT_TRUE(records.empty() && information.empty());

    // The adaptor keeps the last error and response text as set, so a caller can read them after a
    // command has returned its number.
    adaptor.setStorageDetailErr(pf::Error{"CloudServiceErrorDomain", 1, "", nullptr});
    adaptor.setErrResponseString("<Error/>");
    EXPECT_EQ(adaptor.storageDetailErr()->code, 1);
    EXPECT_EQ(adaptor.errResponseString(), "<Error/>");
}

TEST_F(StorageServiceConfigTest, NetworkStatusFollowsThePlatformUnlessDebugging) {
    // The forced status is static and outlives this test, so it is cleared at the end. Only EXPECT
    // checks are used, which do not leave the test early and so cannot skip that.
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWWAN);
    EXPECT_TRUE(CurrentNetworkStatus::reachable());
    CurrentNetworkStatus::setDebug(true);
    // Debug mode wins over the platform: the forced WWAN status is still in place, yet the answer
    // is unreachable.
    EXPECT_FALSE(CurrentNetworkStatus::reachable());
    CurrentNetworkStatus::setDebug(false);
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    EXPECT_FALSE(CurrentNetworkStatus::reachable());
    EXPECT_FALSE(CurrentNetworkStatus::isEnableWIFI());
    pf::Reachability::forceStatus(pf::Reachability::Status::reachableViaWiFi);
    EXPECT_TRUE(CurrentNetworkStatus::isEnableWIFI());
    pf::Reachability::clearForcedStatus();
}

}  // namespace
}  // namespace qv
