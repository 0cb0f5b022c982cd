// The cold start of the real process beside a fresh process of the curl program doing the
// sign-in's requests, each round a new process of each, their order alternating:
//   - the application: the `quorvane` executable launched (posix_spawn) in a fresh sandbox
//     ($QUORVANE_HOME; the device's photos, camera feed and microphone sound, which the walk
//     draws and keeps there, copied in before the clock starts from an untimed first launch, as
//     a phone holds them before the application starts) against the loopback emulator, driven
//     by a script that waits for the login screen, types the demo account, taps sign-in and
//     waits for the main menu. Two times are read from its output as each line arrives: the
//     login screen shown (the first line done) and the main menu shown (the last);
//   - the anchor: the curl program, a process of its own as well, making the sign-in's two
//     requests (the server's version, then the account) against the same emulator.
// Goals: the login screen within 150 ms of the launch, the main menu within 300 ms including
// the sign-in's round trip; the launch's syncs are counted beside (a counter preloaded into
// the process reports each). Nothing is printed when a launch or the anchor failed.
#include "bench/Elapsed.h"
#include "bench/QuietServer.h"
#include "bench/RoundFigures.h"
#include "bench/WorkSize.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "server/DemoData.h"
#include "server/Server.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

using qvbench::Clock;

constexpr const char* kLoginShownLine = "wait 10 button_user_login";
constexpr const char* kMenuShownLine = "wait 30 menu";
constexpr double kLoginGoalMilliseconds = 150;
constexpr double kMenuGoalMilliseconds = 300;
constexpr const char* kCurlProgram = "/usr/bin/curl";

// Waits for the login screen, signs in as a person would and waits for the main menu's button;
// the process then ends.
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

double millisecondsSince(Clock::time_point start) { return qvbench::secondsSince(start) * 1e3; }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

