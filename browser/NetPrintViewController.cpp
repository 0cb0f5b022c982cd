/*
 * Builds a form with a settings panel, an agreement panel and two buttons, and turns its input
 * into one registration request. The controls are made once when the view loads; refreshData then
 * copies the state into them and refreshView lays them out from top to bottom, each block placed
 * from the bottom of the one before. Control events change the state and call these two again
 * where needed. Digits typed in the password field stay in the field until checkPassword copies
 * them into password_, so createLink has to run that check before it sends anything.
 */
#include "browser/NetPrintViewController.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/FormPickerDialog.h"
#include "common/AlertView.h"
#include "common/QVBackView.h"
#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kPrintMargin = 10;
constexpr double kPrintGap = 20;
constexpr double kPrintFileNameTop = 24;

std::shared_ptr<QVLabel> panelLabel(const std::string& key, pf::View& panel) {
    auto label = QVLabel::createNewQVLabelBlackBig();
    label->setText(pf::localized(key));
    panel.addSubview(label);
    return label;
}

// The text is set here but the frame is not; refreshView sizes the label later through placeNotice
// or, for the file name, directly.
std::shared_ptr<QVLabel> noticeLabel(const std::string& text, pf::View& parent) {
    auto label = QVLabel::createNewQVLabelGraySmall();
    label->setText(text);
    parent.addSubview(label);
    return label;
}

// A black big label 40 high at the margin of a panel row.
void placeRowLabel(QVLabel& label, double rowTop, double width) {
    // The label has to be measured before setFrame, which takes its width from the bounds this
    // call leaves.
    label.setMinBoundAfterTextSet(width);
    label.setFrame({kPrintMargin, rowTop, label.bounds().size.width, NetPrintViewController::kRowHeight});
}

// A gray small label at the margin, `top` from the scroll's top; its bottom.
double placeNotice(QVLabel& label, double top, double width) {
    label.setDefaultBoundAfterTextSet(width - 2 * kPrintMargin);
    label.setFrame({kPrintMargin, top, label.bounds().size.width, label.bounds().size.height});
    return label.frame().maxY();
}

// Right-aligned at the margin and centred in the row: half of the height the switch leaves free
// goes above it.
void placeSwitchInRow(pf::Switch& control, double rowTop, double width) {
    const pf::Size size = pf::Switch::kSize;
    control.setFrame({width - kPrintMargin - size.width, rowTop + (NetPrintViewController::kRowHeight - size.height) / 2,
                      size.width, size.height});
}

}  // namespace

// The constructor is private, so make_shared cannot reach it and the object is made with new. Both
// texts are set before the form is returned, because loadView puts fileName into its label.
std::shared_ptr<NetPrintViewController> NetPrintViewController::createForFile(const fileInformation& record) {
    std::shared_ptr<NetPrintViewController> form(new NetPrintViewController());
    form->uk = fileInformation::textOf(record.uk);
    form->fileName = fileInformation::textOf(record.displayName);
    return form;
}

// The handlers hold this weak pointer because the form owns the controls and the controls own the
// handlers; a shared pointer in them would form a cycle. It needs an object already owned by a
// shared_ptr, so it cannot be used from the constructor.
std::weak_ptr<NetPrintViewController> NetPrintViewController::weakSelf() {
    return std::static_pointer_cast<NetPrintViewController>(shared_from_this());
}

std::string NetPrintViewController::periodString(int64_t days) {
    return days == 0 ? pf::localized("word_today_now") : pf::format(pf::localized("custom_how_much_days"), days);
}

