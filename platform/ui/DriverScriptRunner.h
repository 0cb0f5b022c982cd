#pragma once
// Runs a DriverScript through a Driver, line by line, on the main thread. The first line that
// cannot be done stops the run: the result names its number and the driver's reason.
// Pictures are drawn from the driver's window into the picture folder (made when missing).

#include "platform/foundation/Types.h"
#include "platform/ui/DriverScript.h"

#include <functional>
#include <map>
#include <string>

namespace pf {

class Driver;
class Window;

class DriverScriptRunner {
public:
    struct Options {
        std::string pictureFolder;  // where "png" lines write; empty: drawn, not written
        StringMap variables;        // the values of ${name}
        double pictureScale = 2;
        // The steps "do <name> <argument>" runs: each answers whether it was done, and
        // fills `detail` with what it found or why not.
        std::map<std::string, std::function<bool(const std::string& argument, std::string& detail)>> hostSteps;
        // Told about every picture drawn, with the window drawn and the picture's name.
        std::function<void(Window& window, const std::string& picture)> pictureDrawn;
        // Told about every line run: its step, whether it was done, and what it made or why not.
        std::function<void(const DriverScriptStep& step, bool done, const std::string& detail)> report;
    };

    struct Result {
        bool done = true;
        int failedLine = 0;  // 0 when done
        std::string reason;
    };

    DriverScriptRunner(Driver& driver, Options options);  // the driver outlives the runner

    Result run(const DriverScript& script);

private:
    // Runs one step; `detail` takes the picture's path or the reason of a failure.
    bool runStep(const DriverScriptStep& step, std::string& detail);
    bool expand(const std::string& raw, std::string& text, std::string& detail) const;
    bool drawPicture(const std::string& name, std::string& detail);
    bool lifeCycle(const std::string& event);
    bool hostStep(const std::string& name, const std::string& argument, std::string& detail);

    Driver& driver_;
    Options options_;
};

}  // namespace pf
