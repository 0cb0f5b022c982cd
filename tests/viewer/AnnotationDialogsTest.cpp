/*
 * Drives the colour dialog and the text editor through taps, drags and typed text, and checks what
 * they hand back. Two fake delegates supply the starting settings and log the calls that write to
 * them as short strings, so a test compares content and order in one step. The fixture puts a root
 * controller in a key window on a 768 by 1024 screen, and its helpers open a dialog on that root.
 * The server version comes from a shared configuration, which the tests set before they open an
 * editor and the fixture clears afterwards.
 */
#include "support/UiTest.h"

#include "viewer/annotation/PSColorSelectView.h"
#include "viewer/annotation/PSTextEditorView.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenCheck.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/Window.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using qv::PSColorSelectView;
using qv::PSTextEditorView;

// The tool bar or the text editor as the colour dialog sees it.
class ColorChooser : public qv::PSColorSelectViewDelegate {
public:
    pf::Color PSColorSelectViewColor() const override { return color; }
    // Logs the call and keeps the value, so a test can check both the order of the callbacks and
    // the colour that arrived.
    void setPSColorSelectViewColor(const pf::Color& chosen) override {
        calls.push_back("color");
        color = chosen;
    }
    double PSColorSelectViewLineWidth() const override { return width; }
    void setPSColorSelectViewLineWidth(double chosen) override {
        calls.push_back("width");
        width = chosen;
    }
    // Carries no value: the log shows whether it came after the colour and the width, which it
    // needs to have been stored first.
    void changeSelectedImageColorAndWidth() override { calls.push_back("apply"); }
    pf::Color color{1, 0, 0};
    double width = 3;
    std::vector<std::string> calls;
};

// The viewer as the text editor sees it.
class TextSettings : public qv::PSTextEditorViewDelegate {
public:
    int64_t getPSDrawTextTypeForTextEditor() const override { return type; }
    double getPSDrawTextSizeForTextEditor() const override { return size; }
    pf::Color getPSDrawColorForTextEditor() const override { return color; }
    pf::Color getPSDrawTextBackColorForTextEditor() const override { return back; }
    // The setters below log what they get but leave the fields alone, so a second editor opened in
    // the same test starts from the same settings as the first.
    void setPSDrawTextTypeForTextEditor(int64_t value) override { calls.push_back("type " + std::to_string(value)); }
    // The cast drops the decimals that std::to_string would print for a double: 36.0 is logged as
    // "size 36".
    void setPSDrawTextSizeForTextEditor(double value) override { calls.push_back("size " + std::to_string(static_cast<int>(value))); }
    void setPSDrawColorForTextEditor(const pf::Color&) override { calls.push_back("color"); }
    void setPSDrawTextBackColorForTextEditor(const pf::Color&) override { calls.push_back("back"); }
    // The quotes make an empty text visible in the log, as text "".
    void showCurrentEditingTextShowView(const std::string& text) override { calls.push_back("text \"" + text + "\""); }
    pf::InterfaceOrientation getPDFViewControllerInterfaceOrientation() const override {
        return pf::InterfaceOrientation::Portrait;
    }
    int64_t type = 0;
    double size = 20;
    pf::Color color{0, 0, 0};
    pf::Color back{1, 1, 1};
    std::vector<std::string> calls;
};

