#pragma once
// A screen's say over tab changes.

namespace pf {

class TabBarController;
class ViewController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& /*tabs*/, ViewController& /*controller*/) { return true; }
    virtual void didSelectViewController(TabBarController& /*tabs*/, ViewController& /*controller*/) {}
};

}  // namespace pf
