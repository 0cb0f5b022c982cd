#include "platform/audio/SystemSound.h"

#include <mutex>

namespace pf {

namespace {

std::mutex soundsLock;
std::vector<uint32_t>& sounds() {  // guarded by soundsLock
    static auto* played = new std::vector<uint32_t>;  // leaked on purpose
    return *played;
}

}  // namespace

void SystemSound::play(uint32_t soundID) {
    std::lock_guard lock(soundsLock);
    sounds().push_back(soundID);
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
