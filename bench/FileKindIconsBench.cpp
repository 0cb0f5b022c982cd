// Kind code and icon of a screenful of rows (12 offline rows of My Folder) while the offline
// engine's My Folder job lists 10,000 changed and 10,000 deleted paths: the marks are looked
// up in those lists under the engine's job lock for every row. Goal: a screenful within one
// frame (16 ms). No outside library does this work, so the figure is set against the goal.
// What the rows show is checked: the changed and the deleted row with their marks, the others
// with plain icons of their kinds.
#include "bench/Elapsed.h"
#include "bench/RoundFigures.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "app/RoomConnections.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "platform/foundation/Sandbox.h"
#include "storage/offline/JobObject.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/offline/OffLineData.h"
#include "storage/facade/StorageServiceLogic.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kListedPaths = 10000;
constexpr int kRowsOnScreen = 12;
constexpr double kFrameMillis = 16.0;

struct OffLineScreen {
    OffLineScreen() {
        config = qv::AppConfig::create();
        qv::commonAppDelegate::setConfig(config);
        qv::RoomConnections::install();
        hub = qv::CalendarDataManager::create();
        qv::commonAppDelegate::setCalDataManger(hub);
        qv::commonAppDelegate::setConfigDefine(hub->configDefine);
        hub->offlineThread.set(std::make_shared<qv::OffLineBatchThread>());
        auto job = std::make_shared<qv::JobObject>();
        job->folderType = 0;
        for (int i = 0; i < kListedPaths; ++i) {
            job->data->updateFiles.push_back("/FILE/Projects/changed-" + std::to_string(i) + ".docx");
            job->data->deleteFiles.push_back("/FILE/Projects/deleted-" + std::to_string(i) + ".pdf");
        }
        hub->offlineThread.get()->targetList.push_back(job);
        // Rows the lists name near their ends, and rows they do not name (a whole walk each).
        const char* names[kRowsOnScreen] = {"changed-9999.docx", "deleted-9998.pdf", "kept-1.xlsx", "kept-2.jpg",
                                            "kept-3.mov", "kept-4.txt", "kept-5.pptx", "kept-6.csv",
                                            "kept-7.slist", "kept-8.html", "kept-9.doc", "kept-10.xdw"};
        for (const char* name : names) {
            auto row = std::make_shared<qv::fileInformation>();
            row->fileType = 0;
            row->isOffLineMode = true;
            row->displayName = name;
            row->uk = std::string("/FILE/Projects/") + name;
            row->fullPath = std::string("/Projects/") + name;
            rows.push_back(row);
        }
    }
    ~OffLineScreen() {
        qv::commonAppDelegate::setCalDataManger(nullptr);
        qv::commonAppDelegate::setConfigDefine(nullptr);
        qv::commonAppDelegate::setConfig(nullptr);
    }

    // What a list draws for each visible row: its kind code and icon.
    std::vector<std::string> drawScreen() const {
        std::vector<std::string> icons;
        for (const auto& row : rows) {
            benchmark::DoNotOptimize(qv::StorageServiceLogic::getFileTypeByFileInfo(*row));
            icons.push_back(qv::StorageServiceLogic::getFileImageByFileInfo(*row));
        }
        return icons;
    }

    // The first two rows with their marks, every other with an icon of its own and no mark.
    static bool drawnAsListed(const std::vector<std::string>& icons) {
        if (icons.size() != kRowsOnScreen || !icons[0].ends_with("_upd.png") || !icons[1].ends_with("_del.png")) return false;
        for (size_t row = 2; row < icons.size(); ++row) {
            if (icons[row].empty() || icons[row].ends_with("_upd.png") || icons[row].ends_with("_del.png")) return false;
        }
        return true;
    }

    pf::TemporarySandbox sandbox;
    std::shared_ptr<qv::AppConfig> config;
    std::shared_ptr<qv::CalendarDataManager> hub;
    std::vector<std::shared_ptr<qv::fileInformation>> rows;
};

void BM_KindAndIconOfAScreenfulBesideALargeOffLineJob(benchmark::State& state) {
    OffLineScreen screen;
    qvbench::RoundFigures figures;
    bool listed = true;
    for (auto _ : state) {
        const auto start = qvbench::Clock::now();
        const std::vector<std::string> icons = screen.drawScreen();
        figures.add(qvbench::secondsSince(start));
        listed = listed && OffLineScreen::drawnAsListed(icons);
    }
    if (!listed) {
        state.SkipWithError("a row showed the wrong icon or mark");
        return;
    }
    const double millis = figures.oursTotal() / static_cast<double>(figures.rounds()) * 1e3;
    state.counters["screen_ms"] = millis;
    state.counters["goal_ratio"] = millis / kFrameMillis;
    std::fprintf(stderr,
                 "kind code and icon of %d offline rows beside a job of %d changed and %d deleted paths: %.3f ms a "
                 "screen; %.4f of the 16 ms frame (goal <= 1)\n",
                 kRowsOnScreen, kListedPaths, kListedPaths, millis, millis / kFrameMillis);
    figures.printRow("kind and icon of a screenful of offline rows beside a job of 20,000 paths, within a frame",
                     qvbench::Goal::within(kFrameMillis / 1e3));
}
BENCHMARK(BM_KindAndIconOfAScreenfulBesideALargeOffLineJob)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

}  // namespace
