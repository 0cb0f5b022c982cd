// The cold start to the main menu beside the sign-in round trip it cannot avoid, in one run:
//   - the application: a fresh sandbox, launched through its delegate, the demo account typed
//     into the login screen and sign-in tapped with the driver, until the main menu is the
//     screen a person sees;
//   - the anchor: libcurl doing the sign-in's two requests (the server's version, then the
//     account) on a new connection each, against the same loopback emulator.
// Goal: the cold start under 300 ms on this kind of machine.
#include "app/CubeMenuViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"
#include "server/DemoData.h"
#include "server/Server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

class DemoEmulator {
public:
    DemoEmulator() : server_(qvserver::ServerConfig::demo(), quiet()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        qvserver::DemoData::populate(server_.store(), server_.config());
        if (server_.start() == 0) std::abort();
    }
    int port() const { return server_.port(); }
    const std::string& credential() const { return server_.config().applicationCredential; }

private:
    static qvserver::ServerOptions quiet() {
        qvserver::ServerOptions options;
        options.log = [](const std::string&) {};
        return options;
    }
    qvserver::Server server_;
};

DemoEmulator& emulator() {
    static DemoEmulator instance;
    return instance;
}

// One GET on a new connection; false unless it answers 200.
bool fetch(const std::string& url, const std::vector<std::string>& headers) {
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    long status = 0;
    const bool sent = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return sent && status == 200;
}

double curlSignInMilliseconds() {
    const std::string base = "http://127.0.0.1:" + std::to_string(emulator().port());
    const auto start = Clock::now();
    const bool signedIn = fetch(base + "/Version", {}) &&
                          fetch(base + "/Storage9/TEVPrivateStorage/account/alice",
                                {"Authorization: XQS " + emulator().credential(), "KigyoCode: demo",
                                 "UserPassWord: alice123", "X-Device-Id: dc03DEMODEVICE"});
    const double elapsed = millisecondsSince(start);
    return signedIn ? elapsed : -1;
}

// The connection settings of the settings application, naming the loopback emulator.
void pointSettingsAtEmulator() {
    auto& defaults = pf::UserDefaults::standard();
    const std::string port = std::to_string(emulator().port());
    defaults.setString("127.0.0.1", std::string(qv::StorageServiceConfig::kServerIPKey));
    defaults.setString("127.0.0.1", std::string(qv::StorageServiceConfig::kLoginServerIPKey));
    defaults.setString(port, std::string(qv::StorageServiceConfig::kServerPortKey));
    defaults.setString(port, std::string(qv::StorageServiceConfig::kLoginServerPortKey));
}

bool typeInto(pf::Driver& driver, const char* field, const char* text) {
    return driver.tap(field) && driver.typeText(text);
}

// Launch to the main menu in a fresh sandbox; -1 when the menu never showed.
double coldStartMilliseconds() {
    pf::TemporarySandbox sandbox;
    pf::UserDefaults::standard().reload();
    pointSettingsAtEmulator();
    auto& application = pf::Application::shared();
    application.reset();
    const auto start = Clock::now();
    auto delegate = qv::QuorvaneAppDelegate::create();
    application.setDelegate(delegate);
    (void)application.launch();
    // The emulator speaks plain HTTP here.
    if (auto config = qv::commonAppDelegate::config()) config->useHttps = false;
    if (auto hub = qv::commonAppDelegate::calDataManger()) {
        hub->storageConfig->useHttps = false;
        hub->storageConfig->applyServerSettings();
    }
    pf::Driver driver;
    const bool typed = typeInto(driver, "label_corporate_code", "demo") && typeInto(driver, "label_userid", "alice") &&
                       typeInto(driver, "label_password2", "alice123") && driver.tap("button_user_login");
    const bool inMenu = typed && driver.runUntil([&driver] {
        return std::dynamic_pointer_cast<qv::CubeMenuViewController>(driver.topViewController()) != nullptr;
    }, 10);
    const double elapsed = millisecondsSince(start);
    if (!inMenu) {
        const auto alert = driver.visibleAlert();
        std::fprintf(stderr, "cold start: the main menu did not show: %s %s\n", driver.lastError().c_str(),
                     alert ? (alert->title() + " / " + alert->message()).c_str() : "");
    }
    application.terminate();
    delegate->resetForTesting();
    // The finished round's delegate stays known to this process: the next round's settings
    // are not a change of its settings.
    delegate->commonSettings = true;
    application.reset();
    return inMenu ? elapsed : -1;
}

void BM_ColdStartToMainMenuAgainstCurlSignIn(benchmark::State& state) {
    std::vector<double> starts;
    std::vector<double> signIns;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            starts.push_back(coldStartMilliseconds());
            signIns.push_back(curlSignInMilliseconds());
        }
    }
    if (std::find(starts.begin(), starts.end(), -1.0) != starts.end() ||
        std::find(signIns.begin(), signIns.end(), -1.0) != signIns.end()) {
        state.SkipWithError("a cold start or a curl sign-in failed");
        return;
    }
    const double start = median(starts);
    const double signIn = median(signIns);
    state.counters["cold_start_ms"] = start;
    state.counters["curl_sign_in_ms"] = signIn;
    state.counters["ratio"] = start / signIn;
    std::fprintf(stderr, "cold start to the main menu: %.1f ms, curl sign-in round trip %.2f ms, ratio %.1f (goal < 300 ms)\n",
                 start, signIn, start / signIn);
}
BENCHMARK(BM_ColdStartToMainMenuAgainstCurlSignIn)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
