#pragma once
// The name a person reads for the screen on top (the window's title): the screen's own title,
// else that of the nearest titled screen below it (the one it was pushed over, the container
// it sits in, the screen that presented it), else the application's name. Never a class name.
//
// Main thread only.

#include <memory>
#include <string>

namespace pf {

class ViewController;

class ScreenTitle {
public:
    ScreenTitle() = delete;

    static std::string of(const std::shared_ptr<ViewController>& top, const std::string& applicationName);
    // The screen's own title: its title, else its navigation item's; empty when it has none.
    static std::string ownTitle(ViewController& screen);
};

}  // namespace pf
