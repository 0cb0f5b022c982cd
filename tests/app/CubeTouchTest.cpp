// Turning, pinching, picking and the tap test of the cube, through the window's touches on the
// virtual clock.
#include "CubeMenuTest.h"

#include "app/CubeRotation.h"

#include "platform/gl/GL.h"

#include <cmath>
#include <set>

namespace qv::test {
namespace {

// Drives the cube menu with synthetic touches and checks the orientation, zoom, picked face and
// tap count that result. The fixture shows the cube and resets its orientation to the identity, so
// expected matrices can be written out directly. Drags and pinches go through the driver or
// straight to the window, while `press` also controls how long the finger is held. Turns are
// compared with matrices computed independently or by `CubeRotation::turn`, within a tolerance
// that allows for float rounding.
class CubeTouchTest : public CubeMenuTest {
protected:
    void SetUp() override {
        CubeMenuTest::SetUp();
        showCube();
        cube()->setRightX4(pf::Matrix4::identity());
    }
    static void expectNear(const pf::Matrix4& a, const pf::Matrix4& b, float tolerance) {
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
    }
    // One finger down at `from`, held `seconds`, moved to `to`, lifted.
    void press(pf::Point from, pf::Point to, double seconds) {
        // The clock advances between touch-down and move, so `seconds` is the whole length of the
        // press; no virtual time is added before the lift.
        window->sendTouchesBegan({from});
        clock_->advance(seconds);
        window->sendTouchesMoved({to});
        window->sendTouchesEnded();
        driver.settle();
    }
    static constexpr pf::Point kBesideTheCube{20, 600};
};

TEST_F(CubeTouchTest, AnEightyPointDragTurnsOneRadianAboutTheScreensVerticalAxis) {
    const float c = std::cos(1.0f), s = std::sin(1.0f);
    // Written column by column: the first column (c, 0, -s) is where the x axis lands after a
    // positive turn about y. An 80-point drag gives dx = 80 / 400 = 0.2, and the turn is 5 × 0.2 =
    // 1 radian.
    const pf::Matrix4 expected = pf::Matrix4::fromColumnMajor(
        std::array<float, 16>{c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}.data());
    ASSERT_TRUE(driver.drag({180, 340}, {260, 340}, 1));
    expectNear(cube()->rightX4(), expected, 1e-5f);
    const pf::Matrix4 oneStep = cube()->rightX4();

    cube()->setRightX4(pf::Matrix4::identity());
    // Two steps of 40 points turn half a radian each about the same axis, so they must add up to
    // the single step. The tolerance is wider because two products round more than one.
    ASSERT_TRUE(driver.drag({180, 340}, {260, 340}, 2));
    expectNear(cube()->rightX4(), oneStep, 1e-4f);

    const pf::Matrix4 twoSteps = cube()->rightX4();
    // A zero step has no direction and so gives no axis to turn about. The matrix must come back
    // exactly equal, hence no tolerance.
    cube()->cubeMoveByDx(0, 0);
    EXPECT_EQ(cube()->rightX4(), twoSteps) << "a zero step changes nothing";
}

TEST_F(CubeTouchTest, TheTurnIsAboutTheScreenAxisWhateverTheOrientation) {
    const pf::Matrix4 start = CubeGeometry::rotationForFirstFace(3) * pf::Matrix4::makeRotation(0.4f, 1, 2, 0.5f);
    const float dx = 0.1f, dy = -0.05f;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Multiplying on the left applies the turn after `start`, that is in screen coordinates. Here
    // r is about 0.112, so the angle is about 0.56 radian.
    const pf::Matrix4 aboutScreen = pf::Matrix4::makeRotation(5 * r, dy, dx, 0) * start;
    pf::Vector3 axis;
    expectNear(CubeRotation::turn(start, dx, dy, &axis), aboutScreen, 1e-5f);
    // `turn` reports the axis in the cube's own coordinates; `start` carries it back to the
    // screen. A vector along (dy, dx, 0) makes x·dx − y·dy vanish, whatever its length.
    const pf::Vector3 back = start.multiplyVector3(axis);
    EXPECT_NEAR(back.x * dx - back.y * dy, 0, 1e-6) << "the axis is the screen's (dy, dx, 0)";
    EXPECT_NEAR(back.z, 0, 1e-6);
}

TEST_F(CubeTouchTest, PinchingMovesTheCubeWithinItsLimits) {
    ASSERT_TRUE(driver.pinchAt(cubeCentre(), 3));  // 100 → 300 points apart
    EXPECT_FLOAT_EQ(cube()->zoomRate(), -3.16f);
    EXPECT_EQ(cube()->initialDistance(), -1) << "lifting the fingers ends the pinch";

    cube()->setZoomRate(-4);
    const pf::Point c = cubeCentre();
    // The reverse pinch, 300 points apart closing to 100, starts from -4 and must stop at the far
    // limit of -5.
    window->sendTouchesBegan({{c.x - 150, c.y}, {c.x + 150, c.y}});
    window->sendTouchesMoved({{c.x - 50, c.y}, {c.x + 50, c.y}});
    window->sendTouchesEnded();
    EXPECT_FLOAT_EQ(cube()->zoomRate(), -5.0f);
}

TEST_F(CubeTouchTest, LiftingOneFingerEndsThePinchAndTheOtherTurnsFromTheLastDragPoint) {
    ASSERT_TRUE(driver.drag({150, 300}, {190, 300}, 1));  // lastTouchPoint (190, 300)
    const pf::Matrix4 afterDrag = cube()->rightX4();
    window->sendTouchesBegan({{100, 400}, {200, 400}});
    window->sendTouchesMoved({{90, 400}, {210, 400}});
    EXPECT_GT(cube()->initialDistance(), 0);
    window->sendTouchEnded(1);
    EXPECT_EQ(cube()->initialDistance(), -1);
    EXPECT_EQ(cube()->rightX4(), afterDrag) << "the pinch turned nothing";
    window->sendTouchesMoved({{170, 380}});
    window->sendTouchesEnded();
    // The remaining finger goes to (170, 380), and the step is measured from the drag's end at
    // (190, 300): (-20, 80). Measured from that finger's own last place, (90, 400), it would be
    // (80, -20).
    expectNear(cube()->rightX4(), CubeRotation::turn(afterDrag, -20.0f / 400, 80.0f / 400), 1e-6f);
}

TEST_F(CubeTouchTest, ThePickingPassLeavesOnlyFaceColoursAndBlack) {
    // A skewed orientation brings three faces into view at once, which the count of distinct
    // results below relies on.
    cube()->setRightX4(pf::Matrix4::makeRotation(0.7f, 1, 1.3f, 0.2f));
    cube()->drawPickingView();
    const int width = cube()->backingWidth(), height = cube()->backingHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    pf::gl::readPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::set<int64_t> faces;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // A result of 0 means the colour belongs to no face, which is accepted for pure black
        // alone. A blended edge pixel would therefore fail here.
        const int64_t face = CubeMenuOpenGLView::getFacebyColor(pixels[i], pixels[i + 1], pixels[i + 2]);
        const bool black = pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
        ASSERT_TRUE(face != 0 || black) << "pixel " << i / 4 << ": " << int(pixels[i]) << " " << int(pixels[i + 1])
                                        << " " << int(pixels[i + 2]);
        faces.insert(face);
    }
    EXPECT_GE(faces.size(), 4u) << "three faces and the background";
    cube()->drawView();
    EXPECT_NE(cube()->drawable()->contents().pixelAt(width / 2, height / 2), (pf::Image::Pixel{255, 0, 0, 255}))
        << "a frame after the pass shows the textures again";
}

TEST_F(CubeTouchTest, ATapBesideTheCubeGoesToTheParentAndTheFaceTitleFollowsTouches) {
    const auto noting = noteTaps();
    ASSERT_TRUE(driver.tapAt(kBesideTheCube));
    EXPECT_EQ(noting->taps, 1);
    EXPECT_EQ(navigation->topViewController(), menu);
    EXPECT_EQ(cube()->selFace(), -1);
    turnToFace(5);
    // The drag covers 40 points, too far for a tap, so the count below stays at 1.
    ASSERT_TRUE(driver.drag(kBesideTheCube, {20, 560}, 1));
    EXPECT_EQ(cube()->titleFace(), 5) << "the end of a drag shows the title";
    EXPECT_EQ(noting->taps, 1);
}

TEST_F(CubeTouchTest, ATapIsShorterThanHalfASecondAndMovesLessThanThirtyPoints) {
    const auto noting = noteTaps();
    const pf::Point p = kBesideTheCube;
    // Both axes move 29 points, about 41 along the diagonal, and it is still a tap: the limit
    // holds for each axis, not for the distance.
    press(p, {p.x + 29, p.y - 29}, 0.49);
    EXPECT_EQ(noting->taps, 1) << "29 points in 0.49 s";
    // The press starts at .9 of a second and ends at .1 of the next, so a duration taken from the
    // fractions alone would come out negative.
    clock_->set(std::floor(clock_->now()) + 0.9);
    press(p, p, 0.2);
    EXPECT_EQ(noting->taps, 2) << "across a change of the wall-clock second";
    press(p, p, 0.6);
    EXPECT_EQ(noting->taps, 2) << "0.6 s is a long press";
    // Each axis is tried alone at exactly 30 points; 0.1 s is well within the time limit, so the
    // distance decides.
    press(p, {p.x + 30, p.y}, 0.1);
    press(p, {p.x, p.y + 30}, 0.1);
    EXPECT_EQ(noting->taps, 2) << "30 points is a drag";
}

}  // namespace
}  // namespace qv::test
