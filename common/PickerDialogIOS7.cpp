/*
 * Shows a title line above a wheel in a dialog panel and feeds the wheel from a list of texts. The
 * constructor builds both into one content view and hands it to the base class, and create then
 * connects the wheel back to the finished dialog. From there the wheel pulls what it needs:
 * setDataArray makes it reload, and the data source and delegate methods answer from the stored
 * list.
 */
#include "common/PickerDialogIOS7.h"

#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace qv {

namespace {
constexpr const char* kIdeographicSpace = "\u3000";
}  // namespace

// Connecting the wheel needs a shared_ptr to the dialog, which does not exist while the
// constructor runs, so construction goes through here.
std::shared_ptr<PickerDialogIOS7> PickerDialogIOS7::create() {
    std::shared_ptr<PickerDialogIOS7> dialog(new PickerDialogIOS7());
    dialog->pickerView_->setDataSource(std::static_pointer_cast<pf::PickerViewDataSource>(dialog));
    dialog->pickerView_->setDelegate(std::static_pointer_cast<pf::PickerViewDelegate>(dialog));
    return dialog;
}

PickerDialogIOS7::PickerDialogIOS7() : pickerView_(std::make_shared<pf::PickerView>()) {
    const pf::Rect wheel = pickerView_->frame();
    auto content = std::make_shared<pf::View>(pf::Rect(wheel.minX(), wheel.minY(), kWidth, wheel.height() + kTitleHeight));
    innerLabel_ = std::make_shared<pf::Label>(pf::Rect(wheel.minX(), kTitleTop, kWidth, kTitleHeight));
    innerLabel_->setBackgroundColor(pf::Color::clear());
    innerLabel_->setTextAlignment(pf::TextAlignment::Center);
    innerLabel_->setFont(pf::Font::boldSystemFont(18));
    content->addSubview(innerLabel_);
    pickerView_->setFrame(pf::Rect(wheel.minX(), kTitleHeight, kWidth, wheel.height()));
    pickerView_->setShowsSelectionIndicator(true);
    content->addSubview(pickerView_);
    setContainerView(content);
}

void PickerDialogIOS7::setTitle(const std::string& title) { innerLabel_->setText(title); }

void PickerDialogIOS7::setDataArray(std::vector<std::string> rows) {
    dataArray_ = std::move(rows);
    pickerView_->reloadAllComponents();
}

void PickerDialogIOS7::setSelectedRow(int64_t row) {
    // Compared with the row last set in code, not with the wheel: if 2 was set and the user has
    // spun to 5, setting 2 again leaves the wheel at 5.
    if (row == selectedRow_) return;
    selectedRow_ = row;
    pickerView_->selectRow(row, 0, false);
}

int64_t PickerDialogIOS7::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) { return 1; }

int64_t PickerDialogIOS7::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t /*component*/) {
    return static_cast<int64_t>(dataArray_.size());
}

std::string PickerDialogIOS7::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t /*component*/) {
    // With three rows, 0 to 2 give their text, while -1 and 3 give the empty text instead of an
    // access outside the vector.
    if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return {};
    return dataArray_[static_cast<size_t>(row)];
}

std::shared_ptr<pf::View> PickerDialogIOS7::viewForRow(pf::PickerView& picker, int64_t row, int64_t component,
                                                       std::shared_ptr<pf::View> reusing) {
    const pf::Rect frame(0, 0, kWidth, kRowViewHeight);
    // The cast is null both without a view and for a view that is not a label; either way a new
    // label is made.
    std::shared_ptr<pf::Label> label = std::dynamic_pointer_cast<pf::Label>(reusing);
    if (label) {
        label->setFrame(frame);
    } else {
        label = std::make_shared<pf::Label>(frame);
    }
    label->setText(kIdeographicSpace + titleForRow(picker, row, component));
    label->setFont(pf::Font::boldSystemFont(20));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace qv
