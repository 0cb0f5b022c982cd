#include "app/road/FormWalkSteps.h"

#include "app/CubeMenuViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/Driver.h"
#include "screens/QVNavigationController.h"
#include "viewer/DocViewController.h"
#include "viewer/EHTMLWebView.h"

#include <memory>
#include <string>

namespace qv {

namespace {

constexpr double kPageSeconds = 10;

bool sendFormMessage(pf::Driver& driver, const std::string& message, std::string& detail) {
    const auto viewer = std::dynamic_pointer_cast<DocViewController>(driver.topViewController());
    const auto page = viewer ? std::dynamic_pointer_cast<EHTMLWebView>(viewer->webView()) : nullptr;
    if (!page) {
        detail = "no eHTML document on screen";
        return false;
    }
    if (!driver.runUntil([&page] { return !page->isLoading() && page->isInsideDocument(page->url()); }, kPageSeconds)) {
        detail = "the document's page did not load";
        return false;
    }
    const std::string formData = pf::FileUtil::join(viewer->documentFolder(), "data/ehtml.xml");
    const auto before = pf::FileUtil::readText(formData);
    page->runScriptAlert(message);
    const auto after = pf::FileUtil::readText(formData);
    if (!after || after == before) {
        detail = "the form data did not change";
        return false;
    }
    detail = "data/ehtml.xml: " + *after;
    return true;
}

bool openHelp(std::string& detail) {
    const auto delegate = QuorvaneAppDelegate::sharedAppDelegate();
    const auto navigation = delegate ? delegate->rootNavigation() : nullptr;
    if (!navigation) {
        detail = "no application on screen";
        return false;
    }
    for (const auto& screen : navigation->viewControllers()) {
        if (auto menu = std::dynamic_pointer_cast<CubeMenuViewController>(screen)) {
            menu->helpMenu();
            return true;
        }
    }
    detail = "no main menu";
    return false;
}

}  // namespace

void FormWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["form-message"] = [&driver](const std::string& argument, std::string& detail) {
        return sendFormMessage(driver, argument, detail);
    };
    options.hostSteps["help"] = [](const std::string& /*argument*/, std::string& detail) { return openHelp(detail); };
}

}  // namespace qv
