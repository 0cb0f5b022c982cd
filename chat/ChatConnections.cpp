/*
 * Registers how a chat memo viewer is made: a ChatEditViewController filled from the request's
 * record. Install it before such a viewer is requested.
 */
#include "chat/ChatConnections.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatEditViewController.h"
#include "screens/ScreenRegistry.h"

#include <memory>

namespace qv {

void ChatConnections::install() {
    ScreenRegistry::installViewer(ViewerKind::chatMemo, [](const ViewerRequest& request) {
        auto screen = ChatEditViewController::create();
        const auto& record = *request.record;
        // Filled before the view loads, which reads this data.
        screen->initViewData(record.uk, fileInformation::textOf(record.displayName), record.timestamp);
        return screen;
    });
}

}  // namespace qv
