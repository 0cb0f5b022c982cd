/*
 * Builds the picker's overlay once, then only fades it in and out. loadControl wires the wheel and
 * both buttons back to this object, so it must run before a showing, and on an object a shared_ptr
 * already owns, as weak_from_this is empty otherwise. While shown, the wheel asks the data source
 * methods for rows and titles. rowIndex_ carries the choice from one showing to the next.
 */
#include "phonebook/fullPagePickerView.h"

#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "storage/facade/HubListCaches.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace qv {

namespace {

// The wheel's width on screens 812 points high or wide.
constexpr double kTallWheelWidth = 375;

// The hub's current group list.
std::vector<std::shared_ptr<PhoneGroupItem>> pickerGroups() {
    // Without a hub or its caches the list is empty, so the wheel has no rows.
    const auto hub = commonAppDelegate::calDataManger();
    return hub && hub->listCaches ? hub->listCaches->phoneGroupArray.copy()
                                  : std::vector<std::shared_ptr<PhoneGroupItem>>{};
}

}  // namespace

void fullPagePickerView::loadControl(const std::shared_ptr<pf::Button>& ownerBtn) {
    ownerBtn_ = ownerBtn;
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    const bool tall = QVCommon::isIphoneXOverScreenSize();
    // The panel's top for a height of 812 on a tall screen is 812 - 300 - 40 = 472; for 667 on
    // another it is 667 - 300 = 367.
    overlay_.build({width, height}, pf::Rect(0, height - kPanelHeight - (tall ? 40 : 0), width, kPanelHeight),
                   "word_group_select", kTallWheelWidth);
    overlay_.pickerView()->setDataSource(weak_from_this());
    overlay_.pickerView()->setDelegate(weak_from_this());
    overlay_.addButtons(20, tall ? 235 : 180);
    // Held weakly: a strong capture would let the overlay's own buttons keep this object alive.
    const auto weak = weak_from_this();
    overlay_.OKBtn()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->dateOKClick();
    });
    overlay_.CancelBtn()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->dateCancelClick();
    });
    overlay_.attachHidden();
}

void fullPagePickerView::showControl() {
    const auto& layer = overlay_.pickerBack();
    if (!layer) return;
    // The groups may have changed since the last showing, so the wheel reloads before a row is
    // selected.
    overlay_.pickerView()->reloadAllComponents();
    overlay_.pickerView()->selectRow(rowIndex_, 0, false);
    // Transparent before it is unhidden, or the layer would flash at full strength before the
    // fade.
    layer->setAlpha(0);
    overlay_.showParts();
    layer->setHidden(false);
    if (layer->superview()) layer->superview()->bringSubviewToFront(layer.get());
    overlay_.fadeLayer(std::string(kShowAnimation), 1);
}

void fullPagePickerView::dateOKClick() {
    const int64_t row = overlay_.pickerView()->selectedRowInComponent(0);
    if (ownerBtn_) ownerBtn_->setTitle("");
    fadeOut();
    // Stored before the delegate is told: pickerOver carries no row, so the delegate can read it
    // from rowIndex().
    rowIndex_ = row;
    if (auto delegate = dt_.lock()) delegate->pickerOver();
}

void fullPagePickerView::dateCancelClick() { fadeOut(); }

void fullPagePickerView::fadeOut() {
    overlay_.pickerBack()->setAlpha(1);
    overlay_.fadeLayer(std::string(kHideAnimation), 0);
}

void fullPagePickerView::removeFromWindow() {
    if (overlay_.pickerBack()) overlay_.pickerBack()->removeFromSuperview();
}

int64_t fullPagePickerView::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) { return 1; }

int64_t fullPagePickerView::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t /*component*/) {
    return static_cast<int64_t>(pickerGroups().size());
}

std::string fullPagePickerView::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t /*component*/) {
    const auto groups = pickerGroups();
    // Count and titles are asked separately, so the list may have shrunk between them: row 4 of a
    // list now 3 long gives an empty title.
    if (row < 0 || row >= static_cast<int64_t>(groups.size())) return {};
    return groups[static_cast<size_t>(row)]->groupName.value_or("");
}

std::shared_ptr<pf::View> fullPagePickerView::viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                                         std::shared_ptr<pf::View> reusing) {
    return PickerOverlay::rowLabel(picker, reusing, titleForRow(picker, row, component));
}

double fullPagePickerView::widthForComponent(pf::PickerView& /*picker*/, int64_t /*component*/) { return 240; }

}  // namespace qv
