#pragma once
// The screen that makes a new device ID ("dc03" and 32 upper-case hexadecimal digits of the
// MD5 of the base UUID, the local time to the second and the client word), stores it in the
// per-user record, copies it to the pasteboard for the user to hand to an administrator and
// then signs out, so that the next sign-in sends it. Creating alone stores nothing.
// Main thread only.

#include "screens/QVViewController.h"

#include <memory>
#include <string>

namespace qv {

class QVButton;
class QVLabel;

class CreateDeviceIDViewController : public QVViewController {
public:
    static constexpr const char* kDevicePrefix = "dc03";

    static std::shared_ptr<CreateDeviceIDViewController> create();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // Shows a new device ID; stores nothing.
    void createDeviceID();
    // Stores the shown ID, copies it, tells the user and signs out when the alert closes.
    void doSave();
    void alertViewTag(int64_t tag, int64_t index);

    const std::shared_ptr<QVLabel>& deviceIDLabel() const { return deviceIDLabel_; }

private:
    CreateDeviceIDViewController() = default;
    void refreshData();
    void refreshView();

    std::shared_ptr<QVLabel> deviceIDLabel_;
    std::shared_ptr<QVButton> btnCreate_;
    std::shared_ptr<QVButton> btnSave_;
};

}  // namespace qv
