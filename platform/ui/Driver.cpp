/*
 * Plays a user's part on a window: finds visible views in its tree, turns them into window points
 * and sends touches there. Gestures on a view first pass touchPoint(), which checks that a finger
 * at the centre would reach it, and then send their touches, many through tapAt() or dragFinger().
 * Picker wheels and text input are driven directly instead. Actions end in settle(), which runs
 * pending main-loop work and lays out, so the next lookup sees their effect. Refusals go through
 * fail(), whose message may outlive a later success, so lastError() is worth reading only right
 * after a false result.
 */
#include "platform/ui/Driver.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

constexpr int kMaxSettleRounds = 100;
constexpr double kSwipeDistance = 120;
constexpr double kPinchSpan = 100;

// Walks depth first, a parent before its subviews and siblings in order, so later entries lie
// deeper or further to the front. A hidden or nearly transparent view ends the walk for its whole
// subtree, since nothing inside it can be seen.
void collect(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& predicate,
             std::vector<std::shared_ptr<View>>& found) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    if (predicate(*view)) found.push_back(view);
    for (const auto& subview : view->subviews()) collect(subview, predicate, found);
}

// Starts at the superview, so a bar does not count as its own ancestor.
bool hasAncestorOfType(const View& view, bool (*matches)(const View&)) {
    for (const View* v = view.superviewPointer(); v; v = v->superviewPointer()) {
        if (matches(*v)) return true;
    }
    return false;
}

// The disabled control the view is, or is inside of; nullptr when none.
const Control* disabledControlAround(const View& view) {
    for (const View* v = &view; v; v = v->superviewPointer()) {
        const auto* control = dynamic_cast<const Control*>(v);
        if (control && !control->isEnabled()) return control;
    }
    return nullptr;
}

bool isBar(const View& view) {
    return dynamic_cast<const NavigationBar*>(&view) != nullptr || dynamic_cast<const Toolbar*>(&view) != nullptr;
}

}  // namespace

Driver::Driver(std::shared_ptr<Window> window) : window_(std::move(window)) {}

std::shared_ptr<Window> Driver::window() const {
    PF_REQUIRE_MAIN_THREAD();
    // Asked anew on each call, so a driver made without a window follows the key window as it
    // changes.
    return window_ ? window_ : Application::shared().keyWindow();
}

// Const, with lastError_ mutable, so that const checks such as touchPoint() can report too.
// Returning false lets callers write "return fail(...)".
bool Driver::fail(std::string message) const {
    lastError_ = std::move(message);
    return false;
}

// ---- finding

bool Driver::isVisible(const View& view) {
    for (const View* v = &view; v; v = v->superviewPointer()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
    }
    return view.window() != nullptr;
}

std::vector<std::shared_ptr<View>> Driver::findAll(const std::function<bool(const View&)>& predicate) const {
    PF_REQUIRE_MAIN_THREAD();
    std::vector<std::shared_ptr<View>> found;
    if (auto w = window()) {
        // Layout comes first because it may still add or move views that the walk should see.
        w->layoutIfNeeded();
        collect(w, predicate, found);
    }
    return found;
}

// The last match is taken because collect() lists front views after those behind: if a screen and
// a dialog over it both have an "OK", the dialog's is found.
std::shared_ptr<View> Driver::findByLabel(const std::string& label) const {
    auto found = findAll([&label](const View& v) { return v.accessibilityLabel() == label; });
    return found.empty() ? nullptr : found.back();
}

std::shared_ptr<View> Driver::findByText(const std::string& text) const {
    auto found = findAll([&text](const View& v) { return v.visibleText() == text; });
    return found.empty() ? nullptr : found.back();
}

std::shared_ptr<View> Driver::findByTag(int64_t tag) const {
    auto found = findAll([tag](const View& v) { return v.tag() == tag; });
    return found.empty() ? nullptr : found.back();
}

std::shared_ptr<View> Driver::find(const std::string& labelOrText) const {
    // A label match anywhere wins, even when a view whose text matches lies in front of it.
    if (auto byLabel = findByLabel(labelOrText)) return byLabel;
    return findByText(labelOrText);
}

std::shared_ptr<ViewController> Driver::topViewController() const {
    auto w = window();
    return w ? ViewController::topmost(w->rootViewController()) : nullptr;
}

// An alert counts only while it is the topmost controller; anything presented over it makes this
// null.
std::shared_ptr<AlertController> Driver::visibleAlert() const {
    return std::dynamic_pointer_cast<AlertController>(topViewController());
}

// ---- touches

