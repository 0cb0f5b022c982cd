// The chat rows' measure: 2,000 message texts of 1 to 256 characters (a third Japanese) each
// measured by pf::Font::boundingRect into ShowReadMoreModel and given its row height, beside
// Pango laying out the same texts in the same font, size and width (goal <= 1.2).

#include "bench/ChatPangoMeasure.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"

#include "chat/ShowReadMoreModel.h"

#include "platform/foundation/TextUtil.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr double kMeasuredRowWidth = 375;
constexpr size_t kMeasuredTexts = 2000;
constexpr size_t kMeasuredMaxUnits = 256;

// Text `index`: English words or (every third) Japanese, of 1 to 256 characters.
std::string measuredMessageText(size_t index) {
    static constexpr std::array<const char*, 6> kEnglish = {"meeting ", "moved ", "to ", "3pm, ", "budget ", "plan. "};
    static constexpr std::array<const char*, 6> kJapanese = {"会議", "は", "午後", "三時", "に変更", "します。"};
    const size_t units = 1 + (index * 97) % kMeasuredMaxUnits;
    std::string text;
    for (size_t word = index; pf::utf16Length(text) < units; ++word) {
        text += index % 3 == 0 ? kJapanese[word % kJapanese.size()] : kEnglish[word % kEnglish.size()];
    }
    return pf::utf16Prefix(text, units);
}

void BM_ChatRowHeightsAgainstPango(benchmark::State& state) {
    std::vector<std::string> texts;
    texts.reserve(kMeasuredTexts);
    for (size_t index = 0; index < kMeasuredTexts; ++index) texts.push_back(measuredMessageText(index));
    const pf::Font font = qv::ShowReadMoreModel::textFont();
    const auto rows = [&] {
        double heights = 0;
        for (const auto& text : texts) {
            heights += qv::ShowReadMoreModel::measure(text, kMeasuredRowWidth, font)
                           .rowHeight(qv::ShowReadMoreModel::Record::withoutAttachment);
        }
        return heights >= static_cast<double>(kMeasuredTexts) * 50;
    };
    const qvbench::ChatPangoMeasure pango(kMeasuredRowWidth);
    const auto anchor = [&] {
        long heights = 0;
        for (const auto& text : texts) heights += pango.height(text);
        return heights > 0;
    };
    qvbench::RoundFigures figures;
    const bool done = qvbench::timeBoth(state, rows, anchor, figures);
    qvbench::reportOrSkip(state, done, "a row measured below the one-line height, or Pango laid nothing out",
                          "2,000 chat rows measured (1-256 characters, a third Japanese)", "Pango", figures, 1.2);
}
BENCHMARK(BM_ChatRowHeightsAgainstPango)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(20, 3))->UseRealTime();

}  // namespace
