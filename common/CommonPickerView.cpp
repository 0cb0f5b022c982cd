/*
 * Runs a wheel inside a PickerOverlay, which holds the views, while this class supplies the rows
 * and remembers the confirmed one. loadControl connects the wheel and the buttons to this object,
 * and showControl sets the wheel to rowIndex_ before fading in. Both buttons end in fadeOut; OK
 * also stores the row and tells the delegate.
 */
#include "common/CommonPickerView.h"

#include "common/QVCommon.h"
#include "common/ToolkitScreen.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace qv {

namespace {

constexpr double kCardTop = 140;
constexpr double kCardHeight = 300;

}  // namespace

// The handler holds a weak pointer because this object owns the overlay that holds the button; a
// strong one would close a cycle and keep the picker alive. A tap after the picker is gone does
// nothing.
void CommonPickerView::answer(pf::Button& button, void (CommonPickerView::*action)()) {
    std::weak_ptr<CommonPickerView> weak = weak_from_this();
    button.addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    });
}

void CommonPickerView::loadControl(std::shared_ptr<pf::Button> ownerBtn) {
    ownerBtn_ = std::move(ownerBtn);
    const double width = ToolkitScreen::getScreenWidth();
    const double height = ToolkitScreen::getScreenHeight();
    const bool tall = QVCommon::isIphoneXOverScreenSize();

    overlay_.build({width, height}, pf::Rect(0, kCardTop, width, kCardHeight), "word_autorun", width);
    // shared_from_this throws unless a shared_ptr owns the object, which the private constructor
    // and create ensure.
    overlay_.pickerView()->setDataSource(std::static_pointer_cast<pf::PickerViewDataSource>(shared_from_this()));
    overlay_.pickerView()->setDelegate(std::static_pointer_cast<pf::PickerViewDelegate>(shared_from_this()));
    overlay_.addButtons(tall ? 40 : 20, tall ? 215 : 180);
    answer(*overlay_.OKBtn(), &CommonPickerView::dateOKClick);
    answer(*overlay_.CancelBtn(), &CommonPickerView::dateCancelClick);
    overlay_.attachHidden();
}

void CommonPickerView::showControl() {
    // Before loadControl there is no layer to show, so the call does nothing.
    if (!overlay_.pickerBack()) return;
    overlay_.pickerView()->selectRow(rowIndex_, 0, false);
    // Made transparent before it is unhidden, so the fade starts from 0 without a flash of the
    // full picker.
    overlay_.pickerBack()->setAlpha(0);
    overlay_.showParts();
    overlay_.pickerBack()->setHidden(false);
    overlay_.fadeLayer("DatePickBegin", 1);
}

void CommonPickerView::fadeOut() {
    overlay_.pickerBack()->setAlpha(1);
    overlay_.pickerBack()->setHidden(false);
    overlay_.fadeLayer("DatePickOver", 0);
}

void CommonPickerView::dateOKClick() {
    const int64_t row = overlay_.pickerView()->selectedRowInComponent(0);
    fadeOut();
    rowIndex_ = row;
    // If the delegate is already gone, the confirmed row is still kept.
    if (std::shared_ptr<CommonPickerViewDelegate> delegate = dt_.lock()) delegate->pickerOver();
}

void CommonPickerView::dateCancelClick() { fadeOut(); }

int64_t CommonPickerView::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) {
    return static_cast<int64_t>(dataArray_.size());
}

int64_t CommonPickerView::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t component) {
    // The sign is tested before the cast, since a negative component would turn into a huge
    // unsigned index.
    if (component < 0 || component >= static_cast<int64_t>(dataArray_.size())) return 0;
    return static_cast<int64_t>(dataArray_[static_cast<size_t>(component)].size());
}

std::string CommonPickerView::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t component) {
    if (component < 0 || component >= static_cast<int64_t>(dataArray_.size())) return {};
    const std::vector<std::string>& column = dataArray_[static_cast<size_t>(component)];
    if (row < 0 || row >= static_cast<int64_t>(column.size())) return {};
    return column[static_cast<size_t>(row)];
}

double CommonPickerView::widthForComponent(pf::PickerView& /*picker*/, int64_t /*component*/) { return kColumnWidth; }

std::shared_ptr<pf::View> CommonPickerView::viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                                       std::shared_ptr<pf::View> reusing) {
    if (dataArray_.size() != 1) return reusing;
    // Going through titleForRow brings its range checks along: a row out of range gets an empty
    // label text.
    return PickerOverlay::rowLabel(picker, reusing, titleForRow(picker, row, component));
}

}  // namespace qv
