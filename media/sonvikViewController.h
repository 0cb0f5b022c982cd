#pragma once
// The audio player screen of a recording the storage facade fetched to a local file (a ".caf"
// file opened from a folder): the file's name, the position slider with the position and the
// length ("record_default_time2" until play is first pressed), the volume slider between its two
// loudspeakers, and a tool bar of rewind, play and pause, and fast forward; Back leaves. Its
// controls and their driver are the sonvikController, built here in code.
//
// Playing stops when the screen disappears. When the screen goes, the local file is deleted
// unless the user's cache is on and the file is not an offline file (PlayedFileCleanup).
//
// Main thread only.

#include "screens/QVViewController.h"

#include <memory>
#include <string>

namespace pf {
class Toolbar;
}

namespace qv {

class sonvikController;

class sonvikViewController : public QVViewController {
public:
    static constexpr double kToolbarLiftOnTallScreens = 44;

    // initWithDisplayName:recordFilePath:isOffline:
    sonvikViewController(std::string displayName, std::string recordFilePath, bool isOffline);
    ~sonvikViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The back action.
    void popView();

    const std::shared_ptr<sonvikController>& controller() const { return controller_; }
    const std::shared_ptr<pf::Toolbar>& toolbar() const { return toolbar_; }
    const std::string& displayName() const { return displayName_; }
    const std::string& recordFilePath() const { return recordFilePath_; }
    bool isOffline() const { return isOffline_; }

private:
    // What the interface file held: the controls, the tool bar and the control object.
    void loadInterface();
    void addToolbar(double width, double height);
    // The controls below the name move down once, when the position label lies high.
    void lowerControlsOnce();

    std::string displayName_;
    std::string recordFilePath_;
    bool isOffline_;
    std::shared_ptr<sonvikController> controller_;
    std::shared_ptr<pf::Toolbar> toolbar_;
    bool lowered_ = false;
};

}  // namespace qv
