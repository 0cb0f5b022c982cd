/*
 * Builds the table of FFmpeg functions that the movie decoder calls through. openFfmpeg opens the
 * five libraries and looks up each function by its exported name, collecting the reasons for
 * failure beside the table. load runs it once, keeps the outcome in a static and gives out the
 * table only when it is complete.
 */
#include "platform/audio/FfmpegLibrary.h"

#include "platform/foundation/RuntimeLibrary.h"

namespace pf {

namespace {

// With major version 61, "avcodec" becomes "libavcodec.so.61". The major version has to match the
// headers, because FFmpeg may change its struct layouts between major versions and code compiled
// against them reads the fields directly.
std::string soname(const char* name, int major) { return std::string("lib") + name + ".so." + std::to_string(major); }

RuntimeFunctions<FfmpegLibrary> openFfmpeg() {
    RuntimeFunctions<FfmpegLibrary> loaded;
    std::string& why = loaded.why;
    // The handles stay local and nothing here closes them: the function pointers must stay valid
    // for as long as the process uses the table. They are not checked either, so
    // findRuntimeFunction has to cope with the handle of a library that did not open.
    void* format = openRuntimeLibrary(soname("avformat", LIBAVFORMAT_VERSION_MAJOR), why);
    void* codec = openRuntimeLibrary(soname("avcodec", LIBAVCODEC_VERSION_MAJOR), why);
    void* util = openRuntimeLibrary(soname("avutil", LIBAVUTIL_VERSION_MAJOR), why);
    void* scaler = openRuntimeLibrary(soname("swscale", LIBSWSCALE_VERSION_MAJOR), why);
    void* resampler = openRuntimeLibrary(soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR), why);
    FfmpegLibrary& f = loaded.functions;
    // Joined with & rather than &&, so each lookup runs even after one has failed; && would stop
    // at the first miss and leave the later members unset. The compiler does not tie the name
    // string to the member beside it: a wrong pairing would call a function through another one's
    // signature. A new function needs both its member in FfmpegLibrary and a line here.
    loaded.complete = findRuntimeFunction(format, "avformat_open_input", f.openInput, why) &
                      findRuntimeFunction(format, "avformat_find_stream_info", f.findStreamInfo, why) &
                      findRuntimeFunction(format, "av_find_best_stream", f.findBestStream, why) &
                      findRuntimeFunction(format, "av_read_frame", f.readFrame, why) &
                      findRuntimeFunction(format, "av_seek_frame", f.seekFrame, why) &
                      findRuntimeFunction(format, "avformat_close_input", f.closeInput, why) &
                      findRuntimeFunction(codec, "avcodec_find_decoder", f.findDecoder, why) &
                      findRuntimeFunction(codec, "avcodec_alloc_context3", f.allocContext, why) &
                      findRuntimeFunction(codec, "avcodec_parameters_to_context", f.parametersToContext, why) &
                      findRuntimeFunction(codec, "avcodec_open2", f.openCodec, why) &
                      findRuntimeFunction(codec, "avcodec_send_packet", f.sendPacket, why) &
                      findRuntimeFunction(codec, "avcodec_receive_frame", f.receiveFrame, why) &
                      findRuntimeFunction(codec, "avcodec_flush_buffers", f.flushBuffers, why) &
                      findRuntimeFunction(codec, "avcodec_free_context", f.freeContext, why) &
                      findRuntimeFunction(codec, "av_packet_alloc", f.packetAlloc, why) &
                      findRuntimeFunction(codec, "av_packet_free", f.packetFree, why) &
                      findRuntimeFunction(codec, "av_packet_unref", f.packetUnref, why) &
                      findRuntimeFunction(util, "av_frame_alloc", f.frameAlloc, why) &
                      findRuntimeFunction(util, "av_frame_free", f.frameFree, why) &
                      findRuntimeFunction(util, "av_frame_unref", f.frameUnref, why) &
                      findRuntimeFunction(util, "av_channel_layout_default", f.defaultChannelLayout, why) &
                      findRuntimeFunction(util, "av_channel_layout_uninit", f.uninitChannelLayout, why) &
                      findRuntimeFunction(util, "av_log_set_level", f.setLogLevel, why) &
                      findRuntimeFunction(scaler, "sws_getCachedContext", f.scalerContext, why) &
                      findRuntimeFunction(scaler, "sws_scale", f.scale, why) &
                      findRuntimeFunction(scaler, "sws_freeContext", f.freeScaler, why) &
                      findRuntimeFunction(resampler, "swr_alloc_set_opts2", f.resamplerWithOptions, why) &
                      findRuntimeFunction(resampler, "swr_init", f.initResampler, why) &
                      findRuntimeFunction(resampler, "swr_convert", f.resample, why) &
                      findRuntimeFunction(resampler, "swr_get_out_samples", f.resampledFrames, why) &
                      findRuntimeFunction(resampler, "swr_free", f.freeResampler, why);
    // A file that is no movie is an answer (MovieDecoder's error), not a line on the terminal.
    if (loaded.complete) f.setLogLevel(AV_LOG_FATAL);
    // Returned even when incomplete, with the reasons in `why`, so that load can pass them on to
    // its callers.
    return loaded;
}

}  // namespace

// The outcome is kept whether good or bad: after a failure the libraries are not tried again, and
// later calls report the same reason. The table belongs to the static, so callers must not delete
// it.
const FfmpegLibrary* FfmpegLibrary::load(std::string* why) {
    static const RuntimeFunctions<FfmpegLibrary> loaded = openFfmpeg();  // thread-safe once
    return loaded.get(why);
}

}  // namespace pf
