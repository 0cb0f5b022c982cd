#pragma once
// The screen that records one voice memo and files it on the server.
// Not built yet: a placeholder screen titled with its name that counts the calls it gets.
// Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class RecorderActionView : public PlaceholderScreen {
public:
    RecorderActionView();

    // Stops a running recording without saving it; the application delegate calls it when
    // the application enters the background. Counted.
    void recordReset() { ++recordResets; }
    int recordResets = 0;
};

}  // namespace qv
