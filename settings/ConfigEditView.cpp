/*
 * Runs a settings screen whose rows are built once and refreshed many times. loadView creates the
 * controls, the picker and the notification observers; viewWillAppear then calls refreshData,
 * which copies stored values into the controls and decides which rows are hidden, and refreshView,
 * which stacks the visible ones. That order matters, because the layout reads the hidden flags.
 * Handlers write to the shared objects reached through commonAppDelegate and refresh when a title
 * or the layout has to change. Callbacks hold weak references, so they do not keep the screen
 * alive.
 */
#include "settings/ConfigEditView.h"

#include "settings/SettingsPasswordChange.h"
#include "settings/SettingsRows.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "common/AlertView.h"
#include "common/CommonPickerView.h"
#include "common/QVBackView.h"
#include "common/QVButton.h"
#include "common/QVLabel.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/PhoneCallAppSettingView.h"
#include "config/Settings.h"
#include "screens/ScreenRegistry.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"

namespace qv {

namespace {

constexpr double kRadioSide = 30;
constexpr double kRadioTop = 5;
constexpr double kRadioLabelHeight = 40;
constexpr double kGapAfterChoice = 15;
constexpr double kGapAfterRow = 30;
constexpr double kGapBetweenButtons = 20;
constexpr double kDefaultButtonHeight = 40;
constexpr size_t kFaceCount = 6;
// The styles of the radio buttons, left to right.
constexpr std::array<int64_t, 3> kRadioStyles{ConfigEditView::kStyleList, ConfigEditView::kStyleTile,
                                              ConfigEditView::kStyleCube};
// Parallel to kRadioStyles: one index picks the style, the text key, the button and the label, so
// entries must be added or moved in both arrays together.
constexpr std::array<const char*, 3> kRadioKeys{"top_menu_type_list", "top_menu_type_tile", "top_menu_type_cube"};
// The binder orders of the sheet's buttons, and their names.
constexpr std::array<int64_t, 3> kBinderSortTypes{0, 1, 7};
// Parallel to kBinderSortTypes. The stored type is not the index: the third entry, index 2, stands
// for type 7.
constexpr std::array<const char*, 3> kBinderSortKeys{"menu_sort_binder_name_up", "menu_sort_binder_name_down",
                                                     "menu_sort_file_update_date_down"};


// The stored face, or face 0 for a value written elsewhere outside the six faces.
size_t shownFace(const ConfigInfo& record) {
    // Loaded once, so the range test and the cast see the same value. 5 is kept, while 6 and -1
    // both give 0; the sign is tested before the cast, since a negative number would become a huge
    // size_t.
    const int64_t face = record.firstFace.load();
    return face >= 0 && face < static_cast<int64_t>(kFaceCount) ? static_cast<size_t>(face) : 0;
}

// Places a caption at (10, top) and its row directly below; answers the row's bottom.
double placeCaptionAndRow(pf::View& label, pf::View& row, double top) {
    // The caption keeps its own size and just moves; the row reads the caption's new bottom, so
    // the caption must be placed first. A caption 20 high at top 10 puts the row at 30.
    pf::Rect frame = label.frame();
    label.setFrame({SettingsRows::kMargin, top, frame.size.width, frame.size.height});
    row.setFrame({0, label.frame().maxY(), SettingsRows::screenWidth(), ConfigEditView::kRowHeight});
    return row.frame().maxY();
}

}  // namespace

// weakSelf depends on shared_from_this, which needs an owning shared_ptr; callbacks can therefore
// be wired in loadView but not during construction.
std::shared_ptr<ConfigEditView> ConfigEditView::create() { return std::shared_ptr<ConfigEditView>(new ConfigEditView()); }

ConfigEditView::~ConfigEditView() {
    observers_.clear();
    pickerView_.reset();
}

std::weak_ptr<ConfigEditView> ConfigEditView::weakSelf() {
    return std::static_pointer_cast<ConfigEditView>(shared_from_this());
}

// ---- building

void ConfigEditView::loadView() {
    QVViewController::loadView();
    auto config = commonAppDelegate::config();
    setTitle(config ? config->configFuncName.get() : std::string());
    mainScroll_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, SettingsRows::screenWidth(), 0));
    view()->addSubview(mainScroll_);
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    passwordChange_ = SettingsPasswordChange::create([weak] {
        if (auto self = weak.lock()) self->doLogout();
    });

    // The order of these calls does not fix the order on screen: refreshView positions the switch
    // rows itself and takes the buttons from buttonRows. The backView arguments are filled in by
    // buildSwitchRow.
    buildMenuTypeRow();
    buildFirstFaceRow();
    logShowSwitch_ = buildSwitchRow("word_reference_log_show", backView2_, &ConfigEditView::logFilterSwitchChanged);
    autoLogSwitch_ = buildSwitchRow("word_auto_lock", backView3_, &ConfigEditView::autoFileLockSwitchChanged);
    callAppSetBtn_ = buildButtonRow("word_call_phone_method", false, &ConfigEditView::callAppSet);
    uploadSetClearBtn_ = buildButtonRow("button_reset_upfolder", false, &ConfigEditView::uploadSetClear);
    changePasswordBtn_ = buildButtonRow("message_password_change", false, &ConfigEditView::changePassword);
    createDeviceIDButton_ = buildButtonRow("word_device_create", false, &ConfigEditView::createDeviceID);
    binderSortTypeButton_ = buildButtonRow("word_binder_sort_type", false, &ConfigEditView::selectBinderSortType);
    logoutBtn_ = buildButtonRow("word_sign_out", true, &ConfigEditView::doLogout);
    observeNotifications();

    auto hub = commonAppDelegate::calDataManger();
    auto record = commonAppDelegate::configDefine();
    // Set up last because loadControl takes defaultSelectBtn_, which buildFirstFaceRow has
    // created. The data is one column listing the faces in hub order, so a row index equals a face
    // index; without hub the column is empty.
    pickerView_ = CommonPickerView::create();
    pickerView_->setDataArray({hub ? hub->faceNameArray : std::vector<std::string>()});
    pickerView_->setRowIndex(record ? static_cast<int64_t>(shownFace(*record)) : 0);
    pickerView_->setDt(weakSelf());
    pickerView_->loadControl(defaultSelectBtn_);
}

