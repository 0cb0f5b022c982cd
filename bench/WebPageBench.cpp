// The web view on the engine beside a bare host of the same engine in the same run: a styled
// document of about fifty printed pages, from the load to its first frame with the load
// finished, each round in a fresh view (its web process started anew); and the memory of the
// engine's processes once that frame is there. The bare host is WPE WebKit with its fdo
// backend exporting frames to shared memory and nothing else: no run-loop pump, no content
// rules, no copy of the frame, no delegates. Goals: each at most 1.2 × the bare host's.
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"

#include "platform/foundation/FileUtil.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/web/EngineProcesses.h"
#include "platform/web/WpeWebEngine.h"

#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 375;
constexpr int kHeight = 603;
constexpr double kScale = 2;
constexpr double kPatience = 30;

// About fifty printed pages: each a heading, four paragraphs and a small table, styled.
std::string styledDocument(int64_t pages) {
    std::string html = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font-family: serif; margin: 16px; line-height: 1.5; color: #222; }
h2 { font-family: sans-serif; color: #2b5d8a; border-bottom: 2px solid #2b5d8a; page-break-before: always; }
p { text-align: justify; } p:first-of-type::first-letter { font-size: 2em; float: left; }
table { border-collapse: collapse; width: 100%; } td, th { border: 1px solid #bbb; padding: 4px; }
tr:nth-child(even) { background: #f2f5f8; } .note { background: #fdf6e3; border-left: 4px solid #d9a52b; padding: 8px; }
</style></head><body>)";
    const std::string sentence = "The delivery plan for the spring range keeps every branch supplied while the "
                                 "warehouse moves its stock to the new shelves by the harbour. ";
    for (int64_t page = 1; page <= pages; ++page) {
        html += "<h2>Section " + std::to_string(page) + "</h2>";
        for (int paragraph = 0; paragraph < 4; ++paragraph) {
            html += "<p>";
            for (int i = 0; i < 6; ++i) html += sentence;
            html += "</p>";
        }
        html += "<table><tr><th>Item</th><th>Branch</th><th>Count</th></tr>";
        for (int row = 0; row < 6; ++row) {
            html += "<tr><td>Notebook " + std::to_string(row) + "</td><td>North</td><td>" + std::to_string(page * row) +
                    "</td></tr>";
        }
        html += "</table><p class=\"note\">Checked on page " + std::to_string(page) + ".</p>";
    }
    return html + "</body></html>";
}

// The resident memory of the engine's helper processes, in bytes.
double engineMemory() {
    double bytes = 0;
    for (const auto& process : pf::EngineProcesses::running()) {
        std::ifstream statm("/proc/" + std::to_string(process.pid) + "/statm");
        double pages = 0, resident = 0;
        if (statm >> pages >> resident) bytes += resident * static_cast<double>(sysconf(_SC_PAGESIZE));
    }
    return bytes;
}

// Until no web process runs (the engine's one network process may stay between rounds).
bool waitUntilEngineGone() {
    return pf::RunLoop::main()->runUntil(
        [] {
            for (const auto& process : pf::EngineProcesses::running()) {
                if (process.name.starts_with("WPEWebProcess")) return false;
            }
            return true;
        },
        kPatience);
}

// ---- the bare host

class BareHost {
public:
    BareHost() {
        context_ = webkit_web_context_new_ephemeral();
        exportable_ = wpe_view_backend_exportable_fdo_create(&kClient, this, kWidth, kHeight);
        auto* backend = webkit_web_view_backend_new(
            wpe_view_backend_exportable_fdo_get_view_backend(exportable_),
            [](gpointer data) { wpe_view_backend_exportable_fdo_destroy(static_cast<wpe_view_backend_exportable_fdo*>(data)); },
            exportable_);
        view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", backend, "web-context", context_, nullptr));
        wpe_view_backend* wpe = wpe_view_backend_exportable_fdo_get_view_backend(exportable_);
        wpe_view_backend_dispatch_set_device_scale_factor(wpe, static_cast<float>(kScale));
        wpe_view_backend_add_activity_state(wpe, wpe_view_activity_state_visible | wpe_view_activity_state_focused |
                                                     wpe_view_activity_state_in_window);
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                             if (event == WEBKIT_LOAD_FINISHED) static_cast<BareHost*>(data)->finished_ = true;
                         }),
                         this);
    }
    ~BareHost() {
        g_signal_handlers_disconnect_matched(view_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        webkit_web_view_terminate_web_process(view_);
        g_object_unref(view_);
        g_object_unref(context_);
    }
    BareHost(const BareHost&) = delete;
    BareHost& operator=(const BareHost&) = delete;

    // Loads `url` and turns the engine's loop until the load has finished and a frame came.
    bool show(const std::string& url) {
        webkit_web_view_load_uri(view_, url.c_str());
        const guint tick = g_timeout_add(50, [](gpointer) -> gboolean { return TRUE; }, nullptr);
        const auto start = qvbench::Clock::now();
        while (!(finished_ && frames_ > 0) && qvbench::secondsSince(start) < kPatience) g_main_context_iteration(nullptr, TRUE);
        g_source_remove(tick);
        return finished_ && frames_ > 0;
    }

private:
    static void exportFrame(void* data, wpe_fdo_shm_exported_buffer* buffer) {
        auto* host = static_cast<BareHost*>(data);
        ++host->frames_;
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(host->exportable_, buffer);
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(host->exportable_);
    }
    static constexpr wpe_view_backend_exportable_fdo_client kClient = {nullptr, nullptr, exportFrame, nullptr, nullptr};

    WebKitWebContext* context_ = nullptr;
    WebKitWebView* view_ = nullptr;
    wpe_view_backend_exportable_fdo* exportable_ = nullptr;
    bool finished_ = false;
    int frames_ = 0;
};

