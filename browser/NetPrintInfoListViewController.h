#pragma once
// The list of net-print registrations. Not built yet: a placeholder screen titled with its
// name that lists the file names of the hub's netprintArray. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <memory>

namespace qv {

class NetPrintInfoListViewController : public PlaceholderScreen {
public:
    NetPrintInfoListViewController();
    void viewWillAppear(bool animated) override;
};

}  // namespace qv
