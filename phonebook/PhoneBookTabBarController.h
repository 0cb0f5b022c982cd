#pragma once
// The phone book's tabs: contacts, departments and calls.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class PhoneBookTabBarController : public PlaceholderScreen {
public:
    PhoneBookTabBarController();
};

}  // namespace qv
