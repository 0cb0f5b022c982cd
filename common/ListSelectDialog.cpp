/*
 * Builds the shared body of the list dialogs and turns a tap on a tick button into a row number.
 * changeDataArrayQV sizes the content, cellFor supplies new or reused cells, and clickBtn finds
 * the tapped row and hands it to the subclass's tickRow. The table must be attached after
 * construction, and the entries set before the dialog is shown.
 */
#include "common/ListSelectDialog.h"

#include "common/QVCommon.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kDialogTitleHeight = 44;
constexpr double kInitialContentHeight = 200;
// Centred in the 44-point square left of the text: 13 + 18 + 13 = 44.
constexpr pf::Rect kTickFrame{13, 13, 18, 18};

}  // namespace

bool containsRow(const std::vector<int64_t>& rows, int64_t row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

void toggleRow(std::vector<int64_t>& rows, int64_t row) {
    // Erasing keeps the order of the other rows: {3, 1, 2} without 1 becomes {3, 2}, and ticking 1
    // again gives {3, 2, 1}.
    auto found = std::find(rows.begin(), rows.end(), row);
    if (found != rows.end()) {
        rows.erase(found);
    } else {
        rows.push_back(row);
    }
}

ListSelectDialog::ListSelectDialog() {
    // The height is provisional; changeDataArrayQV replaces it once the entries are known.
    auto content = std::make_shared<pf::View>(pf::Rect(0, 0, kWidth, kInitialContentHeight));
    titleLabel_ = std::make_shared<pf::Label>(pf::Rect(0, 0, kWidth, kDialogTitleHeight));
    titleLabel_->setBackgroundColor(pf::Color::clear());
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleLabel_->setFont(pf::Font::boldSystemFont(18));
    content->addSubview(titleLabel_);
    tableview_ = std::make_shared<pf::TableView>(pf::Rect(0, kDialogTitleHeight, kWidth, kInitialContentHeight - kDialogTitleHeight),
                                                 pf::TableViewStyle::Plain);
    tableview_->setScrollEnabled(false);
    content->addSubview(tableview_);
    setContainerView(content);
    setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
}

void ListSelectDialog::attachTable() {
    // shared_from_this needs an owning shared_ptr, which doesn't exist while the constructor runs;
    // hence this separate step.
    auto self = std::dynamic_pointer_cast<ListSelectDialog>(shared_from_this());
    tableview_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    tableview_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
}

void ListSelectDialog::setTitle(const std::string& title) { titleLabel_->setText(title); }

void ListSelectDialog::changeDataArrayQV(std::vector<std::string> entries) {
    dataArrayQV_ = std::move(entries);
    // leadingRows is added so that rows which aren't entries get space: 3 entries and 1 leading
    // row give 4 × 44 + 44 = 220, of which the table takes 176.
    const double rows = static_cast<double>(static_cast<int64_t>(dataArrayQV_.size()) + leadingRows());
    const double height = kRowHeight * rows + kDialogTitleHeight;
    containerView()->setFrame(pf::Rect(0, 0, kWidth, height));
    tableview_->setFrame(pf::Rect(0, kDialogTitleHeight, kWidth, height - kDialogTitleHeight));
}

int64_t ListSelectDialog::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArrayQV_.size()) + leadingRows();
}

void ListSelectDialog::clickBtn(pf::Button& button) {
    const int64_t rows = tableview_->numberOfRowsInSection(0);
    for (int64_t row = 0; row < rows; ++row) {
        // A null cell is skipped. Comparing addresses spares the button from storing a row number,
        // which reuse of its cell would make stale.
        std::shared_ptr<pf::TableViewCell> cell = tableview_->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
        if (cell && tickOf(*cell).get() == &button) {
            tickRow(row);
            // Stop scanning at once: tickRow may reload the table, after which the cells may stand
            // for other rows.
            return;
        }
    }
}

std::shared_ptr<pf::TableViewCell> ListSelectDialog::makeCell(const std::string& identifier, bool pngNames, double textHeight) {
    auto cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    auto text = std::make_shared<pf::Label>(pf::Rect(44, 0, 236, textHeight));
    text->setTag(kTextTag);
    cell->contentView()->addSubview(text);

    auto tick = std::make_shared<pf::Button>(pf::ButtonType::Custom, kTickFrame);
    tick->setTag(kTickTag);
    const std::string suffix = pngNames ? ".png" : "";
    tick->setImage(pf::Image::named("multi_select_off" + suffix), pf::ControlStateNormal);
    tick->setImage(pf::Image::named("multi_select_on" + suffix), pf::ControlStateSelected);
    // The weak pointer keeps the button's action from owning the dialog, which itself owns the
    // table. A tap after the dialog is gone does nothing.
    std::weak_ptr<pf::View> weakSelf = weak_from_this();
    tick->addTarget(pf::ControlEventTouchUpInside, [weakSelf](pf::Control& sender) {
        if (auto self = std::dynamic_pointer_cast<ListSelectDialog>(weakSelf.lock())) {
            self->clickBtn(static_cast<pf::Button&>(sender));
        }
    });
    cell->contentView()->addSubview(tick);
    return cell;
}

std::shared_ptr<pf::TableViewCell> ListSelectDialog::cellFor(pf::TableView& table, const std::string& identifier,
                                                             bool pngNames, double textHeight) {
    // pngNames and textHeight affect only a new cell, so each identifier should go with one fixed
    // pair of them.
    std::shared_ptr<pf::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(identifier);
    return cell ? cell : makeCell(identifier, pngNames, textHeight);
}

std::shared_ptr<pf::Label> ListSelectDialog::textOf(pf::TableViewCell& cell) {
    return std::dynamic_pointer_cast<pf::Label>(cell.viewWithTag(kTextTag));
}

std::shared_ptr<pf::Button> ListSelectDialog::tickOf(pf::TableViewCell& cell) {
    return std::dynamic_pointer_cast<pf::Button>(cell.viewWithTag(kTickTag));
}

void ListSelectDialog::showEntry(pf::TableViewCell& cell, const std::string& text, const pf::Color& background) {
    // The cell must come from makeCell, which adds the tagged label. The font is set each time
    // because a reused cell may still carry another row's font.
    std::shared_ptr<pf::Label> label = textOf(cell);
    label->setText(text);
    label->setFont(pf::Font::systemFont(17));
    cell.setBackgroundColor(background);
}

}  // namespace qv
