/*
 * Lets the user assign a share folder to each of three slots; the choice lives as a folder key in
 * the hub, and this view keeps only the rows and the slot being edited. Building the view loads
 * the rows, then makes the slot buttons and the overlay. A tap records the slot in currentSlot_
 * and preselects its row, and OK reads both back, compares the key with the other slots and stores
 * it. Picker row numbers are indexes into dataSource_, whose entry 0 is null, so code that reads a
 * row must treat 0 apart. Without a hub, keys read as empty and writes are dropped.
 */
#include "phonebook/SelectDepartmentViewController.h"

#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "phonebook/ChgAuthOver.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/facade/HubListCaches.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"

namespace qv {

namespace {

// Tops of the slot buttons inside the strip. A caption sits in the 25 points above its button, so
// the captions start at 10, 80 and 150.
constexpr std::array<double, SelectDepartmentViewController::kSlotCount> kSlotTops{35, 105, 175};
// How far a caption moves up when the strip collapses: its button's top less 15. The captions'
// centres lie at 22.5, 92.5 and 162.5, so these lifts bring all three to 2.5. Change them together
// with kSlotTops.
constexpr std::array<double, SelectDepartmentViewController::kSlotCount> kCaptionLifts{20, 90, 160};
constexpr std::array<std::string_view, SelectDepartmentViewController::kSlotCount> kCaptionKeys{
    "word_department1", "word_department2", "word_department3"};
constexpr double kButtonHeight = 35;
// Has to hold the 40-point title row, the picker below it and the buttons, which end at 290.
constexpr double kPanelHeight = 300;

// Null when there is no hub, and whatever the hub holds otherwise, so callers test the result
// before using it.
std::shared_ptr<HubListCaches> stripLists() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->listCaches : nullptr;
}

std::string departmentWord() {
    const auto config = commonAppDelegate::config();
    return config ? config->departmentToSelect() : std::string();
}

// Points into the hub itself, so the caller must keep the hub alive while it uses the result. A
// slot outside 0 to 2, such as the -1 that currentSlot_ holds for none, gives null.
std::optional<std::string>* slotTarget(CalendarDataManager& hub, int64_t slot) {
    switch (slot) {
        case 0: return &hub.shareTarget1;
        case 1: return &hub.shareTarget2;
        case 2: return &hub.shareTarget3;
        default: return nullptr;
    }
}

}  // namespace

// Built in two steps because buildOverlay calls shared_from_this, which works only once a shared
// pointer owns the object, and so not yet in the constructor.
std::shared_ptr<SelectDepartmentViewController> SelectDepartmentViewController::create(pf::Rect frame) {
    std::shared_ptr<SelectDepartmentViewController> strip(new SelectDepartmentViewController(frame));
    strip->build();
    return strip;
}

SelectDepartmentViewController::SelectDepartmentViewController(pf::Rect frame) : pf::View(frame) {}

SelectDepartmentViewController::~SelectDepartmentViewController() {
    dataSource_.clear();
    departmentPickerBack_.reset();
}

// An unset target, an empty one, a missing hub and an unknown slot all read as "", which the
// callers take as no department.
std::string SelectDepartmentViewController::slotKey(int64_t slot) {
    const auto hub = commonAppDelegate::calDataManger();
    const auto* target = hub ? slotTarget(*hub, slot) : nullptr;
    return target ? target->value_or("") : std::string();
}

// Choosing none stores an empty string and does not reset the optional. With no hub or an unknown
// slot nothing is written, and the caller is not told.
void SelectDepartmentViewController::storeSlotKey(int64_t slot, const std::string& key) {
    const auto hub = commonAppDelegate::calDataManger();
    if (auto* target = hub ? slotTarget(*hub, slot) : nullptr) *target = key;
}

