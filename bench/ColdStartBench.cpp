// The cold start to the main menu beside the sign-in round trip it cannot avoid, in one run:
//   - the application: the real `quorvane` executable launched as a process (fork and exec)
//     in a fresh sandbox ($QUORVANE_HOME), against the loopback emulator, driven by a script
//     that types the demo account into the login screen, taps sign-in and waits for the main
//     menu; the clock runs from the launch until the process prints that the menu showed;
//   - the anchor: libcurl doing the sign-in's two requests (the server's version, then the
//     account) on a new connection each, against the same emulator.
// Medians of 9 rounds, the launch's syncs counted beside its time (a counter preloaded into
// the process reports each). Goals: the cold start under 300 ms on two cores, at most 10 syncs.
#include "bench/QuietServer.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "server/DemoData.h"
#include "server/Server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 9;
constexpr const char* kMenuShownLine = "wait 30 menu";

// Signs in as a person would and waits for the main menu's button; the process then ends.
constexpr const char* kSignInScript =
    "wait 10 button_user_login\n"
    "tap label_corporate_code\n"
    "type ${companyCode}\n"
    "tap label_userid\n"
    "type ${userName}\n"
    "tap label_password2\n"
    "type ${userPass}\n"
    "tap button_user_login\n"
    "wait 30 menu\n";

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
    DemoEmulator() : server_(qvserver::ServerConfig::demo(), qvbench::quietServerOptions()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        qvserver::DemoData::populate(server_.store(), server_.config());
        if (server_.start() == 0) std::abort();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    [[nodiscard]] const std::string& credential() const { return server_.config().applicationCredential; }

private:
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
    const std::string base = emulator().url();
    const auto start = Clock::now();
    const bool signedIn = fetch(base + "/Version", {}) &&
                          fetch(base + "/Storage9/TEVPrivateStorage/account/alice",
                                {"Authorization: XQS " + emulator().credential(), "KigyoCode: demo",
                                 "UserPassWord: alice123", "X-Device-Id: dc03DEMODEVICE"});
    const double elapsed = millisecondsSince(start);
    return signedIn ? elapsed : -1;
}

// The application in a process of its own, its output read through a pipe.
class LaunchedApplication {
public:
    LaunchedApplication(const std::string& home, const std::string& script) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        const std::string server = emulator().url();
        const std::string pictures = home + "/pictures";
        const std::string homeVariable = "QUORVANE_HOME=" + home;
        // The syncs are counted by the preloaded counter's lines on the standard output.
        const std::string preload = std::string("LD_PRELOAD=") + QV_SYNC_COUNTER;
        std::vector<char*> environment{const_cast<char*>(homeVariable.c_str()), const_cast<char*>(preload.c_str())};
        for (char** variable = environ; *variable; ++variable) {
            const std::string_view name(*variable);
            if (!name.starts_with("QUORVANE_HOME=") && !name.starts_with("LD_PRELOAD=")) environment.push_back(*variable);
        }
        environment.push_back(nullptr);
        const char* arguments[] = {QV_APPLICATION_EXECUTABLE, "--server", server.c_str(), "--script", script.c_str(),
                                   "--output", pictures.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        if (::posix_spawn(&pid_, QV_APPLICATION_EXECUTABLE, &actions, nullptr, const_cast<char* const*>(arguments),
                          environment.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        output_ = pid_ > 0 ? ::fdopen(ends[0], "r") : nullptr;
        if (!output_) ::close(ends[0]);
    }
    ~LaunchedApplication() {
        if (output_) std::fclose(output_);
        if (pid_ > 0) exited();
    }
    LaunchedApplication(const LaunchedApplication&) = delete;
    LaunchedApplication& operator=(const LaunchedApplication&) = delete;

    // Reads the output until a line holding `text` (true), or its end (false). Every line
    // read lands in `transcript`.
    bool waitForLine(const std::string& text, std::string& transcript) {
        char line[4096];
        while (output_ && std::fgets(line, sizeof line, output_)) {
            transcript += line;
            const std::string_view read(line);
            if (read.find(text) != std::string_view::npos && read.find("done") != std::string_view::npos) return true;
        }
        return false;
    }

    // Waits for the process; true when it ended with status 0.
    bool exited() {
        int status = 0;
        const bool waited = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
};

// The syncs the counter reported among the lines read.
int syncsIn(const std::string& transcript) {
    int syncs = 0;
    for (size_t at = transcript.find("qv-sync\n"); at != std::string::npos; at = transcript.find("qv-sync\n", at + 1)) {
        ++syncs;
    }
    return syncs;
}

// Launch to the main menu in a fresh sandbox; -1 when the menu never showed. `syncs`: those
// made until then.
double coldStartMilliseconds(const std::string& folder, int round, int& syncs) {
    const std::string home = folder + "/home-" + std::to_string(round);
    const std::string script = folder + "/sign-in.script";
    std::string transcript;
    const auto start = Clock::now();
    LaunchedApplication application(home, script);
    const bool inMenu = application.waitForLine(kMenuShownLine, transcript);
    const double elapsed = millisecondsSince(start);
    syncs = syncsIn(transcript);
    const bool ended = application.exited();
    std::filesystem::remove_all(home);
    if (!inMenu || !ended) {
        std::fprintf(stderr, "cold start: the main menu did not show:\n%s", transcript.c_str());
        return -1;
    }
    return elapsed;
}

void BM_ColdStartOfTheExecutableToMainMenuAgainstCurlSignIn(benchmark::State& state) {
    const pf::TemporarySandbox folder;
    const std::string& work = folder.path();
    if (!pf::FileUtil::writeCrashSafe(work + "/sign-in.script", std::string(kSignInScript))) {
        state.SkipWithError("the script could not be written");
        return;
    }
    std::vector<double> starts;
    std::vector<double> signIns;
    std::vector<double> syncCounts;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            int syncs = 0;
            starts.push_back(coldStartMilliseconds(work, round, syncs));
            syncCounts.push_back(syncs);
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
    state.counters["syncs"] = median(syncCounts);
    std::fprintf(stderr,
                 "cold start of the quorvane process to the main menu: median of %d %.1f ms with %.0f syncs (goal <= 10), "
                 "curl sign-in round trip %.2f ms, ratio %.1f (goal < 300 ms)\n",
                 kRounds, start, median(syncCounts), signIn, start / signIn);
}
BENCHMARK(BM_ColdStartOfTheExecutableToMainMenuAgainstCurlSignIn)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
