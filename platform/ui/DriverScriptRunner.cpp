/*
 * Carries out the steps of a parsed script in order by turning them into calls on the driver. For
 * each step, run calls runStep, passes the outcome to the report callback and stops at the first
 * failure. runStep fills in the references of the step's text, picks the action by kind and,
 * unless a case returned earlier, takes the driver's last error as the reason and lets the driver
 * settle. The string `detail` travels through all of this and ends as a picture's path, a host
 * step's finding or the reason of a failure.
 */
#include "platform/ui/DriverScriptRunner.h"

#include "platform/ui/PickerView.h"

#include "platform/foundation/FileUtil.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <sstream>
#include <utility>

namespace pf {

using Kind = DriverScriptStep::Kind;

namespace {

// Any other word means right. The parser lets just the four directions through, so here that is
// "right" itself.
SwipeDirection swipeDirection(const std::string& word) {
    if (word == "left") return SwipeDirectionLeft;
    if (word == "up") return SwipeDirectionUp;
    if (word == "down") return SwipeDirectionDown;
    return SwipeDirectionRight;
}

}  // namespace

DriverScriptRunner::DriverScriptRunner(Driver& driver, Options options)
    : driver_(driver), options_(std::move(options)) {}

DriverScriptRunner::Result DriverScriptRunner::run(const DriverScript& script) {
    for (const auto& step : script.steps()) {
        std::string detail;
        const bool done = runStep(step, detail);
        // The report comes before the early return, so the failing step is reported as well. Steps
        // already done are not undone.
        if (options_.report) options_.report(step, done, detail);
        if (!done) return Result{false, step.line, detail};
    }
    return Result{};
}

// `text` changes on success only. The parser has already refused malformed references, so for a
// parsed step a failure here means a name without a value.
bool DriverScriptRunner::expand(const std::string& raw, std::string& text, std::string& detail) const {
    std::string missing;
    auto expanded = DriverScript::expand(raw, options_.variables, &missing);
    if (!expanded) {
        detail = "no value for ${" + missing + "}";
        return false;
    }
    text = std::move(*expanded);
    return true;
}

bool DriverScriptRunner::runStep(const DriverScriptStep& step, std::string& detail) {
    std::string text;
    // This happens for each kind, before any action. Kinds without a text pass an empty string
    // through, and an unknown name stops the step before the driver is touched.
    if (!expand(step.text, text, detail)) return false;
    bool done = false;
    switch (step.kind) {
        case Kind::Tap: done = driver_.tap(text); break;
        case Kind::TapAt: done = driver_.tapAt(step.point); break;
        case Kind::DoubleTapAt: done = driver_.doubleTapAt(step.point); break;
        case Kind::TwoFingerTap: done = driver_.multiFingerTap({step.point, step.endPoint}); break;
        case Kind::SwipePage: {
            const auto window = driver_.window();
            const Rect b = window ? window->bounds() : Rect{};
            // The finger crosses the middle 60 percent of the width at half height. In a window
            // 400 wide whose bounds start at 0, "left" goes from x 320 to x 80 and "right" the
            // other way.
            const Point right{b.width() * 0.8, b.midY()}, left{b.width() * 0.2, b.midY()};
            done = step.text == "left" ? driver_.drag(right, left) : driver_.drag(left, right);
            break;
        }
        case Kind::LongPress:
        case Kind::Swipe: {
            // Both kinds look up the view first, so a missing view gets its own message with the
            // expanded text instead of the driver's last error.
            const auto view = driver_.find(text);
            if (!view) {
                detail = "nothing is labelled or reads \"" + text + "\"";
                return false;
            }
            done = step.kind == Kind::LongPress ? driver_.longPress(view) : driver_.swipe(view, swipeDirection(step.argument));
            break;
        }
        case Kind::Pick: {
            // The cast gives null both when nothing was found and when the view found is not a
            // PickerView, so the two cases share one message.
            const auto picker = std::dynamic_pointer_cast<PickerView>(driver_.find(step.argument));
            if (!picker) {
                detail = "no picker is labelled \"" + step.argument + "\"";
                return false;
            }
            done = driver_.pickTitled(picker, step.column, text);
            break;
        }
        case Kind::Drag: done = driver_.drag(step.point, step.endPoint); break;
        case Kind::Pinch: {
            const auto window = driver_.window();
            const Point centre = window ? Point{window->bounds().midX(), window->bounds().midY()} : Point{};
            done = driver_.pinchAt(centre, step.scale);
            break;
        }
        case Kind::Type: done = driver_.typeText(text); break;
        case Kind::Return: done = driver_.pressReturn(); break;
        case Kind::Alert: done = driver_.tapAlertAction(text); break;
        case Kind::Back: done = driver_.goBack(); break;
        case Kind::Wait:
            // On a timeout this case writes its own reason, with the awaited text and the seconds,
            // and returns before the driver's last error could replace it.
            done = driver_.runUntil([this, &text] { return driver_.isShowing(text); }, step.seconds);
            if (!done) {
                std::ostringstream reason;
                reason << "\"" << text << "\" did not show within " << step.seconds << " s";
                // An alert in front is most often why: its words say what went wrong.
                if (const auto alert = driver_.visibleAlert()) {
                    reason << "; the alert \"" << alert->title() << "\" shows: \"" << alert->message() << "\"";
                }
                detail = reason.str();
                return false;
            }
            break;
        // Returns directly because drawPicture settles the driver itself, before drawing, and
        // fills `detail` on success and failure alike.
        case Kind::Picture: return drawPicture(text, detail);
        case Kind::LifeCycle: done = lifeCycle(text); break;
        case Kind::HostStep: {
            std::string argument;
            // The argument has its own references, so it is expanded separately from the step's
            // name. The reason comes from the host step, so the last error isn't consulted, and
            // the driver settles even when the step failed.
            if (!expand(step.argument, argument, detail)) return false;
            done = hostStep(text, argument, detail);
            driver_.settle();
            return done;
        }
    }
    // The error is read before settling, so the reason is the one the action left behind.
    if (!done) detail = driver_.lastError();
    driver_.settle();
    return done;
}

bool DriverScriptRunner::drawPicture(const std::string& name, std::string& detail) {
    // Settling comes before the window is fetched, so the picture shows the state after it.
    driver_.settle();
    auto window = driver_.window();
    if (!window) {
        detail = "no window to draw";
        return false;
    }
    Error error;
    if (options_.pictureFolder.empty()) {
        // Without a folder the window is still rendered, in memory. An empty result counts as a
        // failure, so such a run still tests that the window can be drawn.
        const bool drawn = !Renderer::renderPNG(*window, options_.pictureScale).empty();
        detail = drawn ? "drawn, not kept: no picture folder" : "cannot draw the window";
        if (drawn && options_.pictureDrawn) options_.pictureDrawn(*window, name);
        return drawn;
    }
    const std::string& folder = options_.pictureFolder;
    if (!FileUtil::createDirectories(folder, &error)) {
        detail = "cannot make " + folder + ": " + error.message;
        return false;
    }
    // `detail` is the target path for writing and, on success, also what is reported. On failure
    // it is rewritten into a message around that path.
    detail = FileUtil::join(folder, name + ".png");
    if (!Renderer::writePNG(*window, detail, options_.pictureScale, &error)) {
        detail = "cannot write " + detail + ": " + error.message;
        return false;
    }
    // Reached only after the file was written, so the callback may expect to find it in the
    // folder.
    if (options_.pictureDrawn) options_.pictureDrawn(*window, name);
    return true;
}

// The name must match a key of the options exactly. The function found fills `detail` itself, and
// its answer decides whether the script goes on.
bool DriverScriptRunner::hostStep(const std::string& name, const std::string& argument, std::string& detail) {
    const auto found = options_.hostSteps.find(name);
    if (found == options_.hostSteps.end()) {
        detail = "this program offers no step \"" + name + "\"";
        return false;
    }
    return found->second(argument, detail);
}

// The names must stay in step with the parser's list of events; a name without a branch here makes
// the step fail.
bool DriverScriptRunner::lifeCycle(const std::string& event) {
    auto& application = Application::shared();
    if (event == "resign-active") {
        application.resignActive();
    } else if (event == "become-active") {
        application.becomeActive();
    } else if (event == "background") {
        application.enterBackground();
    } else if (event == "foreground") {
        application.enterForeground();
    } else if (event == "memory-warning") {
        application.receiveMemoryWarning();
    } else {
        return false;
    }
    return true;
}

}  // namespace pf
