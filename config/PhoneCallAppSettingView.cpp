/*
 * Shows the call methods as table rows and edits them in the dialog's own list. The table
 * callbacks build and fill rows from that list; a tap on a row's button finds its row again
 * through the table, changes the entry in place and reloads. Switching a method that has a
 * fallback choice also changes its row height, so the dialog is then resized. Creation has two
 * steps, the views first and then the connections that need a shared owner.
 */
#include "config/PhoneCallAppSettingView.h"

#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {

// Only a starting size; reSetFrame replaces it before create returns.
constexpr double kInitialContentHeight = 200;
constexpr pf::Rect kCheckFrame{13, 13, 18, 18};
constexpr pf::Rect kNameFrame{44, 0, 236, 44};
// From here down the parts belong to the extended row alone. They begin at 44, just below a plain
// row, and the last ends at 88 + 22 = 110, the extended height, so these frames and the row
// heights have to change together.
constexpr pf::Rect kHeadingFrame{33, 44, 247, 22};
constexpr pf::Rect kRadio1Frame{33, 68, 18, 18};
constexpr pf::Rect kRadio1LabelFrame{64, 66, 216, 22};
constexpr pf::Rect kRadio2Frame{33, 90, 18, 18};
constexpr pf::Rect kRadio2LabelFrame{64, 88, 216, 22};

// With no per-user record, recording counts as not required and the buttons stay enabled.
bool callRecordingRequired() {
    const auto record = commonAppDelegate::configDefine();
    return record && record->enableMustCallRecording.load() == 1;
}

// Every value except -1 counts, even one outside the enum.
bool isExtended(const PhoneCallApp& method) { return method.errorDisplay != PhoneCallApp::kNoChoice; }

// An empty key leaves the label without text; the name label is made this way because its text
// depends on the method and is set in fill.
std::shared_ptr<pf::Label> rowLabel(pf::Rect frame, int64_t tag, const std::string& key) {
    auto label = std::make_shared<pf::Label>(frame);
    label->setTag(tag);
    if (!key.empty()) label->setText(pf::localized(key));
    label->setFont(pf::Font::systemFont(14));
    return label;
}

// Gives null when the cell has no view of that tag or the view is of another type.
template <class Part>
std::shared_ptr<Part> partOf(pf::TableViewCell& cell, int64_t tag) {
    return std::dynamic_pointer_cast<Part>(cell.viewWithTag(tag));
}

}  // namespace

// Builds the views only. No shared pointer owns the object yet, so shared_from_this cannot be used
// here; whatever needs it waits for attach.
PhoneCallAppSettingView::PhoneCallAppSettingView() {
    content_ = std::make_shared<pf::View>(pf::Rect(0, 0, kContentWidth, kInitialContentHeight));
    titleLabel_ = std::make_shared<pf::Label>(pf::Rect(0, 0, kContentWidth, kTitleHeight));
    titleLabel_->setBackgroundColor(pf::Color::clear());
    titleLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleLabel_->setFont(pf::Font::boldSystemFont(18));
    content_->addSubview(titleLabel_);
    tableview_ = std::make_shared<pf::TableView>(
        pf::Rect(0, kTitleHeight, kContentWidth, kInitialContentHeight - kTitleHeight), pf::TableViewStyle::Plain);
    tableview_->setScrollEnabled(false);
    content_->addSubview(tableview_);
    setContainerView(content_);
    setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
}

PhoneCallAppSettingView::~PhoneCallAppSettingView() = default;

std::shared_ptr<PhoneCallAppSettingView> PhoneCallAppSettingView::create(PhoneCallApps::Apps dataArray) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<PhoneCallAppSettingView> dialog(new PhoneCallAppSettingView());
    dialog->attach(std::move(dataArray));
    return dialog;
}