// A screen the size the editor's 600-point panel was laid out for.
class AnnotationDialogs : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Must follow the base SetUp, which resets the screen and would undo this size. The window
        // is created after it, on a screen that already has its final measures.
        pf::Screen::main().setPortraitSize({768, 1024});
        window = std::make_shared<pf::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The configuration outlives the fixture; left in place, its server version would decide
        // the editor layout in the next test.
        qv::commonAppDelegate::setConfig(nullptr);
        UiTest::TearDown();
    }
    static void serverTakesFontTypes(bool takes) {
        auto config = qv::AppConfig::create();
        // 2.5 is a version for which the editor offers the font type box, 2.4 one for which it
        // does not.
        config->currentServerVersion.set(takes ? "2.5" : "2.4");
        qv::commonAppDelegate::setConfig(config);
    }
    std::shared_ptr<PSColorSelectView> openColorDialog() {
        auto dialog = std::make_shared<PSColorSelectView>(root->view()->bounds());
        // The delegate is in place before the dialog enters the view tree, so the chooser's red
        // and width 3 are there to be shown from the start.
        dialog->setDelegate(chooser);
        root->view()->addSubview(dialog);
        return dialog;
    }
    std::shared_ptr<PSTextEditorView> openEditor() {
        auto editor = PSTextEditorView::create(root->view()->bounds());
        // The delegate comes before initNew, so the settings can be asked for when the editor is
        // set up. The settle at the end lets pending screen work finish before a test reads frames
        // or taps.
        editor->setDelegate(settings);
        editor->initNew();
        root->view()->addSubview(editor);
        driver.settle();
        return editor;
    }
    static pf::Point around(pf::Point centre, double degrees, double distance) {
        // Screen y grows downwards, so angles run clockwise: around (100, 100), 90 degrees at
        // distance 50 is (100, 150), below the centre.
        const double radians = degrees * std::numbers::pi / 180;
        return {centre.x + distance * std::cos(radians), centre.y + distance * std::sin(radians)};
    }

    std::shared_ptr<pf::ViewController> root = std::make_shared<pf::ViewController>();
    std::shared_ptr<pf::Window> window;
    pf::Driver driver;
    // The fixture holds both delegates, so they last for the whole test whatever kind of reference
    // a dialog keeps.
    std::shared_ptr<ColorChooser> chooser = std::make_shared<ColorChooser>();
    std::shared_ptr<TextSettings> settings = std::make_shared<TextSettings>();
};

TEST_F(AnnotationDialogs, TheWheelGivesColoursByAngleOnly) {
    auto dialog = openColorDialog();
    // Stays in the dialog's own coordinates, because the points go straight to the dialog and not
    // through the driver.
    const pf::Point c = dialog->circleCenter();
    struct Case {
        double degrees;
        pf::Color color;
    };
    // White, magenta, blue, green and red sit at 0, 45, 90, 180 and 270 degrees. 22.5 is halfway
    // from white to magenta, hence green 0.5. The tiny negative angle checks the seam of the
    // circle: it must still come out white, with no jump where the angle wraps.
    const Case cases[] = {
        {0, pf::Color(1, 1, 1)},    {90, pf::Color(0, 0, 1)},   {180, pf::Color(0, 1, 0)}, {270, pf::Color(1, 0, 0)},
        {45, pf::Color(1, 0, 1)},   {22.5, pf::Color(1, 0.5, 1)}, {-0.0001, pf::Color(1, 1, 1)},
    };
    for (const Case& k : cases) {
        // Two distances on the same ray must give the same colour; only the angle may count.
        for (double distance : {60.0, 140.0}) {
            const pf::Rgba got = dialog->getColorFromCGPoint(around(c, k.degrees, distance)).light;
            EXPECT_NEAR(got.r, k.color.light.r, 1e-3) << k.degrees;
            EXPECT_NEAR(got.g, k.color.light.g, 1e-3) << k.degrees;
            EXPECT_NEAR(got.b, k.color.light.b, 1e-3) << k.degrees;
            EXPECT_EQ(got.a, 1);
        }
    }
}

TEST_F(AnnotationDialogs, TheSliderGivesWholeWidthsFromOneToTwenty) {
    auto dialog = openColorDialog();
    EXPECT_EQ(dialog->currentColor(), pf::Color(1, 0, 0));
    EXPECT_EQ(dialog->linewidthLabel()->text(), "3");
    // Width 3 puts the slider at 2.5, halfway between 2 and 3, and the second case below reads 2.5
    // back as 3, so opening the dialog does not shift the width.
    EXPECT_EQ(dialog->lineWidthSelectSlider()->value(), 2.5);
    // Both ends matter: 0 must still give a width of 1, and 20 must not go past 20.
    const std::pair<double, double> cases[] = {{0, 1}, {2.5, 3}, {19.9, 20}, {20, 20}};
    for (const auto& [value, width] : cases) {
        dialog->lineWidthSelectSlider()->setValue(value);
        // The handler is called by hand, since the value is set from code here and not by dragging
        // the slider.
        dialog->updateSliderValue(*dialog->lineWidthSelectSlider());
        EXPECT_EQ(dialog->currentLineWidth(), width) << value;
    }
    EXPECT_EQ(dialog->linewidthLabel()->text(), "20");
    EXPECT_TRUE(chooser->calls.empty());  // nothing reaches the delegate before OK
}

