#pragma once
// System version, build and screen tests, the background hop of the free functions and the
// network-error alert.

#include <functional>

namespace qv {

// The leading number of the system version ("13.4.1" → 13.4), in single precision.
float systemVersionNumber();
// 0 on systems after 6.9, else 20 (the status bar above the content on old systems).
double legacyStatusBarOffset();
// True when the main screen's longer side is at most 480 points.
bool isShortScreen();
// True when the bundle's "CFBundleVersion" contains "_RC".
bool isReleaseCandidateBuild();
// Queued on the default-priority global queue; returns at once.
void runInBackgroundQueue(std::function<void()> block);
// True when the network is reachable; otherwise shows the network-error alert on the top
// screen and answers false. Callers run their network action only on true.
bool showNetworkErrorAlert();

}  // namespace qv
