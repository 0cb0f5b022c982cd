/*
 * Waits on and feeds the web page on top, and opens the help page. The steps share one remembered
 * copy of the form data: page-ready records it, form-saved waits for data that differs from it and
 * then records the new data, so page-ready belongs before the save. The form-message step compares
 * the file before and after its own call and leaves the remembered copy alone, so a following
 * form-saved can take that change for a save.
 */
#include "app/road/FormWalkSteps.h"

#include "app/CubeMenuViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/Driver.h"
#include "screens/QVNavigationController.h"
#include "viewer/DocViewController.h"
#include "viewer/EHTMLWebView.h"
#include "viewer/QVWebController.h"

#include <cstdlib>

#include <memory>
#include <optional>
#include <string>

namespace qv {

namespace {

// Used when a step's argument gives no positive number, and as the fixed load limit in
// sendFormMessage, whose argument is the message itself.
constexpr double kPageSeconds = 10;
constexpr double kQuietSeconds = 0.5;
constexpr const char* kFormDataFile = "data/ehtml.xml";

// The form data when the form's page was last ready: a save is new data.
std::optional<std::string>& formDataWhenReady() {
    // Empty until a page was ready; an empty optional differs from every string, so any non-empty
    // form data then counts as new.
    static std::optional<std::string> data;
    return data;
}

std::shared_ptr<pf::WebView> webViewOnTop(pf::Driver& driver) {
    const auto top = driver.topViewController();
    if (const auto viewer = std::dynamic_pointer_cast<DocViewController>(top)) return viewer->webView();
    if (const auto web = std::dynamic_pointer_cast<QVWebController>(top)) return web->webView();
    return nullptr;
}

// Gives an empty string alike for another kind of screen, a document without a folder and an
// unreadable file, so callers take empty as "no form data".
std::string formDataOnTop(pf::Driver& driver) {
    const auto viewer = std::dynamic_pointer_cast<DocViewController>(driver.topViewController());
    if (!viewer || viewer->documentFolder().empty()) return {};
    return pf::FileUtil::readText(pf::FileUtil::join(viewer->documentFolder(), kFormDataFile)).value_or("");
}

double pageWaitSeconds(const std::string& argument) {
    // std::atof gives 0 for text that is not a number, so "", "abc" and "-3" all lead to the
    // default 10 seconds, while "2.5" is kept.
    const double seconds = std::atof(argument.c_str());
    return seconds > 0 ? seconds : kPageSeconds;
}

bool waitForPage(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto page = webViewOnTop(driver);
    if (!page) {
        detail = "no web page on screen";
        return false;
    }
    if (!driver.runUntil([&page] { return page->isPageDrawn(); }, pageWaitSeconds(argument))) {
        detail = "the page was not drawn";
        return false;
    }
    // The engine paints a page in parts: it is ready once no new frame came for a while (a
    // page that never stops moving, after as long again as the step allows).
    for (int quietWaits = static_cast<int>(pageWaitSeconds(argument) / kQuietSeconds); quietWaits > 0; --quietWaits) {
        const uint64_t frames = page->framesDrawn();
        // Here running out of time is the good outcome: no frame came for half a second, so the
        // page is still. A new frame starts another round with a fresh count.
        if (!driver.runUntil([&] { return page->framesDrawn() != frames; }, kQuietSeconds)) break;
    }
    const std::string data = formDataOnTop(driver);
    formDataWhenReady() = data;
    detail = data.empty() ? "drawn" : std::string(kFormDataFile) + ": " + data;
    return true;
}

bool waitForSave(pf::Driver& driver, const std::string& argument, std::string& detail) {
    const auto saved = [&driver] {
        const std::string data = formDataOnTop(driver);
        // Empty data is no save, since it also stands for a file that could not be read.
        return !data.empty() && data != formDataWhenReady();
    };
    if (!driver.runUntil(saved, pageWaitSeconds(argument))) {
        detail = "the page saved no new form data";
        return false;
    }
    // Moving the remembered data forward makes the next form-saved wait for a further save instead
    // of passing on this one.
    formDataWhenReady() = formDataOnTop(driver);
    detail = std::string(kFormDataFile) + ": " + *formDataWhenReady();
    return true;
}

bool sendFormMessage(pf::Driver& driver, const std::string& message, std::string& detail) {
    const auto viewer = std::dynamic_pointer_cast<DocViewController>(driver.topViewController());
    const auto page = viewer ? std::dynamic_pointer_cast<EHTMLWebView>(viewer->webView()) : nullptr;
    if (!page) {
        detail = "no eHTML document on screen";
        return false;
    }
    // The page must have finished loading and still be at an address inside the document before it
    // is handed the message.
    if (!driver.runUntil([&page] { return !page->isLoading() && page->isInsideDocument(page->url()); }, kPageSeconds)) {
        detail = "the document's page did not load";
        return false;
    }
    const std::string formData = pf::FileUtil::join(viewer->documentFolder(), kFormDataFile);
    // Read before the message goes out, as the comparison needs the old state. A file that did not
    // exist before but does afterwards counts as a change.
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
    // The whole stack is searched, not just its top, so the command also works while other screens
    // cover the menu.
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
    options.hostSteps["page-ready"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForPage(driver, argument, detail);
    };
    options.hostSteps["form-saved"] = [&driver](const std::string& argument, std::string& detail) {
        return waitForSave(driver, argument, detail);
    };
    options.hostSteps["form-message"] = [&driver](const std::string& argument, std::string& detail) {
        return sendFormMessage(driver, argument, detail);
    };
    options.hostSteps["help"] = [](const std::string& /*argument*/, std::string& detail) { return openHelp(detail); };
}

}  // namespace qv
