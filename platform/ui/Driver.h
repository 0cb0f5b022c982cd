#pragma once
// Uses the screen as a person would, for tests and scripted runs: finds views by accessibility
// label, visible text or tag (only views a person can see: not hidden or transparent), and taps,
// types, swipes, pans, pinches and long-presses them through the window's touch routing.
// Every action returns false with lastError() set when it cannot be done (nothing found, the
// view is covered or disabled, no text input has focus…), and then lets the main run loop run
// what the action posted.

#include "platform/graphics/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/SwipeGestureRecognizer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class AlertController;
class DatePicker;
class PickerView;
class SegmentedControl;
class Slider;
class NavigationBar;
class NavigationController;
class TableView;
class TextInput;
class View;
class ViewController;
class Window;

class Driver {
public:
    // Works on `window`, or on the application's key window when none is given.
    explicit Driver(std::shared_ptr<Window> window = nullptr);

    std::shared_ptr<Window> window() const;

    // ---- finding (the topmost match wins)
    std::shared_ptr<View> findByLabel(const std::string& label) const;
    std::shared_ptr<View> findByText(const std::string& text) const;
    std::shared_ptr<View> findByTag(int64_t tag) const;
    // By accessibility label first, then by visible text.
    std::shared_ptr<View> find(const std::string& labelOrText) const;
    std::vector<std::shared_ptr<View>> findAll(const std::function<bool(const View&)>& predicate) const;
    template <class T>
    std::vector<std::shared_ptr<T>> findAllOfType() const {
        std::vector<std::shared_ptr<T>> found;
        for (auto& view : findAll([](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; })) {
            found.push_back(std::static_pointer_cast<T>(view));
        }
        return found;
    }
    bool isShowing(const std::string& labelOrText) const { return find(labelOrText) != nullptr; }
    static bool isVisible(const View& view);
    std::shared_ptr<ViewController> topViewController() const;
    std::shared_ptr<AlertController> visibleAlert() const;

    // ---- touches
    [[nodiscard]] bool tap(const std::string& labelOrText);
    [[nodiscard]] bool tap(const std::shared_ptr<View>& view);
    [[nodiscard]] bool tapAt(Point windowPoint);
    [[nodiscard]] bool doubleTap(const std::shared_ptr<View>& view);
    // Two taps at a window point, the second with tap count 2.
    [[nodiscard]] bool doubleTapAt(Point windowPoint);
    // Fingers tapping together at window points: the first two go down together, any further
    // finger joins while they are down; all lift together, or one after the other in order
    // (`liftInTurn`).
    [[nodiscard]] bool multiFingerTap(const std::vector<Point>& windowPoints, bool liftInTurn = false);
    [[nodiscard]] bool longPress(const std::shared_ptr<View>& view, double seconds = 1.0);
    [[nodiscard]] bool swipe(const std::shared_ptr<View>& view, SwipeDirection direction);
    // Drags one finger from the view's centre by `translation`, in `steps` moves.
    [[nodiscard]] bool pan(const std::shared_ptr<View>& view, Point translation, int steps = 10);
    // One finger down at `from` (window points), moved to `to` in `steps` equal moves, lifted.
    [[nodiscard]] bool drag(Point from, Point to, int steps = 10);
    // Two fingers 100 points apart at the view's centre end `scale` times as far apart.
    [[nodiscard]] bool pinch(const std::shared_ptr<View>& view, double scale, int steps = 10);
    // The same about a window point.
    [[nodiscard]] bool pinchAt(Point centre, double scale, int steps = 10);
    // Scrolls the row into view, then taps it.
    [[nodiscard]] bool tapRow(const std::shared_ptr<TableView>& table, IndexPath row);
    [[nodiscard]] bool tapSegment(const std::shared_ptr<SegmentedControl>& control, size_t index);
    // Drags the thumb to where `value` lies.
    [[nodiscard]] bool slide(const std::shared_ptr<Slider>& slider, double value);
    // Spins a picker wheel, or the date wheels, as a person would.
    [[nodiscard]] bool pick(const std::shared_ptr<PickerView>& picker, int64_t row, int64_t component = 0);
    // The same, to the first row of the component whose title is `title`.
    [[nodiscard]] bool pickTitled(const std::shared_ptr<PickerView>& picker, int64_t component, const std::string& title);
    [[nodiscard]] bool pickDate(const std::shared_ptr<DatePicker>& picker, double secondsSince1970);

    // ---- keyboard (the first responder must take text)
    [[nodiscard]] bool typeText(const std::string& text);
    // The whole text inserted at once, as a paste: the field's or text view's delegate sees one
    // change of the full text, and may refuse or cut it.
    [[nodiscard]] bool paste(const std::string& text);
    [[nodiscard]] bool pressReturn();
    [[nodiscard]] bool deleteBackward(int count = 1);

    // ---- bars and alerts
    [[nodiscard]] bool tapAlertAction(const std::string& title);
    [[nodiscard]] bool tapBarButton(const std::string& titleOrLabel);
    // The back button of the navigation bar on top (the navigation controller's, or one a
    // screen keeps in its own view); without one, the left item that stands in its place: a
    // button of the screen's own, or an item that leaves the screen (its title one of the
    // leaving titles). Never another left item.
    [[nodiscard]] bool goBack();
    // The titles of left items that leave a screen: "Back", "Home", "Cancel", "Close" and what
    // the application adds (its own words for them).
    static void addLeavingTitles(const std::vector<std::string>& titles);
    static bool leavesTheScreen(const View& view);

    // ---- time
    // Runs the main loop until `condition` holds; false after `timeoutSeconds` of real time.
    // On a virtual clock the loop jumps to due timers instead of waiting for them.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 5);
    // Lets `seconds` pass on pf::Clock while running the main loop.
    void wait(double seconds);
    // Runs what the main loop has ready and lays the window out.
    void settle();

    std::string dump() const;
    const std::string& lastError() const { return lastError_; }

private:
    bool fail(std::string message) const;
    // Runs `edit` on the text input that has the keyboard, then settles; false when none has it.
    bool withKeyboardInput(const std::function<void(TextInput&)>& edit);
    // The centre of the view in window coordinates, if a finger there reaches the view.
    bool touchPoint(const std::shared_ptr<View>& view, Point& point) const;
    void dragFinger(const std::vector<Point>& from, const std::vector<Point>& to, int steps);
    std::shared_ptr<NavigationBar> shownNavigationBar() const;
    bool tapBarView(const std::shared_ptr<View>& view);
    static std::vector<std::string>& leavingTitles();

    std::shared_ptr<Window> window_;
    mutable std::string lastError_;
};

}  // namespace pf