TEST_F(AnnotationDialogs, OnlyATapThatBeginsAndEndsOnTheDiscOrOutsideDoesSomething) {
    auto dialog = openColorDialog();
    // The driver works in window coordinates, which a null target view stands for in the
    // conversion.
    const pf::Point c = dialog->convertPointToView(dialog->circleCenter(), nullptr);
    // A colour picked on the wheel, then the OK disc pressed, slid off and released: nothing.
    ASSERT_TRUE(driver.tapAt(around(c, 90, 100)));
    // The release point lies on the wheel at 0 degrees, which is white. The blue expected further
    // down therefore also proves that neither drag changed the colour picked by the tap.
    ASSERT_TRUE(driver.drag(c, around(c, 0, 100), 4));
    EXPECT_TRUE(chooser->calls.empty());
    // The press must be forgotten on release, or a later touch could be taken as the end of this
    // one.
    EXPECT_EQ(dialog->currentClickStatus(), PSColorSelectView::kNone);
    ASSERT_TRUE(dialog->superview());
    // Pressed outside, released inside: nothing either.
    ASSERT_TRUE(driver.drag({5, 5}, around(c, 0, 100), 4));
    ASSERT_TRUE(dialog->superview());
    // The disc tapped: colour, width, then apply, and the dialog goes.
    ASSERT_TRUE(driver.tapAt(c));
    // The order is part of the contract: apply comes last, when the delegate already holds the new
    // colour and width.
    EXPECT_EQ(chooser->calls, (std::vector<std::string>{"color", "width", "apply"}));
    EXPECT_NEAR(chooser->color.light.b, 1, 1e-6);  // blue, from the tap below the centre
    EXPECT_NEAR(chooser->color.light.r + chooser->color.light.g, 0, 1e-6);
    EXPECT_FALSE(dialog->superview());

    // A tap outside closes a new dialog without writing anything back.
    chooser->calls.clear();
    auto second = openColorDialog();
    ASSERT_TRUE(driver.tapAt({5, 5}));
    EXPECT_FALSE(second->superview());
    EXPECT_TRUE(chooser->calls.empty());
}

TEST_F(AnnotationDialogs, TheColourOnlyFormIsSquareWithoutWidthControls) {
    auto dialog = openColorDialog();
    dialog->ChangeToOnlyColorSelectViewForOnlySelectText();
    EXPECT_EQ(dialog->psColorSelect_Dialog_Width(), 300);
    EXPECT_EQ(dialog->psColorSelect_Dialog_Height(), 300);
    EXPECT_TRUE(dialog->lineWidthSelectSlider()->isHidden());
    // 10 points below the colour square is outside the panel now: the dialog closes.
    const pf::Point c = dialog->convertPointToView(dialog->circleCenter(), nullptr);
    // Half of the 300-point side is 150, so 160 below the centre is just past the bottom edge. A
    // tap still counted as inside would leave the dialog open.
    ASSERT_TRUE(driver.tapAt({c.x, c.y + 160}));
    EXPECT_FALSE(dialog->superview());
}

TEST_F(AnnotationDialogs, EditorLayoutWithAndWithoutFontTypes) {
    serverTakesFontTypes(true);
    auto editor = openEditor();
    // The 600 by 500 panel is centred, so its corner is at (84, 262), and the expected frames are
    // offsets from there. Across the panel, 18 + 273 + 18 + 273 + 18 makes up the 600 points.
    const double left = (768 - 600) / 2.0, top = (1024 - 500) / 2.0;
    EXPECT_EQ(editor->contentTxtView()->frame(), pf::Rect(left + 22, top + 84, 556, 332));
    EXPECT_EQ(editor->savebtn()->frame(), pf::Rect(left + 18, top + 434, 273, 48));
    EXPECT_EQ(editor->cancelbtn()->frame(), pf::Rect(left + 36 + 273, top + 434, 273, 48));
    ASSERT_TRUE(editor->fontSelectBox());
    EXPECT_EQ(editor->fontSelectBox()->frame().origin, (pf::Point{left + 18, top + 21}));
    // The trailing spaces belong to the title, so the comparisons here and below must include
    // them.
    EXPECT_EQ(editor->btnSelectBox()->currentTitle(), "20      ");
    editor->removeFromSuperview();

    // Replaces the configuration before the next editor is created; the first editor is already
    // off the screen.
    serverTakesFontTypes(false);
    auto plain = openEditor();
    EXPECT_FALSE(plain->fontSelectBox());
    EXPECT_EQ(plain->btnSelectBox()->frame().origin, (pf::Point{left + 20, top + 23}));
    // Without the type box the side margin is 20, and 20 + 270 + 20 + 270 + 20 again makes 600.
    EXPECT_EQ(plain->savebtn()->frame().size.width, 270);
}

