/*
 * Gives the device a microphone sound and registers the step that sets the person's answer to the
 * permission question. The sound is chosen once by fillMicrophone(), which writes a generated WAV
 * file when there is none to reuse; the step then only reports which file is in use.
 */
#include "app/road/RecorderWalkSteps.h"

#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SoundFile.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace qv {

namespace {

// With kSeconds this makes 8000 * 3 = 24000 samples, in one channel.
constexpr int kRate = 8000;
constexpr int kSeconds = 3;

// A hum that rises and falls as a voice does, in syllables of a quarter second.
std::vector<int16_t> voiceLikeHum() {
    std::vector<int16_t> samples(static_cast<size_t>(kRate * kSeconds));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Swings between 100 and 180 around 140.
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        // A squared sine over each quarter second: 0 at its start, 1 at 0.125 s, and back to 0, so
        // syllables join without a jump.
        const double syllable = std::pow(std::sin(std::numbers::pi * std::fmod(t, 0.25) / 0.25), 2);
        const double voice = std::sin(2 * std::numbers::pi * pitch * t) + 0.4 * std::sin(4 * std::numbers::pi * pitch * t);
        // The two sines add up to at most 1.4, so a sample stays within 7000 and fits 16 bits.
        samples[i] = static_cast<int16_t>(std::lround(5000 * syllable * voice));
    }
    return samples;
}

}  // namespace

void RecorderWalkSteps::fillMicrophone() {
    // A file or device chosen earlier wins, and nothing is written then.
    if (pf::Microphone::wavFile() || pf::AudioDevices::hasMicrophone()) return;
    const std::string path = pf::FileUtil::join(pf::Sandbox::home(), "microphone.wav");
    if (pf::FileUtil::exists(path)) {
        pf::Microphone::setWavFile(path);
        return;
    }
    auto file = pf::SoundFile::create(path, {pf::SoundFile::Container::wav, kRate, 1});
    if (!file) return;  // the microphone then hears its tone
    const auto samples = voiceLikeHum();
    const bool written = file->write(samples.data(), static_cast<int64_t>(samples.size())) ==
                         static_cast<int64_t>(samples.size());
    // close() stands first so that the file is closed after a short write too; it is used only if
    // both succeeded.
    if (file->close() && written) pf::Microphone::setWavFile(path);
}

void RecorderWalkSteps::add(pf::DriverScriptRunner::Options& options) {
    options.hostSteps["microphone"] = [](const std::string& argument, std::string& detail) {
        if (argument != "allow" && argument != "deny") {
            detail = "microphone takes allow or deny";
            return false;
        }
        pf::AudioSession::shared().setPersonsAnswer(argument == "allow");
        detail = "the person answers " + argument + "; the microphone hears " +
                 pf::FileUtil::lastComponent(pf::Microphone::wavFile().value_or("a 440 Hz tone"));
        return true;
    };
}

}  // namespace qv