class DemoEmulator {
public:
    DemoEmulator() : server_(qvserver::ServerConfig::demo(), qvbench::quietServerOptions()) {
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

// The environment of a child: this process's, with `replaced` set in place of their names.
std::vector<std::string> environmentWith(const std::vector<std::string>& replaced) {
    std::vector<std::string> variables = replaced;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        const bool kept = std::none_of(replaced.begin(), replaced.end(), [&entry](const std::string& set) {
            return entry.starts_with(set.substr(0, set.find('=') + 1));
        });
        if (kept) variables.emplace_back(entry);
    }
    return variables;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A process of its own, its standard output read through a pipe (or dropped).
class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, std::vector<std::string> environment, bool readOutput) {
        int ends[2] = {-1, -1};
        if (readOutput && ::pipe2(ends, O_CLOEXEC) != 0) return;
        auto argv = pointersTo(arguments);
        auto envp = pointersTo(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readOutput) {
            posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (!readOutput) return;
        ::close(ends[1]);
        output_ = pid_ > 0 ? ::fdopen(ends[0], "r") : nullptr;
        if (!output_) ::close(ends[0]);
    }
    ~ChildProcess() {
        if (output_) std::fclose(output_);
        if (pid_ > 0) (void)exited();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads the output until a line holding `text` and "done" (true), or its end (false).
    // Every line read lands in `transcript`.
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

int syncsIn(const std::string& transcript) {
    int syncs = 0;
    for (size_t at = transcript.find("qv-sync\n"); at != std::string::npos; at = transcript.find("qv-sync\n", at + 1)) {
        ++syncs;
    }
    return syncs;
}

struct Launch {
    double loginMilliseconds = -1;
    double menuMilliseconds = -1;
    int syncs = 0;
};

// What the walk finds on its device before the application starts: the photo library, the
// camera's feed and the microphone's sound. A phone has them before the launch, so each round's
// home gets a copy of the first launch's, made before its clock starts.
constexpr const char* kDeviceContent[] = {"DCIM", "Camera", "microphone.wav"};

void copyDeviceContent(const std::string& fromHome, const std::string& toHome) {
    std::filesystem::create_directories(toHome);
    for (const char* item : kDeviceContent) {
        std::error_code ignored;
        std::filesystem::copy(fromHome + "/" + item, toHome + "/" + item, std::filesystem::copy_options::recursive,
                              ignored);
    }
}

std::string homeOf(const std::string& folder, int round) { return folder + "/home-" + std::to_string(round); }

// The application launched in a fresh sandbox on a device that holds the first launch's
// content, signed in to the main menu; -1 for a screen that never showed. The first launch's
// home (round -1) is kept for the others.
Launch launchToMenu(const std::string& folder, int round) {
    const std::string home = homeOf(folder, round);
    if (round >= 0) copyDeviceContent(homeOf(folder, -1), home);
    const std::string server = emulator().url();
    std::vector<std::string> arguments = {QV_APPLICATION_EXECUTABLE, "--server", server, "--script",
                                          folder + "/sign-in.script", "--output", home + "/pictures"};
    Launch launch;
    std::string transcript;
    const auto start = Clock::now();
    {
        ChildProcess application(arguments,
                                 environmentWith({"QUORVANE_HOME=" + home, std::string("LD_PRELOAD=") + QV_SYNC_COUNTER}),
                                 true);
        if (application.waitForLine(kLoginShownLine, transcript)) launch.loginMilliseconds = millisecondsSince(start);
        if (application.waitForLine(kMenuShownLine, transcript)) launch.menuMilliseconds = millisecondsSince(start);
        launch.syncs = syncsIn(transcript);
        if (!application.exited()) launch.menuMilliseconds = -1;
    }
    if (round >= 0) std::filesystem::remove_all(home);
    if (launch.loginMilliseconds < 0 || launch.menuMilliseconds < 0) {
        std::fprintf(stderr, "cold start: the process did not reach the main menu:\n%s", transcript.c_str());
        launch.menuMilliseconds = -1;
    }
    return launch;
}

// The curl program, a fresh process, making the sign-in's two requests; -1 when it failed.
double curlProgramSignInMilliseconds() {
    const std::string base = emulator().url();
    std::vector<std::string> arguments = {kCurlProgram, "-sf", "-o", "/dev/null", base + "/Version", "--next", "-sf",
                                          "-o", "/dev/null", "-H", "Authorization: XQS " + emulator().credential(), "-H",
                                          "KigyoCode: demo", "-H", "UserPassWord: alice123", "-H",
                                          "X-Device-Id: dc03DEMODEVICE", base + "/Storage9/TEVPrivateStorage/account/alice"};
    const auto start = Clock::now();
    ChildProcess curl(arguments, environmentWith({}), false);
    const bool signedIn = curl.exited();
    const double elapsed = millisecondsSince(start);
    return signedIn ? elapsed : -1;
}

// The row `scripts/bench` gathers: ours in milliseconds beside the goal's time, the ratio of
// ours to that time per round (minimum, median, maximum).
void printRow(const char* what, const std::vector<double>& ours, const std::vector<double>& anchor, double goal) {
    qvbench::RoundFigures figures;
    for (size_t round = 0; round < ours.size(); ++round) figures.add(ours[round] / 1e3, anchor[round] / 1e3);
    figures.printRow(what, qvbench::Goal::within(goal / 1e3));
}

void report(const char* what, const std::vector<double>& ours, const std::vector<double>& anchor, double goal) {
    std::fprintf(stderr,
                 "%s: median %.1f ms (min %.1f, max %.1f, %zu rounds; goal <= %.0f ms: %s), the curl program's sign-in "
                 "in a fresh process %.1f ms, ratio %.2f\n",
                 what, median(ours), *std::min_element(ours.begin(), ours.end()),
                 *std::max_element(ours.begin(), ours.end()), ours.size(), goal, median(ours) <= goal ? "met" : "missed",
                 median(anchor), median(ours) / median(anchor));
    printRow(what, ours, anchor, goal);
}

void BM_ColdStartToLoginScreenAndMainMenuAgainstTheCurlProgram(benchmark::State& state) {
    const pf::TemporarySandbox folder;
    const std::string& work = folder.path();
    if (!pf::FileUtil::writeCrashSafe(work + "/sign-in.script", std::string(kSignInScript))) {
        state.SkipWithError("the script could not be written");
        return;
    }
    const int rounds = static_cast<int>(qvbench::workSize(11, 2));
    std::vector<double> logins, menus, curls, syncCounts;
    bool failed = false;
    for (auto _ : state) {
        // A first launch of each, untimed, so that no round pays for the first page-in alone.
        failed = launchToMenu(work, -1).menuMilliseconds < 0 || curlProgramSignInMilliseconds() < 0;
        for (int round = 0; round < rounds && !failed; ++round) {
            const bool oursFirst = round % 2 == 1;
            double curl = oursFirst ? 0 : curlProgramSignInMilliseconds();
            const Launch launch = launchToMenu(work, round);
            if (oursFirst) curl = curlProgramSignInMilliseconds();
            failed = launch.menuMilliseconds < 0 || curl < 0;
            logins.push_back(launch.loginMilliseconds);
            menus.push_back(launch.menuMilliseconds);
            curls.push_back(curl);
            syncCounts.push_back(launch.syncs);
        }
    }
    if (failed) {
        state.SkipWithError("a cold start or the curl program's sign-in failed");
        return;
    }
    state.counters["login_screen_ms"] = median(logins);
    state.counters["main_menu_ms"] = median(menus);
    state.counters["curl_program_ms"] = median(curls);
    state.counters["syncs"] = median(syncCounts);
    report("cold start to the login screen", logins, curls, kLoginGoalMilliseconds);
    report("cold start to the main menu after signing in", menus, curls, kMenuGoalMilliseconds);
    std::fprintf(stderr, "syncs of the launch to the main menu: median %.0f\n", median(syncCounts));
}
BENCHMARK(BM_ColdStartToLoginScreenAndMainMenuAgainstTheCurlProgram)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