bool Driver::touchPoint(const std::shared_ptr<View>& view, Point& point) const {
    auto w = window();
    if (!w) return fail("no window");
    if (!view) return fail(lastError_.empty() ? "no view to touch" : lastError_);
    if (view->window() != w.get() || !isVisible(*view)) return fail("the view is not on the screen: " + ViewTreeDump::describe(*view));
    w->layoutIfNeeded();
    const Rect b = view->bounds();
    // The centre is taken from bounds, the view's own coordinates, so a shifted bounds origin is
    // included. Bounds at (0, 0) of 100 by 40 give (50, 20), which is then converted to window
    // coordinates.
    point = view->convertPointToView({b.midX(), b.midY()}, nullptr);
    // Only the centre counts: a view that is partly on the screen is refused when its middle is
    // not.
    if (!w->bounds().contains(point)) return fail("the view's centre is off the screen: " + ViewTreeDump::describe(*view));
    auto hit = w->hitTest(point);
    if (!hit) return fail("nothing takes touches at the view: " + ViewTreeDump::describe(*view));
    // A hit on a descendant is fine, such as the label inside a button, and so is one on an
    // ancestor, which takes the touch when the view itself does not. Only a view outside that line
    // counts as covering it.
    if (hit != view && !hit->isDescendantOfView(view.get()) && !view->isDescendantOfView(hit.get())) {
        return fail("the view is covered by " + ViewTreeDump::describe(*hit));
    }
    // Looks at the enclosing controls as well, so a label inside a disabled button is refused and
    // not tapped without effect.
    if (const Control* disabled = disabledControlAround(*view)) {
        return fail("the control is disabled: " + ViewTreeDump::describe(*disabled));
    }
    return true;
}

bool Driver::tap(const std::string& labelOrText) {
    lastError_.clear();
    // The message was cleared just before, because touchPoint() keeps an earlier one when it is
    // given a null view.
    auto view = find(labelOrText);
    if (!view) return fail("nothing on the screen is labelled or reads \"" + labelOrText + "\"");
    return tap(view);
}

bool Driver::tap(const std::shared_ptr<View>& view) {
    Point point;
    if (!touchPoint(view, point)) return false;
    return tapAt(point);
}

bool Driver::tapAt(Point windowPoint) {
    auto w = window();
    if (!w) return fail("no window");
    w->sendTouchesBegan({windowPoint});
    w->sendTouchesEnded();
    settle();
    return true;
}

bool Driver::doubleTapAt(Point windowPoint) {
    auto w = window();
    if (!w) return fail("no window");
    w->sendTouchesBegan({windowPoint}, 1);
    w->sendTouchesEnded();
    // Nothing settles between the two taps, so work posted by the first has not run when the
    // second arrives.
    w->sendTouchesBegan({windowPoint}, 2);
    w->sendTouchesEnded();
    settle();
    return true;
}

bool Driver::multiFingerTap(const std::vector<Point>& windowPoints, bool liftInTurn) {
    auto w = window();
    if (!w) return fail("no window");
    if (windowPoints.size() < 2) return fail("a multi-finger tap needs two fingers at least");
    w->sendTouchesBegan({windowPoints[0], windowPoints[1]});
    for (size_t i = 2; i < windowPoints.size(); ++i) w->sendTouchAdded(windowPoints[i]);
    // Lifting index 0 moves the remaining fingers down one place, so the same index serves until
    // one finger is left. With three fingers, two lift singly and sendTouchesEnded() lifts the
    // last.
    if (liftInTurn) {
        while (w->touches().size() > 1) w->sendTouchEnded(0);
    }
    w->sendTouchesEnded();
    settle();
    return true;
}

bool Driver::doubleTap(const std::shared_ptr<View>& view) {
    Point point;
    if (!touchPoint(view, point)) return false;
    return doubleTapAt(point);
}

bool Driver::longPress(const std::shared_ptr<View>& view, double seconds) {
    Point point;
    if (!touchPoint(view, point)) return false;
    auto w = window();
    w->sendTouchesBegan({point});
    // Runs the main loop with the finger still down, so that timers can fire during the press;
    // settle() alone would not let the time pass.
    wait(seconds);
    w->sendTouchesEnded();
    settle();
    return true;
}

