/*
 * Checks the view tree and its geometry: which view owns which, what hooks a move sets off, how a
 * frame follows from centre, bounds and transforms, and which view a touch reaches. The tests
 * build small trees, change them through one member and read the result through another, such as
 * setting a transform and then asking for the frame or a hit. Tags stand for views where order
 * matters. The expected rectangles are worked out from the centre, because transforms act about
 * it.
 */
#include "support/UiTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewTreeDump.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using pf::AffineTransform;
using pf::Point;
using pf::Rect;
using pf::View;
using ViewTest = qvtest::UiTest;

// A view left at tag 0 gets no tag entry in the tree dump tested further down.
std::shared_ptr<View> makeView(Rect frame, int64_t tag = 0) {
    auto view = std::make_shared<View>(frame);
    view->setTag(tag);
    return view;
}

// The order is that of subviews(), from back to front: a view brought to the front comes last.
std::vector<int64_t> tagsOf(const View& view) {
    std::vector<int64_t> tags;
    for (const auto& s : view.subviews()) tags.push_back(s->tag());
    return tags;
}

TEST_F(ViewTest, SubviewOrderTagsAndOwnership) {
    auto root = makeView(Rect(0, 0, 100, 100), 5);
    auto a = makeView(Rect(), 1), b = makeView(Rect(), 2), c = makeView(Rect(), 3);
    for (auto& v : {a, b, c}) root->addSubview(v);
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(tagsOf(*root), (std::vector<int64_t>{2, 3, 1}));
    root->sendSubviewToBack(a.get());
    EXPECT_EQ(tagsOf(*root), (std::vector<int64_t>{1, 2, 3}));
    // The new view has no other owner, so the root alone keeps it alive. Above means just after in
    // the list: 4 lands between 1 and 2.
    root->insertSubviewAbove(makeView(Rect(), 4), a.get());
    EXPECT_EQ(tagsOf(*root), (std::vector<int64_t>{1, 4, 2, 3}));

    // Self first, then depth first; a child with the parent's tag is not found.
    auto grandchild = makeView(Rect(), 5);
    b->addSubview(grandchild);
    EXPECT_EQ(root->viewWithTag(5), root);
    EXPECT_EQ(root->viewWithTag(2), b);
    EXPECT_EQ(root->viewWithTag(99), nullptr);

    // Moving to another superview leaves the old one; an ancestor cannot become a subview.
    c->addSubview(b);
    EXPECT_EQ(tagsOf(*root), (std::vector<int64_t>{1, 4, 3}));
    EXPECT_EQ(b->superview(), c);
    // The root is an ancestor of b by way of c, so accepting it would close a ring of owners. The
    // call leaves the tree as it was.
    b->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(grandchild->isDescendantOfView(root.get()));

    // The superview owns its subviews; a removed view only lives while someone holds it.
    std::weak_ptr<View> weakGrandchild = grandchild;
    // From here on the grandchild is held only by b, its superview.
    grandchild.reset();
    EXPECT_FALSE(weakGrandchild.expired());
    // The pointer from lock() lives until the end of this statement, so the view outlasts its own
    // removal and is destroyed at the semicolon.
    weakGrandchild.lock()->removeFromSuperview();
    EXPECT_TRUE(weakGrandchild.expired());
}

// Logs the hierarchy hooks it receives.
class HookLog : public View {
public:
    // Keeps a reference, so the vector must outlive the view. A test that empties its own vector
    // empties this log too.
    explicit HookLog(std::vector<std::string>& log) : log_(log) {}
    void willMoveToSuperview(View* to) override { log_.push_back(to ? "will " + std::to_string(to->tag()) : "will none"); }
    // Runs once the new superview is in place, so the tag logged is the new parent's; a removal
    // logs "did none".
    void didMoveToSuperview() override {
        const View* parent = superviewPointer();
        log_.push_back(parent ? "did " + std::to_string(parent->tag()) : "did none");
    }
    void didMoveToWindow() override { log_.push_back(window() ? "in window" : "out of window"); }

private:
    std::vector<std::string>& log_;
};

