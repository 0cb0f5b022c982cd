#pragma once
// The main menu screen, as a placeholder: a titled screen that the sign-in flow pushes after
// a successful sign-in or on entering offline work. The main menus replace its body.
// Main thread only.

#include "app/QVViewController.h"

#include <memory>

namespace pf {
class Label;
}  // namespace pf

namespace qv {

class CubeMenuViewController : public QVViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;

    // How many menu screens were made in this process.
    static int instancesMade();

    CubeMenuViewController();

private:
    std::shared_ptr<pf::Label> titleLabel_;
};

}  // namespace qv
