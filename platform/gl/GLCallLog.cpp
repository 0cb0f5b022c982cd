/*
 * Keeps one process-wide list of GL calls behind a mutex, with an atomic flag beside it that turns
 * recording on and off. record and recordUpload test the flag before they touch the list, then
 * append under the lock. Readers get copies, so a caller can walk its result while other threads
 * go on recording.
 */
#include "platform/gl/GLCallLog.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace pf {

namespace {

// The record can grow for as long as a test records; a runaway stays bounded.
constexpr size_t kMaxCalls = 1 << 20;

std::atomic<bool> recording{false};

struct Log {
    std::mutex lock;
    std::vector<GLCall> calls;
};

Log& log() {
    static Log* instance = new Log;  // leaked: recorded from any thread until exit
    return *instance;
}

void append(GLCall call) {
    Log& l = log();
    std::lock_guard guard(l.lock);
    // Once 1 << 20 = 1,048,576 calls are held, later ones are dropped and the earliest stay.
    if (l.calls.size() < kMaxCalls) l.calls.push_back(std::move(call));
}

}  // namespace

void GLCallLog::start() {
    // Cleared before the flag goes up, so a call another thread records right after the start is
    // not wiped.
    clear();
    recording = true;
}

void GLCallLog::stop() { recording = false; }

bool GLCallLog::isRecording() { return recording.load(std::memory_order_relaxed); }

void GLCallLog::clear() {
    Log& l = log();
    std::lock_guard guard(l.lock);
    l.calls.clear();
}

std::vector<GLCall> GLCallLog::calls() {
    Log& l = log();
    std::lock_guard guard(l.lock);
    return l.calls;
}

std::vector<GLCall> GLCallLog::callsNamed(const std::string& name) {
    std::vector<GLCall> all = calls();
    std::erase_if(all, [&name](const GLCall& call) { return call.name != name; });
    return all;
}

void GLCallLog::record(const char* name, std::vector<double> args) {
    if (!isRecording()) return;
    append(GLCall{name, std::move(args), {}});
}

void GLCallLog::recordUpload(const char* name, std::vector<double> args, const uint8_t* pixels, size_t size) {
    if (!isRecording()) return;
    GLCall call{name, std::move(args), {}};
    // Copied now, because the caller may reuse its buffer after the upload; a null pointer leaves
    // the copy empty.
    if (pixels) call.pixels.assign(pixels, pixels + size);
    append(std::move(call));
}

}  // namespace pf
