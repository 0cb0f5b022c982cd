#pragma once
// The root of a view tree on the screen. It shows its root controller's view, hosts the views
// of presented controllers above it, and routes touch sequences to views and gesture
// recognisers.
//
// Touch sequence: began (hit test picks the view; recognisers of the view and its ancestors
// join) → moved… → ended | cancelled. A recogniser that recognises takes the gesture: the
// others fail (unless they may recognise simultaneously) and, when it cancels touches in
// view, the view gets touchesCancelled instead of the rest of the sequence.

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace pf {

class ViewController;
class GestureRecognizer;

class Window : public View {
public:
    explicit Window(Rect frame = Screen::main().bounds());
    ~Window() override;

    Window* window() const override { return const_cast<Window*>(this); }

    std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // Registers with the application as its key window and shows the root controller.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return visible_; }
    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }
    void layoutSubviews() override;

    // ---- touches, in window coordinates (one point per finger)
    void sendTouchesBegan(const std::vector<Point>& points, int tapCount = 1);
    void sendTouchesMoved(const std::vector<Point>& points);
    void sendTouchesEnded();
    // Lifts one finger (its index among the current touches); the others stay down.
    void sendTouchEnded(size_t finger);
    // Puts one more finger down while others are down: it joins the same sequence and view.
    void sendTouchAdded(Point point);
    // The touches of the sequence under way, those ending in the current delivery included
    // (the event's touches for the view).
    const Touches& touches() const { return touches_; }
    void sendTouchesCancelled();
    bool isTouching() const { return !touches_.empty(); }

private:
    void gatherRecognizers(const std::shared_ptr<View>& hit);
    void settleRecognizers();
    void finishSequence();

    std::shared_ptr<ViewController> rootViewController_;
    bool visible_ = false;
    double windowLevel_ = 0;
    std::shared_ptr<View> touchView_;
    Touches touches_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    bool viewTouchesCancelled_ = false;
};

}  // namespace pf
