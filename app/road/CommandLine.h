// What `quorvane` is asked to do, read from its arguments: the storage server to talk to, the
// folder that keeps the drawn screens and the script to walk, or the window to show the client
// in. Words it cannot take leave a
// problem that says what is wrong, for the person who typed them.
#pragma once

#include <string>

namespace qv::road {

class CommandLine {
public:
    // The usage text, one option a line.
    static const char* usage();
    static CommandLine parse(int argc, const char* const* argv);

    bool empty() const { return empty_; }  // no argument at all
    const std::string& problem() const { return problem_; }  // empty when every word was taken
    const std::string& server() const { return server_; }    // "http://HOST:PORT" or "https://…"
    const std::string& output() const { return output_; }    // empty: screens are not kept
    const std::string& script() const { return script_; }    // empty: the tour of the client
    bool window() const { return window_; }                    // the client in a desktop window
    int scale() const { return scale_; }                       // the window's pixels per point
    // --screen WxH: the device's screen in points, portrait (375 × 667 unless given).
    double screenWidth() const { return screenWidth_; }
    double screenHeight() const { return screenHeight_; }
    bool testEdition() const { return testEdition_; }          // --edition test: the annotation editor and the companion feature on
    const std::string& microphone() const { return microphone_; }  // a WAV the microphone hears; empty: the walk's own

    static constexpr int kMaximumScale = 4;
    static constexpr int kSmallestScreenSide = 240;
    static constexpr int kLargestScreenSide = 2048;

    // "http://HOST[:PORT]" or "https://HOST[:PORT]", nothing after: the form the connection
    // settings keep as a host and a port.
    static bool isServerAddress(const std::string& text);

private:
    bool empty_ = false;
    std::string problem_;
    std::string server_;
    std::string output_;
    std::string script_;
    bool window_ = false;
    int scale_ = 1;
    double screenWidth_ = 375;
    double screenHeight_ = 667;
    bool testEdition_ = false;
    std::string microphone_;
};

}  // namespace qv::road