void ConfigEditView::buildMenuTypeRow() {
    labSelectHome_ = SettingsRows::caption("set_top_menu");
    backView0_ = QVBackView::createNewQVBackView(1);
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    for (size_t i = 0; i < kRadioKeys.size(); ++i) {
        auto radio = std::make_shared<pf::Button>(pf::ButtonType::Custom);
        radio->setImage(pf::Image::named("single_select_off"), pf::ControlStateNormal);
        radio->setImage(pf::Image::named("single_select_on"), pf::ControlStateSelected);
        radio->setAccessibilityLabel(kRadioKeys[i]);
        radio->addTarget(pf::ControlEventTouchUpInside, [weak, i](pf::Control&) {
            if (auto self = weak.lock()) self->clickSelectHomeButton(i);
        });
        menuTypeButtons_[i] = radio;
        menuTypeLabels_[i] = QVLabel::createNewQVLabelBlackBig();
        menuTypeLabels_[i]->setText(pf::localized(kRadioKeys[i]));
        backView0_->addSubview(radio);
        backView0_->addSubview(menuTypeLabels_[i]);
    }
    mainScroll_->addSubview(labSelectHome_);
    mainScroll_->addSubview(backView0_);
}

void ConfigEditView::buildFirstFaceRow() {
    defaultLabel_ = SettingsRows::caption("word_autorun");
    backView1_ = QVBackView::createNewQVBackView(1);
    defaultSelectBtn_ = std::make_shared<pf::Button>(pf::ButtonType::System);
    defaultSelectBtn_->setAccessibilityLabel("word_autorun");
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    defaultSelectBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->firstFaceClick();
    });
    backView1_->addSubview(defaultSelectBtn_);
    mainScroll_->addSubview(defaultLabel_);
    mainScroll_->addSubview(backView1_);
}

