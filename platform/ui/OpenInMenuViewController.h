#pragma once
// The open-in menu a document-interaction controller presents: over the dimmed screen, a panel
// at the bottom naming the file, one tile per application that takes it (its initial on a
// coloured square, its name below; the tile's accessibility label is the name), and a separate
// "Cancel" button. A tap on a tile picks that application, "Cancel" or a tap on the dimmed
// screen closes the menu; both go through the controller while it lives, and only close the
// menu once it is gone.
//
// Main thread only.

#include "platform/ui/OtherApplications.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class DocumentInteractionController;

class OpenInMenuViewController : public ViewController {
public:
    static constexpr const char* kCancelTitle = "Cancel";

    OpenInMenuViewController(std::weak_ptr<DocumentInteractionController> controller, std::string fileName,
                             std::vector<OtherApplication> applications);

    const std::vector<OtherApplication>& applications() const { return applications_; }
    bool isClosed() const { return closed_; }
    // Takes the menu off the screen (once).
    void close(bool animated);

    void loadView() override;

private:
    void tapApplication(const std::string& name);
    void tapCancel();
    std::shared_ptr<View> makeTile(const OtherApplication& application, Point origin);

    std::weak_ptr<DocumentInteractionController> controller_;
    std::string fileName_;
    std::vector<OtherApplication> applications_;
    bool closed_ = false;
};

}  // namespace pf