// "0042" passes, while "42", "+042" and "12a4" fail. The explicit range test keeps the answer
// independent of the locale.
bool NetPrintViewController::isFourDigitNumber(const std::string& text) {
    // The text equals its own value written with four digits: four decimal digits, no sign.
    return text.size() == kPasswordLength && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---- building

void NetPrintViewController::loadView() {
    // The base class goes first, since the lines below use view() and the navigation item.
    QVViewController::loadView();
    setTitle(pf::localized("word_print_set"));
    navigationItem().setHidesBackButton(true);
    mainScroll_ = std::make_shared<pf::ScrollView>(view()->bounds());
    mainScroll_->setBackgroundColor(QVCommon::getToolBarColor());
    view()->addSubview(mainScroll_);
    fileNameLabel_ = noticeLabel(pf::format(pf::localized("custom_file_name_is"), fileName), *mainScroll_);
    buildSettingsPanel();
    infoLabel1_ = noticeLabel(pf::localized("message_saving_day_is_tomorrow"), *mainScroll_);
    infoLabel2_ = noticeLabel(pf::localized("message_password_set_donot_forget"), *mainScroll_);
    buildAgreementPanel();
    buildButtons();
}

void NetPrintViewController::buildSettingsPanel() {
    backView1_ = QVBackView::createNewQVBackView(2);
    mainScroll_->addSubview(backView1_);
    daysLabel_ = panelLabel("word_file_save_days_is", *backView1_);
    daysBtn_ = QVButton::createNewQVButtonDefault();
    const auto weak = weakSelf();
    daysBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->selectPeriod();
    });
    backView1_->addSubview(daysBtn_);
    passSetLabel_ = panelLabel("word_password_set_is", *backView1_);
    passSetSwitch_ = std::make_shared<pf::Switch>();
    passSetSwitch_->addTarget(pf::ControlEventValueChanged, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->switchNeedPasswordClick();
    });
    backView1_->addSubview(passSetSwitch_);
    passLabel_ = panelLabel("word_password_is", *backView1_);
    passField_ = std::make_shared<pf::TextField>();
    passField_->setPlaceholder(pf::localized("word_password"));
    passField_->setKeyboardType(pf::KeyboardType::NumberPad);
    passField_->setSecureTextEntry(true);
    passField_->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    // Through the delegate the field asks shouldChangeCharactersInRange before an edit; the
    // EditingChanged handler below runs after one.
    passField_->setDelegate(std::static_pointer_cast<NetPrintViewController>(shared_from_this()));
    passField_->addTarget(pf::ControlEventEditingChanged, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->textFieldTextDidChange();
    });
    backView1_->addSubview(passField_);
}

void NetPrintViewController::buildAgreementPanel() {
    backView2_ = QVBackView::createNewQVBackView(2);
    mainScroll_->addSubview(backView2_);
    agreeLabel_ = panelLabel("word_agree_rule", *backView2_);
    agreeSwitch_ = std::make_shared<pf::Switch>();
    const auto weak = weakSelf();
    agreeSwitch_->addTarget(pf::ControlEventValueChanged, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->clickAgreeSwitch();
    });
    backView2_->addSubview(agreeSwitch_);
    agreeBtn_ = QVButton::createNewQVButtonDefault();
    agreeBtn_->setTitle(pf::localized("word_use_rule"));
    agreeBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->agreementButtonClicked();
    });
    backView2_->addSubview(agreeBtn_);
}

void NetPrintViewController::buildButtons() {
    const auto weak = weakSelf();
    cancelBtn_ = QVButton::createNewQVButtonRed();
    cancelBtn_->setTitle(pf::localized("alert_cancel"));
    cancelBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->cancel();
    });
    mainScroll_->addSubview(cancelBtn_);
    OKBtn_ = QVButton::createNewQVButtonDefault();
    OKBtn_->setTitle(pf::localized("word_login"));
    OKBtn_->setTitleColor(themeBlueColor());
    // The gray shows while the agreement switch is off, as refreshData and clickAgreeSwitch
    // disable the button then.
    OKBtn_->setTitleColor(pf::Color(0.5, 0.5, 0.5), pf::ControlStateDisabled);
    OKBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->createLink();
    });
    mainScroll_->addSubview(OKBtn_);
}

// ---- showing

void NetPrintViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // The state is reset before refreshData, which copies it into the controls. The agreement
    // switch is left alone here, so an agreement given earlier survives a return to the form, and
    // refreshData derives the OK button from it.
    period_ = 0;
    passSetSwitch_->setOn(false);
    needPassword_ = false;
    password_.clear();
    passField_->setText("");
    refreshData();
    refreshView();
}

