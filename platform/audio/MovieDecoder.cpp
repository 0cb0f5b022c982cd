/*
 * Demuxes and decodes a movie into two bounded queues, pictures_ and sound_, which other threads
 * empty. open() prepares the FFmpeg state before the thread starts; from then on
 * decodeUntilStopped() owns that state and loops over waiting, seeking and reading one packet. A
 * packet goes through decodeNextPacket() and receiveFrames() to queuePicture() or queueSound().
 * seek() merely leaves a target in seekTo_ under lock_, and while it is set, finished frames
 * belong to the old position and are not queued. Those who take from the queues notify wake_, so
 * that the decoder refills them.
 */
#include "platform/audio/MovieDecoder.h"

#include "platform/audio/FfmpegLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pf {

namespace {

// How far the decoder runs ahead: a few pictures (a 1080p picture is 8 MB) and a second of sound;
// it goes on past the pictures while the sound runs low, up to a hard bound.
constexpr size_t kPicturesAhead = 4;
constexpr size_t kPicturesAtMost = 32;
// Bitmaps kept for the next pictures once shown: those ahead, the one on screen and a spare.
constexpr size_t kBitmapsKept = kPicturesAhead + 2;
constexpr double kSoundAheadSeconds = 1.0;
constexpr double kSoundLowSeconds = 0.25;
// A wait with nothing to do still looks at the stop and a seek this often.
constexpr auto kIdleWait = std::chrono::milliseconds(50);

void reportMovieError(Error* error, int64_t code, const std::string& message) {
    if (error) *error = Error{MovieDecoder::kErrorDomain, code, message, nullptr};
}

}  // namespace

std::unique_ptr<MovieDecoder> MovieDecoder::open(const std::string& path, Error* error) {
    std::string why;
    const FfmpegLibrary* av = FfmpegLibrary::load(&why);
    if (!av) {
        reportMovieError(error, 1, why);
        return nullptr;
    }
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder(*av));
    if (!decoder->openFile(path, error)) return nullptr;
    // The thread starts only after openFile() succeeded, so opening needs no lock. The raw pointer
    // holds because the destructor stops the thread before it frees what the thread uses.
    MovieDecoder* self = decoder.get();
    (void)decoder->thread_.start([self](std::stop_token stop) { self->decodeUntilStopped(stop); });
    return decoder;
}

