#pragma once
// The device's microphone for the demo walk, and the step that steers it (`do NAME ARGUMENT`):
//   microphone allow   the person allows the microphone when the recorder folder asks
//   microphone deny    … refuses it
// The microphone hears the WAV file of `quorvane --microphone FILE`, else, in the window, the
// desktop's own microphone when one was chosen, else the walk's own "microphone.wav" in the
// sandbox: three seconds of a voice-like hum, heard again and again.
// Main thread only.

#include "platform/ui/DriverScriptRunner.h"

#include <string>

namespace qv {

class RecorderWalkSteps {
public:
    RecorderWalkSteps() = delete;
    // The walk's own WAV for the microphone (written unless the sandbox has it already), unless
    // one was chosen on the command line.
    static void fillMicrophone();
    static void add(pf::DriverScriptRunner::Options& options);
};

}  // namespace qv
