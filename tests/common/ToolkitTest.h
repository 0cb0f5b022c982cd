#pragma once
// A fixture for the UI toolkit: a virtual clock, a fresh screen, an application delegate whose
// key window shows a plain root controller, the string table that shows every key as itself,
// and a place in the build tree for the renders a reviewer looks at.

#include "support/UiTest.h"

#include "common/AlertView.h"

#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qvtest {

class ToolkitTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pf::Localization::setTable({});
        delegate = std::make_shared<pf::ApplicationDelegate>();
        window = std::make_shared<pf::Window>();
        root = std::make_shared<pf::ViewController>();
        root->view()->setBackgroundColor(pf::Color::white());
        delegate->window = window;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pf::Application::shared().setDelegate(delegate);
    }
    void TearDown() override {
        qv::AlertView::setDisableAlert(false);
        pf::Localization::clearTable();
        UiTest::TearDown();
        pf::resetDispatchForTesting();
    }

    // Renders the whole window to <build>/test-output/toolkit/<name>.png; the path, or empty.
    std::string render(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::current_path() / "test-output" / "toolkit";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (name + ".png")).string();
        driver.settle();
        return pf::Renderer::writePNG(*window, path, 2) ? path : std::string();
    }

    std::shared_ptr<pf::ApplicationDelegate> delegate;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<pf::ViewController> root;
    pf::Driver driver;
};

}  // namespace qvtest
