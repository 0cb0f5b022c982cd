#pragma once
// A function screen that is not built yet: a white screen under the navigation bar, titled
// with the screen's class name, which it also shows in its middle. Screens of later
// subsystems start as one of these so that the menus can open them by name.
// Main thread only.

#include "screens/QVViewController.h"

#include <string>

namespace qv {

class PlaceholderScreen : public QVViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;

protected:
    explicit PlaceholderScreen(std::string name);

private:
    std::string name_;
};

}  // namespace qv