TEST_F(ViewTest, MovingBetweenSuperviewsIsOneMove) {
    using Log = std::vector<std::string>;
    auto window = std::make_shared<pf::Window>();
    auto a = makeView(Rect(), 1), b = makeView(Rect(), 2);
    window->addSubview(a);
    window->addSubview(b);
    Log log;
    auto view = std::make_shared<HookLog>(log);
    a->addSubview(view);
    // The exchange hands over the entries and leaves the log empty, so each check sees the hooks
    // of one move only.
    EXPECT_EQ(std::exchange(log, {}), (Log{"will 1", "did 1", "in window"}));
    b->addSubview(view);  // stays in the window: no removal in between
    EXPECT_EQ(std::exchange(log, {}), (Log{"will 2", "did 2"}));
    EXPECT_TRUE(a->subviews().empty());
    auto loose = makeView(Rect(), 3);
    loose->addSubview(view);
    // The loose view is in no window, so this move also takes the view out of one, and the window
    // hook comes last.
    EXPECT_EQ(std::exchange(log, {}), (Log{"will 3", "did 3", "out of window"}));
    view->removeFromSuperview();
    // The view had already left the window, so the removal changes no window and adds no third
    // entry.
    EXPECT_EQ(log, (Log{"will none", "did none"}));
}

TEST_F(ViewTest, FrameFollowsCentreBoundsAndTransform) {
    auto view = makeView(Rect(10, 10, 100, 50));
    // The centre is the origin plus half the size: 10 + 100/2 = 60 and 10 + 50/2 = 35.
    EXPECT_EQ(view->center(), (Point{60, 35}));
    // The quarter turn about (60, 35) swaps the sides: 50 wide from 60 - 25 = 35, and 100 high
    // from 35 - 50 = -15. The checks allow a tiny error because the cosine of a rounded pi/2 is
    // not exactly zero.
    view->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    const Rect turned = view->frame();
    EXPECT_NEAR(turned.minX(), 35, 1e-9);
    EXPECT_NEAR(turned.minY(), -15, 1e-9);
    EXPECT_NEAR(turned.width(), 50, 1e-9);
    EXPECT_NEAR(turned.height(), 100, 1e-9);
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));  // bounds do not turn

    view->setTransform(AffineTransform::scale(2, 2));
    view->setCenter({100, 100});
    // Twice 100 × 50 is 200 × 100, which about (100, 100) starts at (0, 50).
    EXPECT_EQ(view->frame(), Rect(0, 50, 200, 100));
    // The layer's 3-D scale counts too, as it does for touches; scrolling the bounds does not move the frame.
    view->layer().setTransform(pf::Transform3D::scale(0.5, 0.5));
    view->setBounds(Rect(30, 40, 100, 50));
    // The two scales multiply to 2 × 0.5 = 1, so the frame has the size of the bounds again, about
    // the unchanged centre. The bounds origin (30, 40) plays no part.
    EXPECT_EQ(view->frame(), Rect(50, 75, 100, 50));
}

TEST_F(ViewTest, HitTestingHonoursTransformsAndWhatCannotBeTouched) {
    auto root = makeView(Rect(0, 0, 300, 300));
    auto child = makeView(Rect(100, 100, 100, 50), 1);
    root->addSubview(child);
    child->setTransform(AffineTransform::scale(2, 2));  // now covers (50, 75) to (250, 175)

    EXPECT_EQ(root->hitTest({60, 80}), child);
    EXPECT_EQ(root->hitTest({40, 100}), root);
    EXPECT_EQ(root->hitTest({150, 180}), root);
    // Conversion undoes the scale from the covered corner: (60 - 50) / 2 = 5 and (80 - 75) / 2 =
    // 2.5.
    EXPECT_EQ(child->convertPointFromView({60, 80}, root.get()), (Point{5, 2.5}));

    // A quarter turn: the 100 × 50 child stands upright, 50 wide and 100 high, about (150, 125).
    child->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_EQ(root->hitTest({150, 170}), child);
    // This point lies in the child's unturned frame, which starts at x = 100, but the upright
    // child covers only x from 125 to 175.
    EXPECT_EQ(root->hitTest({110, 125}), root);

    struct Case {
        const char* name;
        std::function<void(View&)> change;
    };
    // An alpha of 0.005 counts as transparent although it is not zero. A scale of zero has no
    // inverse, so no touch point can be mapped into such a view.
    const Case untouchable[] = {
        {"hidden", [](View& v) { v.setHidden(true); }},
        {"transparent", [](View& v) { v.setAlpha(0.005); }},
        {"no interaction", [](View& v) { v.setUserInteractionEnabled(false); }},
        {"scaled to nothing", [](View& v) { v.setTransform(AffineTransform::scale(0, 0)); }},
        {"layer scaled to nothing", [](View& v) { v.layer().setTransform(pf::Transform3D::scale(0, 0, 1)); }},
    };
    for (const auto& c : untouchable) {
        auto target = makeView(Rect(0, 0, 50, 50));
        root->addSubview(target);
        c.change(*target);
        EXPECT_EQ(root->hitTest({10, 10}), root) << c.name;
        // Without this the targets would pile up, and a later case could meet one left by an
        // earlier case.
        target->removeFromSuperview();
    }
    // A subview sticking out of its superview is not touchable outside it.
    auto small = makeView(Rect(0, 0, 20, 20));
    auto sticking = makeView(Rect(10, 10, 50, 50));
    root->addSubview(small);
    small->addSubview(sticking);
    EXPECT_EQ(root->hitTest({15, 15}), sticking);
    // In the superview's space the subview reaches from 10 to 60, so it does contain (40, 40); the
    // superview ends at 20, and the search never gets to the subview.
    EXPECT_EQ(root->hitTest({40, 40}), root);
}