// Builds a full-width row with a caption at the left and a switch at the right, returning the
// switch and handing the row's background out through backView. Positions inside the row are fixed
// here once; refreshView later moves just the background. changed is a member function pointer,
// called through the locked weak reference.
std::shared_ptr<pf::Switch> ConfigEditView::buildSwitchRow(const std::string& labelKey,
                                                           std::shared_ptr<pf::View>& backView,
                                                           void (ConfigEditView::*changed)()) {
    backView = QVBackView::createNewQVBackView(1);
    auto label = SettingsRows::rowLabel(labelKey);
    auto control = std::make_shared<pf::Switch>();
    control->setAccessibilityLabel(labelKey);
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    control->addTarget(pf::ControlEventValueChanged, [weak, changed](pf::Control&) {
        if (auto self = weak.lock()) ((*self).*changed)();
    });
    const double width = SettingsRows::screenWidth();
    const pf::Size size = label->frame().size;
    label->setFrame({SettingsRows::kMargin, (kRowHeight - size.height) / 2, size.width, size.height});
    control->setFrame({width - SettingsRows::kMargin - pf::Switch::kSize.width, (kRowHeight - pf::Switch::kSize.height) / 2,
                       pf::Switch::kSize.width, pf::Switch::kSize.height});
    backView->addSubview(label);
    backView->addSubview(control);
    mainScroll_->addSubview(backView);
    return control;
}

std::shared_ptr<QVButton> ConfigEditView::buildButtonRow(const std::string& titleKey, bool red,
                                                         void (ConfigEditView::*tapped)()) {
    auto button = red ? QVButton::createNewQVButtonRed() : QVButton::createNewQVButtonBlack();
    button->setTitle(pf::localized(titleKey));
    button->setAccessibilityLabel(titleKey);
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    button->addTarget(pf::ControlEventTouchUpInside, [weak, tapped](pf::Control&) {
        if (auto self = weak.lock()) ((*self).*tapped)();
    });
    mainScroll_->addSubview(button);
    return button;
}

// Both handlers reach the controls through the main queue: the first queues its block here, the
// second calls uploadSettingViewController, which queues its own. The weak reference is locked
// inside the queued block, so a screen destroyed in the meantime is not touched.
void ConfigEditView::observeNotifications() {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    observers_.emplace_back(center, center.addObserver(std::string(StorageServiceLogic::kUploadSetClearBtnReset),
                                                       [weak](const pf::Notification&) {
                                                           pf::DispatchQueue::main()->async([weak] {
                                                               if (auto self = weak.lock()) self->uploadSetClearBtnReset();
                                                           });
                                                       }));
    observers_.emplace_back(center, center.addObserver(std::string(Settings::kNotificationUpdateSettingViewController),
                                                       [weak](const pf::Notification&) {
                                                           if (auto self = weak.lock()) self->uploadSettingViewController();
                                                       }));
}

void ConfigEditView::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    refreshData();
    refreshView();
}

// ---- values and rows

void ConfigEditView::refreshData() {
    auto config = commonAppDelegate::config();
    auto record = commonAppDelegate::configDefine();
    auto hub = commonAppDelegate::calDataManger();
    auto settings = commonAppDelegate::settings();
    // Without either object the controls keep what they showed before; hub and settings may be
    // missing and are tested where they are used.
    if (!config || !record) return;

    const int64_t style = record->mainMenuStyleLocal.load();
    // A stored style other than tile or cube is shown as list; the record itself is left
    // unchanged.
    selectMenuType(style == kStyleTile || style == kStyleCube ? style : kStyleList);
    labSelectHome_->setHidden(!config->isHaveTopMenuTypeList);
    backView0_->setHidden(!config->isHaveTopMenuTypeList);

    const size_t face = shownFace(*record);
    // faceNameArray can be shorter than the face index requires, so the index is checked again; if
    // it does not fit, the button gets an empty title.
    const bool haveFace = hub && face < hub->faceNameArray.size();
    defaultSelectBtn_->setTitle(haveFace ? hub->faceNameArray[face] : std::string());

    logShowSwitch_->setOn(record->showDownloadLogOn.load() != 0);
    backView2_->setHidden(record->disableCalendar.load() != 0);
    autoLogSwitch_->setOn(record->autoFileLockOn.load() != 0);

    callAppSetBtn_->setHidden(!config->callAppSetEnabled);
    uploadSetClearBtn_->setHidden(!config->selectUploadFolderEnabled);
    changePasswordBtn_->setHidden(!(config->changePasswordEnabled && record->enabledChangePassword.load()));
    // Shown when creation is enabled and registration is not automatic. Missing settings count as
    // not automatic.
    createDeviceIDButton_->setHidden(!(config->createDeviceIDEnabled && !(settings && settings->autoDeviceRegist.load())));
    binderSortTypeButton_->setHidden(!(hub && hub->useNewMemoUIFlag.load() == Settings::kNewMemoLevel &&
                                       config->canUseNewMemo && record->disableBinder.load() == 0));
    binderSortTypeButton_->setTitle(BinderSortTypeTitle());
    uploadSetClearBtnReset();
}

