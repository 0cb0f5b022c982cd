/*
 * Puts a title and a one-column wheel into an alert dialog and acts as the wheel's own data source
 * and delegate. The open call stores the rows, builds the content, wires the wheel to the dialog
 * and shows it; from then on the wheel asks the dialog for its row count and row labels, and the
 * owner asks it for the selection.
 */
#include "browser/FormPickerDialog.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace qv {

std::shared_ptr<FormPickerDialog> FormPickerDialog::open(const std::string& title, std::vector<std::string> rows,
                                                         int64_t selectedRow, int64_t tag,
                                                         std::weak_ptr<PlovikAlertViewDelegate> owner) {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<FormPickerDialog> dialog(new FormPickerDialog());
    // Rows have to be in place before the wheel reloads, because the reload relies on the row
    // count and labels served from them.
    dialog->rows_ = std::move(rows);
    dialog->setTag(tag);
    // The extra 25 is the title band: the label spans 5 to 25 and the wheel 25 to 241.
    auto content = std::make_shared<pf::View>(pf::Rect(0, 0, kWidth, kPickerHeight + 25));
    content->setBackgroundColor(pf::Color::white());
    auto titleLabel = std::make_shared<pf::Label>(pf::Rect(0, 5, kWidth, 20));
    titleLabel->setText(title);
    titleLabel->setTextAlignment(pf::TextAlignment::Center);
    content->addSubview(titleLabel);
    dialog->picker_ = std::make_shared<pf::PickerView>(pf::Rect(0, 25, kWidth, kPickerHeight));
    dialog->picker_->setDataSource(std::static_pointer_cast<FormPickerDialog>(dialog));
    dialog->picker_->setDelegate(std::static_pointer_cast<FormPickerDialog>(dialog));
    content->addSubview(dialog->picker_);
    // Load first, select second: a row can only be selected once the wheel knows its rows.
    dialog->picker_->reloadAllComponents();
    dialog->picker_->selectRow(selectedRow, 0);
    dialog->setContainerView(content);
    dialog->setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
    dialog->setDelegate(std::move(owner));
    dialog->show(pf::Application::shared().statusBarOrientation());
    return dialog;
}

// Gives -1 while there is no wheel.
int64_t FormPickerDialog::selectedRow() const { return picker_ ? picker_->selectedRowInComponent(0) : -1; }

void FormPickerDialog::removePicker() {
    // Only the view is detached; picker_ keeps the wheel, so selectedRow can still ask it
    // afterwards.
    if (picker_) picker_->removeFromSuperview();
}

int64_t FormPickerDialog::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) { return 1; }

int64_t FormPickerDialog::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t /*component*/) {
    return static_cast<int64_t>(rows_.size());
}

std::shared_ptr<pf::View> FormPickerDialog::viewForRow(pf::PickerView& picker, int64_t row, int64_t /*component*/,
                                                       std::shared_ptr<pf::View> /*reusing*/) {
    auto label = std::make_shared<pf::Label>(pf::Rect(0, 0, picker.frame().size.width - 100, kRowHeight));
    // A row outside the list gets a blank label instead of an out-of-bounds read.
    label->setText(row >= 0 && row < static_cast<int64_t>(rows_.size()) ? rows_[static_cast<size_t>(row)] : "");
    label->setFont(pf::Font::boldSystemFont(20));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setBackgroundColor(pf::Color::clear());
    return label;
}

}  // namespace qv
