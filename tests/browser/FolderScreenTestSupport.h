#pragma once
// A folder screen against the emulator: the facade's fixture (signed in as "ann") with the
// application delegate and a navigation controller at the window's root whose first screen
// stands for the main menu ("button_home"), onto which a test pushes a folder screen and
// drives it with taps. The emulator's My Folder starts with its special folders.

#include "browser/DirectoryBaseViewController.h"
#include "browser/ShareViewController.h"
#include "common/PageSelectScrollView.h"
#include "common/QVTableView.h"
#include "screens/QVNavigationController.h"
#include "support/FacadeEmulatorTest.h"

#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class FolderScreenTest : public FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        // The screens reach the delegate's overlay and back text through the application.
        const auto application = QuorvaneAppDelegate::sharedAppDelegate();
        application->window = window;
        pf::Application::shared().setDelegate(application);
        commonAppDelegate::changePrevViewIDBeforeGotoFileList("button_home");
        home = std::make_shared<pf::ViewController>();
        home->setTitle("home");
        navigation = QVNavigationController::create(home);
        window->setRootViewController(navigation);
        driver.settle();
    }

    template <class Screen = ShareViewController>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen = std::make_shared<Screen>()) {
        navigation->pushViewController(screen, false);
        driver.settle();
        return screen;
    }

    // The shown names of the rows, in order.
    static std::vector<std::string> names(const DirectoryBaseViewController::Rows& rows) {
        std::vector<std::string> shown;
        for (const auto& row : rows) shown.push_back(row->displayNameShow());
        return shown;
    }
    static std::vector<std::string> names(const DirectoryBaseViewController& screen) { return names(screen.dataArray); }

    // Taps the row that shows `name` on the page shown.
    void tapRow(const std::string& name) {
        ASSERT_TRUE(driver.tap(name)) << driver.lastError();
        driver.settle();
    }
    void tapLeftButton(const DirectoryBaseViewController& screen) {
        ASSERT_TRUE(driver.tap(screen.leftButton())) << driver.lastError();
        driver.settle();
    }

    static inline const std::vector<std::string> kMyFolderTop = {"folder_name_frontfolder", "folder_name_favoritefolder2",
                                                                  "Memo", "Photos", "Recorder"};
    // The rows after kMyFolderTop.
    static std::vector<std::string> belowTop(const DirectoryBaseViewController& screen) {
        const auto shown = names(screen);
        return {shown.begin() + static_cast<std::ptrdiff_t>(std::min(shown.size(), kMyFolderTop.size())), shown.end()};
    }

    size_t requestCount() const { return server->recorder().requests().size(); }

    std::shared_ptr<pf::ViewController> home;
    std::shared_ptr<QVNavigationController> navigation;
};

}  // namespace qv::test
