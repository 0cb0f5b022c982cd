/*
 * Reads the argument list in two stages: a loop first stores each option's text, then, if every
 * word was taken, a chain of checks converts and judges the values. The first failure in either
 * stage writes the problem text and stops the checking, so one run reports one problem. An empty
 * argument list leaves no problem, so a caller has to look at empty() as well as problem(). An
 * option not given leaves its field at the header's default.
 */
#include "app/road/CommandLine.h"

#include <charconv>
#include <regex>

namespace qv::road {

const char* CommandLine::usage() {
    return "usage: quorvane --server URL [--script FILE | --window [--scale N]] [--screen WxH] [--output FOLDER]\n"
           "                [--edition test] [--microphone FILE]\n"
           "  --server URL     the storage server, http://HOST:PORT or https://HOST:PORT\n"
           "  --script FILE    launch the application and drive it line by line (see docs/walk-script.md);\n"
           "                   without it, a tour of what the client does\n"
           "  --window         the client in a desktop window, used with the mouse and keyboard\n"
           "  --scale N        the window's pixels per point, 1 to 4 (1 unless given)\n"
           "  --screen WxH     the device's screen in points, portrait, e.g. 375x812 (375x667 unless\n"
           "                   given)\n"
           "  --output FOLDER  where the drawn screens go; without it none are kept\n"
           "  --edition test   the build's edition with the annotation editor and the companion\n"
           "                   feature on (both shipped editions leave them out)\n"
           "  --microphone FILE  a WAV file the device's microphone hears, from its start again and\n"
           "                   again (without it, a voice-like hum the run writes itself)\n";
}

bool CommandLine::isServerAddress(const std::string& text) {
    static const std::regex address(R"(https?://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?)");
    return std::regex_match(text, address);
}

namespace {

// A whole number from 1 to the maximum, all of the text.
bool parseScale(const std::string& text, int& scale) {
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and says where it stopped, so "2x" fails
    // because stop is not at the end. The number is stored before its range is judged: "9" returns
    // false with scale already 9.
    const auto [stop, failure] = std::from_chars(text.data(), end, scale);
    return failure == std::errc() && stop == end && scale >= 1 && scale <= CommandLine::kMaximumScale;
}

// "WxH" in whole points, width below height, each side within the limits.
bool parseScreen(const std::string& text, double& width, double& height) {
    static const std::regex size(R"(([0-9]{3,4})x([0-9]{3,4}))");
    std::smatch parts;
    if (!std::regex_match(text, parts, size)) return false;
    // The pattern has let through three or four digits a side, so stoi can neither throw nor
    // overflow.
    const int w = std::stoi(parts[1].str()), h = std::stoi(parts[2].str());
    // As w > h is refused, a lower limit on w and an upper one on h bound both sides: 240x2048
    // passes, 812x375 does not, and equal sides do.
    if (w < CommandLine::kSmallestScreenSide || h > CommandLine::kLargestScreenSide || w > h) return false;
    width = w, height = h;
    return true;
}

}  // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine line;
    line.empty_ = argc <= 1;
    std::string scale;
    std::string screen;
    std::string edition;
    for (int i = 1; i < argc && line.problem_.empty(); ++i) {
        const std::string word = argv[i];
        if (word == "--window") {
            line.window_ = true;
            continue;
        }
        // Scale, screen and edition stay plain text here, as they are checked after the loop. An
        // option given twice keeps its last value.
        std::string* value = word == "--server" ? &line.server_
                             : word == "--output" ? &line.output_
                             : word == "--script" ? &line.script_
                             : word == "--scale"  ? &scale
                             : word == "--screen" ? &screen
                             : word == "--edition" ? &edition
                             : word == "--microphone" ? &line.microphone_
                                                  : nullptr;
        if (!value) {
            // An empty value is refused as well, because the checks below read an empty text as
            // "not given".
            line.problem_ = "unknown argument " + word;
        } else if (i + 1 >= argc || std::string(argv[i + 1]).empty()) {
            line.problem_ = word + " needs a value";
        } else {
            *value = argv[++i];
        }
    }
    // Without arguments this returns before the check for a missing server, so that case carries
    // no problem.
    if (!line.problem_.empty() || line.empty_) return line;
    // The conversions happen inside the conditions, so the order matters: a bad scale is reported
    // before a bad screen, and both before a missing server.
    if (!scale.empty() && !line.window_) {
        line.problem_ = "--scale sizes the window: give it with --window";
    } else if (!scale.empty() && !parseScale(scale, line.scale_)) {
        line.problem_ = "--scale " + scale + " is not a whole number from 1 to " + std::to_string(kMaximumScale);
    } else if (!screen.empty() && !parseScreen(screen, line.screenWidth_, line.screenHeight_)) {
        line.problem_ = "--screen " + screen + " is not a portrait screen in points: give one like 375x812, sides from " +
                        std::to_string(kSmallestScreenSide) + " to " + std::to_string(kLargestScreenSide);
    } else if (!edition.empty() && edition != "test") {
        line.problem_ = "--edition " + edition + " is not an edition: the one to choose is test";
    } else if (line.window_ && !line.script_.empty()) {
        line.problem_ = "--window and --script do not go together: a window is used by a person, a script drives without one";
    } else if (line.server_.empty()) {
        line.problem_ = "no --server URL: name the storage server to talk to, e.g. --server http://127.0.0.1:8080";
    } else if (!isServerAddress(line.server_)) {
        line.problem_ = "--server " + line.server_ +
                        " is not a server address: give one like http://127.0.0.1:8080 or https://HOST:PORT";
    }
    line.testEdition_ = edition == "test";
    return line;
}

}  // namespace qv::road
