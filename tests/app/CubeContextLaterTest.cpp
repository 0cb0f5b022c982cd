// The cube shown before its GL context: its picture at once, the context made in the
// background; a touch waits for the context, so a tap, a turn and a pinch act on the drawn cube
// whether the context was ready or not; a context that never comes leaves the menu's list; and
// the picture agrees with the first frame GL draws.
#include "CubeMenuTest.h"

#include "app/CubeMenuPicture.h"
#include "app/CubeRotation.h"

#include "platform/foundation/Localization.h"
#include "platform/gl/GLDrawable.h"

#include <cstdlib>
#include <functional>
#include <future>
#include <thread>

namespace qv::test {
namespace {

class CubeContextLaterTest : public CubeMenuTest {
protected:
    void TearDown() override {
        openGate();
        CubeMenuOpenGLView::setContextMakerForTesting({});
        CubeMenuTest::TearDown();
    }

    // The cube menu whose context is made only once the gate opens.
    void showCubeHeldBack() {
        gate_ = std::make_shared<std::promise<void>>();
        gateOpen_ = false;
        auto opened = gate_->get_future().share();
        CubeMenuOpenGLView::setContextMakerForTesting([opened](pf::Error* error) {
            opened.wait();
            return pf::GLContext::create(error);
        });
        showMenu(AppConfig::kMenuStyleCube, false);
        ASSERT_TRUE(cube());
    }
    void openGate() {
        if (gate_ && !gateOpen_) gate_->set_value();
        gateOpen_ = true;
    }

    std::shared_ptr<std::promise<void>> gate_;
    bool gateOpen_ = true;
};

TEST_F(CubeContextLaterTest, ThePictureShowsUntilTheContextComesThenGLsOwnFrame) {
    showCubeHeldBack();
    EXPECT_FALSE(cube()->hasContext());
    EXPECT_EQ(cube()->framesPresented(), 0);
    const pf::Image& picture = cube()->picture();
    ASSERT_FALSE(picture.isNull()) << "the menu shows at once, with the cube's picture";
    EXPECT_EQ(picture.size(), cube()->bounds().size);
    EXPECT_NE(picture.pixelAt(picture.pixelWidth() / 2, picture.pixelHeight() / 2), (pf::Image::Pixel{0, 0, 0, 255}))
        << "the face is drawn";
    ticks(3);
    EXPECT_FALSE(cube()->hasContext()) << "a tick never waits for the context";

    openGate();
    ASSERT_TRUE(driver.runUntil([this] { return cube()->hasContext(); }, 10));
    EXPECT_GE(cube()->framesPresented(), 1) << "taken on the main queue, the first frame drawn";
    EXPECT_TRUE(cube()->picture().isNull());
    EXPECT_EQ(cube()->drawable()->contents().size(), cube()->bounds().size);
}

// Each gesture, made while the context is still being made, waits for it and then does what it
// does on a cube that was ready.
TEST_F(CubeContextLaterTest, ATapATurnAndAPinchWaitForTheContextAndAct) {
    struct Gesture {
        const char* name;
        std::function<void()> make;
        std::function<void(const NotingParent&)> check;
    };
    const Gesture gestures[] = {
        {"a tap beside the cube", [this] { ASSERT_TRUE(driver.tapAt({20, 600})); },
         [](const NotingParent& noting) { EXPECT_EQ(noting.taps, 1); }},
        {"a turn",
         [this] {
             cube()->setRightX4(pf::Matrix4::identity());
             ASSERT_TRUE(driver.drag({180, 340}, {260, 340}, 1));
         },
         [this](const NotingParent&) {
             const pf::Matrix4 expected = CubeRotation::turn(pf::Matrix4::identity(), 80.0f / CubeRotation::kPointsPerStep, 0);
             for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(cube()->rightX4().m[i], expected.m[i], 1e-5f) << i;
         }},
        {"a pinch", [this] { ASSERT_TRUE(driver.pinchAt(cubeCentre(), 3)); },
         [this](const NotingParent&) { EXPECT_FLOAT_EQ(cube()->zoomRate(), -3.16f); }},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        showCubeHeldBack();
        const auto noting = noteTaps();
        ASSERT_FALSE(cube()->hasContext());
        // The context comes while the touch waits for it (or just before).
        std::thread opener([this] { openGate(); });
        gesture.make();
        opener.join();
        EXPECT_TRUE(cube()->hasContext());
        EXPECT_TRUE(noting->cannotDraw.empty());
        gesture.check(*noting);
        ticks(1);
        EXPECT_GE(cube()->framesPresented(), 1);
    }
}

TEST_F(CubeContextLaterTest, AContextThatNeverComesLeavesTheListUnderALineSayingWhy) {
    signIn();
    pf::Localization::setTable({{"label_cube_unavailable", "No cube here (%@)."}});
    CubeMenuOpenGLView::setContextMakerForTesting([](pf::Error* error) {
        *error = pf::Error{pf::GLContext::kErrorDomain, 1, "no driver on this device", nullptr};
        return std::shared_ptr<pf::GLContext>();
    });
    showMenu(AppConfig::kMenuStyleCube, false);
    ASSERT_TRUE(driver.runUntil([this] { return !menu->cubeMenuView(); }, 10)) << "the failure reaches the menu";
    EXPECT_EQ(menu->shownStyle(), AppConfig::kMenuStyleList);
    ASSERT_TRUE(menu->cubeUnavailableLabel());
    EXPECT_EQ(menu->cubeUnavailableLabel()->text(), "No cube here (no driver on this device).");
    EXPECT_FALSE(menu->oneColumnListMenuTableView()->isHidden());
    tapFunction("word_memo_book");
    EXPECT_EQ(navigation->topViewController()->title(), "word_memo_book") << "a row opens its function";
}

// The picture is the first frame: background, face and overlay where GL puts them, whichever
// face is turned to the user (the right face's texture lies turned).
TEST_F(CubeContextLaterTest, ThePictureAgreesWithGLsFirstFrame) {
    showCube();
    const pf::Rect frame(0, 0, 375, 647);
    for (const int64_t face : {0, 3, 4, 5}) {
        SCOPED_TRACE("first face " + std::to_string(face));
        record->firstFace = face;
        auto view = CubeMenuOpenGLView::create(frame);
        ASSERT_TRUE(view);
        view->layoutIfNeeded();
        const pf::Image drawn = view->drawable()->contents();
        ASSERT_EQ(drawn.size(), frame.size);
        CubeMenuPicture::Scene scene;
        scene.viewSize = frame.size;
        scene.projectionSize = frame.size;
        scene.turn = CubeGeometry::rotationForFirstFace(face);
        scene.zoomRate = CubeMenuOpenGLView::kInitialZoomRate;
        scene.backgroundDepth = static_cast<float>(config->cubeBackDis);
        const pf::Image picture = CubeMenuPicture::draw(scene);
        ASSERT_EQ(picture.pixelWidth(), drawn.pixelWidth());
        ASSERT_EQ(picture.pixelHeight(), drawn.pixelHeight());
        double difference = 0;
        for (int y = 0; y < drawn.pixelHeight(); ++y)
            for (int x = 0; x < drawn.pixelWidth(); ++x) {
                const auto a = drawn.pixelAt(x, y);
                const auto b = picture.pixelAt(x, y);
                difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        const double meanPerChannel = difference / (3.0 * drawn.pixelWidth() * drawn.pixelHeight());
        EXPECT_LT(meanPerChannel, 6) << "a picture that differs from GL's frame";
    }
}

}  // namespace
}  // namespace qv::test
