/*
 * Shows a form with two choices, a number of days and a number of downloads, and turns them into a
 * publish request for one file. loadView() builds the controls, and viewWillAppear() then sets
 * period_ and times_ and fills in titles and frames. A choice goes from a button through
 * openPicker() to a picker dialog and comes back through plovikdialogButtonTouchUpInside(), which
 * updates the same two fields. createLink() sends them. The bounds come from two shared objects of
 * commonAppDelegate, and each use checks both for null.
 */
#include "browser/WebPublishViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/FormPickerDialog.h"
#include "browser/WebPublishResultViewController.h"
#include "common/QVBackView.h"
#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kPublishMargin = 10;
constexpr double kPublishRowHeight = 40;

std::shared_ptr<QVLabel> publishLabel(const std::string& text, pf::View& parent) {
    auto label = QVLabel::createNewQVLabelGraySmall();
    label->setText(text);
    label->setLineBreakMode(pf::LineBreakMode::Clip);
    parent.addSubview(label);
    return label;
}

// The button keeps the action for as long as it lives, so the callers capture a weak pointer: a
// strong one would make the screen and its own button hold each other.
std::shared_ptr<QVButton> publishButton(pf::View& parent, std::function<void()> action) {
    auto button = QVButton::createNewQVButtonDefault();
    button->addTarget(pf::ControlEventTouchUpInside, [action = std::move(action)](pf::Control&) { action(); });
    parent.addSubview(button);
    return button;
}

// A gray label W − 20 wide, as high as its text plus 12, at (10, top); its bottom.
double placePublishLabel(QVLabel& label, double top, double width) {
    // This call must come before setFrame(), because it gives the label the height for the given
    // text width, and the frame takes that height from bounds().
    label.setDefaultBoundAfterTextSet(width - 2 * kPublishMargin);
    label.setFrame({kPublishMargin, top, width - 2 * kPublishMargin, label.bounds().size.height});
    return label.frame().maxY();
}

// std::clamp needs its lower bound not to exceed the upper one, so a maximum below the minimum is
// raised to the minimum. With minimum 1 and maximum 0 any value gives 1; with 1 and 7, a value of
// 9 gives 7.
uint64_t withinBounds(int64_t value, int64_t minimum, int64_t maximum) {
    return static_cast<uint64_t>(std::clamp(value, minimum, std::max(minimum, maximum)));
}

std::string webLinkText() {
    const auto config = commonAppDelegate::config();
    return config ? config->webLinkText : std::string();
}

}  // namespace

std::shared_ptr<WebPublishViewController> WebPublishViewController::createForFile(const fileInformation& record) {
    // The constructor is private, so std::make_shared cannot reach it and the object is created
    // with new. It has to be owned by a shared_ptr before weakSelf() is used.
    std::shared_ptr<WebPublishViewController> form(new WebPublishViewController());
    form->fileUrl = fileInformation::textOf(record.uk);
    return form;
}

std::weak_ptr<WebPublishViewController> WebPublishViewController::weakSelf() {
    return std::static_pointer_cast<WebPublishViewController>(shared_from_this());
}

void WebPublishViewController::loadView() {
    QVViewController::loadView();
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->webLinkCreating() : std::string());
    navigationItem().setHidesBackButton(true);
    view()->setBackgroundColor(QVCommon::getToolBarColor());
    mainScroll_ = std::make_shared<pf::ScrollView>(view()->bounds());
    view()->addSubview(mainScroll_);
    lab1_ = publishLabel(pf::format(pf::localized("custom_selected_file_create"), webLinkText()), *mainScroll_);
    lab2_ = publishLabel(pf::localized("message_please_determine_public_condition"), *mainScroll_);
    backView_ = QVBackView::createNewQVBackView(2);
    mainScroll_->addSubview(backView_);
    // These two labels and the two choice buttons are children of backView_, so refreshView()
    // gives their frames relative to its top and not to the scroll view.
    lab4_ = publishLabel(pf::localized("word_share_days_is"), *backView_);
    lab5_ = publishLabel(pf::localized("word_download_times_is"), *backView_);
    const auto weak = weakSelf();
    buttonPeriod_ = publishButton(*backView_, [weak] {
        if (auto self = weak.lock()) self->selectPeriod();
    });
    buttonTimes_ = publishButton(*backView_, [weak] {
        if (auto self = weak.lock()) self->selectTimes();
    });
    lab3_ = publishLabel(pf::format(pf::localized("custom_access_password_auto_create"), webLinkText()), *mainScroll_);
    buttonCreate_ = publishButton(*mainScroll_, [weak] {
        if (auto self = weak.lock()) self->createLink();
    });
    buttonCreate_->setTitle(pf::localized("word_create"));
    buttonCancel_ = publishButton(*mainScroll_, [weak] {
        if (auto self = weak.lock()) self->cancel();
    });
    buttonCancel_->setTitle(pf::localized("alert_cancel"));
}

void WebPublishViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    needPassword_ = true;
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    if (record && config) {
        // A value picked earlier is overwritten here when the form appears again, for example
        // after the result screen is popped. Without the record or the config both fields keep
        // what they had, which is 0 on a first appearance.
        period_ = withinBounds(record->webPublishInitDay.load(), config->webLinkPeriodMin, record->webPublishMaxDay.load());
        times_ = withinBounds(record->webPublishInitCount.load(), config->webLinkTimesMin, record->webPublishMaxCount.load());
    }
    refreshData();
    refreshView();
}