void ConfigEditView::selectMenuType(int64_t style) {
    // At most one radio matches, so selecting one clears the others. A style outside kRadioStyles
    // would clear all three; refreshData and clickSelectHomeButton pass listed styles.
    for (size_t i = 0; i < kRadioStyles.size(); ++i) menuTypeButtons_[i]->setSelected(kRadioStyles[i] == style);
}

// Lays out the menu style row and the first face row and answers the top for the row after them.
// Without either, that is 20 plus the margin. With the menu row alone, the 15 already added after
// it and a second 15 give 30, the same gap that kGapAfterRow leaves below the face row.
double ConfigEditView::layOutChoiceRows() {
    auto config = commonAppDelegate::config();
    const bool haveMenuType = config && config->isHaveTopMenuTypeList;
    const double width = SettingsRows::screenWidth();
    double top = 20;
    if (haveMenuType) {
        top = placeCaptionAndRow(*labSelectHome_, *backView0_, SettingsRows::kMargin) + kGapAfterChoice;
        // With a margin of 10 and a screen 320 wide, a third is 100: the radios start at 10, 110
        // and 210, and each label begins 30 further right and is 60 wide, leaving 10 before the
        // next radio.
        const double third = (width - 2 * SettingsRows::kMargin) / 3;
        for (size_t i = 0; i < menuTypeButtons_.size(); ++i) {
            const double x = SettingsRows::kMargin + static_cast<double>(i) * third;
            menuTypeButtons_[i]->setFrame({x, kRadioTop, kRadioSide, kRadioSide});
            menuTypeLabels_[i]->setFrame({x + kRadioSide, 0, third - 40, kRadioLabelHeight});
        }
    }
    // Tests the style in config, while the radios show mainMenuStyleLocal from the record;
    // clickSelectHomeButton writes both, so the face row follows a tap.
    const bool haveFace = config && config->mainMenuStyle.load() == kStyleCube;
    defaultLabel_->setHidden(!haveFace);
    backView1_->setHidden(!haveFace);
    const double faceBottom = placeCaptionAndRow(*defaultLabel_, *backView1_, top);
    defaultSelectBtn_->setFrame({0, 0, width, kRowHeight});
    if (haveFace) return faceBottom + kGapAfterRow;
    return top + (haveMenuType ? kGapAfterChoice : SettingsRows::kMargin);
}

// Stacks the rows downwards, with top as the running position. A hidden row leaves top unchanged,
// so the next visible row takes its place.
void ConfigEditView::refreshView() {
    const double width = SettingsRows::screenWidth();
    double top = layOutChoiceRows();
    backView2_->setFrame({0, top, width, kRowHeight});
    if (!backView2_->isHidden()) top = backView2_->frame().maxY() + kGapAfterRow;
    backView3_->setFrame({0, top, width, kRowHeight});
    top = backView3_->frame().maxY() + kGapAfterRow;
    for (const auto& button : buttonRows()) {
        if (button->isHidden()) continue;
        const double height = button->frame().size.height > 0 ? button->frame().size.height : kDefaultButtonHeight;
        button->setFrame({SettingsRows::kMargin, top, width - 2 * SettingsRows::kMargin, height});
        top = button->frame().maxY() + kGapBetweenButtons;
    }
    mainScroll_->setFrame({0, 0, width, SettingsRows::scrollHeight()});
    // The content ends below the sign-out button, which is last in buttonRows and which
    // refreshData does not hide; a row placed after it would not count towards this height.
    mainScroll_->setContentSize({width, logoutBtn_->frame().maxY() + SettingsRows::kContentBottom});
}

