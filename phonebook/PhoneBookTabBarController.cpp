#include "phonebook/PhoneBookTabBarController.h"

namespace qv {

PhoneBookTabBarController::PhoneBookTabBarController() : PlaceholderScreen("PhoneBookTabBarController") {}

}  // namespace qv
