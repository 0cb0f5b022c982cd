/*
 * Notes each sound number in a list shared by all threads, then plays a short tone whose pitch
 * depends on the number.
 */
#include "platform/audio/SystemSound.h"

#include "platform/audio/GeneratedTone.h"
#include <mutex>

namespace pf {

namespace {

constexpr double kStartHertz = 880;
constexpr double kEndHertz = 587;
constexpr double kOtherHertz = 740;
constexpr double kSoundSeconds = 0.15;

std::mutex soundsLock;
std::vector<uint32_t>& sounds() {  // guarded by soundsLock
    // Never destroyed, so a sound played while the program exits still finds its list.
    static auto* played = new std::vector<uint32_t>;  // leaked on purpose
    return *played;
}

}  // namespace

void SystemSound::play(uint32_t soundID) {
    {
        // The block ends the lock before the tone is started, so other threads need not wait for
        // it.
        std::lock_guard lock(soundsLock);
        sounds().push_back(soundID);
    }
    const double hertz = soundID == kRecordingStarts ? kStartHertz : soundID == kRecordingEnds ? kEndHertz : kOtherHertz;
    GeneratedTone::play(hertz, kSoundSeconds);
}

std::vector<uint32_t> SystemSound::played() {
    std::lock_guard lock(soundsLock);
    return sounds();
}

void SystemSound::reset() {
    std::lock_guard lock(soundsLock);
    sounds().clear();
}

}  // namespace pf
