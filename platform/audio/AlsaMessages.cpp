#include "platform/audio/AlsaMessages.h"

#include "platform/foundation/RuntimeLibrary.h"

#include <fstream>
#include <string>

namespace pf {

namespace {

// ALSA's handler type: where the message was raised, the error and a printf format.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

bool installQuietHandler() {
    if (AlsaMessages::machineHasSoundCard()) return false;
    std::string why;
    // Kept for the process: SDL's own load of the library finds this one and its handler.
    void* library = openRuntimeLibrary("libasound.so.2", why);
    SetAlsaErrorHandler setHandler = nullptr;
    if (!findRuntimeFunction(library, "snd_lib_error_set_handler", setHandler, why)) return false;
    return setHandler(&dropAlsaMessage) == 0;
}

}  // namespace

bool AlsaMessages::quietWithoutCards() {
    static const bool quiet = installQuietHandler();  // thread-safe once
    return quiet;
}

bool AlsaMessages::machineHasSoundCard() {
    // The kernel lists its cards here; without the file, ALSA has no card either.
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    if (!cards || !std::getline(cards, first)) return false;
    return first.find("no soundcards") == std::string::npos;
}

}  // namespace pf