void NetPrintViewController::refreshData() {
    daysBtn_->setTitle(periodString(static_cast<int64_t>(period_)));
    passSetSwitch_->setOn(needPassword_);
    // This overwrites whatever is in the field with password_, so digits typed but not yet checked
    // are lost when refreshData runs.
    passField_->setText(password_);
    OKBtn_->setEnabled(agreeSwitch_->isOn());
}

void NetPrintViewController::refreshView() {
    const double width = CommonAppConfig::getScreenWidth();
    mainScroll_->setFrame(view()->bounds());
    fileNameLabel_->setDefaultBoundAfterTextSet(width - 2 * kPrintMargin);
    fileNameLabel_->setFrame({kPrintMargin, kPrintFileNameTop, width - 2 * kPrintMargin, fileNameLabel_->bounds().size.height});

    // The third row exists only while a password is wanted. The panel is then 3 * 40 + 1 = 121
    // high instead of 81, and everything below moves down with it, because each later position is
    // derived from this panel's bottom edge.
    const int64_t rows = needPassword_ ? 3 : 2;
    backView1_->changeNumber(rows);
    backView1_->setFrame({0, fileNameLabel_->frame().maxY() + kPrintGap, width, kRowHeight * static_cast<double>(rows) + 1});
    placeRowLabel(*daysLabel_, 0, width);
    const double switchWidth = pf::Switch::kSize.width;
    daysBtn_->setFrame({width - kPrintMargin - switchWidth, 4, switchWidth, 34});
    placeRowLabel(*passSetLabel_, kRowHeight, width);
    placeSwitchInRow(*passSetSwitch_, kRowHeight, width);
    // Placed even while hidden, because the field's left edge below is computed from this label's
    // measured width.
    placeRowLabel(*passLabel_, 2 * kRowHeight, width);
    passLabel_->setHidden(!needPassword_);
    passField_->setHidden(!needPassword_);
    // The third row spans 80 to 120, so a top of 90 with a height of 20 centres the field in it.
    // These numbers are tied to kRowHeight being 40 and have to change with it.
    passField_->setFrame({passLabel_->bounds().size.width + kPrintMargin, 90, 200, 20});

    double bottom = placeNotice(*infoLabel1_, backView1_->frame().maxY() + kPrintGap, width);
    bottom = placeNotice(*infoLabel2_, bottom + kPrintGap, width);
    backView2_->setFrame({0, bottom + kPrintGap, width, 2 * kRowHeight + 1});
    placeRowLabel(*agreeLabel_, 0, width);
    placeSwitchInRow(*agreeSwitch_, 0, width);
    // The second row starts at 40; the button begins 4 below that.
    agreeBtn_->setFrame({kPrintMargin, 44, width - 2 * kPrintMargin, 34});

    // The 40 is two margins of 10 and the gap of 20. At a width of 320 each button is 140 wide:
    // cancel spans 10 to 150 and OK 170 to 310, which leaves the right margin of 10.
    const double buttonWidth = (width - 40) / 2;
    const double buttonsTop = backView2_->frame().maxY() + kPrintGap;
    cancelBtn_->setFrame({kPrintMargin, buttonsTop, buttonWidth, 40});
    OKBtn_->setFrame({kPrintMargin + buttonWidth + kPrintGap, buttonsTop, buttonWidth, 40});
    // One 40 is the height of the buttons, the other is free space below them when scrolled to the
    // end.
    mainScroll_->setContentSize({mainScroll_->frame().size.width, buttonsTop + 40 + 40});
}

// ---- actions

void NetPrintViewController::selectPeriod() {
    passField_->resignFirstResponder();
    std::vector<std::string> rows;
    // Row n stands for n days, from 0 to kMaxDays, so period_ serves directly as the preselected
    // row and the chosen row can be stored back without conversion.
    for (int64_t days = 0; days <= kMaxDays; ++days) rows.push_back(periodString(days));
    daysDialog_ = FormPickerDialog::open(pf::localized("word_file_save_days"), std::move(rows),
                                         static_cast<int64_t>(period_), kDaysDialogTag, weakSelf());
}