TEST_F(AnnotationDialogs, EditorTakesTheListedSizeOrTheNearest) {
    auto editor = openEditor();
    // Ties do not all go one way: 7 lies midway between 6 and 8 and takes 8, while 32 lies midway
    // between 28 and 36 and takes 28. Sizes beyond the list take its ends, as 3 gives 6 and 1000
    // gives 72.
    const std::pair<double, const char*> cases[] = {
        {7, "8"}, {35, "36"}, {37, "36"}, {12.9, "12"}, {32, "28"}, {50, "48"}, {3, "6"}, {1000, "72"},
    };
    for (const auto& [size, listed] : cases) {
        editor->initOld("x", size, 0, pf::Color::black(), pf::Color::white());
        // The editor reports a row, not a size, so the row is looked up in the list; the cast
        // turns it into an index type.
        EXPECT_EQ(editor->fontSizeArray()[static_cast<size_t>(editor->colorPickerSelectedRow())], listed) << size;
    }
    // The steppers stop at both ends of the list.
    editor->initOld("x", 72, 0, pf::Color::black(), pf::Color::white());
    ASSERT_TRUE(driver.tap(editor->fontSizeBigBtn()));
    EXPECT_EQ(editor->btnSelectBox()->currentTitle(), "72      ");
    editor->initOld("x", 6, 0, pf::Color::black(), pf::Color::white());
    ASSERT_TRUE(driver.tap(editor->fontSizeSmallBtn()));
    EXPECT_EQ(editor->btnSelectBox()->currentTitle(), "6      ");
}

TEST_F(AnnotationDialogs, TheKeyboardLiftsTheControlsAndAnOpenPickerFurther) {
    auto editor = openEditor();
    // Taken before the keyboard appears, as the reference for both the lift and the return.
    const pf::Rect saveAtRest = editor->savebtn()->frame();
    EXPECT_FALSE(editor->helpLab()->isHidden());
    ASSERT_TRUE(driver.tap(editor->contentTxtView()));
    EXPECT_TRUE(editor->isTextViewEditing());
    // Only the vertical position may change: 150 points up, with x and size as before.
    EXPECT_EQ(editor->savebtn()->frame(), saveAtRest.offsetBy(0, -150));
    ASSERT_TRUE(driver.typeText("a"));
    // The hint follows the content and not the focus: still shown after the tap, hidden by the
    // first character, back once the text is empty again.
    EXPECT_TRUE(editor->helpLab()->isHidden());
    ASSERT_TRUE(driver.deleteBackward());
    EXPECT_FALSE(editor->helpLab()->isHidden());

    editor->selectBackColor();
    // The editor creates the picker itself, so the test finds it by type. Exactly one must exist
    // before the first is used.
    auto picker = driver.findAllOfType<PSColorSelectView>();
    ASSERT_EQ(picker.size(), 1u);
    // The picker opens while the keyboard is up, so it must start raised, by 170 and not by the
    // 150 of the controls.
    EXPECT_EQ(picker[0]->frame().origin.y, -170);
    // A touch on the dialog outside its controls puts the keyboard down: everything returns.
    editor->touchesEnded({});
    EXPECT_FALSE(editor->isTextViewEditing());
    EXPECT_EQ(editor->savebtn()->frame(), saveAtRest);
    EXPECT_EQ(picker[0]->frame().origin.y, 0);
}

