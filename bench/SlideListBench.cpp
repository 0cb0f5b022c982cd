// Slide lists: a list of 2,000 slides (pages of 40 PDF documents and 10 pictures, interleaved)
// read, grouped, appended to and written, beside libxml2 parsing and serialising the same file
// (goal <= 2);
// the same work on 4,000 slides takes at most 2.2 times the 2,000-slide time.

#include "bench/SideBySide.h"
#include "bench/WorkSize.h"

#include "storage/opening/SlideListFile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using qvbench::report;
using qvbench::timeBoth;

constexpr int64_t kSources = 50;
constexpr int64_t kPictureSources = 10;

std::string slideListOf(int64_t slides) {
    qv::SlideListFile::Slides list;
    for (int64_t n = 0; n < slides; ++n) {
        auto slide = std::make_shared<qv::PdfInfoModel>();
        const int64_t source = n % kSources;
        slide->isImagePIC = source < kPictureSources;
        slide->fullPathPDF = "/FILE/Slides/source " + std::to_string(source) + (slide->isImagePIC ? ".png" : ".pdf");
        slide->indexPageNo = n / kSources;
        slide->slideNum = n;
        slide->registerUser = "alice";
        slide->OwnerName = std::string("Alice Adams");
        slide->isSelected = true;
        list.push_back(std::move(slide));
    }
    return qv::SlideListFile::write(list);
}

// Read, group, add one picture after the slides and write: the work of appending to a list.
bool appendedWhole(const std::string& text, int64_t slides) {
    const auto read = qv::SlideListFile::read(text);
    if (!read || static_cast<int64_t>(read->size()) != slides) return false;
    const auto groups = qv::SlideListFile::grouped(*read);
    auto added = std::make_shared<qv::PdfInfoModel>();
    added->isImagePIC = true;
    added->isSelected = true;
    added->fullPathPDF = "/FILE/Photos/Harbour.png";
    const std::string written = qv::SlideListFile::write(*read, {added});
    return static_cast<int64_t>(groups.size()) == kSources &&
           written.find("<SlideNum>" + std::to_string(slides + 1) + "</SlideNum>") != std::string::npos;
}

// The anchor's read and write of the same text: a tree parsed and dumped back into memory.
bool libxml2ParsesAndWrites(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) return false;
    xmlChar* written = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &written, &size, "UTF-8");
    xmlFreeDoc(doc);
    xmlFree(written);
    return size > static_cast<int>(text.size()) / 2;
}

void BM_SlideList2000AppendedAgainstLibxml2(benchmark::State& state) {
    const int64_t slides = qvbench::workSize(2000, 200);
    const std::string text = slideListOf(slides);
    const std::string twice = slideListOf(2 * slides);
    qvbench::RoundFigures figures;
    const auto client = [&] { return appendedWhole(text, slides); };
    const auto anchor = [&] { return libxml2ParsesAndWrites(text); };
    if (!timeBoth(state, client, anchor, figures)) {
        state.SkipWithError("a slide list of 2,000 was not read, grouped, appended and written whole");
        return;
    }
    // The same work on twice the slides, round by round beside the 2,000 slides' time again,
    // after an untimed run of its own that grows the heap to its size, as the warm-up did for
    // the 2,000 slides.
    const char* const twiceNotWhole = "a slide list of 4,000 was not read, grouped, appended and written whole";
    if (!appendedWhole(twice, 2 * slides)) {
        state.SkipWithError(twiceNotWhole);
        return;
    }
    qvbench::RoundFigures scaling;
    double twiceAnchorSeconds = 0;
    for (size_t round = 0; round < figures.rounds(); ++round) {
        auto start = qvbench::Clock::now();
        bool whole = appendedWhole(text, slides);
        const double onceSeconds = qvbench::secondsSince(start);
        start = qvbench::Clock::now();
        whole = appendedWhole(twice, 2 * slides) && whole;
        const double twiceSeconds = qvbench::secondsSince(start);
        const auto anchorStart = qvbench::Clock::now();
        if (!whole || !libxml2ParsesAndWrites(twice)) {
            state.SkipWithError(twiceNotWhole);
            return;
        }
        twiceAnchorSeconds += qvbench::secondsSince(anchorStart);
        scaling.add(twiceSeconds, onceSeconds);
    }
    report(state, "slide list of 2,000 slides read, grouped, appended, written", "libxml2 parse and write", figures, 2);
    state.counters["twice_ratio"] = scaling.oursTotal() / scaling.anchorTotal();
    std::fprintf(stderr,
                 "slide list of 4,000 slides: %.2f ms, %.2f times the 2,000-slide time (goal <= 2.2); libxml2 %.2f times\n",
                 scaling.oursTotal() / static_cast<double>(scaling.rounds()) * 1e3,
                 scaling.oursTotal() / scaling.anchorTotal(), twiceAnchorSeconds / figures.anchorTotal());
    scaling.printRow("slide list of 4,000 slides / the same work on 2,000 (ours)", qvbench::Goal::atMost(2.2));
}
// A round takes about 10 ms: a hundred of them keep the medians from the swing of a few rounds
// (the scaling's sits near its goal, and ten rounds moved it by a tenth from run to run).
BENCHMARK(BM_SlideList2000AppendedAgainstLibxml2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qvbench::workSize(10 * qvbench::kRounds, 2))
    ->UseRealTime();

}  // namespace