// Button 0 of the days dialog takes over the selected row; another button leaves period_ as it
// was. Either way the dialog is closed and the form's reference to it dropped.
void NetPrintViewController::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    auto* days = dynamic_cast<FormPickerDialog*>(&dialog);
    if (days && dialog.tag() == kDaysDialogTag && clickedButtonAtIndex == 0) {
        // A negative row, which would become a huge number in the unsigned period_, counts as 0,
        // today.
        period_ = static_cast<uint64_t>(std::max<int64_t>(0, days->selectedRow()));
        // Only the title is renewed here. A full refreshData would put password_ back into the
        // field and wipe digits the user has typed but not yet submitted.
        daysBtn_->setTitle(periodString(static_cast<int64_t>(period_)));
        days->removePicker();
    }
    // Closed before the reset, since daysDialog_ may hold the last reference to the object behind
    // `dialog`.
    dialog.close();
    daysDialog_.reset();
}

// Switching off forgets the password, and refreshData then empties the field as well, so switching
// on again starts blank. refreshView is needed too, because the number of rows changes.
void NetPrintViewController::switchNeedPasswordClick() {
    needPassword_ = passSetSwitch_->isOn();
    if (!needPassword_) password_.clear();
    refreshData();
    refreshView();
}

void NetPrintViewController::clickAgreeSwitch() { OKBtn_->setEnabled(agreeSwitch_->isOn()); }

void NetPrintViewController::agreementButtonClicked() {
    const auto hub = commonAppDelegate::calDataManger();
    // Without the storage configuration there is no server address to put into kTermsPage, so the
    // tap does nothing.
    if (!hub || !hub->storageConfig) return;
    (void)pf::Application::shared().openURL(pf::format(std::string(kTermsPage), hub->storageConfig->authenticationUrl()));
}

// True lets the field carry out the edit; false means it was refused or has already been done here
// in shortened form. Pasting "3456" after "12" would give six characters, so only "34" is taken
// and the field ends as "1234". Lengths are counted in UTF-16 units, matching the range the field
// passes.
bool NetPrintViewController::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                           const std::string& replacement) {
    // A deletion cannot make the text longer.
    if (replacement.empty()) return true;
    const std::string& text = field.text();
    if (pf::utf16Length(pf::utf16Replace(text, range.location, range.length, replacement)) <= kPasswordLength) return true;
    field.resignFirstResponder();
    // What remains of the old text once the range is cut out. The min keeps the unsigned
    // subtraction from wrapping if the range is longer than the text.
    const size_t kept = pf::utf16Length(text) - std::min(range.length, pf::utf16Length(text));
    const size_t room = kPasswordLength > kept ? kPasswordLength - kept : 0;
    // The text outside the range already fills the field, as when "5" is typed after "1234".
    if (room == 0) return false;
    field.setText(pf::utf16Replace(text, range.location, range.length, pf::utf16Prefix(replacement, room)));
    return false;
}

// Reached after an edit: the fourth character puts the keyboard away, while a shorter text keeps
// it open.
void NetPrintViewController::textFieldTextDidChange() {
    if (pf::utf16Length(passField_->text()) == kPasswordLength) passField_->resignFirstResponder();
}

// Besides testing, this stores the typed digits in password_, which createLink sends. Without a
// wanted password it passes at once, and password_ is empty then, because switching off and each
// appearance clear it.
bool NetPrintViewController::checkPassword() {
    if (!needPassword_) return true;
    const std::string typed = passField_->text();
    if (isFourDigitNumber(typed)) {
        password_ = typed;
        return true;
    }
    AlertView::alertWithTitle(pf::localized("message_please_set_password"), "", pf::localized("alert_ok"));
    return false;
}

void NetPrintViewController::cancel() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Both checks come before the form is popped, so a bad password or a missing network leaves the
// user on the form with the input intact.
void NetPrintViewController::createLink() {
    if (!checkPassword()) return;
    if (!commonAppDelegate::networkReachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return;
    }
    // Popping may release the navigation's reference to the form, and uk, password_ and period_
    // are still read after that; this reference keeps them alive until the request returns.
    const auto keep = shared_from_this();
    cancel();
    commonAppDelegate::showActivitor();
    (void)StorageServiceLogic::netPrint(uk, password_, pf::format("%ld", static_cast<int64_t>(period_)));
    commonAppDelegate::hideActivitor();
}

}  // namespace qv