// The order here is the order on screen. A new button must be listed here to be placed, and before
// logoutBtn_ to stay within the scroll height.
std::vector<std::shared_ptr<QVButton>> ConfigEditView::buttonRows() const {
    return {callAppSetBtn_, uploadSetClearBtn_, changePasswordBtn_, createDeviceIDButton_, binderSortTypeButton_,
            logoutBtn_};
}

// ---- menu style and first face

void ConfigEditView::clickSelectHomeButton(size_t index) {
    if (index >= kRadioStyles.size() || menuTypeButtons_[index]->isSelected()) return;
    auto record = commonAppDelegate::configDefine();
    auto config = commonAppDelegate::config();
    if (!record || !config) return;
    const int64_t style = kRadioStyles[index];
    // The record is saved for later refreshes, and config is updated as well because
    // layOutChoiceRows reads the style there.
    record->mainMenuStyleLocal = style;
    record->save();
    config->mainMenuStyle = static_cast<int32_t>(style);
    selectMenuType(style);
    // Needed because the first face row appears for the cube style alone, which shifts the rows
    // below it.
    refreshView();
}

void ConfigEditView::firstFaceClick() {
    if (auto record = commonAppDelegate::configDefine()) pickerView_->setRowIndex(static_cast<int64_t>(shownFace(*record)));
    pickerView_->showControl();
}

void ConfigEditView::pickerOver() {
    auto record = commonAppDelegate::configDefine();
    if (!record) return;
    record->firstFace = pickerView_->rowIndex();
    record->save();
    refreshData();
    refreshView();
}

// ---- switches

void ConfigEditView::logFilterSwitchChanged() {
    auto record = commonAppDelegate::configDefine();
    if (!record) return;
    // Stored as 1 or 0; refreshData turns the switch on for a nonzero value. No refresh follows,
    // since the switch already shows its new state.
    record->showDownloadLogOn = logShowSwitch_->isOn() ? 1 : 0;
    record->save();
}

void ConfigEditView::autoFileLockSwitchChanged() {
    auto record = commonAppDelegate::configDefine();
    if (!record) return;
    record->autoFileLockOn = autoLogSwitch_->isOn() ? 1 : 0;
    record->save();
}

// ---- call methods

void ConfigEditView::callAppSet() {
    auto config = commonAppDelegate::config();
    if (!config || !config->callApps) return;
    auto dialog = PhoneCallAppSettingView::create(config->callApps->allAppsCopy());
    dialog->setTitle(pf::localized("word_call_phone_method"));
    dialog->setTag(kCallMethodDialogTag);
    dialog->setDelegate(weakSelf());
    dialog->show(pf::Application::shared().statusBarOrientation());
    callAppDialog_ = dialog;
}

void ConfigEditView::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    if (dialog.tag() != kCallMethodDialogTag) return;
    auto* methods = dynamic_cast<PhoneCallAppSettingView*>(&dialog);
    if (methods) methods->removeALLNotification();
    auto record = commonAppDelegate::configDefine();
    auto config = commonAppDelegate::config();
    // While the server requires call recording the edits are dropped.
    if (methods && clickedButtonAtIndex == 0 && record && record->enableMustCallRecording.load() != 1 && config &&
        config->callApps) {
        // Button 0 saves. The edited list goes through a temporary PhoneCallApps into callApps,
        // and saveAllAppsToLocal2 runs last so that it works on the new list.
        PhoneCallApps edited;
        edited.setAllApps(methods->dataArray());
        config->callApps->setAllApps(edited.allAppsCopy());
        config->callApps->saveAllAppsToLocal2();
    }
    // The reset comes last: callAppDialog_ may hold the last reference, and dialog must still be
    // valid for close.
    dialog.close();
    callAppDialog_.reset();
}

// ---- upload folders

void ConfigEditView::uploadSetClear() { ScreenRegistry::show(DialogKind::uploadFolderReset); }

void ConfigEditView::uploadSetClearBtnReset() {
    if (uploadSetClearBtn_) uploadSetClearBtn_->setEnabled(!StorageServiceLogic::isNullALLUploadSet());
}

