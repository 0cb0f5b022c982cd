// The cube's set-up and its frames: the turn of the first face, the projection, the
// transparent variant, a refused GL context, the surface following the view's size, the draw
// order of one frame, and the drawing timer (inactive application, double starts, intervals).
#include "CubeMenuTest.h"

#include "platform/foundation/Localization.h"
#include "platform/gl/GLDrawable.h"
#include "platform/ui/Application.h"

#include <cmath>
#include <numbers>
#include <thread>

namespace qv::test {
namespace {

using CubeSetUpTest = CubeMenuTest;

// Each draw's second argument is its first vertex. With four vertices to a quad, a first of 16
// means quad 4. A call recorded with fewer than two arguments makes at() throw and fails the test.
std::vector<double> firsts(const std::vector<pf::GLCall>& draws) {
    std::vector<double> out;
    for (const auto& call : draws) out.push_back(call.args.at(1));
    return out;
}

TEST_F(CubeSetUpTest, TheFirstFaceTurnsItsFaceTowardsTheUserAndItsTitleShows) {
    // One matrix for each firstFace from 0 to 5, compared exactly below, so the turn must hold
    // whole values of -1, 0 and 1 without rounding residue. A negative zero still compares equal
    // to zero.
    const std::vector<std::vector<float>> expected = {
        {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1},
        {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}, {0, 0, 1, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}};
    const char* titles[] = {"tex_title_album.png", "tex_title_memo.png", "tex_title_recorder.png",
                            "tex_title_share.png", "tex_title_calendar.png", "tex_title_phonebook.png"};
    showCube();
    // The seventh round stores 9 in place of 6, to try a firstFace well outside the six faces. The
    // record is written before create, because the new view's turn is read straight after it.
    for (int64_t face = 0; face <= 6; ++face) {
        record->firstFace = face == 6 ? 9 : face;
        auto view = CubeMenuOpenGLView::create(cube()->frame());
        ASSERT_TRUE(view);
        // The new view reports to the same parent as the shown cube, so the title it sets can be
        // read from the menu below.
        view->setParentView(cube()->parentView());
        const std::vector<float> matrix(view->rightX4().m.begin(), view->rightX4().m.end());
        if (face == 6) {
            EXPECT_EQ(view->rightX4(), pf::Matrix4::identity()) << "a value outside 0–5";
            continue;
        }
        EXPECT_EQ(matrix, expected[static_cast<size_t>(face)]) << "firstFace " << face;
        view->layoutIfNeeded();
        // detectMainFace counts from 1 while firstFace counts from 0, so a firstFace of 2 is
        // detected as 3.
        EXPECT_EQ(view->detectMainFace(), face + 1) << "firstFace " << face;
        view->stopTimer();
        // The title passes either as the very same bitmap or, if the image was loaded afresh, as
        // one that encodes to the same PNG bytes.
        EXPECT_TRUE(menu->faceTitleImage()->image().sharesBitmapWith(pf::Image::named(titles[face])) ||
                    menu->faceTitleImage()->image().pngData() == pf::Image::named(titles[face]).pngData())
            << "firstFace " << face;
    }
}

// The title over the cube wears the colour of the face in front: a face's tile beside its
// picture and its title's bar are one colour.
TEST_F(CubeSetUpTest, EachFaceTitleWearsItsFacesColour) {
    // The pairs stand in the order of firstFace. The two names of a pair need not match:
    // texsend.png belongs with tex_title_share.png.
    const std::pair<const char*, const char*> faces[] = {
        {"texalbum.png", "tex_title_album.png"}, {"texmemo.png", "tex_title_memo.png"},
        {"texrecorder.png", "tex_title_recorder.png"}, {"texsend.png", "tex_title_share.png"},
        {"texcal.png", "tex_title_calendar.png"}, {"texpb.png", "tex_title_phonebook.png"}};
    for (const auto& [face, title] : faces) {
        const pf::Image tile = pf::Image::named(face), bar = pf::Image::named(title);
        ASSERT_FALSE(tile.isNull() || bar.isNull()) << face;
        // Half-way down the tile's left margin (every stored turn keeps it on the tile), and the
        // bar's left end.
        const auto faceColour = tile.pixelAt(15, tile.pixelHeight() / 2), titleColour = bar.pixelAt(6, bar.pixelHeight() / 2);
        // Each channel may differ by 2, so a red of 100 agrees with 102 but not with 103.
        EXPECT_NEAR(faceColour.r, titleColour.r, 2) << title;
        EXPECT_NEAR(faceColour.g, titleColour.g, 2) << title;
        EXPECT_NEAR(faceColour.b, titleColour.b, 2) << title;
    }
}

TEST_F(CubeSetUpTest, TheProjectionSeesSixtyDegreesAcrossWhateverTheShape) {
    // The same sides are tried upright and lying, so that a projection tied to the height instead
    // of the width fails in one of them.
    for (const pf::Rect frame : {pf::Rect(0, 0, 320, 568), pf::Rect(0, 0, 568, 320)}) {
        // A recording of its own for each round keeps the count of glFrustumf calls at one and the
        // first glClearColor that of this view.
        pf::GLCallLog::Recording recording;
        auto view = CubeMenuOpenGLView::create(frame);
        ASSERT_TRUE(view);
        const auto frustums = pf::GLCallLog::callsNamed("glFrustumf");
        ASSERT_EQ(frustums.size(), 1u);
        const auto& f = frustums[0].args;
        const double aspect = frame.width() / frame.height();
        // Half the near plane's width is near × tan 30°, which is 0.1 × 0.57735 = 0.057735,
        // whatever the frame.
        EXPECT_NEAR(f[0], -0.057735026, 1e-7);
        EXPECT_NEAR(f[1], 0.057735026, 1e-7);
        // Half the height is that width over the aspect: about 0.1025 for 320 × 568, whose aspect
        // is 0.563, and about 0.0325 for 568 × 320, whose aspect is 1.775.
        EXPECT_NEAR(f[2], -0.057735026 / aspect, 1e-7);
        EXPECT_NEAR(f[3], 0.057735026 / aspect, 1e-7);
        EXPECT_NEAR(f[4], 0.1, 1e-7);
        EXPECT_NEAR(f[5], 1000, 1e-3);
        // Works the angle back from the recorded values: the arctangent of 0.57735 is 30°, and
        // twice that is the full 60° across.
        EXPECT_NEAR(2 * std::atan(f[1] / f[4]) * 180 / std::numbers::pi, 60, 1e-4);
        EXPECT_EQ(f[3] < f[1], frame.width() > frame.height()) << "wider than tall: less of the height";
        const auto clears = pf::GLCallLog::callsNamed("glClearColor");
        ASSERT_FALSE(clears.empty());
        EXPECT_EQ(clears.front().args, (std::vector<double>{0, 0, 0, 1}));
    }
}

TEST_F(CubeSetUpTest, ABackgroundPictureBehindMakesTheCubeTransparentWithoutItsBackgroundQuad) {
    // The flag is set before create, so that the view is transparent from its first glClearColor
    // on.
    config->isCube2DBackGroundImage = true;
    pf::GLCallLog::Recording recording;
    auto view = CubeMenuOpenGLView::create(pf::Rect(0, 0, 320, 568));
    ASSERT_TRUE(view);
    view->layoutIfNeeded();
    EXPECT_EQ(pf::GLCallLog::callsNamed("glClearColor").front().args, (std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(view->isOpaque());
    EXPECT_FALSE(view->drawable()->isOpaque());
    const auto draws = firsts(pf::GLCallLog::callsNamed("glDrawArrays"));
    ASSERT_FALSE(draws.empty());
    // A quad's draw starts at four times its index, so no draw may start at the background quad's
    // first vertex.
    EXPECT_EQ(std::count(draws.begin(), draws.end(), 4.0 * CubeGeometry::kBackgroundQuad), 0);
    // A point near the corner lies beside the cube, so with no background quad its alpha stays at
    // the cleared 0.
    EXPECT_EQ(view->drawable()->contents().pixelAt(5, 5).a, 0) << "the picture behind shows through";
}

// A device that cannot make a GL context shows the cube style's functions as the list, under a
// line saying why; the rows and the menu button work; a menu in the list style says nothing.
TEST_F(CubeSetUpTest, WithoutAGLContextTheMenuListsItsFunctionsUnderALineSayingWhy) {
    signIn();
    pf::Localization::setTable({{"label_cube_unavailable", "No cube here (%@)."}});
    // Refusal is set before the menu is shown, so the menu meets it while making its cube. It is a
    // global switch, which the fixture's TearDown turns off again.
    pf::GLContext::setRefusingNewContexts(true);
    std::string why;
    // Asking the view directly first fixes the reason, which the menu must then pass on word for
    // word, in its property and in place of %@ in its line.
    EXPECT_FALSE(CubeMenuOpenGLView::create(pf::Rect(0, 0, 320, 568), &why));
    EXPECT_EQ(why, "new GL contexts are refused");
    showMenu(AppConfig::kMenuStyleCube);
    EXPECT_FALSE(menu->cubeMenuView());
    EXPECT_EQ(menu->shownStyle(), AppConfig::kMenuStyleList);
    EXPECT_EQ(menu->cubeUnavailableReason(), "new GL contexts are refused");
    const auto line = menu->cubeUnavailableLabel();
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), "No cube here (new GL contexts are refused).");
    EXPECT_FALSE(menu->oneColumnListMenuTableView()->isHidden());
    EXPECT_GE(menu->oneColumnListMenuTableView()->frame().minY(), line->frame().maxY()) << "the list is below the line";
    EXPECT_GE(line->frame().minY(), menu->messageLabel()->frame().maxY()) << "the line is below the notice";
    EXPECT_EQ(rowTitles().size(), menu->oneColumnlistMenuData().size());
    // Without this, a menu with no functions and a list with no rows would pass the comparison of
    // sizes above.
    EXPECT_FALSE(rowTitles().empty());
    snapshot("cube-refused");
    tapFunction("word_memo_book");
    EXPECT_EQ(navigation->topViewController()->title(), "word_memo_book") << "a row opens its function";
    (void)navigation->popViewControllerAnimated(false);
    // The pop has to finish before the tap, so that the menu is the screen that gets it.
    driver.settle();
    EXPECT_TRUE(driver.tap("menu")) << "the rest of the menu works: " << driver.lastError();

    config->mainMenuStyle = AppConfig::kMenuStyleList;
    // The changed style is taken up when the menu appears again; calling this by hand stands for
    // that.
    menu->viewWillAppear(false);
    EXPECT_TRUE(line->isHidden()) << "the list chosen needs no word";
}

TEST_F(CubeSetUpTest, LayoutRemakesTheSurfaceAtTheNewSize) {
    showCube();
    EXPECT_EQ(cube()->backingWidth(), 375);
    EXPECT_EQ(cube()->backingHeight(), 647);
    cube()->setFrame(pf::Rect(0, 0, 300, 400));
    // setFrame alone is not enough for the test: the new surface is checked after the layout,
    // which is what remakes it.
    cube()->layoutIfNeeded();
    EXPECT_EQ(cube()->backingWidth(), 300);
    EXPECT_EQ(cube()->backingHeight(), 400);
    // The context's own buffer has to follow as well, or the drawable would take its picture from
    // a surface of the old size.
    EXPECT_EQ(cube()->context()->pbufferWidth(), 300);
    EXPECT_EQ(cube()->drawable()->contents().pixelWidth(), 300);
    EXPECT_EQ(cube()->drawable()->contents().pixelHeight(), 400);
}

TEST_F(CubeSetUpTest, AFrameDrawsFacesThenOverlaysButTheChosenOnesThenTheBackgroundUnturned) {
    showCube();
    // Overlays follow the six faces, so face 4's overlay is quad 6 + 4 = 10, the one that must be
    // left out.
    cube()->setSelFace(4);
    pf::GLCallLog::Recording recording;
    cube()->drawView();
    const auto calls = pf::GLCallLog::calls();
    std::vector<double> drawn;
    std::vector<double> textures;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name != "glDrawArrays") continue;
        EXPECT_EQ(calls[i].args[0], GL_TRIANGLE_FAN);
        EXPECT_EQ(calls[i].args[2], 4);
        // Turns the first vertex back into a quad's index: a draw starting at 48 is quad 12.
        drawn.push_back(calls[i].args[1] / 4);
        // The bind has to be the call directly before the draw, since a draw uses whichever
        // texture is bound at that moment.
        ASSERT_EQ(calls[i - 1].name, "glBindTexture");
        textures.push_back(calls[i - 1].args[1]);
    }
    // The order is checked as well as the set: face 3 comes last of the faces and its overlay 9
    // last of the overlays, with the background after them.
    EXPECT_EQ(drawn, (std::vector<double>{0, 1, 2, 4, 5, 3, 6, 7, 8, 11, 9, 12})) << "no overlay 10 of face 4";
    // Quad and texture share one index, so quad 11 must be drawn with the texture in slot 11.
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(textures[i], cube()->textures()[static_cast<size_t>(drawn[i])]) << "quad " << drawn[i];
    }
    // Between the last push and the background's draw: no transform.
    size_t lastPush = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "glPushMatrix") lastPush = i;
    }
    for (size_t i = lastPush; i < calls.size(); ++i) {
        EXPECT_NE(calls[i].name, "glTranslatef");
        EXPECT_NE(calls[i].name, "glMultMatrixf");
    }
    ASSERT_GT(lastPush, 0u);
    // A pop directly before the background's push means that the cube's own turn has been taken
    // off the matrix stack by then.
    EXPECT_EQ(calls[lastPush - 1].name, "glPopMatrix");
    EXPECT_EQ(framesPresented(), 1u);
    snapshot("cube-menu");
}