// On a phone the panel shrinks to the screen less its margins: every control lies on the screen
// and is reached (the screen check finds nothing), at rest and while the keyboard is up, when
// the controls stand above the keyboard; the boxes and the square buttons share a row where it
// is wide enough (the tablet's test above) and take two rows where it is not.
TEST_F(AnnotationDialogs, OnAPhoneThePanelFitsTheScreenAndEveryControlIsReached) {
    struct Phone {
        double width, height;
    };
    for (const Phone phone : {Phone{375, 667}, Phone{320, 568}, Phone{375, 812}}) {
        for (const bool fontTypes : {true, false}) {
            // Names the screen and the layout in a failure message; without it the six rounds
            // could not be told apart.
            SCOPED_TRACE(std::to_string(phone.width) + "x" + std::to_string(phone.height) + (fontTypes ? " types" : ""));
            pf::Screen::main().setPortraitSize({phone.width, phone.height});
            // Each round needs a window made after the screen size has changed, as the previous
            // one belongs to the old size. The root controller is reused.
            window = std::make_shared<pf::Window>();
            window->setRootViewController(root);
            window->makeKeyAndVisible();
            serverTakesFontTypes(fontTypes);
            auto editor = openEditor();
            const pf::Rect screen = window->bounds();
            // Takes the lowest allowed edge as a parameter, so the same check serves the full
            // screen and the part above the keyboard.
            const auto controlsWithin = [&](double bottom) {
                for (const auto& control : {editor->btnSelectBox(), editor->fontSizeBigBtn(), editor->fontSizeSmallBtn(),
                                            editor->backColorBtn(), editor->fontColorBtn(), editor->savebtn(),
                                            editor->cancelbtn()}) {
                    // A frame is relative to its parent view; converting the bounds to window
                    // coordinates makes them comparable with the screen edges.
                    const pf::Rect at = control->convertRectToView(control->bounds(), nullptr);
                    EXPECT_TRUE(at.minX() >= 0 && at.minY() >= 0 && at.maxX() <= screen.width() && at.maxY() <= bottom)
                        << pf::ViewTreeDump::describe(*control);
                }
                const pf::Rect text = editor->contentTxtView()->frame();
                EXPECT_GT(text.height(), 60) << "a few lines of text at least";
                // The text area must end above the save button, otherwise the shrunken panel would
                // let them overlap.
                EXPECT_LE(text.maxY(), editor->savebtn()->frame().minY());
            };
            controlsWithin(screen.height());
            EXPECT_GT(editor->fontColorBtn()->frame().minY(), editor->btnSelectBox()->frame().maxY())
                << "a phone is too narrow for the boxes and the square buttons on one row";
            pf::ScreenCheck check;
            EXPECT_TRUE(check.check(*window).empty()) << check.summary();

            ASSERT_TRUE(driver.tap(editor->contentTxtView()));
            ASSERT_TRUE(editor->isTextViewEditing());
            // With the keyboard up, the usable height ends at its top edge, so the limit drops by
            // the keyboard's height.
            controlsWithin(screen.height() - pf::Keyboard::kPortraitHeight);
            EXPECT_TRUE(check.check(*window).empty()) << check.summary();
            editor->touchesEnded({});
            controlsWithin(screen.height());
            // The root outlives the round, so an editor left on it would lie under the next one
            // and disturb the screen check.
            editor->removeFromSuperview();
        }
    }
}

TEST_F(AnnotationDialogs, SaveHandsTheSettingsThenTheTextEvenWhenEmpty) {
    settings->size = 35;  // not listed: the nearest, 36
    auto editor = openEditor();
    ASSERT_TRUE(driver.tap(editor->savebtn()));
    // The text goes last, after the settings that apply to it, and it is sent even when empty so
    // that the receiver learns the editing is over.
    EXPECT_EQ(settings->calls, (std::vector<std::string>{"type 0", "size 36", "color", "back", "text \"\""}));
    EXPECT_FALSE(editor->superview());

    // Both editors share one log, so it is emptied before checking that cancelling writes nothing.
    settings->calls.clear();
    auto cancelled = openEditor();
    ASSERT_TRUE(driver.tap(cancelled->cancelbtn()));
    EXPECT_TRUE(settings->calls.empty());
    EXPECT_FALSE(cancelled->superview());
}

}  // namespace
