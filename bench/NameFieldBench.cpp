// The rename field's length rule with 1 MiB of text pasted into it, beside ICU walking the same
// UTF-8 text once, character by character, in the same run: ASCII, then Japanese with
// characters beyond the basic plane (two UTF-16 units each). Goal: the rule within 3 times
// ICU's walk.

#include "bench/Elapsed.h"
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "browser/NameFieldLengthRule.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/TextUtil.h"

#include <benchmark/benchmark.h>
#include <unicode/uiter.h>

#include <cstdio>
#include <string>

namespace {

// Builds a long text and checks once, untimed, that the length rule really cuts it when it is
// pasted after a short name. The rule and ICU's walk then go to timeBoth as two callables that
// each make rounds() passes over that same text. Every timed cut is compared with the untimed one,
// so a wrong result ends the benchmark with an error instead of a figure. The totals are brought
// down to milliseconds per pass before they are reported.
size_t pastedBytes() { return static_cast<size_t>(qvbench::workSize(1 << 20, 1 << 14)); }
int rounds() { return static_cast<int>(qvbench::workSize(6, 2)); }

std::string asciiText(size_t bytes) {
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

// Kana, kanji and a character beyond the basic plane in turn.
std::string japaneseText(size_t bytes) {
    const std::string pieces[] = {"\xE3\x81\x82", "\xE6\xBC\xA2", "\xF0\xA0\xAE\xB7", "\xE3\x82\xAB"};
    std::string text;
    // Whole pieces are appended, so the text never ends inside a character and may run slightly
    // over: four pieces take 13 bytes, and a request for 1,048,576 bytes gives 1,048,577.
    for (size_t i = 0; text.size() < bytes; ++i) text += pieces[i % 4];
    return text;
}

// ICU's walk: the code points of the UTF-8 text, counted.
int64_t icuWalk(const std::string& text) {
    UCharIterator iterator;
    // ICU reads the string in place and takes its length as an int32_t, so the text must outlive
    // the iterator and stay below 2 GiB.
    uiter_setUTF8(&iterator, text.data(), static_cast<int32_t>(text.size()));
    int64_t count = 0;
    while (uiter_next32(&iterator) != U_SENTINEL) ++count;
    return count;
}

void runAgainstIcu(benchmark::State& state, const char* what, const std::string& pasted) {
    qv::fileInformation report;
    report.displayName = "report.pdf";
    report.fileExt = 8;
    const std::string current = "summary";
    const size_t limit = qv::NameFieldLengthRule::kRenameLimit;
    const auto once = [&] {
        return qv::NameFieldLengthRule::apply(current, {current.size(), 0}, pasted, limit, &report);
    };
    const auto outcome = once();
    // One unit short of the limit also passes: when a single unit is left and the next character
    // needs two, it can't be split and has to be dropped whole.
    const bool fits = outcome.replacementText && pf::utf16Length(*outcome.replacementText + ".pdf") <= limit &&
                      pf::utf16Length(*outcome.replacementText + ".pdf") >= limit - 1;
    if (outcome.acceptEdit || !fits || icuWalk(pasted) <= 0) {
        state.SkipWithError("the pasted text was not cut to the field's limit");
        return;
    }
    const auto rule = [&] {
        for (int i = 0; i < rounds(); ++i) {
            const auto cut = once();
            if (cut.acceptEdit || !cut.replacementText || cut.replacementText != outcome.replacementText) return false;
        }
        return true;
    };
    const auto icu = [&] {
        // DoNotOptimize keeps the otherwise unused count alive, so the compiler can't drop the
        // walk.
        for (int i = 0; i < rounds(); ++i) benchmark::DoNotOptimize(icuWalk(pasted));
        return true;
    };
    qvbench::RoundFigures figures;
    const bool done = qvbench::timeBoth(state, rule, icu, figures);
    if (!done) {
        state.SkipWithError("the rule did not cut the pasted text as it did before");
        return;
    }
    // Passes made by each side in all: 6 passes in each of 10 rounds make 60, so a total of 0.12 s
    // is reported as 2 ms.
    const double count = static_cast<double>(rounds()) * static_cast<double>(figures.rounds());
    const double ruleMs = figures.oursTotal() / count * 1e3, icuMs = figures.anchorTotal() / count * 1e3;
    state.counters["rule_ms"] = ruleMs;
    state.counters["icu_ms"] = icuMs;
    state.counters["ratio"] = ruleMs / icuMs;
    std::fprintf(stderr, "rename field, %zu bytes of %s pasted: %.3f ms; ICU's walk of the text: %.3f ms; ratio %.2f (goal <= 3)\n",
                 pasted.size(), what, ruleMs, icuMs, ruleMs / icuMs);
    figures.printRow(std::string("rename field, 1 MiB of ") + what + " pasted / ICU's walk of the text", qvbench::Goal::atMost(3));
}

void BM_RenameFieldPasteAsciiAgainstIcu(benchmark::State& state) { runAgainstIcu(state, "ASCII", asciiText(pastedBytes())); }
BENCHMARK(BM_RenameFieldPasteAsciiAgainstIcu)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

void BM_RenameFieldPasteJapaneseAgainstIcu(benchmark::State& state) {
    runAgainstIcu(state, "Japanese", japaneseText(pastedBytes()));
}
BENCHMARK(BM_RenameFieldPasteJapaneseAgainstIcu)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