void PhoneCallAppSettingView::attach(PhoneCallApps::Apps dataArray) {
    auto self = std::static_pointer_cast<PhoneCallAppSettingView>(shared_from_this());
    tableview_->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    tableview_->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    // The callback holds the dialog weakly; a strong hold would let the registration, which the
    // dialog itself owns, keep the dialog alive.
    const std::weak_ptr<PhoneCallAppSettingView> weak = self;
    refreshObserver_ = pf::ScopedObserver(
        pf::NotificationCenter::defaultCenter(),
        pf::NotificationCenter::defaultCenter().addObserver(std::string(kRefreshCallMethod), [weak](const pf::Notification&) {
            if (auto dialog = weak.lock()) dialog->refreshCallMethod();
        }));
    // The list has to be in place before reSetFrame, which adds up its row heights.
    dataArray_ = std::move(dataArray);
    reSetFrame();
}

void PhoneCallAppSettingView::setTitle(const std::string& title) { titleLabel_->setText(title); }

void PhoneCallAppSettingView::removeALLNotification() { refreshObserver_.reset(); }

void PhoneCallAppSettingView::refreshCallMethod() {
    const std::weak_ptr<PhoneCallAppSettingView> weak =
        std::static_pointer_cast<PhoneCallAppSettingView>(shared_from_this());
    // The configuration is looked up when the block runs, not when it is queued, and a dialog gone
    // by then is skipped. The fresh copy replaces the edited one, so edits not yet taken over by
    // the owner are dropped.
    pf::DispatchQueue::main()->async([weak] {
        const auto dialog = weak.lock();
        const auto config = commonAppDelegate::config();
        if (!dialog || !config || !config->callApps) return;
        dialog->dataArray_ = config->callApps->allAppsCopy();
        dialog->tableview_->reloadData();
    });
}

double PhoneCallAppSettingView::rowHeight(const PhoneCallApp& method) {
    // With errorDisplay 1 a method is 110 high while on and 44 while off; with -1 it is 44 either
    // way.
    return isExtended(method) && !method.flag ? kExtendedRowHeight : kRowHeight;
}

double PhoneCallAppSettingView::contentHeight(const PhoneCallApps::Apps& methods, double screenHeight) {
    double height = kTitleHeight;
    for (const auto& method : methods) height += rowHeight(*method);
    // A screen of exactly 480 counts as short. Three extended methods that are on need 44 + 3 ×
    // 110 = 374, which fits the tall limit of 390 but is cut to 302 on a short screen.
    const double limit = screenHeight > kShortScreenHeight ? kTallScreenLimit : kShortScreenLimit;
    return std::min(height, limit);
}

void PhoneCallAppSettingView::reSetFrame() {
    // The uncut height is added up again because contentHeight returns it already limited; the
    // difference between the two tells whether the table has to scroll. With 374 needed and 302
    // allowed, scrolling goes on and the table gets 302 - 44 = 258.
    double whole = kTitleHeight;
    for (const auto& method : dataArray_) whole += rowHeight(*method);
    const double height = contentHeight(dataArray_, pf::Screen::main().bounds().size.height);
    tableview_->setScrollEnabled(whole > height);
    content_->setFrame(pf::Rect(0, 0, kContentWidth, height));
    tableview_->setFrame(pf::Rect(0, kTitleHeight, kContentWidth, height - kTitleHeight));
}

// ---- the table

int64_t PhoneCallAppSettingView::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    return static_cast<int64_t>(allowCallMethodUseForSetting().size());
}

double PhoneCallAppSettingView::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto& methods = allowCallMethodUseForSetting();
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the end of the list gets the plain height instead of reading outside the list.
    return row < methods.size() ? rowHeight(*methods[row]) : kRowHeight;
}

