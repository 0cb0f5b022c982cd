// Driver scripts are text from outside: whatever the text, parsing answers a script or an
// error naming a line of the text, and every step it keeps is one the runner can carry out.

#include "fuzz/FuzzInput.h"
#include "platform/ui/DriverScript.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);
    pf::Error error;
    const auto script = pf::DriverScript::parse(text, &error);
    const auto lines = static_cast<int64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!script) {
        qvfuzz::require(error.code >= 0 && error.code <= lines, "a failing line lies in the text");
        return 0;
    }
    int previous = 0;
    for (const auto& step : script->steps()) {
        qvfuzz::require(step.line > previous && step.line <= lines, "steps keep their lines in order");
        qvfuzz::require(step.seconds >= 0 && step.seconds <= pf::DriverScript::kMaxWaitSeconds, "waits are bounded");
        qvfuzz::require(step.point.x >= 0 && step.point.y >= 0, "points lie on the screen's side");
        if (step.kind == pf::DriverScriptStep::Kind::Picture) {
            qvfuzz::require(step.text.find('/') == std::string::npos && !step.text.empty() && step.text[0] != '.',
                            "a picture name stays in its folder");
        }
        std::string missing;
        (void)pf::DriverScript::expand(step.text, {{"user", "ann"}}, &missing);
        previous = step.line;
    }
    return 0;
}
