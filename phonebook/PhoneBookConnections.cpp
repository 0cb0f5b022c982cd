/*
 * Hands CompanionPickSeam two factories, so its users can create these screens without knowing
 * their classes.
 */
#include "phonebook/PhoneBookConnections.h"

#include "phonebook/DepartmentViewController.h"
#include "phonebook/SelectDepartmentViewController.h"
#include "storage/phonebook/CompanionPickSeam.h"

namespace qv {

void PhoneBookConnections::install() {
    CompanionPickSeam::install(
        [](pf::Rect frame, std::weak_ptr<DepartmentStripHost> host) -> std::shared_ptr<DepartmentStrip> {
            auto strip = SelectDepartmentViewController::create(frame);
            // Set before the strip is returned; the pointer is weak, so passing it does not keep
            // the host alive.
            strip->setDelegateReleaseKeyBoard(std::move(host));
            return strip;
        },
        [] { return DepartmentViewController::create(); });
}

}  // namespace qv