std::shared_ptr<pf::TableViewCell> PhoneCallAppSettingView::cellForRowAtIndexPath(pf::TableView& table,
                                                                                  pf::IndexPath indexPath) {
    // Here a row past the end throws std::out_of_range.
    const auto& method = *allowCallMethodUseForSetting().at(static_cast<size_t>(indexPath.row));
    const bool extended = isExtended(method);
    // The two kinds of row have separate reuse identifiers, because fill would find no radio
    // buttons in a plain cell reused for an extended method.
    std::shared_ptr<pf::TableViewCell> cell =
        table.dequeueReusableCellWithIdentifier(std::string(extended ? kExtendedCell : kPlainCell));
    if (!cell) cell = makeCell(extended);
    fill(*cell, method);
    return cell;
}

std::shared_ptr<pf::Button> PhoneCallAppSettingView::makeButton(pf::Rect frame, int64_t tag,
                                                                void (PhoneCallAppSettingView::*action)(pf::Button&)) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    button->setTag(tag);
    button->setImage(pf::Image::named("multi_select_off"), pf::ControlStateNormal);
    button->setImage(pf::Image::named("multi_select_on"), pf::ControlStateSelected);
    const std::weak_ptr<pf::View> weak = weak_from_this();
    // The handler is told which button was tapped but not its row: cells are reused, so a row
    // number stored here could go stale. The weak hold keeps the button from prolonging the
    // dialog's life and makes a tap after its end do nothing.
    button->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control& sender) {
        if (auto dialog = std::dynamic_pointer_cast<PhoneCallAppSettingView>(weak.lock())) {
            ((*dialog).*action)(static_cast<pf::Button&>(sender));
        }
    });
    return button;
}

// Sets only what is the same for every method of that kind; fill supplies the rest each time the
// cell is shown.
std::shared_ptr<pf::TableViewCell> PhoneCallAppSettingView::makeCell(bool extended) {
    auto cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default,
                                                    std::string(extended ? kExtendedCell : kPlainCell));
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    pf::View& content = *cell->contentView();
    content.addSubview(rowLabel(kNameFrame, kNameTag, ""));
    content.addSubview(makeButton(kCheckFrame, kCheckTag, &PhoneCallAppSettingView::clickBtn));
    if (!extended) return cell;
    content.addSubview(rowLabel(kHeadingFrame, kHeadingTag, "word_no_callapp_title"));
    content.addSubview(makeButton(kRadio1Frame, kRadio1Tag, &PhoneCallAppSettingView::clickBtn2));
    content.addSubview(rowLabel(kRadio1LabelFrame, kRadio1LabelTag, "word_no_callapp_with_sandard"));
    content.addSubview(makeButton(kRadio2Frame, kRadio2Tag, &PhoneCallAppSettingView::clickBtn3));
    content.addSubview(rowLabel(kRadio2LabelFrame, kRadio2LabelTag, "word_no_callapp_with_message"));
    return cell;
}

void PhoneCallAppSettingView::fill(pf::TableViewCell& cell, const PhoneCallApp& method) const {
    // The stored flag means switched off, so it is inverted for display. A reused cell still
    // carries the previous method's state, so each property that depends on the method has to be
    // set again here, whatever its value.
    const bool on = !method.flag;
    const bool enabled = !callRecordingRequired();
    const auto name = partOf<pf::Label>(cell, kNameTag);
    name->setText(method.disNameShow());
    name->setFont(pf::Font::systemFont(17));
    cell.setBackgroundColor(QVCommon::dynamicWhiteColor());
    const auto check = partOf<pf::Button>(cell, kCheckTag);
    check->setSelected(on);
    check->setImage(pf::Image::named(on ? "multi_select_on.png" : "multi_select_off.png"), pf::ControlStateNormal);
    check->setEnabled(enabled);
    check->setAccessibilityLabel(method.disName.value_or(std::string()));
    // A plain cell ends here; the tags used below do not exist in it.
    if (!isExtended(method)) return;
    // While the method is off its row is only 44 high, so the parts below that height are hidden.
    for (const int64_t tag : {kHeadingTag, kRadio1Tag, kRadio1LabelTag, kRadio2Tag, kRadio2LabelTag}) {
        cell.viewWithTag(tag)->setHidden(!on);
    }
    const auto radio1 = partOf<pf::Button>(cell, kRadio1Tag);
    const auto radio2 = partOf<pf::Button>(cell, kRadio2Tag);
    radio1->setSelected(method.errorDisplay == PhoneCallApp::kFallBackToTelephone);
    // The second radio takes every value other than 1, so exactly one of the two is selected even
    // for an unexpected value.
    radio2->setSelected(method.errorDisplay != PhoneCallApp::kFallBackToTelephone);
    radio1->setEnabled(enabled);
    radio2->setEnabled(enabled);
    radio1->setAccessibilityLabel(method.disName.value_or(std::string()) + " word_no_callapp_with_sandard");
    radio2->setAccessibilityLabel(method.disName.value_or(std::string()) + " word_no_callapp_with_message");
}

