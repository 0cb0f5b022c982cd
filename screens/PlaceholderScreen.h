#pragma once
// A function screen that is not built yet: a white screen under the navigation bar, titled
// with the screen's class name, which it also shows in its middle. Screens of later
// subsystems start as one of these so that the menus can open them by name; below the name
// they show what they were given, one line each.
// Main thread only.

#include "screens/QVViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Label;
}

namespace qv {

class PlaceholderScreen : public QVViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    const std::vector<std::string>& detailLines() const { return detailLines_; }

protected:
    explicit PlaceholderScreen(std::string name);
    // The lines shown below the name.
    void setDetailLines(std::vector<std::string> lines);

private:
    std::string name_;
    std::vector<std::string> detailLines_;
    std::shared_ptr<pf::Label> detailLabel_;
};

}  // namespace qv