// Callers must have checked that there is a window, and `to` needs a point for each one in `from`,
// as both are read by the same index.
void Driver::dragFinger(const std::vector<Point>& from, const std::vector<Point>& to, int steps) {
    auto w = window();
    steps = std::max(1, steps);
    w->sendTouchesBegan(from);
    for (int i = 1; i <= steps; ++i) {
        // The fraction reaches 1 on the last move, so the finger ends on its target. From x 100 to
        // 220 in 4 steps the moves go to 130, 160, 190 and 220.
        const double t = static_cast<double>(i) / steps;
        std::vector<Point> now;
        for (size_t f = 0; f < from.size(); ++f) {
            now.push_back({from[f].x + (to[f].x - from[f].x) * t, from[f].y + (to[f].y - from[f].y) * t});
        }
        w->sendTouchesMoved(now);
    }
    w->sendTouchesEnded();
    settle();
}

bool Driver::pan(const std::shared_ptr<View>& view, Point translation, int steps) {
    Point point;
    if (!touchPoint(view, point)) return false;
    dragFinger({point}, {{point.x + translation.x, point.y + translation.y}}, steps);
    return true;
}

bool Driver::swipe(const std::shared_ptr<View>& view, SwipeDirection direction) {
    Point delta;
    // Window y grows downwards, so an upward swipe has a negative y.
    switch (direction) {
        case SwipeDirectionRight: delta = {kSwipeDistance, 0}; break;
        case SwipeDirectionLeft: delta = {-kSwipeDistance, 0}; break;
        case SwipeDirectionUp: delta = {0, -kSwipeDistance}; break;
        case SwipeDirectionDown: delta = {0, kSwipeDistance}; break;
    }
    // Four moves over 120 points make 30 points a move.
    return pan(view, delta, 4);
}

bool Driver::drag(Point from, Point to, int steps) {
    if (!window()) return fail("no window");
    dragFinger({from}, {to}, steps);
    return true;
}

bool Driver::pinch(const std::shared_ptr<View>& view, double scale, int steps) {
    Point point;
    if (!touchPoint(view, point)) return false;
    return pinchAt(point, scale, steps);
}

bool Driver::pinchAt(Point centre, double scale, int steps) {
    if (!window()) return fail("no window");
    if (scale <= 0) return fail("a pinch needs a positive scale");
    // With scale 2 the fingers start 50 points either side of the centre and end 100 either side,
    // so their distance goes from 100 to 200. A scale of 0 would bring them together and a
    // negative one would cross them, hence the check above.
    const double half = kPinchSpan / 2, end = half * scale;
    dragFinger({{centre.x - half, centre.y}, {centre.x + half, centre.y}},
               {{centre.x - end, centre.y}, {centre.x + end, centre.y}}, steps);
    return true;
}

bool Driver::tapRow(const std::shared_ptr<TableView>& table, IndexPath row) {
    if (!table) return fail("no table");
    table->layoutIfNeeded();  // the rows a person sees are loaded by the time they can tap one
    // The section is checked first, so rows are only counted for a section that exists.
    if (row.section >= table->numberOfSections() || row.row >= table->numberOfRowsInSection(row.section)) {
        return fail("the table has no such row");
    }
    // Scrolls without animation, so the row is in its final place at once; the layout after it
    // lets the table supply the cell that is asked for next.
    table->scrollToRowAtIndexPath(row, TableViewScrollPosition::None, false);
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath(row);
    if (!cell) return fail("the row has no cell on the screen");
    return tap(cell);
}

bool Driver::tapSegment(const std::shared_ptr<SegmentedControl>& control, size_t index) {
    Point centre;
    // Checks the control as a whole by its centre, which may lie in another segment. The tap
    // itself goes to the middle of the wanted segment, whose rectangle is in the control's
    // coordinates.
    if (!touchPoint(control, centre)) return false;
    if (index >= control->numberOfSegments()) return fail("the control has no segment " + std::to_string(index));
    const Rect segment = control->rectForSegmentAtIndex(index);
    return tapAt(control->convertPointToView({segment.midX(), segment.midY()}, nullptr));
}

bool Driver::slide(const std::shared_ptr<Slider>& slider, double value) {
    Point centre;
    if (!touchPoint(slider, centre)) return false;
    // The drag must start on the thumb, where the current value puts it, and not at the slider's
    // centre, which only served the check above.
    const Point from = slider->thumbCenterForValue(slider->value());
    const Point to = slider->thumbCenterForValue(value);
    dragFinger({slider->convertPointToView(from, nullptr)}, {slider->convertPointToView(to, nullptr)}, 5);
    return true;
}