TEST_F(CubeSetUpTest, NothingIsDrawnWhileInactiveAndTheFirstTickAfterDrawsAgain) {
    showCube();
    pf::Application::shared().becomeActive();
    driver.settle();
    pf::GLCallLog::Recording recording;
    // The cube must turn before each tick, because an unchanged frame is not presented and the
    // count would then say nothing about the application's state.
    turningTicks(3);
    EXPECT_EQ(framesPresented(), 3u);
    pf::Application::shared().resignActive();
    // Emptied after resigning, so that frames from the active time or from the change itself do
    // not count.
    pf::GLCallLog::clear();
    turningTicks(5);
    EXPECT_EQ(framesPresented(), 0u) << "the timer runs, nothing is drawn";
    ASSERT_TRUE(cube()->animationTimer() && cube()->animationTimer()->isValid());
    pf::Application::shared().becomeActive();
    driver.settle();
    pf::GLCallLog::clear();
    turningTicks(1);
    EXPECT_EQ(framesPresented(), 1u);
}

// A cube nobody turns draws its frame once: later ticks present nothing and, its timer being
// quiet, do not wake the window's before-waiting drawing; a turn, a new size or new textures
// draw again at the next tick.
TEST_F(CubeSetUpTest, AnUnchangedCubeDrawsNothingAndLeavesTheWindowAsleep) {
    showCube();
    // Lets a frame still due from showing the menu be drawn, so that the ticks counted later start
    // from an unchanged cube.
    ticks(1);
    int wakes = 0;
    // The hook holds a reference to a local counter, so it has to be taken off again before the
    // test returns.
    pf::RunLoop::main()->setBeforeWaiting([&wakes] { ++wakes; });
    pf::RunLoop::main()->runFor(0.02);  // what showing the menu did
    wakes = 0;
    pf::GLCallLog::Recording recording;
    for (int i = 0; i < 5; ++i) {
        clock_->advance(cube()->animationInterval());
        // Runs the loop for a while instead of using ticks, because the hook is called when the
        // loop is about to wait.
        pf::RunLoop::main()->runFor(0.02);
    }
    EXPECT_EQ(framesPresented(), 0u) << "nothing changed";
    EXPECT_EQ(wakes, 0) << "the window is not woken by a tick that drew nothing";

    cube()->cubeMoveByDx(0.1f, 0);
    clock_->advance(cube()->animationInterval());
    pf::RunLoop::main()->runFor(0.02);
    EXPECT_EQ(framesPresented(), 1u) << "a turn draws";
    EXPECT_EQ(wakes, 1) << "and the new picture wakes the window";
    cube()->refreshImage();
    // The second tick shows that new textures cost one frame and no more. The count runs on from
    // the turn above: 1 + 1 = 2.
    ticks(2);
    EXPECT_EQ(framesPresented(), 2u) << "new textures draw once";
    cube()->setFrame(pf::Rect(0, 0, 300, 400));
    cube()->layoutIfNeeded();
    ticks(2);
    EXPECT_EQ(framesPresented(), 3u) << "a new size draws once (its layout does)";
    pf::RunLoop::main()->setBeforeWaiting({});
}

