// The window's movie and sound, each beside its library alone in the same run:
//   - a 1080p H.264 movie's pictures decoded and turned into the screen's bitmaps by the movie
//     player's decoder (MovieDecoder, on its own thread, taken as fast as they come), beside
//     FFmpeg's own decoding loop (av_read_frame, avcodec_send_packet / avcodec_receive_frame)
//     turning each picture into the same ARGB pixels with libswscale (goal <= 1.3);
//   - the processor time of playing a sound file through SDL's "disk" output at its own pace
//     with pf::AudioPlayer (the device pulling the file, the end on the run loop), beside a plain
//     SDL playback loop whose callback copies the same samples from memory (goal <= 1.5).
// The movie is made here by FFmpeg's program, from its moving test pattern.
#include "bench/SideBySide.h"
#include "bench/WorkSize.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/FfmpegLibrary.h"
#include "platform/audio/MovieDecoder.h"
#include "platform/audio/SoundFile.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvbench::reportOrSkip;
using qvbench::timeBoth;

// The player's decoder: every picture taken as soon as it is queued; the count.
int moviePictures(const std::string& path) {
    auto decoder = pf::MovieDecoder::open(path);
    if (!decoder) return -1;
    int pictures = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!decoder->ended() && std::chrono::steady_clock::now() < until) {
        if (decoder->nextPicture()) {
            ++pictures;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // as a screen would look again
        }
    }
    return pictures;
}

