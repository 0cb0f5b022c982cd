/*
 * Registers two script steps that play a person's input through the driver: a finger drawn along
 * an arc, and text typed into the editor on screen. The lambdas put into the options hold the
 * driver by reference, so it must outlive the options and whatever runs their steps. A step that
 * cannot be carried out returns false and leaves the reason in detail.
 */
#include "app/road/AnnotationWalkSteps.h"

#include "platform/ui/Driver.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "viewer/annotation/PSTextEditorView.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace qv {

namespace {

constexpr int kArcSteps = 24;
// Upper bound for a coordinate; it also turns away infinity, which from_chars would accept.
constexpr double kMaxCoordinate = 100000;

// Appends to numbers, which must come in empty because the final count has to be exactly four.
bool readPoints(const std::string& argument, std::vector<double>& numbers) {
    const char* at = argument.data();
    const char* const end = at + argument.size();
    while (at < end) {
        while (at < end && *at == ' ') ++at;
        if (at == end) break;
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // Written as a negated range test so that NaN, which fails both comparisons, is refused
        // too.
        if (error != std::errc() || !(value >= 0 && value <= kMaxCoordinate)) return false;
        numbers.push_back(value);
        at = next;
    }
    return numbers.size() == 4;
}

bool dragAlongArc(pf::Driver& driver, const std::string& argument, std::string& detail) {
    std::vector<double> xy;
    if (!readPoints(argument, xy)) {
        detail = "needs four numbers from 0 to 100000: x1 y1 x2 y2";
        return false;
    }
    const auto window = driver.window();
    if (!window) {
        detail = "no window";
        return false;
    }
    // The sine lifts the straight line by nothing at both ends and by the full bulge halfway. For
    // "100 200 400 200" the distance is 300 and the bulge 100, so the middle point is (250, 100):
    // y grows downwards, hence the subtraction.
    const double bulge = std::hypot(xy[2] - xy[0], xy[3] - xy[1]) / 3;
    const auto pointAt = [&](double t) {
        return pf::Point{xy[0] + (xy[2] - xy[0]) * t, xy[1] + (xy[3] - xy[1]) * t - bulge * std::sin(std::numbers::pi * t)};
    };
    window->sendTouchesBegan({pointAt(0)});
    // The last step gives t = 1, so the finger stands on the second point before the touch ends,
    // which takes no point of its own.
    for (int step = 1; step <= kArcSteps; ++step) window->sendTouchesMoved({pointAt(static_cast<double>(step) / kArcSteps)});
    window->sendTouchesEnded();
    driver.settle();
    return true;
}

bool typeIntoTextEditor(pf::Driver& driver, const std::string& text, std::string& detail) {
    const auto editors = driver.findAllOfType<PSTextEditorView>();
    if (editors.empty()) {
        detail = "no text editor on screen";
        return false;
    }
    // The first editor found is used. The tap comes before the typing to give its text view the
    // keyboard; if it fails nothing is typed, and lastError tells of the tap.
    const auto field = std::static_pointer_cast<pf::View>(editors.front()->contentTxtView());
    if (!driver.tap(field) || !driver.typeText(text)) {
        detail = driver.lastError();
        return false;
    }
    return true;
}

}  // namespace

void AnnotationWalkSteps::add(pf::DriverScriptRunner::Options& options, pf::Driver& driver) {
    options.hostSteps["notes-curve"] = [&driver](const std::string& argument, std::string& detail) {
        return dragAlongArc(driver, argument, detail);
    };
    options.hostSteps["notes-type"] = [&driver](const std::string& argument, std::string& detail) {
        return typeIntoTextEditor(driver, argument, detail);
    };
}

}  // namespace qv
