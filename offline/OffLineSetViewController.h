#pragma once
// The offline settings: the folders kept on the device.
// Not built yet: a placeholder screen titled with its name; the engine's calls change nothing.
// Main thread only.

#include "screens/PlaceholderScreen.h"

#include <memory>
#include <string>

namespace qv {

class JobObject;

class OffLineSetViewController : public PlaceholderScreen {
public:
    OffLineSetViewController();

    // The job's row redrawn when it is on screen.
    void ChangeLabelStatus(const std::shared_ptr<JobObject>& job);
    // The job's row and the job sections redrawn ("/FOLDER/<name>" or "/SHAREFOLDER/<name>").
    void exeSwitchOff(const std::string& key);
    void reloadTable();
};

}  // namespace qv
