/*
 * Chooses SDL's default output and microphone, and keeps track of open devices that disappear.
 * choose() tries the output before it publishes anything; each failure leaves the flags down and
 * returns the reason through standIns. Players and recorders then register their open devices, and
 * SDL's event watch marks them lost from whichever thread sees the removal. The choice lives in
 * atomics and the device list behind watchedLock, so both can be read from other threads.
 */
#include "platform/audio/AudioDevices.h"

#include "platform/audio/AlsaMessages.h"
#include "platform/audio/AudioSession.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

namespace pf {

namespace {

constexpr int kFallbackMicrophoneRate = 48000;

// Not reset by release(), so the reason is given once in the life of the process.
std::atomic<bool> standInsSaid{false};
std::atomic<bool> output{false};
std::atomic<bool> microphone{false};
std::atomic<int> micRate{kFallbackMicrophoneRate};
// Stays set after release(): an output still open needs sdl() to pause and close its device.
std::atomic<const SdlLibrary*> chosenSdl{nullptr};

struct WatchedDevice {
    uint32_t device = 0;
    bool lost = false;
};

std::mutex watchedLock;
std::vector<WatchedDevice>& watched() {  // guarded by watchedLock
    // Never destroyed, so an output closed during process exit can still take its device off the
    // list.
    static auto* devices = new std::vector<WatchedDevice>;  // leaked on purpose
    return *devices;
}

// Marks a watched device lost; false when it is not watched or was lost before.
bool markLost(uint32_t device) {
    std::lock_guard lock(watchedLock);
    auto& devices = watched();
    const auto found = std::find_if(devices.begin(), devices.end(), [device](const WatchedDevice& at) { return at.device == device; });
    // A second removal event for the same device stops here, so one loss changes the route once.
    if (found == devices.end() || found->lost) return false;
    found->lost = true;
    return true;
}

// The default device's name, or the first one's, or a plain description; `format` receives the
// default device's own format when SDL knows it.
std::string deviceName(const SdlLibrary& sdl, bool capture, SDL_AudioSpec* format) {
    char* name = nullptr;
    if (sdl.getDefaultAudioInfo(&name, format, capture ? 1 : 0) == 0 && name) {
        std::string named(name);
        // SDL allocates the name and the caller frees it, hence the copy first.
        sdl.free(name);
        return named;
    }
    // The count can be -1 when SDL cannot list the devices; only a positive one makes index 0
    // valid.
    if (sdl.getNumAudioDevices(capture ? 1 : 0) > 0) {
        if (const char* first = sdl.getAudioDeviceName(0, capture ? 1 : 0)) return first;
    }
    return "the default device";
}

// An output is there when the default device opens.
bool outputOpens(const SdlLibrary& sdl) {
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    // A null name means the default device, and 0 allowed changes makes SDL convert the format, so
    // the trial does not depend on what the device itself supports. A newly opened device is
    // paused, so nothing is heard.
    const SDL_AudioDeviceID device = sdl.openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) return false;
    sdl.closeAudioDevice(device);
    return true;
}

// Runs on the thread that noticed the loss (SDL's): the route changes on the main queue.
int SDLCALL watchDeviceLoss(void*, SDL_Event* event) {
    // For a removal, `which` is the opened device's number, the one given to watchDevice. SDL
    // ignores what an event watch returns.
    if (event->type != SDL_AUDIODEVICEREMOVED || !markLost(event->adevice.which)) return 1;
    if (event->adevice.iscapture) {
        std::fprintf(stderr, "sound: the microphone went away; the recording keeps what it heard until then\n");
        return 1;
    }
    std::fprintf(stderr, "sound: the output device went away; what was playing pauses\n");
    DispatchQueue::main()->async([] {
        AudioSession::shared().changeRoute(AudioSession::kReasonOldDeviceUnavailable, {std::string(AudioSession::kPortSpeaker)});
    });
    return 1;
}

// The person's own answer on the desktop's microphone: an alert over the screen they see.
void askForTheMicrophone(std::function<void(bool)> answered) {
    const auto top = Application::shared().topViewController();
    // With no screen to ask on, the answer is no, so the asker is not left waiting.
    if (!top) {
        answered(false);
        return;
    }
    auto alert = AlertController::alertControllerWithTitle(
        "Use the microphone?", "Voice recordings are made with this computer's microphone.", AlertControllerStyle::Alert);
    alert->addAction(AlertAction::actionWithTitle("Don't Allow", AlertActionStyle::Cancel, [answered](AlertAction&) { answered(false); }));
    alert->addAction(AlertAction::actionWithTitle("OK", AlertActionStyle::Default, [answered](AlertAction&) { answered(true); }));
    top->presentViewController(alert, true);
}

// The one line that says the stand-ins stay, or nothing when it was said before.
std::vector<std::string> standIns(const std::string& why) {
    // exchange returns the old value, so of two callers at once only one gets the line.
    if (standInsSaid.exchange(true)) return {};
    return {"sound: " + why + "; the players, the recorder and the system sounds use their stand-ins"};
}

}  // namespace

