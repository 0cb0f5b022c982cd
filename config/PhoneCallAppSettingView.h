#pragma once
// The call-method dialog: a title and one row per outgoing-call method, each switched on or
// off by a tap (a ticked box when on), above the buttons "alert_ok" (index 0) and
// "alert_cancel" (index 1), which go to the delegate. It edits the list it is given in place;
// the owner passes a copy and takes `dataArray` back when it keeps the edits.
// Main thread only.

#include "common/PlovikAlertView.h"
#include "config/PhoneCallApps.h"

#include <memory>
#include <string>

namespace qv {

class PhoneCallAppSettingView : public PlovikAlertView {
public:
    static constexpr double kContentWidth = 284;
    static constexpr double kRowHeight = 44;

    explicit PhoneCallAppSettingView(PhoneCallApps::Apps dataArray);

    void setTitle(const std::string& title) { title_ = title; }
    const PhoneCallApps::Apps& dataArray() const { return dataArray_; }
    // Builds the content, then shows the dialog.
    void show(pf::InterfaceOrientation orientation) override;
    // The dialog observes nothing of its own; kept for the owner's button handler.
    void removeALLNotification() {}

private:
    std::shared_ptr<pf::View> makeContent();
    std::shared_ptr<pf::View> makeRow(size_t index, double top);
    void toggle(size_t index, pf::Button& row);

    PhoneCallApps::Apps dataArray_;
    std::string title_;
};

}  // namespace qv
