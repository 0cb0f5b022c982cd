#include "viewer/QVWebController.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class QVWebControllerTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        navigation = std::make_shared<pf::NavigationController>(std::make_shared<pf::ViewController>());
        window->setRootViewController(navigation);
        driver.settle();
    }
    void show(const std::shared_ptr<QVWebController>& screen) {
        navigation->pushViewController(screen, false);
        driver.settle();
    }
    std::shared_ptr<pf::NavigationController> navigation;
};

TEST_F(QVWebControllerTest, NoUrlLoadsNothing) {
    for (const std::optional<std::string>& text :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("not a url")}) {
        auto screen = QVWebController::initWithWebUrlString(text);
        EXPECT_FALSE(screen->url());
        show(screen);
        EXPECT_TRUE(screen->webView()->loads().empty());
        EXPECT_EQ(screen->webView()->pageText(), "");
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(QVWebControllerTest, LoadsThePageOnEveryAppearance) {
    qvtest::TempFolder folder;
    const std::string url = pf::WebView::fileURLOfPath(folder.write("help page.html", "<h1>Help</h1><p>Tap a file.</p>"));
    auto screen = QVWebController::initWithWebUrlString(url);
    show(screen);
    EXPECT_EQ(screen->webView()->frame(), pf::Rect(0, 0, 375, 667 - 64));
    EXPECT_EQ(screen->webView()->pageText(), "Help\nTap a file.");
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    navigation->pushViewController(std::make_shared<pf::ViewController>(), false);
    driver.settle();
    navigation->popViewControllerAnimated(false);
    driver.settle();
    ASSERT_EQ(screen->webView()->loads().size(), 2u);
    EXPECT_EQ(screen->webView()->loads().back().kind, pf::WebView::LoadKind::request);
    EXPECT_EQ(screen->webView()->loads().back().url, url);
}

TEST_F(QVWebControllerTest, StaysUpright) {
    show(std::make_shared<QVWebController>("about:blank"));
    EXPECT_FALSE(pf::Application::shared().setStatusBarOrientation(pf::InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(pf::Screen::main().bounds().width(), 375);
}

}  // namespace
}  // namespace qv::test
