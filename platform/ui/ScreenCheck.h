#pragma once
// A look at the screen as a person sees it, from the view tree as drawn: frames, hidden views,
// alpha, enabled states, the images found and the texts' measured sizes against their frames.
// It finds what a test that taps by label does not:
//   - an image asked for by name that does not exist (every lookup that missed since the last
//     look, never an image silently empty);
//   - an enabled control that shows nothing (no title, image, background or drawing of its
//     own), unless it is a tap area over what its siblings below it draw, or the backmost view
//     filling its superview (a background that takes the taps beside the fields); a disabled
//     control drawn as when enabled; an enabled one drawn dimmed as disabled;
//   - a web view on the engine that shows nothing yet: its page loading, or loaded and not yet
//     painted by the engine (the look judges the page the engine drew, never an empty view);
//   - a control outside the screen, outside the view that clips it or outside its scroll view's
//     content, or under another view that takes its touches and lets it show (a layer over the
//     whole screen while it is shown, such as the activity overlay, an alert, a dialog or the
//     keyboard, covers on purpose; a control wholly under an opaque view is not seen at all);
//   - a cut text: a button's title (tabs and bar items are buttons) that does not fit, a label
//     whose text needs more room than its frame and line count give it, a text view that cannot
//     scroll to the rest of its text (one with a maximum line count cuts on purpose);
//   - a window title that is a class name.
// A fault a screen shows on purpose is an exception given by the caller, by the class of the
// view (or of a view it is inside).
//
// The cost: one walk of the tree, a text measure per label and button title, and a drawing of
// the few controls that have no title or image to show (or are disabled). Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace pf {

class View;
class Window;

class ScreenCheck {
public:
    enum class Fault { MissingImage, ShowsNothing, EnabledLook, OutOfReach, Covered, CutText, ClassNameTitle };

    struct Finding {
        std::string screen;  // the window's title for the screen
        std::string view;    // the view's line as the tree dump writes it (or the image's name)
        Fault fault;
        std::string reason;
    };

    // `fault` is shown on purpose by views of class `viewClass` or inside one (for a cover, also
    // by the covering view's); with `label`, only by such a view of that accessibility label.
    // `what` says what it is.
    struct Exception {
        Fault fault;
        std::string viewClass;
        std::string what;
        std::string label;
    };

    struct Options {
        std::string applicationName;  // the title of a screen with no titled screen below it
        std::vector<Exception> exceptions;
    };

    explicit ScreenCheck(Options options = {});

    // Looks at the window's screen as drawn now (laid out first) and answers what it found there;
    // also kept for the summary.
    std::vector<Finding> check(Window& window);

    int screensChecked() const { return screens_; }
    const std::vector<Finding>& findings() const { return findings_; }
    // "screens checked: N, found nothing", or "screens checked: N, found K:" and a line each.
    std::string summary() const;
    // One line: the screen, the view and the reason.
    static std::string describe(const Finding& finding);
    static const char* faultName(Fault fault);

private:
    Options options_;
    int screens_ = 0;
    std::vector<Finding> findings_;
};

}  // namespace pf
