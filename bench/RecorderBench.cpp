// The voice recorder's and the audio player's sound files, each beside libsndfile alone in the
// same run:
//   - ten minutes of virtual time recorded from a WAV microphone through RecorderActionView's
//     start (the count-in passed on the virtual clock) and stop into its CAF file, beside
//     libsndfile reading the same WAV and writing the same 4,800,000 frames into a CAF of the
//     same format in the same 4,096-frame blocks, synced as the recorder syncs its recording
//     (goal <= 1.2);
//   - 200 recordings opened with pf::AudioPlayer and their durations read, beside libsndfile
//     opening the same files and reading their frame counts and rates (goal <= 1.2).
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "media/RecorderActionView.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoundFile.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"
#include "platform/time/VirtualClock.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvbench::report;
using qvbench::timeBoth;

constexpr int kRate = 8000;
constexpr int64_t kBlockFrames = 4096;

// A WAV of `frames` mono frames at 8000 Hz: a slow chirp, so no block repeats another.
bool writeMicrophoneWav(const std::string& path, int64_t frames) {
    auto file = pf::SoundFile::create(path, {pf::SoundFile::Container::wav, kRate, 1});
    if (!file) return false;
    std::vector<int16_t> block(kBlockFrames);
    for (int64_t done = 0; done < frames;) {
        const int64_t count = std::min(kBlockFrames, frames - done);
        for (int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(done + i) / kRate;
            block[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(8000 * std::sin(t * (300 + t))));
        }
        if (file->write(block.data(), count) != count) return false;
        done += count;
    }
    return file->close();
}

int64_t framesOf(const std::string& path) {
    const auto file = pf::SoundFile::openForReading(path);
    return file ? file->frames() : -1;
}

// libsndfile alone: the WAV read and the CAF written in the recorder's blocks, then synced.
bool libsndfileRecording(const std::string& wav, const std::string& caf, int64_t frames) {
    SF_INFO in{};
    SNDFILE* source = sf_open(wav.c_str(), SFM_READ, &in);
    if (!source) return false;
    SF_INFO out{};
    out.samplerate = kRate;
    out.channels = 1;
    out.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
    SNDFILE* target = sf_open(caf.c_str(), SFM_WRITE, &out);
    bool whole = target != nullptr;
    std::vector<int16_t> block(kBlockFrames);
    for (int64_t done = 0; whole && done < frames;) {
        const sf_count_t read = sf_readf_short(source, block.data(), std::min(kBlockFrames, frames - done));
        whole = read > 0 && sf_writef_short(target, block.data(), read) == read;
        done += read;
    }
    sf_close(source);
    if (target) whole = sf_close(target) == 0 && whole;
    return whole && pf::FileUtil::syncFile(caf);
}

void BM_Recording10MinutesAgainstLibsndfile(benchmark::State& state) {
    pf::TemporarySandbox sandbox;
    auto clock = std::make_shared<pf::VirtualClock>();
    pf::ScopedClockOverride useClock(clock);
    const double seconds = static_cast<double>(qvbench::workSize(600, 10));
    const auto frames = static_cast<int64_t>(seconds * kRate);
    const std::string wav = pf::FileUtil::join(sandbox.path(), "microphone.wav");
    const std::string anchorCaf = pf::FileUtil::join(sandbox.path(), "anchor.caf");
    if (!writeMicrophoneWav(wav, frames)) {
        state.SkipWithError("the microphone's WAV was not written");
        return;
    }
    pf::Microphone::setWavFile(wav);
    std::string recorded;
    const auto client = [&] {
        auto screen = std::make_shared<qv::RecorderActionView>();
        screen->loadViewIfNeeded();
        screen->recordBegin();
        const bool started = pf::RunLoop::main()->runUntil(
            [&] { return screen->state() == qv::RecorderActionView::State::recording; }, 5);
        clock->advance(seconds);
        screen->recordBegin();
        recorded = screen->filePath();
        return started && screen->state() == qv::RecorderActionView::State::stoppedUnsaved && framesOf(recorded) == frames;
    };
    const auto anchor = [&] { return libsndfileRecording(wav, anchorCaf, frames) && framesOf(anchorCaf) == frames; };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    pf::Microphone::setWavFile(std::nullopt);
    reportOrSkip(state, done, "the recording did not hold every frame",
                 "10 minutes recorded from a WAV microphone into the CAF", "libsndfile WAV to CAF", figures, 1.2);
}
BENCHMARK(BM_Recording10MinutesAgainstLibsndfile)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

void BM_Opening200RecordingsAgainstLibsndfile(benchmark::State& state) {
    pf::TemporarySandbox sandbox;
    const auto count = qvbench::workSize(200, 20);
    std::vector<std::string> paths;
    double expected = 0;
    for (int64_t i = 0; i < count; ++i) {
        const std::string path = pf::FileUtil::join(sandbox.path(), "recording-" + std::to_string(i) + ".caf");
        auto file = pf::SoundFile::create(path, {pf::SoundFile::Container::caf, kRate, 1});
        const std::vector<int16_t> samples(static_cast<size_t>(kRate + i * 40), int16_t{100});
        if (!file || file->write(samples.data(), static_cast<int64_t>(samples.size())) != static_cast<int64_t>(samples.size()) ||
            !file->close()) {
            state.SkipWithError("a recording was not written");
            return;
        }
        expected += static_cast<double>(samples.size()) / kRate;
        paths.push_back(path);
    }
    const auto near = [expected](double total) { return std::abs(total - expected) < 1e-6; };
    const auto client = [&] {
        double total = 0;
        for (const auto& path : paths) {
            const auto player = pf::AudioPlayer::createWithContentsOfURL("file://" + path);
            if (!player) return false;
            total += player->duration();
        }
        return near(total);
    };
    const auto anchor = [&] {
        double total = 0;
        for (const auto& path : paths) {
            SF_INFO info{};
            SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
            if (!file) return false;
            total += static_cast<double>(info.frames) / info.samplerate;
            sf_close(file);
        }
        return near(total);
    };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "a recording did not open with its length",
                 "200 recordings opened and their lengths read", "libsndfile sf_open", figures, 1.2);
}
BENCHMARK(BM_Opening200RecordingsAgainstLibsndfile)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