void SelectDepartmentViewController::build() {
    const double width = CommonAppConfig::getScreenWidth();
    updateDataSource();
    const auto lists = stripLists();
    for (int64_t slot = 0; slot < kSlotCount; ++slot) {
        const double top = kSlotTops[static_cast<size_t>(slot)];
        auto label = std::make_shared<pf::Label>(pf::Rect(10, top - 25, 200, 25));
        label->setFont(pf::Font::systemFont(14));
        label->setTextColor(pf::Color::black());
        label->setBackgroundColor(pf::Color::clear());
        label->setText(pf::localized(std::string(kCaptionKeys[static_cast<size_t>(slot)])));
        auto button = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect(10, top, width - 40, kButtonHeight));
        button->titleLabel().setFont(pf::Font::systemFont(20));
        button->setBackgroundColor(pf::Color::white());
        button->layer().setCornerRadius(8);
        // The hub stores a key, so the name to show is looked up from it.
        button->setTitle(lists ? lists->getShareFolderName(slotKey(slot)) : std::string());
        button->setAccessibilityLabel(std::string(kCaptionKeys[static_cast<size_t>(slot)]));
        // Captures the bare this: the strip owns the button and the button owns this handler, so a
        // shared pointer here would keep the strip alive for good.
        button->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
            selectDepartment(static_cast<pf::Button&>(sender));
        });
        addSubview(label);
        addSubview(button);
        departmentLabels_[static_cast<size_t>(slot)] = std::move(label);
        departmentValues_[static_cast<size_t>(slot)] = std::move(button);
    }
    // Keeps the origin the strip was created with but replaces the size. The height of 220 is the
    // last button's top, 175, plus its height, 35, plus a margin of 10.
    setFrame(pf::Rect(frame().origin.x, frame().origin.y, width, static_cast<double>(kHeightAll)));
    setBackgroundColor(pf::Color(0.5, 0.5, 0.5));
    buildOverlay(width, CommonAppConfig::getScreenHeight());
}

// Nests the overlay as a full-screen clear view holding a half-black dimming view and, above that,
// the panel with its controls. The whole tree starts hidden and is not added to the strip;
// departmentPickerBack() hands it out to be placed.
void SelectDepartmentViewController::buildOverlay(double width, double height) {
    const bool tall = QVCommon::isIphoneXOverScreenSize();
    departmentPickerBack_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
    departmentPickerBack_->setBackgroundColor(pf::Color::clear());
    departmentPickerBack_->setHidden(true);
    departmentPickerBack_->setAccessibilityLabel("department-picker");
    departmentTransit_ = std::make_shared<pf::View>(pf::Rect(0, 0, width, height));
    departmentTransit_->setBackgroundColor(pf::Color(0, 0, 0, 0.5));
    departmentPickerBack_->addSubview(departmentTransit_);
    // On tall screens the panel stands 40 points clear of the bottom edge. With a height of 812 it
    // starts at 812 - 300 - 40 = 472; on another screen 667 high it starts at 367.
    departmentTitleBack_ =
        std::make_shared<pf::View>(pf::Rect(0, height - kPanelHeight - (tall ? 40 : 0), width, kPanelHeight));
    departmentTitleBack_->setBackgroundColor(QVCommon::createiOS13UIColorlightR(230, 230, 230, 1, 43, 43, 43, 1));
    departmentTitleBack_->setUserInteractionEnabled(true);
    departmentPickerBack_->addSubview(departmentTitleBack_);

    departmentTitleIcon_ = std::make_shared<pf::ImageView>(pf::Rect(2, 2, 36, 36));
    departmentTitleIcon_->setImage(pf::Image::named("icon.png"));
    departmentTitleText_ = std::make_shared<pf::Label>(pf::Rect(50, 10, 200, 22));
    departmentTitleText_->setFont(pf::Font::systemFont(20));
    departmentTitleText_->setTextColor(QVCommon::dynamicBlackColor());
    departmentTitleText_->setBackgroundColor(pf::Color::clear());
    departmentPickerView_ = std::make_shared<pf::PickerView>();
    // On tall screens the picker takes the full width and ends at 40 + 216 = 256, just above the
    // buttons at 260.
    const pf::Size pickerSize = tall ? pf::Size{width, 216} : pf::PickerView::kDefaultSize;
    departmentPickerView_->setFrame(pf::Rect(0, 40, pickerSize.width, pickerSize.height));
    departmentPickerView_->setShowsSelectionIndicator(true);
    departmentPickerView_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    // The view and the picker interfaces are separate bases of this class, so getting from one to
    // the other needs a dynamic cast.
    departmentPickerView_->setDataSource(std::dynamic_pointer_cast<pf::PickerViewDataSource>(shared_from_this()));
    departmentPickerView_->setDelegate(std::dynamic_pointer_cast<pf::PickerViewDelegate>(shared_from_this()));
    departmentOK_ = panelButton(pf::localized("alert_ok"), tall ? 45 : 20);
    departmentOK_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { departmentOKClick(); });
    departmentCancel_ = panelButton(pf::localized("alert_cancel"), tall ? 210 : 180);
    departmentCancel_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { departmentCancelClick(); });
    // The casts give the parts one common type, without which the braced list could not be
    // deduced.
    for (const auto& part : {std::static_pointer_cast<pf::View>(departmentTitleIcon_),
                             std::static_pointer_cast<pf::View>(departmentTitleText_),
                             std::static_pointer_cast<pf::View>(departmentPickerView_),
                             std::static_pointer_cast<pf::View>(departmentOK_),
                             std::static_pointer_cast<pf::View>(departmentCancel_)}) {
        departmentTitleBack_->addSubview(part);
    }
}