TEST_F(ViewTest, ConversionsAcrossScrolledBounds) {
    auto root = makeView(Rect(0, 0, 300, 300));
    auto scroller = std::make_shared<pf::ScrollView>(Rect(0, 100, 300, 200));
    auto content = makeView(Rect(0, 400, 300, 50));
    root->addSubview(scroller);
    scroller->addSubview(content);
    scroller->setContentSize({300, 1000});
    scroller->setContentOffset({0, 350});
    // The content's top at 400, less the offset of 350, plus the scroller's own top at 100, gives
    // 150.
    EXPECT_EQ(content->convertPointToView({10, 0}, root.get()), (Point{10, 150}));
    EXPECT_EQ(root->hitTest({10, 160}), content);
    EXPECT_EQ(content->convertRectToView(Rect(0, 0, 10, 10), nullptr), Rect(0, 150, 10, 10));
}

TEST_F(ViewTest, AutoresizingFollowsTheSuperview) {
    auto root = makeView(Rect(0, 0, 300, 200));
    auto bar = makeView(Rect(0, 150, 300, 50));
    bar->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleTopMargin);
    // The bar has to be in the tree before the root is resized, since it adjusts to the change in
    // its superview's size.
    root->addSubview(bar);
    root->setFrame(Rect(0, 0, 400, 300));
    // The width takes the extra 100 across and the top margin the extra 100 down, 150 to 250. The
    // height and the zero bottom margin are not flexible and stay.
    EXPECT_EQ(bar->frame(), Rect(0, 250, 400, 50));
}

TEST_F(ViewTest, TreeDumpShowsWhatIsSet) {
    auto root = makeView(Rect(0, 0, 200, 100));
    auto label = std::make_shared<pf::Label>(Rect(10, 10, 80.5, 20));
    label->setText("Hello \"you\"");
    label->setTag(7);
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, Rect(100, 10, 60, 30));
    button->setTitle("Go");
    button->setAccessibilityLabel("Go button");
    button->setEnabled(false);
    auto hidden = makeView(Rect(0, 50, 10, 10));
    hidden->setHidden(true);
    // This child is missing from the expected dump: a hidden view gets its own line, but its
    // subviews are left out.
    hidden->addSubview(makeView(Rect(1, 1, 1, 1)));
    auto faded = makeView(Rect(0, 60, 10, 10));
    faded->setAlpha(0.5);
    // The element type is spelled out because a braced list of differing pointer types has no
    // common type to deduce.
    for (auto& v : std::vector<std::shared_ptr<View>>{label, button, hidden, faded}) root->addSubview(v);

    EXPECT_EQ(pf::ViewTreeDump::dump(*root),
              "View (0,0,200,100)\n"
              "  Label (10,10,80.5,20) tag=7 text=\"Hello \\\"you\\\"\"\n"
              "  Button (100,10,60,30) label=\"Go button\" text=\"Go\" disabled\n"
              "  View (0,50,10,10) hidden\n"
              "  View (0,60,10,10) alpha=0.5\n");
}

TEST(ViewFrame, AMovedOrScaledViewTakesAFrameItCoversExactly) {
    pf::View view(pf::Rect(0, 0, 100, 50));
    view.setTransform(AffineTransform::translation(0, -30));
    view.setFrame(pf::Rect(10, 100, 100, 50));
    EXPECT_EQ(view.frame(), pf::Rect(10, 100, 100, 50));
    // The frame's middle is (60, 125). The translation moves the view up by 30, so the centre has
    // to be 125 + 30 = 155.
    EXPECT_EQ(view.center(), (pf::Point{60, 155}));  // the translation stays on top of the centre
    view.setTransform(AffineTransform::scale(2, 2));
    view.setFrame(pf::Rect(0, 0, 100, 50));
    // The scale doubles the bounds, so a frame of 100 × 50 needs bounds of half that size.
    EXPECT_EQ(view.bounds().size, (pf::Size{50, 25}));
    EXPECT_EQ(view.frame(), pf::Rect(0, 0, 100, 50));
}

}  // namespace
