#pragma once
// The record of the GL calls made through pf::gl while recording is on: each call's name as GL
// spells it and its arguments, in call order, so tests can check what a frame drew and in what
// order. Texture uploads keep a copy of their pixels. Off unless a test starts it; then each
// call costs one atomic read.
//
// Any thread may record and read; the list is guarded by one mutex.

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct GLCall {
    std::string name;             // "glDrawArrays", "glBindTexture"…
    std::vector<double> args;     // numbers as passed (enums and names as their values)
    std::vector<uint8_t> pixels;  // glTexImage2D only: the uploaded bytes
};

class GLCallLog {
public:
    GLCallLog() = delete;

    // Starts recording into an empty list.
    static void start();
    static void stop();
    static bool isRecording();
    static void clear();
    static std::vector<GLCall> calls();
    // The calls named `name`, in order.
    static std::vector<GLCall> callsNamed(const std::string& name);

    static void record(const char* name, std::vector<double> args);
    static void recordUpload(const char* name, std::vector<double> args, const uint8_t* pixels, size_t size);

    // Records while it lives (a fresh list at the start); stops at its end.
    class [[nodiscard]] Recording {
    public:
        Recording() { start(); }
        ~Recording() { stop(); }
        Recording(const Recording&) = delete;
        Recording& operator=(const Recording&) = delete;
    };
};

}  // namespace pf