bool Driver::pick(const std::shared_ptr<PickerView>& picker, int64_t row, int64_t component) {
    Point centre;
    // The centre itself is not used: the call only makes sure that a finger could reach the picker
    // before its wheel is spun directly.
    if (!touchPoint(picker, centre)) return false;
    if (component < 0 || component >= picker->numberOfComponents()) return fail("the picker has no such component");
    if (row < 0 || row >= picker->numberOfRowsInComponent(component)) return fail("the picker has no such row");
    picker->spinToRow(row, component);
    settle();
    return true;
}

bool Driver::pickTitled(const std::shared_ptr<PickerView>& picker, int64_t component, const std::string& title) {
    if (!picker) return fail("no picker");
    if (component < 0 || component >= picker->numberOfComponents()) return fail("the picker has no such component");
    for (int64_t row = 0; row < picker->numberOfRowsInComponent(component); ++row) {
        // The first matching row decides, and pick() then makes the check for reach, which is why
        // only null and the component are tested here.
        if (picker->titleForRow(row, component) == title) return pick(picker, row, component);
    }
    return fail("no row of component " + std::to_string(component) + " reads \"" + title + "\"");
}

bool Driver::pickDate(const std::shared_ptr<DatePicker>& picker, double secondsSince1970) {
    Point centre;
    if (!touchPoint(picker, centre)) return false;
    if (!picker->isEnabled()) return fail("the date picker is disabled");
    picker->spinToDate(Date(secondsSince1970));
    settle();
    return true;
}

// ---- keyboard

bool Driver::withKeyboardInput(const std::function<void(TextInput&)>& edit) {
    // The shared pointer keeps the input alive while `edit` runs, even if a change makes it lose
    // the keyboard. The input is looked up once, so the remaining characters go to it even when
    // the focus moves on.
    auto responder = View::currentFirstResponder();
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!input) return fail("no text input has the keyboard");
    edit(*input);
    settle();
    return true;
}

bool Driver::typeText(const std::string& text) {
    return withKeyboardInput([&](TextInput& input) {
        // One insertion per character, so typing "ab" makes two changes where paste() makes one.
        for (const auto& character : TextEditing::characters(text)) input.insertText(character);
    });
}

bool Driver::paste(const std::string& text) {
    return withKeyboardInput([&](TextInput& input) { input.insertText(text); });
}

bool Driver::pressReturn() {
    return withKeyboardInput([](TextInput& input) { input.pressReturn(); });
}

bool Driver::deleteBackward(int count) {
    return withKeyboardInput([count](TextInput& input) {
        // A count of zero or less deletes nothing and still succeeds, as long as an input has the
        // keyboard.
        for (int i = 0; i < count; ++i) input.deleteBackward();
    });
}

// ---- bars and alerts

bool Driver::tapAlertAction(const std::string& title) {
    auto alert = visibleAlert();
    if (!alert) return fail("no alert is showing");
    for (const auto& action : alert->actions()) {
        // The first action with the title decides: if it is disabled, a later one of the same
        // title is not tried.
        if (action->title() != title) continue;
        if (!action->isEnabled()) return fail("the alert's action \"" + title + "\" is disabled");
        return tap(alert->buttonForAction(*action));
    }
    return fail("the alert has no action \"" + title + "\"");
}

bool Driver::tapBarButton(const std::string& titleOrLabel) {
    auto found = findAll([&titleOrLabel](const View& v) {
        // The bar ancestor keeps a view with the same text in the screen's content from matching.
        return (v.accessibilityLabel() == titleOrLabel || v.visibleText() == titleOrLabel) && hasAncestorOfType(v, isBar);
    });
    if (found.empty()) return fail("no bar button \"" + titleOrLabel + "\"");
    // The match may be a label inside the button, in which case the cast gives null and the check
    // is left to touchPoint(), which looks at the enclosing controls.
    auto* button = dynamic_cast<Button*>(found.back().get());
    if (button && !button->isEnabled()) return fail("the bar button \"" + titleOrLabel + "\" is disabled");
    return tap(found.back());
}

bool Driver::goBack() {
    auto bar = shownNavigationBar();
    if (!bar) return fail("there is no navigation bar");
    // The bar's own back button comes first; the left items matter only without one, and the first
    // that qualifies is tapped.
    if (auto back = bar->backButton()) return tapBarView(back);
    // A screen that puts a button of its own in the back button's place, or a left item that
    // leaves the screen (Home, Back, Cancel, Close); never another left item.
    for (const auto& shown : bar->leftItems()) {
        if (shown.item->customView() || leavesTheScreen(*shown.view)) return tapBarView(shown.view);
    }
    return fail("there is no back button, nor a left item that leaves the screen");
}

