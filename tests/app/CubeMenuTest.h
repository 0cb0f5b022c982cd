#pragma once
// Fixture of the cube tests: the main menu of the main-menu tests in the cube style, its cube,
// a parent that notes taps beside the cube, frames counted from the record of GL calls, and
// the virtual clock moved tick by tick.

#include "MainMenuTest.h"

#include "app/CubeGeometry.h"
#include "app/CubeMenuOpenGLView.h"
#include "app/CubeMenuViewDelegate.h"

#include "platform/gl/GLCallLog.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/Matrix4.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

// Stands in for the menu as the cube's parent: counts taps beside the cube.
class NotingParent : public CubeMenuViewDelegate {
public:
    void showhideButton() override { ++taps; }
    std::shared_ptr<pf::ImageView> faceTitleImage() const override { return title; }
    void cubeCannotDraw(const std::string& why) override { cannotDraw = why; }
    int taps = 0;
    std::string cannotDraw;
    std::shared_ptr<pf::ImageView> title = std::make_shared<pf::ImageView>();
};

class CubeMenuTest : public MainMenuTest {
protected:
    void TearDown() override {
        pf::GLCallLog::stop();
        pf::GLContext::setRefusingNewContexts(false);
        MainMenuTest::TearDown();
    }

    // The cube menu on screen, its drawing timer running.
    void showCube() {
        showMenu(AppConfig::kMenuStyleCube);
        ASSERT_TRUE(cube()) << "the menu has its cube";
    }
    const std::shared_ptr<CubeMenuOpenGLView>& cube() const { return menu->cubeMenuView(); }

    // A parent of the test's own in place of the menu.
    std::shared_ptr<NotingParent> noteTaps() {
        auto noting = std::make_shared<NotingParent>();
        parent = noting;
        cube()->setParentView(noting);
        return noting;
    }

    // The cube's centre in window points.
    pf::Point cubeCentre() const {
        const pf::Rect frame = cube()->frame();
        return {frame.midX(), frame.midY()};
    }

    // `count` frames of the drawing timer.
    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            clock_->advance(cube()->animationInterval());
            pf::RunLoop::main()->runPending();
        }
    }
    // `count` ticks, the cube turned a little before each, as under a moving finger: a tick
    // whose frame would equal the last one draws nothing.
    void turningTicks(int count) {
        for (int i = 0; i < count; ++i) {
            cube()->cubeMoveByDx(0.01f, 0);
            ticks(1);
        }
    }
    static size_t framesPresented() { return pf::GLCallLog::callsNamed("presentRenderbuffer:").size(); }

    // Turns the cube so that face `face` looks at the user, as firstFace does.
    void turnToFace(int64_t face) { cube()->setRightX4(CubeGeometry::rotationForFirstFace(face)); }

    std::shared_ptr<NotingParent> parent;
};

}  // namespace qv::test