// FFmpeg's own loop: decode every picture and scale it to BGRA; the count.
int ffmpegPictures(const pf::FfmpegLibrary& av, const std::string& path) {
    AVFormatContext* format = nullptr;
    if (av.openInput(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
    int pictures = -1;
    const int stream = av.findStreamInfo(format, nullptr) >= 0 ? av.findBestStream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    const AVCodec* codec = stream >= 0 ? av.findDecoder(format->streams[stream]->codecpar->codec_id) : nullptr;
    AVCodecContext* context = codec ? av.allocContext(codec) : nullptr;
    if (context) context->thread_count = 0;
    if (context && av.parametersToContext(context, format->streams[stream]->codecpar) >= 0 && av.openCodec(context, codec, nullptr) >= 0) {
        AVPacket* packet = av.packetAlloc();
        AVFrame* frame = av.frameAlloc();
        SwsContext* scaler = nullptr;
        std::vector<uint8_t> pixels;
        pictures = 0;
        const auto receive = [&] {
            while (av.receiveFrame(context, frame) >= 0) {
                scaler = av.scalerContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                pixels.resize(static_cast<size_t>(frame->width) * frame->height * 4);
                uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
                const int strides[4] = {frame->width * 4, 0, 0, 0};
                av.scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                ++pictures;
                av.frameUnref(frame);
            }
        };
        while (av.readFrame(format, packet) >= 0) {
            if (packet->stream_index == stream && av.sendPacket(context, packet) >= 0) receive();
            av.packetUnref(packet);
        }
        if (av.sendPacket(context, nullptr) >= 0) receive();
        av.freeScaler(scaler);
        av.frameFree(&frame);
        av.packetFree(&packet);
    }
    av.freeContext(&context);
    av.closeInput(&format);
    return pictures;
}

void BM_Movie1080pPicturesAgainstFfmpeg(benchmark::State& state) {
    pf::TemporarySandbox sandbox;
    const pf::FfmpegLibrary* av = pf::FfmpegLibrary::load();
    const auto seconds = qvbench::workSize(4, 1);
    const std::string movie = pf::FileUtil::join(sandbox.path(), "pattern.mp4");
    const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=" +
                             std::to_string(seconds) + " -c:v libx264 -pix_fmt yuv420p -preset veryfast '" + movie + "'";
    if (!av || std::system(make.c_str()) != 0) {
        state.SkipWithError("no FFmpeg, or its program did not make the movie");
        return;
    }
    const int expected = static_cast<int>(seconds * 25);
    const auto client = [&] { return moviePictures(movie) == expected; };
    const auto anchor = [&] { return ffmpegPictures(*av, movie) == expected; };
    qvbench::RoundFigures figures;
    const bool done = timeBoth(state, client, anchor, figures);
    reportOrSkip(state, done, "a side did not decode every picture", "1080p movie decoded into screen pictures",
                 "FFmpeg decoding loop with libswscale", figures, 1.3);
}
BENCHMARK(BM_Movie1080pPicturesAgainstFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The end stops the main loop, which otherwise sleeps until the player's timer is due.
class Finished : public pf::AudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(pf::AudioPlayer&, bool) override {
        done = true;
        pf::RunLoop::main()->stop();
    }
    bool done = false;
};

bool playWithPlayer(const std::string& path) {
    auto player = pf::AudioPlayer::createWithContentsOfURL(path);
    auto finished = std::make_shared<Finished>();
    if (!player) return false;
    player->setDelegate(finished);
    if (!player->play()) return false;
    // Bounded: a player that never ends stops the loop after a minute.
    const auto limit = pf::Timer::scheduled(60, false, [](pf::Timer&) { pf::RunLoop::main()->stop(); });
    pf::RunLoop::main()->run();
    limit->invalidate();
    return finished->done;
}

// Plain SDL: the same samples copied from memory by the device's callback until all are out.
struct PlainPlayback {
    const std::vector<int16_t>* samples = nullptr;
    std::atomic<size_t> next{0};
    static void fill(void* self, uint8_t* stream, int length) {
        auto* playback = static_cast<PlainPlayback*>(self);
        const size_t wanted = static_cast<size_t>(length) / sizeof(int16_t);
        const size_t from = playback->next.load();
        const size_t count = std::min(wanted, playback->samples->size() - from);
        std::memcpy(stream, playback->samples->data() + from, count * sizeof(int16_t));
        std::memset(stream + count * sizeof(int16_t), 0, (wanted - count) * sizeof(int16_t));
        playback->next = from + count;
    }
};

bool playWithSdl(const std::vector<int16_t>& samples, int rate) {
    const pf::SdlLibrary& sdl = *pf::AudioDevices::sdl();
    PlainPlayback playback;
    playback.samples = &samples;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = &PlainPlayback::fill;
    wanted.userdata = &playback;
    const SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) return false;
    sdl.pauseAudioDevice(device, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (playback.next.load() < samples.size() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sdl.closeAudioDevice(device);
    return playback.next.load() == samples.size();
}

void BM_SoundPlaybackProcessorTimeAgainstSdl(benchmark::State& state) {
    pf::TemporarySandbox sandbox;
    constexpr int kRate = 48000;
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", pf::FileUtil::join(sandbox.path(), "out.raw").c_str(), 1);
    (void)pf::AudioDevices::choose();
    const auto milliseconds = qvbench::workSize(2000, 300);
    std::vector<int16_t> samples(static_cast<size_t>(kRate * milliseconds / 1000));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(std::lround(8000 * std::sin(static_cast<double>(i) * 0.0575)));
    const std::string wav = pf::FileUtil::join(sandbox.path(), "tone.wav");
    auto file = pf::SoundFile::create(wav, {pf::SoundFile::Container::wav, kRate, 1});
    const bool written = file && file->write(samples.data(), static_cast<int64_t>(samples.size())) == static_cast<int64_t>(samples.size()) && file->close();
    if (!pf::AudioDevices::hasOutput() || !written) {
        pf::AudioDevices::release();
        state.SkipWithError("no SDL disk output, or the sound file was not written");
        return;
    }
    // Processor time, not the wall clock: both sides take the sound's length.
    qvbench::RoundFigures figures;
    bool done = true;
    int round = 0;
    for (auto _ : state) {
        double ours = 0;
        double anchor = 0;
        const bool oursFirst = ++round % 2 == 0;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == oursFirst;
            const double start = processorSeconds();
            done = (oursNow ? playWithPlayer(wav) : playWithSdl(samples, kRate)) && done;
            (oursNow ? ours : anchor) = processorSeconds() - start;
        }
        figures.add(ours, anchor);
    }
    pf::AudioDevices::release();
    reportOrSkip(state, done, "a side did not play the whole sound", "processor time playing a sound through SDL",
                 "plain SDL playback loop", figures, 1.5);
}
BENCHMARK(BM_SoundPlaybackProcessorTimeAgainstSdl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::kRounds)->UseRealTime();

}  // namespace
