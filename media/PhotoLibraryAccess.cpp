/*
 * Decides from the library's present authorization whether to run the caller's step, show an alert
 * or ask the person first, in which case the step waits for the answer.
 */
#include "media/PhotoLibraryAccess.h"

#include "common/AlertView.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/DispatchQueue.h"

namespace qv {

void PhotoLibraryAccess::whenGranted(std::function<void()> granted) {
    using Status = pf::PhotoAuthorizationStatus;
    auto& library = pf::PhotoLibrary::shared();
    switch (library.authorizationStatus()) {
        case Status::Denied:
            AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("messgae_load_image_setting"));
            return;
        case Status::Authorized:
        case Status::Limited:
            if (granted) granted();
            return;
        case Status::NotDetermined:
        // Both leave the switch to reach the request below; the other cases return.
        case Status::Restricted: break;
    }
    library.requestAuthorization([granted = std::move(granted)](Status answer) {
        // The answer is passed on to the main queue, because both the alert and the granted step
        // belong on the main thread.
        pf::DispatchQueue::main()->async([granted, answer] {
            if (answer != Status::Authorized) {
                AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_album_not_exist"));
            } else if (granted) {
                granted();
            }
        });
    });
}

}  // namespace qv
