#pragma once
// A script of actions for the Driver, one a line, as a person would use the application:
//
//   # a comment; blank lines are skipped
//   tap Sign in              taps what is labelled or reads "Sign in"
//   tap-at 187.5 300         taps a window point (points)
//   long-press Welcome.txt   one finger held on what is labelled or reads the text, for a second
//   swipe left Welcome.txt   one finger across what is labelled or reads the text, to the left
//                            (or right, up, down): a table row's swipe shows its delete button
//   drag 100 300 180 300     one finger from a window point to another, in steps
//   pinch 3                  two fingers 100 points apart at the window's centre end 3 times as
//                            far apart (below 1: closer)
//   double-tap 187.5 300     two taps at a window point, the second a double tap
//   two-finger-tap 150 300 225 300   two fingers tapping together at two window points
//   pick hours 3 9:          spins column 3 of the picker labelled "hours" to its row titled "9:"
//   swipe-page left          one finger across the middle of the window, to the left (the next
//                            page of a paging view) or to the right (the page before)
//   type ${user}             types into the focused field; ${name} takes a value the runner knows
//   return                   presses the keyboard's return key
//   alert OK                 taps an alert's button
//   back                     taps the navigation bar's back button
//   wait 10 Main menu        runs the application until that label or text shows (at most 10 s)
//   png main-menu            draws the window into main-menu.png of the output folder
//   app background           a life-cycle event: resign-active, become-active, background,
//                            foreground, memory-warning
//   do uploads-done 60       a step the program running the script offers by name, with the
//                            rest of the line as its argument (a test or the main job)
//
// Parsing checks the whole text before anything runs: the first line that cannot be read
// fails the parse with its number. Input is outside text, so every size has a limit.

#include "platform/foundation/Types.h"
#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct DriverScriptStep {
    enum class Kind {
        Tap, TapAt, Drag, Pinch, Type, Return, Alert, Back, Wait, Picture, LifeCycle, HostStep,
        DoubleTapAt, TwoFingerTap, SwipePage, LongPress, Swipe, Pick
    };
    Kind kind = Kind::Tap;
    int line = 0;         // counted from 1
    std::string source;   // the line as written, trimmed
    std::string text;     // label or text, typed text, alert button, awaited text, picture, event, step name
                          // or swipe direction
    std::string argument; // a host step's argument; a swipe's direction; a pick's picker label
    Point point;          // tap-at, double-tap; where a drag starts; a two-finger tap's first finger
    Point endPoint;       // where a drag ends; a two-finger tap's second finger
    double scale = 0;     // pinch
    double seconds = 0;   // wait
    int64_t column = 0;   // pick
};

class DriverScript {
public:
    static constexpr std::string_view kErrorDomain = "DriverScriptErrorDomain";
    static constexpr size_t kMaxScriptBytes = 1 << 20;
    static constexpr size_t kMaxLineBytes = 4096;
    static constexpr size_t kMaxPictureNameBytes = 100;
    static constexpr double kMaxWaitSeconds = 3600;
    static constexpr double kMaxCoordinate = 100000;
    static constexpr double kMaxPinchScale = 100;

    // On failure `error` holds the line's number as its code (0 for the whole text) and says why.
    static std::optional<DriverScript> parse(std::string_view text, Error* error = nullptr);

    const std::vector<DriverScriptStep>& steps() const { return steps_; }

    // The text with each ${name} replaced by its value; nullopt (and the unknown name in
    // `missing`) when a name has no value.
    static std::optional<std::string> expand(const std::string& text, const StringMap& values, std::string* missing);

private:
    std::vector<DriverScriptStep> steps_;
};

}  // namespace pf