TEST_F(CubeSetUpTest, TwoStartsLeaveOneTimerAndAnIntervalWithoutATimerStartsNone) {
    showCube();
    // showCube has already started the timer, so these are a second and a third start on a running
    // one.
    cube()->startAnimation();
    cube()->startAnimation();
    driver.settle();
    pf::GLCallLog::Recording recording;
    turningTicks(4);
    EXPECT_EQ(framesPresented(), 4u) << "one frame a tick";

    cube()->stopAnimation();
    driver.settle();
    EXPECT_FALSE(cube()->animationTimer());
    cube()->setAnimationInterval(0.1);
    driver.settle();
    EXPECT_FALSE(cube()->animationTimer());
    pf::GLCallLog::clear();
    // The ticks step the clock by the new interval of 0.1, so a timer wrongly started by setting
    // it would come due here.
    turningTicks(4);
    EXPECT_EQ(framesPresented(), 0u);

    cube()->startAnimation();
    driver.settle();
    cube()->setAnimationInterval(0.2);
    driver.settle();
    ASSERT_TRUE(cube()->animationTimer());
    // The interval is set while the timer runs, and the timer found after settling must already
    // have it, with no further start.
    EXPECT_EQ(cube()->animationTimer()->timeInterval(), 0.2) << "a running timer takes the new period";
}

TEST_F(CubeSetUpTest, StartsAndStopsFromAnotherThreadTakeEffectInCallOrder) {
    showCube();
    // The thread's lambda copies this shared pointer, so the view stays alive for as long as the
    // thread uses it.
    const auto view = cube();
    std::thread other([view] {
        for (int i = 0; i < 20; ++i) {
            view->startAnimation();
            view->stopAnimation();
        }
        // Twenty pairs of start and stop end stopped, and then two starts follow. Calls applied
        // out of order could leave the cube without a timer.
        view->startAnimation();
        view->startAnimation();
    });
    other.join();
    // Settling comes after the join, when the thread has made its calls, so that what they left
    // for the main queue is carried out before the checks.
    driver.settle();
    ASSERT_TRUE(view->animationTimer() && view->animationTimer()->isValid()) << "the last call was a start";
    EXPECT_EQ(view->selFace(), -1);
    pf::GLCallLog::Recording recording;
    turningTicks(3);
    EXPECT_EQ(framesPresented(), 3u) << "one timer";

    std::thread([view] { view->stopAnimation(); }).join();
    driver.settle();
    EXPECT_FALSE(view->animationTimer());
}

}  // namespace
}  // namespace qv::test
