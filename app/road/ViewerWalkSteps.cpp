/*
 * Adds named steps to a demo script runner as small functions that take the step's argument as
 * text and report through a detail string. The helpers first check that the whole argument is a
 * number, then act through the driver. The page steps look up the viewer on top anew at each call,
 * so nothing is remembered between steps and a viewer opened or closed meanwhile is noticed.
 */
#include "app/road/ViewerWalkSteps.h"

#include "platform/foundation/Format.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Screen.h"
#include "viewer/ImageScrollView.h"
#include "viewer/PdfImageViewController.h"
#include "common/PickerDialogIOS7.h"

#include <charconv>
#include <memory>
#include <string>

namespace qv {

namespace {

// The limit is also written out in the message of secondsOf, so both change together.
constexpr double kMaxSeconds = 600;

// The whole text has to be the number: "5s", " 5" and an empty argument are refused, and so are -1
// and 601. The range test is written as a negation so that "nan", which from_chars accepts, fails
// it too.
bool secondsOf(const std::string& argument, double& seconds, std::string& detail) {
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), seconds);
    if (error != std::errc() || end != argument.data() + argument.size() || !(seconds >= 0 && seconds <= kMaxSeconds)) {
        detail = "needs a number of seconds from 0 to 600";
        return false;
    }
    return true;
}

// The page view the viewer on top shows as its current page, when it shows its full image
// (wider than the screen-wide low-quality copy).
bool showsFullPage(pf::Driver& driver, std::string& detail) {
    const auto viewer = std::dynamic_pointer_cast<PdfImageViewController>(driver.topViewController());
    if (!viewer) {
        detail = "no page viewer on screen";
        return false;
    }
    for (const auto& page : viewer->visiblePages()) {
        if (static_cast<int64_t>(page->index()) != viewer->currentPageIndex()) continue;
        const pf::Size size = page->imageSize();
        // Set before the verdict, so when the wait runs out the detail tells the last size seen.
        // The index counts from 0 and the text from 1: index 2 reads "page 3".
        detail = pf::format("page %ld at %@ × %@", viewer->currentPageIndex() + 1, std::to_string(static_cast<int>(size.width)),
                            std::to_string(static_cast<int>(size.height)));
        // A page still waiting for its picture keeps the size of the one it showed before.
        return page->hasImage() && size.width > pf::Screen::main().bounds().width();
    }
    detail = "the current page is not on screen";
    return false;
}

// Turns the wheel of the page picker the viewer on top shows, as a person would.
bool pickPage(pf::Driver& driver, const std::string& argument, std::string& detail) {
    // Reads the argument as a page counted from 1 and picks the wheel row counted from 0, so "3"
    // picks row 2. The range is not checked here; when the driver refuses the pick, its own error
    // text becomes the detail.
    const auto viewer = std::dynamic_pointer_cast<PdfImageViewController>(driver.topViewController());
    const auto dialog = viewer ? viewer->pickerDialog() : nullptr;
    int64_t page = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), page);
    if (!dialog || !dialog->pickerView() || error != std::errc() || end != argument.data() + argument.size()) {
        detail = dialog ? "needs a page number" : "no page picker on screen";
        return false;
    }
    if (driver.pick(dialog->pickerView(), page - 1)) return true;
    detail = driver.lastError();
    return false;
}

}  // namespace

// The steps hold the driver by reference, so it must outlive the options and any runner using
// them. A step already registered under one of these names is replaced.
void ViewerWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["pause"] = [&driver](const std::string& argument, std::string& detail) {
        double seconds = 0;
        if (!secondsOf(argument, seconds, detail)) return false;
        driver.wait(seconds);
        return true;
    };
    options.hostSteps["viewer-full-page"] = [&driver](const std::string& argument, std::string& detail) {
        double seconds = 0;
        if (!secondsOf(argument, seconds, detail)) return false;
        // The check is repeated until it holds or the time ends, and each try may rewrite detail;
        // the general message below is used only when no try left one.
        const bool shown = driver.runUntil([&] { return showsFullPage(driver, detail); }, seconds);
        if (!shown && detail.empty()) detail = "no full page within the time";
        return shown;
    };
    options.hostSteps["viewer-pick"] = [&driver](const std::string& argument, std::string& detail) {
        return pickPage(driver, argument, detail);
    };
}

}  // namespace qv