void WebPublishViewController::refreshData() {
    buttonPeriod_->setTitle(pf::format(pf::localized("custom_how_much_days"), static_cast<int64_t>(period_)));
    buttonTimes_->setTitle(pf::format(pf::localized("custom_times"), static_cast<int64_t>(times_)));
}

// Stacks the parts from top to bottom, each placed from the bottom edge of the one before, so the
// order of the calls is the order on the screen. At a width of 320 the choice buttons run from 210
// to 310, and half is 145: create covers 10 to 155 and cancel 165 to 310, with gaps of 10.
void WebPublishViewController::refreshView() {
    const double width = CommonAppConfig::getScreenWidth();
    mainScroll_->setFrame(view()->bounds());
    double bottom = placePublishLabel(*lab1_, 24, width);
    bottom = placePublishLabel(*lab2_, bottom + 16, width);
    backView_->setFrame({0, bottom, width, 2 * kPublishRowHeight});
    lab4_->setFrame({kPublishMargin, 0, 190, kPublishRowHeight});
    buttonPeriod_->setFrame({210, 5, width - 220, 30});
    lab5_->setFrame({kPublishMargin, kPublishRowHeight, 190, kPublishRowHeight});
    buttonTimes_->setFrame({210, kPublishRowHeight + 5, width - 220, 30});
    bottom = placePublishLabel(*lab3_, backView_->frame().maxY(), width);
    const double half = (width - 30) / 2;
    buttonCreate_->setFrame({kPublishMargin, bottom + 10, half, 40});
    buttonCancel_->setFrame({half + 20, bottom + 10, half, 40});
    mainScroll_->setContentSize({width, buttonCreate_->frame().maxY() + 40});
}

void WebPublishViewController::openPicker(int64_t tag, const std::string& titleKey, const std::string& unitKey,
                                          int64_t minimum, int64_t maximum, uint64_t value) {
    std::vector<std::string> rows;
    for (int64_t n = minimum; n <= maximum; ++n) rows.push_back(pf::format("%ld %@", n, pf::localized(unitKey)));
    // Row 0 stands for the minimum, so the row is the value less the minimum: with bounds 1 to 7
    // and value 3, row 2 is selected. The value is clamped first, so that a maximum lowered since
    // the last choice still gives an existing row.
    const int64_t selected = static_cast<int64_t>(withinBounds(static_cast<int64_t>(value), minimum, maximum)) - minimum;
    pickerDialog_ = FormPickerDialog::open(pf::localized(titleKey), std::move(rows), selected, tag, weakSelf());
}

void WebPublishViewController::selectPeriod() {
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    if (!record || !config) return;
    // The maximum is read again at each opening, so the rows follow the record's present value and
    // not the one seen when the form appeared.
    config->webLinkPeriodMax = record->webPublishMaxDay.load();
    openPicker(kDaysDialogTag, "word_share_days_select", "word_days", config->webLinkPeriodMin, config->webLinkPeriodMax,
               period_);
}

void WebPublishViewController::selectTimes() {
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    if (!record || !config) return;
    config->webLinkTimesMax = record->webPublishMaxCount.load();
    openPicker(kTimesDialogTag, "word_download_times_select", "word_times", config->webLinkTimesMin,
               config->webLinkTimesMax, times_);
}

void WebPublishViewController::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    auto* picker = dynamic_cast<FormPickerDialog*>(&dialog);
    const auto config = commonAppDelegate::config();
    // Button 0 accepts the choice, and a negative row means that nothing is selected. The row is
    // turned back into a value by adding the minimum that openPicker() started from: row 2 with
    // minimum 1 gives 3. The tag tells which of the two fields the dialog was opened for.
    if (picker && config && clickedButtonAtIndex == 0 && picker->selectedRow() >= 0) {
        if (dialog.tag() == kDaysDialogTag) period_ = static_cast<uint64_t>(config->webLinkPeriodMin + picker->selectedRow());
        if (dialog.tag() == kTimesDialogTag) times_ = static_cast<uint64_t>(config->webLinkTimesMin + picker->selectedRow());
        refreshData();
    }
    dialog.close();
    // Done last, since this may release the last owner of the dialog, and the reference must not
    // be used after that.
    pickerDialog_.reset();
}

void WebPublishViewController::createLink() {
    pf::StringMap answer;
    // The call's result is used at once, so the request is finished when it returns. Only 1 counts
    // as success; with any other result the form stays as it is and the user can try again.
    const int64_t result = StorageServiceLogic::publishFile(Path::urlPathFromPath(fileUrl), static_cast<int64_t>(period_),
                                                            static_cast<int64_t>(times_), needPassword_ ? 1 : 0, answer);
    if (result != 1) return;
    auto shown = WebPublishResultViewController::create();
    // The result screen gets its data before it is pushed.
    shown->doShowPublishResult(answer);
    if (auto navigation = navigationController()) navigation->pushViewController(shown, true);
}

void WebPublishViewController::cancel() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace qv