// Makes OK and Cancel alike, 120 by 30 at y 260 of the panel. The caller adds the tap handler and
// puts the button into the panel.
std::shared_ptr<pf::Button> SelectDepartmentViewController::panelButton(const std::string& title, double left) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(left, 260, 120, 30));
    button->setTitle(title);
    button->titleLabel().setFont(pf::Font::systemFont(16));
    button->setTitleColor(QVCommon::dynamicBlackColor());
    button->setBackgroundColor(QVCommon::dynamicWhiteColor());
    button->layer().setCornerRadius(8);
    return button;
}

void SelectDepartmentViewController::updateDataSource() {
    // Starts again from the single null entry, so a repeated call does not pile up rows and row 0
    // keeps meaning none. Three folders give four rows, with the first folder in row 1; with no
    // lists just the null entry is left.
    dataSource_.assign(1, nullptr);
    if (const auto lists = stripLists()) {
        // Works on a copy of the folder array, so both ends of the range inserted below come from
        // the same container.
        const auto folders = lists->shareFolderArray.copy();
        dataSource_.insert(dataSource_.end(), folders.begin(), folders.end());
    }
}

std::shared_ptr<pf::Label> SelectDepartmentViewController::getDepartmentLabelsFromIndex(int64_t index) const {
    return index >= 0 && index < kSlotCount ? departmentLabels_[static_cast<size_t>(index)] : nullptr;
}

std::shared_ptr<pf::Button> SelectDepartmentViewController::getDepartmentValuesFromIndex(int64_t index) const {
    return index >= 0 && index < kSlotCount ? departmentValues_[static_cast<size_t>(index)] : nullptr;
}

// ---- collapsing and expanding

void SelectDepartmentViewController::setALLFrameYto0() {
    const double width = CommonAppConfig::getScreenWidth();
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // Squashes the caption through its transform and leaves its own frame alone, so
        // setALLFrameOriganal can undo this with the identity. The buttons have their frames
        // changed instead and need them set again.
        departmentLabels_[slot]->setTransform(
            pf::AffineTransform::scale(1, 0.1).concat(pf::AffineTransform::translation(0, -kCaptionLifts[slot])));
        departmentValues_[slot]->setFrame(pf::Rect(10, 0, width - 40, 0));
    }
    // The strip's own frame drops to zero height here, while heightALL goes on answering 220, the
    // expanded height.
    setFrame(pf::Rect(frame().origin.x, frame().origin.y, width, 0));
}

void SelectDepartmentViewController::setALLFrameOriganal() {
    const double width = CommonAppConfig::getScreenWidth();
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        departmentLabels_[slot]->setTransform(pf::AffineTransform::identity());
        departmentValues_[slot]->setFrame(pf::Rect(10, kSlotTops[slot], width - 40, kButtonHeight));
    }
    // Comes to 175 + 35 + 10 = 220, the same as kHeightAll; a change to the slot tops or the
    // button height must keep the two equal.
    setFrame(pf::Rect(frame().origin.x, frame().origin.y, width, kSlotTops.back() + kButtonHeight + 10));
}

// Flattens the captions by their frames, not by a transform, and leaves the frame of the strip as
// it is.
void SelectDepartmentViewController::setALLFrameYto1() {
    const double width = CommonAppConfig::getScreenWidth();
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        departmentLabels_[slot]->setFrame(pf::Rect(10, 0, 200, 0));
        departmentValues_[slot]->setFrame(pf::Rect(10, 0, width - 40, 0));
    }
}

// ---- the picker

