/*
 * Deletes the stored file behind an event: the record is first resolved to a path, and the delete
 * runs under the activity overlay.
 */
#include "calendar/StoredEventDeletion.h"

#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/ScheduleOperations.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"

namespace qv {

void StoredEventDeletion::run(const CalendarEventInfo& event) {
    const auto path = ScheduleOperations::storedEventPath(event);
    // Returning before the overlay is shown means there is none to hide.
    if (!path) {
        AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_event_failed"));
        return;
    }
    commonAppDelegate::showActivitor();
    (void)StorageServiceLogic::deleteFile(*path);
    commonAppDelegate::hideActivitor();
}

}  // namespace qv
