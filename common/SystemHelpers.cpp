/*
 * Answers small questions about the system, the screen and the build from values read anew at each
 * call, and passes background work and the network alert on to their helpers.
 */
#include "common/SystemHelpers.h"

#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NumberText.h"
#include "platform/ui/Device.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kModernSystemVersion = 6.9;
constexpr double kLegacyStatusBarPoints = 20;
constexpr double kShortScreenLongSide = 480;
constexpr std::string_view kReleaseCandidateMark = "_RC";
constexpr const char* kNetworkErrorTitleKey = "Network Error";
constexpr const char* kNetworkErrorMessageKey = "Can't connect to network.";

}  // namespace

float systemVersionNumber() {
    // The version is read as a decimal, so "12.10" gives 12.1 and ranks below "12.9".
    return static_cast<float>(pf::doubleValue(pf::Device::current().systemVersion()));
}

// Version 7.0 gives 0, version 6.1 gives 20.
double legacyStatusBarOffset() { return systemVersionNumber() > kModernSystemVersion ? 0 : kLegacyStatusBarPoints; }

bool isShortScreen() {
    const pf::Rect bounds = QVCommon::getMainScreenBounds();
    // Taking the longer side makes the answer the same in both orientations: 320 × 480 is short
    // either way up, 320 × 568 is not.
    return std::max(bounds.size.width, bounds.size.height) <= kShortScreenLongSide;
}

bool isReleaseCandidateBuild() {
    return pf::Bundle::main().bundleVersion().find(kReleaseCandidateMark) != std::string::npos;
}

void runInBackgroundQueue(std::function<void()> block) { QVCommon::runInBackground(std::move(block)); }

bool showNetworkErrorAlert() {
    if (commonAppDelegate::networkReachable()) {
        return true;
    }
    AlertView::alertWithTitle(pf::localized(kNetworkErrorTitleKey), pf::localized(kNetworkErrorMessageKey));
    return false;
}

}  // namespace qv
