// The client in a window, in one run under Xvfb, the real `quorvane --window` signed in on the
// demo server with the mouse and keyboard:
//   - frame: the main menu redrawn after a tap (the menu button opens and closes the side
//     panel), from the button event to the presented frame, as the window reports it
//     (QV_WINDOW_FRAME_REPORT), beside its anchor, the same frame made anew in the same process
//     right after: every view of the window laid out again and the screen drawn to an image
//     surface. Goal: at most 1.3 × the anchor, and under 16 ms at scale 1.
//   - idle: the process's CPU time while nothing happens for 10 s, beside the X server's in the
//     same span, once the main menu has finished showing (its cube's GL context is made off
//     the main thread after the title changes, and its first frames drawn: start-up, not
//     idling). Goal: under 1 % of one core.
// Medians of the taps. A window that does not come up, sign in or report prints an error.
#include "RoundFigures.h"
#include "WorkSize.h"

#include "tests/support/TempFolder.h"
#include "tests/window/DemoSession.h"
#include "tests/window/WindowedClient.h"
#include "tests/window/XvfbDisplay.h"

#include "platform/window/DeviceWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// The menu button of the main menu, bottom right, in points.
constexpr int kMenuButtonX = 343, kMenuButtonY = 643;
// What the main menu's start-up may still take after its title shows: the cube's GL context
// and first frames.
constexpr auto kMenuSettling = std::chrono::seconds(3);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// User and system CPU seconds of a process so far; negative when it cannot be read.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The application signed in on its main menu, in a window on an Xvfb of its own.
struct WindowOnMainMenu {
    qvtest::XvfbDisplay display;
    qvtest::DemoServer server;
    qvtest::TempFolder folder;
    std::unique_ptr<qvtest::WindowedClient> client;
    qvtest::XWindowId window = 0;
    std::string problem;

    WindowOnMainMenu() {
        if (auto missing = qvtest::XvfbDisplay::missingTools()) {
            problem = *missing;
            return;
        }
        if (!display.isOpen() || !server.running()) {
            problem = "Xvfb or the emulator did not start";
            return;
        }
        ::setenv(pf::DeviceWindow::kFrameReportVariable, "1", 1);
        client = std::make_unique<qvtest::WindowedClient>(
            QV_APPLICATION_EXECUTABLE, std::vector<std::string>{"--server", server.url(), "--window"}, folder.path("home"),
            display.name());
        // The window is looked for once it is final: SDL may make it again for its renderer.
        const auto shown = client->waitForLine("window: open") ? display.waitForWindow("Quorvane", 30) : std::nullopt;
        window = shown.value_or(0);
        if (!shown || !display.waitForTitleEqual(window, qvtest::kLoginTitle, 30) || !qvtest::signInWithTheButton(display, window) ||
            !display.waitForTitle(window, qvtest::kMainMenuTitle, 60)) {
            (void)client->waitForLine("never printed", 3);
            problem = "the window did not reach the main menu (its title: " + display.title(window) + "; it printed: " +
                      client->printed() + ")";
        }
    }
    ~WindowOnMainMenu() {
        if (window) display.close(window);
        if (client) (void)client->waitForExit(30);
    }
};

struct Frame {
    double toScreen = -1, rendererAlone = -1;
};

// Clicks the menu button and reads the frame the window reports for it.
Frame tapAndReadFrame(WindowOnMainMenu& session) {
    Frame frame;
    if (!session.display.click(session.window, kMenuButtonX, kMenuButtonY)) return frame;
    const auto line = session.client->waitForLine("window frame: presented", 10);
    if (!line || std::sscanf(line->c_str(), "window frame: presented %lf ms after the event; the renderer alone %lf ms",
                             &frame.toScreen, &frame.rendererAlone) != 2) {
        return Frame{};
    }
    return frame;
}

void BM_WindowFrameAfterATapAgainstTheRendererAlone(benchmark::State& state) {
    WindowOnMainMenu session;
    if (!session.problem.empty()) {
        state.SkipWithError(session.problem.c_str());
        return;
    }
    const int taps = static_cast<int>(qvbench::workSize(21, 3));
    std::vector<double> toScreen, renderer;
    qvbench::RoundFigures tapFigures;
    for (auto _ : state) {
        for (int tap = 0; tap < taps; ++tap) {
            const Frame frame = tapAndReadFrame(session);
            if (frame.toScreen < 0) {
                state.SkipWithError("a tap on the main menu showed no new frame");
                return;
            }
            toScreen.push_back(frame.toScreen);
            renderer.push_back(frame.rendererAlone);
            tapFigures.add(frame.toScreen / 1e3, frame.rendererAlone / 1e3);
        }
    }
    const double shown = median(toScreen), drawn = median(renderer);
    state.counters["event_to_frame_ms"] = shown;
    state.counters["renderer_ms"] = drawn;
    state.counters["ratio"] = shown / drawn;
    std::fprintf(stderr,
                 "window frame after a tap on the main menu: median of %d %.2f ms from the event to the presented frame, "
                 "the same frame laid out and drawn anew %.2f ms, ratio %.2f (goals: at most 1.3, under 16 ms)\n",
                 taps, shown, drawn, shown / drawn);
    tapFigures.printRow("window frame after a tap / the same frame laid out and drawn", qvbench::Goal::atMost(1.3));
    tapFigures.printRow("window frame after a tap, from the event to the presented frame", qvbench::Goal::below(0.016));
}
BENCHMARK(BM_WindowFrameAfterATapAgainstTheRendererAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_WindowIdleCpuAgainstTheXServer(benchmark::State& state) {
    WindowOnMainMenu session;
    if (!session.problem.empty()) {
        state.SkipWithError(session.problem.c_str());
        return;
    }
    const auto span = std::chrono::seconds(qvbench::workSize(10, 1));
    std::this_thread::sleep_for(kMenuSettling);
    double client = -1, server = -1;
    for (auto _ : state) {
        const double clientBefore = cpuSeconds(session.client->pid()), serverBefore = cpuSeconds(session.display.pid());
        std::this_thread::sleep_for(span);  // nothing happens: that is what is measured
        client = cpuSeconds(session.client->pid()) - clientBefore;
        server = cpuSeconds(session.display.pid()) - serverBefore;
    }
    if (client < 0 || server < 0) {
        state.SkipWithError("the processes' CPU times could not be read");
        return;
    }
    const double seconds = std::chrono::duration<double>(span).count();
    state.counters["client_core_percent"] = 100 * client / seconds;
    state.counters["x_server_core_percent"] = 100 * server / seconds;
    std::fprintf(stderr,
                 "window idle for %.0f s on the main menu: the client used %.2f %% of one core, the X server %.2f %% "
                 "(goal: the client under 1 %%)\n",
                 seconds, 100 * client / seconds, 100 * server / seconds);
    qvbench::RoundFigures figures(qvbench::Unit::percentOfACore());
    figures.add(100 * client / seconds);
    figures.printRow("window idle on the main menu, the client's CPU", qvbench::Goal::below(1));
}
BENCHMARK(BM_WindowIdleCpuAgainstTheXServer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