std::vector<std::string> AudioDevices::choose() {
    // After a failed choice output is still false, so a later call tries again.
    if (output.load()) return {};
    std::string why;
    const SdlLibrary* sdl = SdlLibrary::load(&why);
    if (!sdl) return standIns("SDL cannot be loaded (" + why + ")");
    (void)AlsaMessages::quietWithoutCards();  // before SDL looks for a card through ALSA
    if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) return standIns(std::string("no sound (") + sdl->getError() + ")");
    const std::string driver = sdl->getCurrentAudioDriver() ? sdl->getCurrentAudioDriver() : "none";
    // The dummy driver opens without trouble but plays nothing, so it is told by its name; the
    // trial opening catches a real driver with no usable device.
    if (driver == "dummy" || !outputOpens(*sdl)) {
        // Balances initSubSystem above. `driver` is a copy, so it can still be used after SDL's
        // audio is shut down.
        sdl->quitSubSystem(SDL_INIT_AUDIO);
        return standIns("no sound device (SDL's " + driver + " driver)");
    }
    std::vector<std::string> lines;
    SDL_AudioSpec outputFormat{};
    lines.push_back("sound: out through " + deviceName(*sdl, false, &outputFormat) + " (SDL's " + driver + " driver)");
    // Unlike in deviceName, -1 counts here: SDL may have a microphone it cannot list.
    const bool hasMic = sdl->getNumAudioDevices(1) != 0;
    if (hasMic) {
        SDL_AudioSpec micFormat{};
        const std::string name = deviceName(*sdl, true, &micFormat);
        // When SDL does not know the format freq stays 0, and the rate keeps its earlier value,
        // 48000 at first.
        if (micFormat.freq > 0) micRate = micFormat.freq;
        lines.push_back("sound: the microphone is " + name + " at " + std::to_string(micRate.load()) +
                        " Hz, used once the person allows it");
        AudioSession::shared().askPersonWith(askForTheMicrophone);
    } else {
        lines.push_back("sound: no microphone; the recorder hears its stand-in");
    }
    chosenSdl = sdl;
    // A static's initializer runs once, so choosing again after release() adds no second watch.
    static const bool watching = (sdl->addEventWatch(watchDeviceLoss, nullptr), true);
    (void)watching;
    // The chosen output stands for the headphones (see the header).
    AudioSession::shared().useOutputs({std::string(AudioSession::kPortHeadphones)});
    microphone = hasMic;
    // Set last: a thread that sees hasOutput() true also finds SDL and the microphone flag in
    // place.
    output = true;
    return lines;
}

void AudioDevices::release() {
    // AudioOutput::open refuses from here on, while outputs already open go on.
    output = false;
    microphone = false;
    AudioSession::shared().askPersonWith(nullptr);
    AudioSession::shared().useOutputs({std::string(AudioSession::kPortSpeaker)});
}

bool AudioDevices::hasOutput() { return output.load(); }
bool AudioDevices::hasMicrophone() { return microphone.load(); }
const SdlLibrary* AudioDevices::sdl() { return chosenSdl.load(); }
int AudioDevices::microphoneRate() { return micRate.load(); }

void AudioDevices::watchDevice(uint32_t device) {
    std::lock_guard lock(watchedLock);
    watched().push_back({device, false});
}

void AudioDevices::forgetDevice(uint32_t device) {
    // Done before the device is closed, so that a later device given the same number does not
    // inherit the lost mark.
    std::lock_guard lock(watchedLock);
    auto& devices = watched();
    std::erase_if(devices, [device](const WatchedDevice& at) { return at.device == device; });
}

bool AudioDevices::deviceLost(uint32_t device) {
    std::lock_guard lock(watchedLock);
    const auto& devices = watched();
    // A device that is not watched, or was forgotten, counts as not lost.
    return std::any_of(devices.begin(), devices.end(), [device](const WatchedDevice& at) { return at.device == device && at.lost; });
}

std::vector<uint32_t> AudioDevices::watchedDevices() {
    std::lock_guard lock(watchedLock);
    std::vector<uint32_t> devices;
    for (const auto& at : watched()) devices.push_back(at.device);
    return devices;
}

}  // namespace pf