void SelectDepartmentViewController::selectDepartment(const pf::Button& slot) {
    if (const auto host = delegateReleaseKeyBoard_.lock()) host->releaseKeyBoardDelegateFunction();
    // Has the picker ask for its rows again before one is selected below, since updateDataSource
    // changes the rows without telling the picker.
    departmentPickerView_->reloadAllComponents();
    departmentPickerBack_->setAlpha(0);
    // fadeOut switches touches off, so they must be switched on again at each opening.
    departmentPickerBack_->setUserInteractionEnabled(true);
    departmentTitleText_->setText(pf::format(pf::localized("custom_select"), departmentWord()));
    pf::Animation::beginAnimations(std::string(kPickBegin));
    pf::Animation::setAnimationDuration(kFadeSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    // Matters at the first opening: buildOverlay hides the overlay, and fadeOut later makes it
    // transparent without hiding it.
    departmentPickerBack_->setHidden(false);
    departmentPickerBack_->setAlpha(1);
    pf::Animation::commitAnimations();
    // The slot is found by comparing button addresses. A button that is not one of the three
    // leaves -1, for which slotKey gives "" and OK does nothing.
    currentSlot_ = -1;
    for (int64_t index = 0; index < kSlotCount; ++index) {
        if (departmentValues_[static_cast<size_t>(index)].get() == &slot) currentSlot_ = index;
    }
    // The slot's department by its key: of two departments named alike, its own.
    const std::string key = slotKey(currentSlot_);
    int64_t row = 0;
    // Starts at 1 because entry 0 is null, and is skipped for an empty key so that a folder
    // without a key is not taken for the choice. With folders A, B and C and the key of B, row
    // becomes 2.
    for (size_t entry = 1; entry < dataSource_.size() && !key.empty(); ++entry) {
        // A folder record carries its own key in its shareTarget1, whichever slot is being edited;
        // this is not the hub's field of the same name.
        if (dataSource_[entry]->shareTarget1.value_or("") != key) continue;
        row = static_cast<int64_t>(entry);
        break;
    }
    departmentPickerView_->selectRow(row, 0, false);
}

void SelectDepartmentViewController::departmentOKClick() {
    if (currentSlot_ < 0) return;
    const int64_t row = departmentPickerView_->selectedRowInComponent(0);
    // Row 0 and a row outside the list both count as none, leaving record null and name and key
    // empty.
    const bool chosen = row >= 1 && row < static_cast<int64_t>(dataSource_.size());
    const auto& record = chosen ? dataSource_[static_cast<size_t>(row)] : nullptr;
    const std::string name = record ? record->dirName.value_or("") : std::string();
    const std::string key = record ? record->shareTarget1.value_or("") : std::string();
    // The check is for real departments; none may stand in several slots at once. With the slots
    // holding A, B and none, choosing B for the third stops at the second slot, while choosing A
    // again for the first passes, because the slot being edited is skipped.
    if (record) {
        for (int64_t other = 0; other < kSlotCount; ++other) {
            if (other == currentSlot_ || slotKey(other) != key) continue;
            const std::string word = departmentWord();
            AlertView::alertWithTitle(pf::format(pf::localized("custom_select"), word),
                                      pf::format(pf::localized("custom_selected"), name, word));
            return;
        }
    }
    // Stored before the post, so that whoever reads the hub in answer to it finds the new key.
    storeSlotKey(currentSlot_, key);
    fadeOut();
    ChgAuthOver::post();
    departmentValues_[static_cast<size_t>(currentSlot_)]->setTitle(name.empty() ? " " : name);
}

void SelectDepartmentViewController::departmentCancelClick() { fadeOut(); }

void SelectDepartmentViewController::fadeOut() {
    // Gives the fade its starting value; the 0 set between begin and commit is its end.
    departmentPickerBack_->setAlpha(1);
    pf::Animation::beginAnimations(std::string(kPickOver));
    pf::Animation::setAnimationDuration(kFadeSeconds);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    departmentPickerBack_->setAlpha(0);
    pf::Animation::commitAnimations();
    // Takes effect at once and not after the half second, so taps during the fade no longer reach
    // the picker or its buttons.
    departmentPickerBack_->setUserInteractionEnabled(false);
}

int64_t SelectDepartmentViewController::numberOfComponentsInPickerView(pf::PickerView& /*picker*/) { return 1; }

int64_t SelectDepartmentViewController::numberOfRowsInComponent(pf::PickerView& /*picker*/, int64_t /*component*/) {
    return static_cast<int64_t>(dataSource_.size());
}

std::string SelectDepartmentViewController::titleForRow(pf::PickerView& /*picker*/, int64_t row, int64_t /*component*/) {
    // Must come before the lookup below, since entry 0 is null and has no name to read.
    if (row == 0) return pf::localized("word_no_select");
    if (row < 0 || row >= static_cast<int64_t>(dataSource_.size())) return {};
    return dataSource_[static_cast<size_t>(row)]->dirName.value_or("");
}

std::shared_ptr<pf::View> SelectDepartmentViewController::viewForRow(pf::PickerView& picker, int64_t row,
                                                                     int64_t component, std::shared_ptr<pf::View> reusing) {
    // A view that is missing or not a label fails the cast and is replaced by a new label.
    // Everything is set again below, so a reused label shows nothing of its former row.
    auto label = std::dynamic_pointer_cast<pf::Label>(reusing);
    if (!label) label = std::make_shared<pf::Label>();
    label->setFrame(pf::Rect(0, 0, picker.frame().size.width - 100, 25));
    label->setFont(pf::Font::boldSystemFont(20));
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setBackgroundColor(pf::Color::clear());
    label->setText(titleForRow(picker, row, component));
    return label;
}

}  // namespace qv