void ConfigEditView::uploadSettingViewController() {
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    pf::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        // refreshData uses controls that loadView creates, so a screen whose view is not loaded is
        // skipped.
        if (!self || !self->isViewLoaded()) return;
        self->refreshData();
        self->refreshView();
    });
}

// ---- password and device ID

void ConfigEditView::changePassword() { passwordChange_->changePassword(true); }

void ConfigEditView::createDeviceID() {
    if (!commonAppDelegate::networkReachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    auto screen = ScreenRegistry::make(ScreenKind::createDeviceID);
    auto navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, true);
}

// ---- binder order

std::string ConfigEditView::BinderSortTypeTitle() {
    auto hub = commonAppDelegate::calDataManger();
    // Without hub the title assumes type 7, the third order. For 7 the loop stops at no entry but
    // index 2, and that key's text follows the word_sort_type text; a type such as 2 matches
    // nothing and the name stays empty.
    const int64_t current = hub ? hub->binderSortType : 7;
    std::string name;
    for (size_t i = 0; i < kBinderSortTypes.size(); ++i) {
        if (kBinderSortTypes[i] == current) name = pf::localized(kBinderSortKeys[i]);
    }
    return pf::format("%@%@", pf::localized("word_sort_type"), name);
}

void ConfigEditView::selectBinderSortType() {
    std::weak_ptr<ConfigEditView> weak = weakSelf();
    std::vector<std::string> titles;
    std::vector<SheetView::Block> blocks;
    for (size_t i = 0; i < kBinderSortKeys.size(); ++i) {
        titles.push_back(pf::localized(kBinderSortKeys[i]));
        blocks.push_back([weak, i] {
            if (auto self = weak.lock()) self->actionSheetTag(kBinderSortSheetTag, static_cast<int64_t>(i));
        });
    }
    SheetView::sheetWithTitle(BinderSortTypeTitle(), "", titles, blocks, pf::localized("button_cancel_japanese"),
                              [weak] {
                                  // -1 reports a cancel and fails actionSheetTag's range test, so
                                  // the order stays as it was.
                                  if (auto self = weak.lock()) self->actionSheetTag(kBinderSortSheetTag, -1);
                              });
}

void ConfigEditView::actionSheetTag(int64_t tag, int64_t didDismissWithButtonIndex) {
    if (tag != kBinderSortSheetTag || didDismissWithButtonIndex < 0 ||
        didDismissWithButtonIndex >= static_cast<int64_t>(kBinderSortTypes.size())) {
        return;
    }
    auto hub = commonAppDelegate::calDataManger();
    if (!hub) return;
    // Index 1 stores type 1, but index 2 stores type 7. The title is built afterwards because
    // BinderSortTypeTitle reads the type from hub.
    hub->binderSortType = kBinderSortTypes[static_cast<size_t>(didDismissWithButtonIndex)];
    binderSortTypeButton_->setTitle(BinderSortTypeTitle());
}

// ---- sign-out

void ConfigEditView::doLogout() {
    // Sign-out takes one pass or two. With no batch running, or no service, it goes straight on.
    // With getBatchCount at 1 or more it asks first and returns; a confirmed question comes back
    // through alertViewTag, which cancels and calls doLogout again, and the count is tested anew.
    // Declining the question changes nothing here.
    auto service = commonAppDelegate::cloudSrv();
    if (service && service->getBatchCount() >= 1) {
        std::weak_ptr<ConfigEditView> weak = weakSelf();
        AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_have_uploading_file_stop"),
                                  pf::localized("alert_ok"),
                                  [weak] {
                                      if (auto self = weak.lock()) self->alertViewTag(kSignOutQuestionTag, 0);
                                  },
                                  pf::localized("button_cancel_japanese"), {});
        return;
    }
    commonAppDelegate::forceLogout();
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void ConfigEditView::alertViewTag(int64_t tag, int64_t didDismissWithButtonIndex) {
    if (tag != kSignOutQuestionTag || didDismissWithButtonIndex != 0) return;
    // Cancelled before the retry; with a batch still counted, doLogout would ask the same question
    // again.
    StorageServiceLogic::cancelCommand(nullptr);
    doLogout();
}

}  // namespace qv
