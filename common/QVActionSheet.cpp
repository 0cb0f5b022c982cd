/*
 * Builds a panel of tappable rows over a half-black backdrop and moves it in and out from the
 * bottom of the screen. The factory makes the sheet the data source and delegate of its own table,
 * the constructor creates the views without placing them, and show turns the title height and row
 * count into frames. A tap comes back through the table's selection callback, which either closes
 * the sheet or hands the row to the outside delegate. Row numbers in the table, in dataArray_ and
 * towards the delegate are the same, with the cancel row counted.
 */
#include "common/QVActionSheet.h"

#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/TextHelpers.h"
#include "common/ToolkitScreen.h"
#include "common/commonAppDelegate.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace qv {

namespace {

constexpr double kSheetCornerRadius = 4;
constexpr double kTitleWidth = 260;
constexpr double kTitleSpace = 25;
constexpr double kLineInset = 15;
constexpr const char* kActionSheetCellIdentifier = "QVActionSheetCell";
constexpr const char* kEmptyCellIdentifier = "QVFolderListCell_TYPE_NULL";

// Only y is animated, so x and size must be right beforehand. The panel is captured by reference
// and has to outlive the animation block.
void slidePanel(pf::View& panel, double y, pf::Animation::Completion done = {}) {
    pf::Animation::animateWithDuration(
        QVActionSheet::kSlideSeconds, 0, pf::AnimationOptionCurveEaseInOut,
        [&panel, y] {
            pf::Rect frame = panel.frame();
            frame.origin.y = y;
            panel.setFrame(frame);
        },
        std::move(done));
}

}  // namespace

std::shared_ptr<QVActionSheet> QVActionSheet::initWithTitle(const std::string& title,
                                                            std::weak_ptr<QVActionSheetDelegate> delegate,
                                                            const std::string& cancelButtonTitle) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<QVActionSheet> sheet(new QVActionSheet(title, std::move(delegate), cancelButtonTitle));
    // Wired here and not in the constructor, because no shared_ptr to the sheet exists until
    // construction is over.
    sheet->tableView_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(sheet));
    sheet->tableView_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(sheet));
    return sheet;
}

QVActionSheet::QVActionSheet(const std::string& title, std::weak_ptr<QVActionSheetDelegate> delegate,
                             const std::string& cancelButtonTitle)
    : delegateQV_(std::move(delegate)) {
    backgroundView_ = std::make_shared<pf::View>();
    backgroundView_->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    addSubview(backgroundView_);

    sheetView_ = std::make_shared<pf::View>();
    sheetView_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    sheetView_->layer().setCornerRadius(kSheetCornerRadius);
    addSubview(sheetView_);

    tableView_ = std::make_shared<pf::TableView>(pf::Rect(), pf::TableViewStyle::Plain);
    tableView_->setScrollEnabled(false);
    tableView_->layer().setCornerRadius(kSheetCornerRadius);
    sheetView_->addSubview(tableView_);
    // Only spares early reallocations; more rows may follow.
    dataArray_.reserve(3);

    // Without a title, titleLabel_ and firstLineView_ stay null, so isHaveTitle_ has to be tested
    // before either is used.
    isHaveTitle_ = !isEmptyString(title);
    if (isHaveTitle_) {
        titleLabel_ = QVLabel::createNewQVLabelGraySmall();
        titleLabel_->setFont(pf::Font::systemFont(13));
        titleLabel_->setTextColor(pf::Color::fromRgb255(150, 150, 150));
        titleLabel_->setTextAlignment(pf::TextAlignment::Center);
        titleLabel_->setText(title);
        sheetView_->addSubview(titleLabel_);
        // Must follow setText, since the label is sized for its text; show reads the resulting
        // height.
        titleLabel_->setDefaultBoundAfterTextSet(kTitleWidth);
        firstLineView_ = std::make_shared<pf::View>();
        firstLineView_->setBackgroundColor(pf::Color::fromRgb255(210, 210, 210));
        sheetView_->addSubview(firstLineView_);
    }
    // Pushed before a caller can add anything, which is what puts cancel at row 0; the drawing and
    // tap code rely on that position.
    isHaveCancel_ = !isEmptyString(cancelButtonTitle);
    if (isHaveCancel_) dataArray_.push_back({cancelButtonTitle, true});
}

int64_t QVActionSheet::addButtonWithTitle(const std::string& title, bool enabled) {
    if (isEmptyString(title)) return -1;
    dataArray_.push_back({title, enabled});
    return 1;
}