// ---- the buttons

std::optional<int64_t> PhoneCallAppSettingView::rowOf(const pf::Button& button, int64_t tag) const {
    // Compares the button by identity with the part of that tag in each row's cell, passing over
    // rows for which the table gives no cell.
    const int64_t rows = tableview_->numberOfRowsInSection(0);
    for (int64_t row = 0; row < rows; ++row) {
        const auto cell = tableview_->cellForRowAtIndexPath(pf::IndexPath::forRow(row, 0));
        if (cell && cell->viewWithTag(tag).get() == &button) return row;
    }
    return std::nullopt;
}

void PhoneCallAppSettingView::clickBtn(pf::Button& button) {
    const std::optional<int64_t> row = rowOf(button, kCheckTag);
    // The row comes from the table, so it is checked against the list before it is used as an
    // index.
    if (!row || static_cast<size_t>(*row) >= dataArray_.size()) return;
    PhoneCallApp& method = *dataArray_[static_cast<size_t>(*row)];
    method.flag = !method.flag;
    // A plain row is 44 high whether on or off, so the dialog keeps its size and a reload is
    // enough.
    if (!isExtended(method)) {
        tableview_->reloadData();
        return;
    }
    // An extended row changes between 110 and 44, so the content has to follow: with this method
    // alone, switching it off takes the height from 44 + 110 = 154 to 88.
    tableview_->beginUpdates();
    tableview_->reloadRowsAtIndexPaths({pf::IndexPath::forRow(*row, 0)}, pf::TableViewRowAnimation::None);
    tableview_->endUpdates();
    // Animations are switched on for the resize even if they were off, and the earlier setting is
    // put back afterwards.
    const bool animations = pf::Animation::areAnimationsEnabled();
    pf::Animation::setAnimationsEnabled(true);
    pf::Animation::animateWithDuration(0.3, [this] {
        reSetFrame();
        reSetPlovikViewFrame();
    });
    pf::Animation::setAnimationsEnabled(animations);
}

// Shared by both radio buttons; the tag says which of the two to look for in each row. The whole
// table is reloaded so that the other radio loses its mark. Both values passed in differ from -1,
// so the row stays extended and no resize is needed.
void PhoneCallAppSettingView::chooseFallback(pf::Button& button, int64_t tag, int64_t errorDisplay) {
    const std::optional<int64_t> row = rowOf(button, tag);
    if (!row || static_cast<size_t>(*row) >= dataArray_.size()) return;
    dataArray_[static_cast<size_t>(*row)]->errorDisplay = errorDisplay;
    tableview_->reloadData();
}

void PhoneCallAppSettingView::clickBtn2(pf::Button& button) {
    chooseFallback(button, kRadio1Tag, PhoneCallApp::kFallBackToTelephone);
}

void PhoneCallAppSettingView::clickBtn3(pf::Button& button) {
    chooseFallback(button, kRadio2Tag, PhoneCallApp::kShowNoAppError);
}

}  // namespace qv