bool MovieDecoder::openFile(const std::string& path, Error* error) {
    if (av_.openInput(&format_, path.c_str(), nullptr, nullptr) < 0) {
        // FFmpeg has already freed the context when opening fails; null keeps the destructor from
        // closing it again.
        format_ = nullptr;
        reportMovieError(error, 2, "the movie cannot be opened");
        return false;
    }
    if (av_.findStreamInfo(format_, nullptr) < 0) {
        reportMovieError(error, 3, "the movie's streams cannot be read");
        return false;
    }
    videoStream_ = av_.findBestStream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    video_ = videoStream_ >= 0 ? openStream(videoStream_) : nullptr;
    if (!video_) {
        reportMovieError(error, 4, "the movie holds no picture that can be decoded");
        return false;
    }
    // Naming the video stream as related makes FFmpeg prefer sound that belongs with that picture.
    // A movie without usable sound still opens.
    audioStream_ = av_.findBestStream(format_, AVMEDIA_TYPE_AUDIO, -1, videoStream_, nullptr, 0);
    audio_ = audioStream_ >= 0 ? openStream(audioStream_) : nullptr;
    if (audio_) {
        AVChannelLayout stereo{};
        av_.defaultChannelLayout(&stereo, kSoundChannels);
        soundRate_ = audio_->sample_rate;
        // Input and output rates are equal: the resampler changes the sample format and the
        // channel layout, not the speed.
        if (av_.resamplerWithOptions(&resampler_, &stereo, AV_SAMPLE_FMT_S16, soundRate_, &audio_->ch_layout,
                                     audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
            av_.initResampler(resampler_) < 0) {
            av_.freeContext(&audio_);  // a movie whose sound cannot be turned is shown without it
            audioStream_ = -1;
        }
        av_.uninitChannelLayout(&stereo);
    }
    const AVRational rate = format_->streams[videoStream_]->avg_frame_rate;
    // The inverse of the frame rate: 30000/1001 pictures a second give 1001/30000, about 0.033
    // seconds each.
    if (rate.num > 0 && rate.den > 0) pictureSpan_ = static_cast<double>(rate.den) / rate.num;
    duration_ = format_->duration > 0 ? static_cast<double>(format_->duration) / AV_TIME_BASE : 0;
    packet_ = av_.packetAlloc();
    frame_ = av_.frameAlloc();
    bitmaps_ = BitmapPool::make(kBitmapsKept);
    return packet_ && frame_;
}

AVCodecContext* MovieDecoder::openStream(int stream) const {
    const AVCodecParameters* parameters = format_->streams[stream]->codecpar;
    const AVCodec* codec = av_.findDecoder(parameters->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = av_.allocContext(codec);
    if (!context) return nullptr;
    context->thread_count = 0;  // as many as FFmpeg finds useful
    // A context that cannot be set up is freed here, so the caller gets either an open decoder to
    // own or null.
    if (av_.parametersToContext(context, parameters) < 0 || av_.openCodec(context, codec, nullptr) < 0) {
        av_.freeContext(&context);
        return nullptr;
    }
    return context;
}

MovieDecoder::~MovieDecoder() {
    // The thread must be gone before anything below is freed, since it uses these contexts without
    // a lock.
    thread_.stop();
    if (scaler_) av_.freeScaler(scaler_);
    if (resampler_) av_.freeResampler(&resampler_);
    if (frame_) av_.frameFree(&frame_);
    if (packet_) av_.packetFree(&packet_);
    if (video_) av_.freeContext(&video_);
    if (audio_) av_.freeContext(&audio_);
    if (format_) av_.closeInput(&format_);
}

std::optional<MovieDecoder::Picture> MovieDecoder::pictureDue(double time) {
    std::optional<Picture> due;
    {
        std::lock_guard lock(lock_);
        // Each due picture replaces the one before it. With 1.00, 1.04 and 1.08 queued and a time
        // of 1.05, the picture of 1.04 is returned, 1.00 is dropped and 1.08 stays.
        while (!pictures_.empty() && pictures_.front().time <= time) {
            due = std::move(pictures_.front());
            pictures_.pop_front();
        }
    }
    if (due) wake_.notify_all();
    return due;
}

// Takes the front picture without comparing times; an empty queue returns at once and wakes
// nobody, since no room was made.
std::optional<MovieDecoder::Picture> MovieDecoder::nextPicture() {
    std::optional<Picture> next;
    {
        std::lock_guard lock(lock_);
        if (pictures_.empty()) return std::nullopt;
        next = std::move(pictures_.front());
        pictures_.pop_front();
    }
    wake_.notify_all();
    return next;
}

void MovieDecoder::seek(double time) {
    {
        std::lock_guard lock(lock_);
        // Only the request is stored, since the FFmpeg state belongs to the decoding thread. A
        // second seek before that thread looks replaces the first.
        seekTo_ = std::clamp(time, 0.0, std::max(0.0, duration_));
        pictures_.clear();
        sound_.clear();
        // Cleared here and not by the decoding thread, so that ended() and exhausted() are false
        // as soon as seek() returns, and the waiting thread has a reason to wake.
        endOfFile_ = false;
    }
    wake_.notify_all();
}

void MovieDecoder::leaveSoundOut() {
    {
        std::lock_guard lock(lock_);
        soundLeftOut_ = true;
        sound_.clear();
    }
    wake_.notify_all();
}

bool MovieDecoder::ended() const {
    std::lock_guard lock(lock_);
    return endOfFile_ && !seekTo_ && pictures_.empty();
}

int64_t MovieDecoder::pull(int16_t* samples, int64_t frames) {
    int64_t given = 0;
    {
        std::lock_guard lock(lock_);
        // Whole stereo frames, and no more than are queued: 300 values hold 150 frames, so a
        // request for 512 returns 150. The rest of the buffer is left untouched.
        given = std::min<int64_t>(frames, static_cast<int64_t>(sound_.size()) / kSoundChannels);
        const auto values = static_cast<std::ptrdiff_t>(given * kSoundChannels);
        std::copy_n(sound_.begin(), values, samples);
        sound_.erase(sound_.begin(), sound_.begin() + values);
    }
    wake_.notify_all();
    return given;
}

bool MovieDecoder::exhausted() const {
    std::lock_guard lock(lock_);
    return endOfFile_ && !seekTo_ && sound_.empty();
}

// Decides whether decoding should pause. Four pictures are enough once 0.25 seconds of sound are
// queued; with just 0.1 seconds decoding goes on, until 32 pictures or enough sound are there. A
// full second of sound stops it even with no picture queued. Without sound, the pictures alone
// decide.
bool MovieDecoder::full() const {
    const double sound = soundRate_ > 0 ? static_cast<double>(sound_.size()) / kSoundChannels / soundRate_ : 0;
    if (pictures_.size() >= kPicturesAtMost || sound >= kSoundAheadSeconds) return true;
    return pictures_.size() >= kPicturesAhead && (!audio_ || soundLeftOut_ || sound >= kSoundLowSeconds);
}

void MovieDecoder::decodeUntilStopped(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::optional<double> target;
        {
            std::unique_lock lock(lock_);
            wake_.wait_for(lock, stop, kIdleWait, [this] { return seekTo_ || (!endOfFile_ && !full()); });
            if (stop.stop_requested()) return;
            // The target is taken and cleared in one locked step. From here frames may be queued
            // again, while a seek that arrives later sets seekTo_ anew and is handled in the next
            // round.
            target = seekTo_;
            seekTo_.reset();
            // The wait also ends by timeout, when there may still be no room or nothing left to
            // decode.
            if (!target && (endOfFile_ || full())) continue;
        }
        if (target) {
            // From the key picture before the target; what decodes before it is dropped.
            (void)av_.seekFrame(format_, -1, static_cast<int64_t>(*target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
            // The decoders still hold frames and references from the old position, which would
            // otherwise mix with the packets read after the jump.
            av_.flushBuffers(video_);
            if (audio_) av_.flushBuffers(audio_);
            skipBefore_ = *target;
        }
        if (!decodeNextPacket()) {
            // At the file's end the decoders may still hold back frames, such as pictures waiting
            // to be put in display order; these are queued before the end is announced.
            drainDecoder(video_);
            if (audio_) drainDecoder(audio_);
            std::lock_guard lock(lock_);
            // A seek may have come in during the draining. Setting the end then would undo what
            // seek() cleared and stop the thread from reading on at the target.
            if (!seekTo_) endOfFile_ = true;
        }
    }
}

bool MovieDecoder::decodeNextPacket() {
    if (av_.readFrame(format_, packet_) < 0) return false;
    // Packets of other streams get no decoder and are just released. The same happens to sound
    // packets when the audio decoder did not open.
    AVCodecContext* codec = packet_->stream_index == videoStream_   ? video_
                            : packet_->stream_index == audioStream_ ? audio_
                                                                    : nullptr;
    if (codec && av_.sendPacket(codec, packet_) >= 0) receiveFrames(codec);
    av_.packetUnref(packet_);
    return true;
}

// A null packet tells the decoder that no more input comes, so it gives out what it holds. It then
// refuses new packets until flushed, and the flush makes it usable for a seek back from the end.
void MovieDecoder::drainDecoder(AVCodecContext* codec) {
    if (av_.sendPacket(codec, nullptr) >= 0) receiveFrames(codec);
    av_.flushBuffers(codec);
}

void MovieDecoder::receiveFrames(AVCodecContext* codec) {
    // One packet can yield no frame or several, so frames are taken until the decoder has none
    // ready.
    while (av_.receiveFrame(codec, frame_) >= 0) {
        if (codec == video_) {
            queuePicture(*frame_);
        } else {
            queueSound(*frame_);
        }
        av_.frameUnref(frame_);
    }
}

// Turns a stream's timestamp into seconds from that stream's start. With a time base of 1/90000, a
// start of 9000 and a stamp of 99000, the result is 90000 / 90000 = 1 second. A frame without a
// stamp counts as being at the start.
double MovieDecoder::frameTime(const AVFrame& frame, int stream) const {
    const AVStream* at = format_->streams[stream];
    const int64_t start = at->start_time == AV_NOPTS_VALUE ? 0 : at->start_time;
    const int64_t stamp = frame.best_effort_timestamp == AV_NOPTS_VALUE ? start : frame.best_effort_timestamp;
    return static_cast<double>(stamp - start) * at->time_base.num / at->time_base.den;
}

void MovieDecoder::queuePicture(const AVFrame& frame) {
    const double time = frameTime(frame, videoStream_);
    // Compares the picture's end, not its start, so the one on screen at the target is kept. For a
    // target of 10 and a span of 0.04, a picture at 9.96 is dropped and one at 9.98 stays. The
    // small margin absorbs rounding.
    if (time + pictureSpan_ <= skipBefore_ + 1e-6) return;  // over before the seek's target
    const int width = frame.width;
    const int height = frame.height;
    // The previous scaler is handed back in, and FFmpeg reuses it as long as size and pixel format
    // stay the same.
    scaler_ = av_.scalerContext(scaler_, width, height, static_cast<AVPixelFormat>(frame.format), width, height,
                                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    // BGRA bytes, opaque: the native-endian ARGB32 of the screen on a little-endian machine,
    // converted straight into the picture's own bitmap.
    Picture picture{time, bitmaps_->written(width, height, [&](uint8_t* pixels, int bytesPerRow) {
                        uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
                        const int strides[4] = {bytesPerRow, 0, 0, 0};
                        return av_.scale(scaler_, frame.data, frame.linesize, 0, height, planes, strides) == height;
                    })};
    if (!picture.image) return;
    std::lock_guard lock(lock_);
    // Checked under the lock at the last moment: a seek during the conversion has emptied the
    // queue, and this picture would put the old position back at its front.
    if (!seekTo_) pictures_.push_back(std::move(picture));
}

void MovieDecoder::queueSound(const AVFrame& frame) {
    // An upper bound for the output, used to size the buffer; the count really made comes from the
    // resample call.
    const int room = av_.resampledFrames(resampler_, frame.nb_samples);
    if (room <= 0) return;
    resampled_.resize(static_cast<size_t>(room) * kSoundChannels);
    auto* out = reinterpret_cast<uint8_t*>(resampled_.data());  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    const int made = av_.resample(resampler_, &out, room, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
    if (made <= 0) return;
    // Sound before a seek's target is dropped to the frame.
    const double time = frameTime(frame, audioStream_);
    // At 48000 Hz, with a target of 10 and 1024 frames that start at 9.984375, 0.015625 * 48000 =
    // 750 frames are skipped and 274 are queued. The clamp keeps all frames when they start after
    // the target, and none when they end before it.
    const auto skip = static_cast<int64_t>(std::clamp((skipBefore_ - time) * soundRate_, 0.0, static_cast<double>(made)));
    std::lock_guard lock(lock_);
    if (seekTo_ || soundLeftOut_) return;
    sound_.insert(sound_.end(), resampled_.begin() + skip * kSoundChannels, resampled_.begin() + static_cast<std::ptrdiff_t>(made) * kSoundChannels);
}

}  // namespace pf