std::optional<std::string> QVActionSheet::buttonTitleAtIndex(int64_t index) const {
    // The test is made on signed values, as a negative index cast to size_t would turn into a huge
    // one.
    if (index < 0 || index >= static_cast<int64_t>(dataArray_.size())) return std::nullopt;
    return dataArray_[static_cast<size_t>(index)].title;
}

void QVActionSheet::show() {
    const double width = ToolkitScreen::getScreenWidth();
    const double height = ToolkitScreen::getScreenHeight();
    // With a label 16 high and three rows, titleHeight is 16 + 25 = 41 and panelHeight 41 + 132 =
    // 173. On a 375 by 667 screen the panel is 359 wide and its top lies at 667 - 173 - 8 = 486.
    const double titleHeight = isHaveTitle_ ? titleLabel_->frame().height() + kTitleSpace : 0;
    const double panelHeight = titleHeight + rowsHeight();
    setFrame(pf::Rect(0, 0, width, height));
    backgroundView_->setFrame(pf::Rect(0, 0, width, height));
    const double panelWidth = width - 2 * kMargin;
    sheetView_->setFrame(pf::Rect(kMargin, height - panelHeight - kMargin, panelWidth, panelHeight));
    if (isHaveTitle_) {
        const pf::Rect label = titleLabel_->frame();
        titleLabel_->setFrame(pf::Rect((panelWidth - label.width()) / 2, kMargin, label.width(), label.height()));
        // Takes the last point of the title area, directly above the first row, and runs from the
        // inset to the panel's right edge.
        firstLineView_->setFrame(pf::Rect(kLineInset, titleHeight - 1, panelWidth - kLineInset, 1));
    }
    tableView_->setFrame(pf::Rect(0, titleHeight, panelWidth, rowsHeight()));
    if (std::shared_ptr<pf::Window> window = commonAppDelegate::window()) window->addSubview(shared_from_this());

    // The panel keeps the width and height set above but starts just under the screen edge, so
    // that the animation has a way to travel.
    pf::Rect below = sheetView_->frame();
    below.origin.y = height + kMargin;
    sheetView_->setFrame(below);
    const double raise = QVCommon::isIphoneXOverScreenSize() ? kTallScreenRaise : 0;
    slidePanel(*sheetView_, height - panelHeight - kMargin - raise);
}

void QVActionSheet::close() {
    std::shared_ptr<pf::View> self = shared_from_this();  // alive until the slide ends
    // The backdrop stays in place during the slide; the completion then removes the whole sheet at
    // once.
    slidePanel(*sheetView_, ToolkitScreen::getScreenHeight() + kMargin, [self](bool) { self->removeFromSuperview(); });
}

int64_t QVActionSheet::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(dataArray_.size());
}

double QVActionSheet::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath /*indexPath*/) { return kRowHeight; }

std::shared_ptr<pf::TableViewCell> QVActionSheet::cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    const int64_t row = indexPath.row;
    // A row past the data gets a blank cell under another identifier, so it is not handed out
    // later as a button cell.
    if (row >= static_cast<int64_t>(dataArray_.size())) {
        return std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kEmptyCellIdentifier);
    }
    std::shared_ptr<pf::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(kActionSheetCellIdentifier);
    // Alignment and font are set once per cell. Text and color are set on each request, because a
    // reused cell still shows its former row.
    if (!cell) {
        cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, kActionSheetCellIdentifier);
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        cell->textLabel()->setTextAlignment(pf::TextAlignment::Center);
        cell->textLabel()->setFont(pf::Font::systemFont(21));
    }
    const QVActionSheetButton& button = dataArray_[static_cast<size_t>(row)];
    cell->textLabel()->setText(button.title);
    pf::Color color = themeBlueColor();
    if (row == 0 && isHaveCancel_) {
        color = pf::Color(1, 0, 0);
    } else if (!button.enable) {
        // Changing the light value is enough, as themeBlueColor is made from one fixed value.
        color.light.a = 0.5;
    }
    cell->textLabel()->setTextColor(color);
    return cell;
}

void QVActionSheet::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const int64_t row = indexPath.row;
    // Cancel is tested first, so its enable flag plays no part.
    if (row == 0 && isHaveCancel_) {
        close();
        return;
    }
    if (row >= static_cast<int64_t>(dataArray_.size()) || !dataArray_[static_cast<size_t>(row)].enable) return;
    // If the delegate is gone the tap has no effect; otherwise the sheet stays open until close is
    // called.
    if (std::shared_ptr<QVActionSheetDelegate> delegate = delegateQV_.lock()) delegate->selectQVActionSheet(*this, row);
}

}  // namespace qv
