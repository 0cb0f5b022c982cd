#pragma once
// FFmpeg's demuxing, decoding, scaling and resampling libraries, loaded (dlopen) with the first
// movie that plays, never when the process starts: libavcodec alone brings some fifty codec
// libraries. The functions the movie decoder calls, looked up once; the sonames are those of the
// headers the build saw. load() is thread-safe; the functions are as FFmpeg makes them (one
// context on one thread at a time).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace pf {

struct FfmpegLibrary {
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&av_find_best_stream) findBestStream = nullptr;
    decltype(&av_read_frame) readFrame = nullptr;
    decltype(&av_seek_frame) seekFrame = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;

    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_parameters_to_context) parametersToContext = nullptr;
    decltype(&avcodec_open2) openCodec = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&avcodec_flush_buffers) flushBuffers = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_packet_unref) packetUnref = nullptr;

    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&av_frame_unref) frameUnref = nullptr;
    decltype(&av_channel_layout_default) defaultChannelLayout = nullptr;
    decltype(&av_channel_layout_uninit) uninitChannelLayout = nullptr;
    decltype(&av_log_set_level) setLogLevel = nullptr;

    decltype(&sws_getCachedContext) scalerContext = nullptr;
    decltype(&sws_scale) scale = nullptr;
    decltype(&sws_freeContext) freeScaler = nullptr;

    decltype(&swr_alloc_set_opts2) resamplerWithOptions = nullptr;
    decltype(&swr_init) initResampler = nullptr;
    decltype(&swr_convert) resample = nullptr;
    decltype(&swr_get_out_samples) resampledFrames = nullptr;
    decltype(&swr_free) freeResampler = nullptr;

    // The libraries, loaded on the first call and kept for the process; nullptr, with why in
    // `why`, when one is missing or lacks a function.
    static const FfmpegLibrary* load(std::string* why = nullptr);
};

}  // namespace pf
