// The server-policy intake of one answer that carries every policy header (the run-time
// settings and the auto sign-out timer storing each value, record saves and keychain writes
// included), beside that request's own time against the emulator, in the same run. Goal:
// when no value changed, the intake takes at most a tenth of the request.
#include "bench/Elapsed.h"
#include "bench/QuietServer.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/Reachability.h"
#include "server/PolicyHeaders.h"
#include "server/Server.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {


// Both timed loops and the division into time per call use this count, so all of them must read it
// from here.
int rounds() { return static_cast<int>(qvbench::workSize(60, 10)); }


// A value each row of the policy table accepts.
std::string policyValue(std::string_view header) {
    if (header == "X-Xqs-Storage") return "1024/1073741824";
    // %2C is a percent-encoded comma, so this value is the list 2.0, 2.2, 2.5.
    if (header == "x-xqs-accept-api-version") return "2.0%2C2.2%2C2.5";
    if (header == "x-xqs-password-policy") return "8%2C1%2C1%2C0%2C0";
    if (header == "x-xqs-use-session-expiretime") return "600";
    if (header == "x-xqs-file-web-publish-max-file-size") return "1024";
    if (header == "x-xqs-api-version") return "2.0";
    // Headers without a special form above get a plain "1"; a new table row that needs another
    // form must be added above this line.
    return "1";
}

// The client's session against an emulator whose every answer carries all policy headers.
struct Session {
    // Starts the emulator and sets its policy before the client exists, then registers
    // configuration and settings, creates the hub, connects and signs in. A failed sign-in is only
    // recorded in signedIn, so users of the session must check it.
    Session() {
        server = qvbench::oneUserServer();
        const std::string port = std::to_string(qvbench::startForTheClient(*server));
        // The same value goes to the server's answers and to the header set that intake() posts.
        // That equality is what makes the measured case one where no value changes.
        for (const auto& row : qv::ServerPolicyHeaders::table()) {
            const std::string header(row.header);
            server->policy().set(header, policyValue(header));
            headers.add(header, policyValue(header));
        }

        config = qv::AppConfig::create();
        config->useHttps = false;
        qv::commonAppDelegate::setConfig(config);
        settings = qv::Settings::create();
        qv::commonAppDelegate::setSettings(settings);
        timer = qv::AutoSignOutTimer::create();
        qv::RoomConnections::install();
        hub = qv::CalendarDataManager::create();
        qv::commonAppDelegate::setCalDataManger(hub);
        qv::commonAppDelegate::setConfigDefine(hub->configDefine);
        qv::commonAppDelegate::setCloudSrv(hub->cloudSrv);
        timer->initAutoSignOut();

        auto connect = qv::CommandFactory::makeConnectCommand();
        hub->cloudSrv->doCommand(qv::CloudService::kRunNow, connect);
        auto login = qv::CommandFactory::makeLoginCommand("");
        login->inputParameter->cmdOption = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{
            {"companyCode", pf::Value("acme")}, {"userName", pf::Value("ann")}, {"userPass", pf::Value("secret1")}});
        hub->cloudSrv->doCommand(qv::CloudService::kRunNow, login);
        // The result is read right after doCommand, which relies on kRunNow finishing the command
        // before it returns.
        signedIn = login->commandRes == 1;
        hub->setLoginStatus(1);
    }

    // The delegate's static entries are cleared before the objects they were given are released,
    // and the server goes after the hub that talks to it. The forced reachability status is
    // process-wide, so it is cleared for whatever runs next.
    ~Session() {
        qv::commonAppDelegate::setCalDataManger(nullptr);
        qv::commonAppDelegate::setCloudSrv(nullptr);
        qv::commonAppDelegate::setConfigDefine(nullptr);
        qv::commonAppDelegate::setSettings(nullptr);
        qv::commonAppDelegate::setConfig(nullptr);
        timer.reset();
        hub.reset();
        server.reset();
        pf::Reachability::clearForcedStatus();
    }

    // One request to the storage server; its answer's policy headers are taken in.
    bool askStorageServer() const {
        // The cast is unchecked: it holds only while the hub's storage service is a
        // RestStorageServiceAdaptor.
        const auto adaptor = std::static_pointer_cast<qv::RestStorageServiceAdaptor>(hub->cloudSrv->storage());
        return adaptor->simpleGet("/Version", "file") == 1;
    }

    // The intake of one answer's headers, read from its fields as the storage adaptor posts
    // them after the request (offline rows included).
    void intake() const {
        // Built anew on every call, so the cost of this dictionary is part of the measured intake.
        auto option = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"isRealTime", pf::Value("1")}});
        qv::ServerPolicyHeaders::postNotification(headers, option, false, false, nullptr);
    }

    // Being the first member, it exists before the constructor body runs and is destroyed after
    // the other members.
    pf::TemporarySandbox sandbox;
    std::unique_ptr<qvserver::Server> server;
    pf::HttpHeaders headers;
    std::shared_ptr<qv::AppConfig> config;
    std::shared_ptr<qv::Settings> settings;
    std::shared_ptr<qv::AutoSignOutTimer> timer;
    std::shared_ptr<qv::CalendarDataManager> hub;
    bool signedIn = false;
};

void BM_PolicyIntakeAgainstItsRequest(benchmark::State& state) {
    Session session;
    // This request comes before any timing and already brings in every policy value, so the timed
    // intakes find nothing new to store.
    if (!session.signedIn || !session.askStorageServer()) {
        state.SkipWithError("sign-in or request against the emulator failed");
        return;
    }
    // Stops at the first failed request, which makes the whole comparison fail instead of timing
    // broken answers.
    const auto requests = [&] {
        for (int i = 0; i < rounds(); ++i) {
            if (!session.askStorageServer()) return false;
        }
        return true;
    };
    const auto intakes = [&] {
        for (int i = 0; i < rounds(); ++i) session.intake();
        return true;
    };
    qvbench::RoundFigures figures;
    // The intake is passed as our side and the request as the anchor; the totals read below depend
    // on this order.
    if (!qvbench::timeBoth(state, intakes, requests, figures)) {
        state.SkipWithError("a request to the emulator failed");
        return;
    }
    // Totals are in seconds and cover all calls, so they are divided by calls per round times
    // rounds. With 60 calls in 10 rounds, a total of 0.6 s is 1,000 microseconds per call.
    const double allRounds = static_cast<double>(rounds()) * static_cast<double>(figures.rounds());
    const double requestMicros = figures.anchorTotal() / allRounds * 1e6;
    const double intakeMicros = figures.oursTotal() / allRounds * 1e6;
    state.counters["request_us"] = requestMicros;
    state.counters["intake_us"] = intakeMicros;
    // The request's time contains its own intake, so this is the intake's share of the full
    // request, not its ratio to the network part alone.
    state.counters["ratio"] = intakeMicros / requestMicros;
    // Goes to stderr, apart from the benchmark table that the library prints to stdout by default.
    std::fprintf(stderr,
                 "policy intake of one answer (%zu headers, no value changed): %.1f us; the request with its intake: "
                 "%.1f us; ratio %.3f (goal <= 0.1)\n",
                 session.headers.size(), intakeMicros, requestMicros, intakeMicros / requestMicros);
    figures.printRow("policy intake of one answer, nothing changed / its request (" + std::to_string(rounds()) + " of each)",
                     qvbench::Goal::atMost(0.1));
}
BENCHMARK(BM_PolicyIntakeAgainstItsRequest)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
