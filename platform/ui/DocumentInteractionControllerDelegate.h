#pragma once
// What a document-interaction controller tells its delegate while it offers a file to other
// applications. Every call has an empty default. Calls arrive on the main thread, in this
// order when a person picks an application: willBeginSendingToApplication, then
// didDismissOpenInMenu, then didEndSendingToApplication once the application has the file;
// closing the menu without a pick gives didDismissOpenInMenu alone.

#include <string>

namespace pf {

class DocumentInteractionController;

class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;

    virtual void documentInteractionControllerWillPresentOpenInMenu(DocumentInteractionController& /*controller*/) {}
    virtual void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController& /*controller*/) {}
    // `application` is the bundle identifier of the application picked.
    virtual void willBeginSendingToApplication(DocumentInteractionController& /*controller*/,
                                               const std::string& /*application*/) {}
    virtual void didEndSendingToApplication(DocumentInteractionController& /*controller*/,
                                            const std::string& /*application*/) {}
};

}  // namespace pf