// ---- the client's web view

class Finished : public pf::WebViewNavigationDelegate {
public:
    void webViewDidFinishNavigation(pf::WebView&) override { finished = true; }
    bool finished = false;
};

bool showInWebView(const std::string& path, const std::string& folder, const std::function<void()>& whileShown) {
    auto delegate = std::make_shared<Finished>();
    auto web = std::make_shared<pf::WebView>(pf::Rect(0, 0, kWidth, kHeight));
    web->setNavigationDelegate(delegate);
    web->loadFileURL(pf::WebView::fileURLOfPath(path), pf::WebView::fileURLOfPath(folder));
    const bool shown = pf::RunLoop::main()->runUntil(
        [&] { return delegate->finished && !web->enginePage()->frame().isNull(); }, kPatience);
    if (shown) whileShown();
    return shown;
}

struct Work {
    Work() {
        if (!pf::WebView::hasEngine()) pf::WpeWebEngine::install();
        const bool installed = pf::WpeWebEngine::loads();
        folder = fs::temp_directory_path() / ("qv-web-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        page = (folder / "document.html").string();
        std::ofstream(page) << styledDocument(qvbench::workSize(50, 3));
        ready = installed;
    }
    ~Work() { fs::remove_all(folder); }
    fs::path folder;
    std::string page;
    bool ready = false;
};

void BM_WebPageFirstFrameAgainstBareHost(benchmark::State& state) {
    pf::Screen::main().setScale(kScale);
    Work work;
    const auto client = [&] {
        const bool shown = showInWebView(work.page, work.folder.string(), [] {});
        return waitUntilEngineGone() && shown;
    };
    const auto anchor = [&] {
        bool shown = false;
        {
            BareHost host;
            shown = host.show(pf::WebView::fileURLOfPath(work.page));
        }
        return waitUntilEngineGone() && shown;
    };
    qvbench::RoundFigures figures;
    const bool done = work.ready && qvbench::timeBoth(state, client, anchor, figures);
    qvbench::reportOrSkip(state, done, "a page was not drawn",
                          "a styled 50-page document in a new web view, load to first frame", "bare WPE host", figures, 1.2);
}
// Each round starts two web processes: a smoke run (it checks the work, not the time) does two.
BENCHMARK(BM_WebPageFirstFrameAgainstBareHost)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(qvbench::kRounds, 2))->UseRealTime();

// The resident memory of the engine's processes, ours beside the bare host's, in MiB.
void BM_WebPageMemoryAgainstBareHost(benchmark::State& state) {
    pf::Screen::main().setScale(kScale);
    Work work;
    qvbench::RoundFigures figures(qvbench::Unit::mebibytes());
    bool done = work.ready;
    for (auto _ : state) {
        double ours = 0, bare = 0;
        done = showInWebView(work.page, work.folder.string(), [&] { ours = engineMemory(); }) && waitUntilEngineGone() && done;
        {
            BareHost host;
            done = host.show(pf::WebView::fileURLOfPath(work.page)) && done;
            bare = engineMemory();
        }
        done = waitUntilEngineGone() && done;
        figures.add(ours / (1024.0 * 1024.0), bare / (1024.0 * 1024.0));
    }
    qvbench::reportOrSkip(state, done, "a page was not drawn",
                          "memory of the engine's processes showing the 50-page document",
                          "bare WPE host", figures, 1.2);
}
BENCHMARK(BM_WebPageMemoryAgainstBareHost)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(qvbench::kRounds, 2))->UseRealTime();

}  // namespace
