/*
 * Runs screen operations on a second thread inside death tests and expects the process to stop
 * with a message naming the operation; the same kind of call on the main thread must still work.
 */
#include "platform/ui/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/ViewController.h"
#include "support/UiTest.h"

#include <functional>
#include <memory>
#include <thread>

namespace {

using MainThreadCheckTest = qvtest::UiTest;

// A screen touched from a background completion stops the test at once, naming the operation.
TEST_F(MainThreadCheckTest, ScreenOperationsOffTheMainThreadStopTheProcess) {
#if !(defined(QV_MAIN_THREAD_CHECKS) && QV_MAIN_THREAD_CHECKS)
    // Leaves the test before the death tests, which would fail with nothing to stop the process.
    GTEST_SKIP() << "this build checks nothing (a Release build)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto label = std::make_shared<pf::Label>();
    auto controller = std::make_shared<pf::ViewController>();
    // Loaded on the main thread, so the addSubview case does not start by loading the view off it.
    controller->loadViewIfNeeded();
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"setText", [&] { label->setText("late"); }},
        {"setFrame", [&] { label->setFrame({0, 0, 10, 10}); }},
        {"addSubview|insertSubview", [&] { controller->view()->addSubview(label); }},
        {"presentViewController", [&] { controller->presentViewController(std::make_shared<pf::ViewController>(), false); }},
        {"Driver", [&] { (void)pf::Driver().find("late"); }},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_DEATH(std::thread(operation).join(), std::string("(") + name + ").*off the main thread") << name;
    }
    label->setText("on time");
    EXPECT_EQ(label->text(), "on time");
}

}  // namespace