std::vector<std::string>& Driver::leavingTitles() {
    // Because it is not destroyed at exit, code that runs during static destruction can still use
    // the list. All drivers share it.
    static auto* titles = new std::vector<std::string>{"Back", "Home", "Cancel", "Close"};  // leaked on purpose
    return *titles;
}

void Driver::addLeavingTitles(const std::vector<std::string>& titles) {
    PF_REQUIRE_MAIN_THREAD();
    for (const auto& title : titles) {
        // Empty titles and repeats are dropped. The comparison is exact, so "back" is added beside
        // "Back".
        if (!title.empty() && std::find(leavingTitles().begin(), leavingTitles().end(), title) == leavingTitles().end()) {
            leavingTitles().push_back(title);
        }
    }
}

bool Driver::leavesTheScreen(const View& view) {
    const auto& titles = leavingTitles();
    const auto reads = [&titles](const std::string& text) {
        return !text.empty() && std::find(titles.begin(), titles.end(), text) != titles.end();
    };
    // Either one is enough, so an icon without text qualifies by the label "Back". Empty strings
    // are skipped by the test above.
    return reads(view.visibleText()) || reads(view.accessibilityLabel());
}

// The navigation bar on top: the navigation controller's or one a screen keeps in its own
// view (the page viewer's). A bar the screen hid for now counts too: its items still work.
std::shared_ptr<NavigationBar> Driver::shownNavigationBar() const {
    auto w = window();
    if (!w) return nullptr;
    w->layoutIfNeeded();
    auto top = topViewController();
    if (!top || !top->isViewLoaded()) return nullptr;
    std::shared_ptr<NavigationBar> found;
    // A std::function because the lambda has to call itself for the subviews.
    const std::function<void(const std::shared_ptr<View>&)> look = [&](const std::shared_ptr<View>& view) {
        // Each bar met replaces the one before, so the last in the walk is returned.
        if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view)) found = bar;
        for (const auto& subview : view->subviews()) {
            // A hidden subview is passed over with all it contains, unless it is itself a
            // navigation bar.
            if (!subview->isHidden() || std::dynamic_pointer_cast<NavigationBar>(subview)) look(subview);
        }
    };
    if (auto nav = top->navigationController(); nav && !nav->isNavigationBarHidden()) {
        auto bar = std::static_pointer_cast<NavigationBar>(nav->navigationBar().shared_from_this());
        if (bar->window()) found = bar;
    }
    // Searched after the navigation controller's bar was noted, so a bar in the screen's own view
    // takes precedence over it.
    look(top->view());
    return found;
}

bool Driver::tapBarView(const std::shared_ptr<View>& view) {
    if (isVisible(*view)) return tap(view);
    // The bar is hidden for now (the page viewer's, which comes back on a tap): its item acts.
    auto* control = dynamic_cast<Control*>(view.get());
    if (!control) return fail("the bar is hidden: " + ViewTreeDump::describe(*view));
    // This path skips touchPoint(), so the enabled state has to be checked here before the action
    // is sent.
    if (!control->isEnabled()) return fail("the control is disabled: " + ViewTreeDump::describe(*control));
    control->sendActionsForControlEvents(ControlEventTouchUpInside);
    settle();
    return true;
}

// ---- time

bool Driver::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const bool met = RunLoop::main()->runUntil(condition, timeoutSeconds);
    // Settles whether or not the condition was met, so the screen is up to date after a time-out
    // too.
    settle();
    if (!met) return fail("the condition did not hold in time");
    return true;
}

void Driver::wait(double seconds) {
    auto done = std::make_shared<bool>(false);  // the task may outlive this call on a time-out
    RunLoop::main()->postAfter(seconds, [done] { *done = true; });
    // The posted task normally ends the wait; the 5 extra seconds are a limit in case it does not
    // run, so wait(1) gives up after 6. A time-out is not reported.
    RunLoop::main()->runUntil([done] { return *done; }, seconds + 5);
}

void Driver::settle() {
    // Running one task may post another, so rounds repeat until none is left. The limit of 100
    // stops work that keeps posting itself from holding the driver here for good.
    for (int round = 0; round < kMaxSettleRounds && RunLoop::main()->runPending(); ++round) {
    }
    if (auto w = window()) w->layoutIfNeeded();
}

std::string Driver::dump() const {
    auto w = window();
    // Without a window the dump is an empty string, and lastError() is left as it was.
    if (!w) return {};
    w->layoutIfNeeded();
    return ViewTreeDump::dump(*w);
}

}  // namespace pf
