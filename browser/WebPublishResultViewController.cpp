/*
 * Shows the address, password and validity of a freshly made web link and lets the user copy or
 * mail them. doShowPublishResult() turns the server's answer into member strings, loadView()
 * builds empty views, and viewWillAppear() fills them and lays them out, so the answer has to be
 * handed over before the screen appears. Mailing is a two-step sequence steered by content1Sent_:
 * closing the first composer schedules the second one, which carries the password.
 */
#include "browser/WebPublishResultViewController.h"

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "browser/DirectoryBaseViewController.h"
#include "common/LanguageHelpers.h"
#include "common/QVBackView.h"
#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/graphics/Font.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kResultMargin = 10;
constexpr double kResultFontSize = 18;

// The text must be set beforehand: the label is first sized to the available width, and the
// resulting height goes into the frame. On a 320-point screen it is 300 wide, starting at x = 10.
// The returned bottom edge is where the next element's offset starts.
double placeResultLabel(QVLabel& label, double top, double width) {
    label.setDefaultBoundAfterTextSet(width - 2 * kResultMargin);
    label.setFrame({kResultMargin, top, width - 2 * kResultMargin, label.bounds().size.height});
    return label.frame().maxY();
}

double textHeightWithin(const std::string& text, double width) {
    pf::TextLayout layout;
    // Wrapping by character lets a long address without spaces break at the edge, so its full
    // height is measured.
    layout.lineBreakMode = pf::LineBreakMode::CharWrap;
    return pf::Font::systemFont(kResultFontSize).boundingRect(text, {width, 100000}, layout).size.height;
}

std::shared_ptr<pf::TextView> shownText(bool centred) {
    auto text = std::make_shared<pf::TextView>();
    text->setEditable(false);
    text->setFont(pf::Font::systemFont(kResultFontSize));
    text->setBackgroundColor(pf::Color::clear());
    if (centred) text->setTextAlignment(pf::TextAlignment::Center);
    return text;
}

}  // namespace

std::shared_ptr<WebPublishResultViewController> WebPublishResultViewController::create() {
    // The constructor is private, which rules out make_shared.
    return std::shared_ptr<WebPublishResultViewController>(new WebPublishResultViewController());
}

std::weak_ptr<WebPublishResultViewController> WebPublishResultViewController::weakSelf() {
    // Needs a shared_ptr that already owns the object, so it must not be called during
    // construction. The cast is needed because shared_from_this() comes from a base class.
    return std::static_pointer_cast<WebPublishResultViewController>(shared_from_this());
}

std::string WebPublishResultViewController::validDayText(const std::string& httpDate) {
    const auto date = pf::DateFormatter::parseHttpDate(httpDate);
    if (!date) return {};
    pf::DateFormatter formatter(isNonJapaneseLocale() ? "MMM dd, yyyy HH:mm" : "yyyy年MM月dd日 HH時mm分");
    return formatter.stringFromDate(*date);
}

void WebPublishResultViewController::doShowPublishResult(const pf::StringMap& answer) {
    // A missing key counts as an empty string, so an incomplete answer still produces all texts.
    const auto value = [&answer](const char* key) {
        const auto found = answer.find(key);
        return found == answer.end() ? std::string() : found->second;
    };
    validDay_ = validDayText(value("validDay"));
    // The period is counted in days: "7" becomes 168 hours.
    hours_ = pf::integerValue(value("period")) * 24;
    downloadPassword_ = value("downloadPassword");
    const auto hub = commonAppDelegate::calDataManger();
    // Without a hub or storage configuration the sign-in address is passed on empty.
    const std::string signIn = hub && hub->storageConfig ? hub->storageConfig->authenticationUrl() : std::string();
    downloadUrl_ = pf::format("%@%@", CommonAppConfig::webLinkPublishUrl(signIn), value("downloadUrl"));
    // The argument order (address, password, hours, expiry) has to fit the placeholders of the
    // localised text in each language.
    content_ = pf::format(pf::localized("custom_download_url_password_enabled_time"), downloadUrl_, downloadPassword_,
                          hours_, validDay_);
    // The password is left out here and stands alone in content2_, so that address and password
    // travel in separate mails.
    content1_ = pf::format(pf::localized("custom_weblink_download_url_enabled_time"), downloadUrl_, hours_, validDay_);
    content2_ = pf::format(pf::localized("custom_weblink_download_info_password"), downloadPassword_);
}

// ---- building

void WebPublishResultViewController::loadView() {
    // The base class comes first because view() is used right below.
    QVViewController::loadView();
    setTitle(pf::localized("word_create_over"));
    navigationItem().setHidesBackButton(true);
    mainScroll_ = std::make_shared<pf::ScrollView>(view()->bounds());
    view()->addSubview(mainScroll_);
    // Adds to mainScroll_ at once, so the scroll view must exist before the first call.
    const auto label = [this](const std::string& text) {
        auto made = QVLabel::createNewQVLabelGraySmall();
        made->setText(text);
        mainScroll_->addSubview(made);
        return made;
    };
    labCreate_ = label(pf::localized("message_download_url_and_password_created"));
    labDownload_ = label(pf::localized("word_download_url"));
    urlBackView_ = QVBackView::createNewQVBackView(1);
    url_ = shownText(false);
    url_->setDataDetectorTypes(pf::DataDetectorTypeLink);
    urlBackView_->addSubview(url_);
    mainScroll_->addSubview(urlBackView_);
    labPass_ = label(pf::localized("word_download_password"));
    passwordBackView_ = QVBackView::createNewQVBackView(1);
    password_ = shownText(true);
    password_->setScrollEnabled(false);
    passwordBackView_->addSubview(password_);
    mainScroll_->addSubview(passwordBackView_);
    // Created empty; refreshData() fills in the hours.
    labHours_ = label("");
    validTimeBackView_ = QVBackView::createNewQVBackView(1);
    validTime_ = std::make_shared<pf::Label>();
    validTime_->setFont(pf::Font::systemFont(kResultFontSize));
    validTime_->setTextAlignment(pf::TextAlignment::Center);
    validTimeBackView_->addSubview(validTime_);
    mainScroll_->addSubview(validTimeBackView_);
    // The screen owns its buttons, so a strong capture in their handlers would be a cycle that
    // keeps the screen alive.
    const auto weak = weakSelf();
    const auto button = [this, &weak](const std::string& key, void (WebPublishResultViewController::*action)()) {
        auto made = QVButton::createNewQVButtonDefault();
        made->setTitle(pf::localized(key));
        made->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
        mainScroll_->addSubview(made);
        return made;
    };
    buttonCopy_ = button("word_copy_to_clipboard", &WebPublishResultViewController::copy);
    buttonMail_ = button("word_mail_create", &WebPublishResultViewController::mail);
    buttonClose_ = button("word_close", &WebPublishResultViewController::close);
    view()->addGestureRecognizer(std::make_shared<pf::TapGestureRecognizer>([weak](pf::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTap();
    }));
}

void WebPublishResultViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    refreshData();
}

void WebPublishResultViewController::refreshData() {
    // All texts are set before refreshView(), which derives the label heights from them.
    labHours_->setText(pf::format(pf::localized("custom_download_enabled_time"), hours_));
    url_->setText(downloadUrl_);
    password_->setText(downloadPassword_);
    validTime_->setText(validDay_);
    refreshView();
}

double WebPublishResultViewController::placePanel(QVBackView& panel, pf::View& content, double top, double contentHeight) {
    const double width = CommonAppConfig::getScreenWidth();
    panel.setFrame({0, top, width, contentHeight});
    // The content's frame is relative to its panel, hence the origin 0, 0 whatever the panel's top
    // is.
    content.setFrame({0, 0, width, contentHeight});
    return panel.frame().maxY();
}

void WebPublishResultViewController::refreshView() {
    const double width = CommonAppConfig::getScreenWidth();
    mainScroll_->setFrame(view()->bounds());
    // From here down, bottom carries the lower edge of the last element placed. The order of these
    // lines is therefore the order on screen, and a taller address pushes everything after it
    // down.
    double bottom = placeResultLabel(*labCreate_, 24, width);
    bottom = placeResultLabel(*labDownload_, bottom + 16, width);
    bottom = placePanel(*urlBackView_, *url_, bottom, textHeightWithin(downloadUrl_, width) + 18);
    bottom = placeResultLabel(*labPass_, bottom + 24, width);
    // Never lower than 44 points: a measured height of 21 gives 39 and is raised to 44, while 30
    // gives 48 and stays.
    bottom = placePanel(*passwordBackView_, *password_, bottom, std::max(44.0, textHeightWithin(downloadPassword_, width) + 18));
    bottom = placeResultLabel(*labHours_, bottom + 24, width);
    bottom = placePanel(*validTimeBackView_, *validTime_, bottom, textHeightWithin(validDay_, width) + 18);
    buttonCopy_->setFrame({kResultMargin, bottom + 24, width - 2 * kResultMargin, 40});
    // The 30 points are two outer margins and the gap, 10 each. At a width of 320 each half is
    // 145: mail spans 10 to 155, close 165 to 310.
    const double half = (width - 30) / 2;
    buttonMail_->setFrame({kResultMargin, buttonCopy_->frame().maxY() + 10, half, 40});
    buttonClose_->setFrame({half + 20, buttonCopy_->frame().maxY() + 10, half, 40});
    // Ends 40 points below the last button row, so content taller than the screen can be scrolled
    // fully into view.
    mainScroll_->setContentSize({width, buttonMail_->frame().maxY() + 40});
}

// ---- actions

void WebPublishResultViewController::copy() { pf::Pasteboard::general().setString(content_); }

// Sends only the first mail; the second follows from mailComposeControllerDidFinish().
void WebPublishResultViewController::mail() { sendMessage(content1_); }

void WebPublishResultViewController::sendMessage(const std::string& text) {
    // Without a mail account nothing is presented and no message appears.
    if (!pf::MailComposeViewController::canSendMail()) return;
    auto composer = pf::MailComposeViewController::create();
    composer->setMailComposeDelegate(weakSelf());
    composer->setSubject("");
    composer->setMessageBody(text, false);
    presentViewController(composer, true);
}

void WebPublishResultViewController::mailComposeControllerDidFinish(pf::MailComposeViewController& controller,
                                                                    pf::MailComposeResult /*result*/) {
    controller.dismissViewControllerAnimated(true);
    // A set flag means the password composer has just closed: it is cleared, so the next tap on
    // mail starts again with the address.
    if (content1Sent_) {
        content1Sent_ = false;
        return;
    }
    // The result is not looked at, so a cancelled first mail leads on to the password mail as
    // well.
    content1Sent_ = true;
    // The delay gives the animated dismissal time to finish before another composer is presented.
    // The weak capture drops the second mail if the screen has gone meanwhile.
    pf::DispatchQueue::main()->after(kSecondMailDelaySeconds, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->sendMessage(self->content2_);
    });
}

void WebPublishResultViewController::close() {
    const auto config = commonAppDelegate::config();
    auto alert = pf::AlertController::alertControllerWithTitle(config ? config->webLinkCreating() : std::string(),
                                                               pf::localized("message_close_web_share_info"),
                                                               pf::AlertControllerStyle::Alert);
    alert->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_ok"), pf::AlertActionStyle::Default,
                                                      [weak = weakSelf()](auto&) {
                                                          const auto self = weak.lock();
                                                          const auto navigation = self ? self->navigationController() : nullptr;
                                                          if (!navigation) return;
                                                          // Pops to the first folder screen in the order of
                                                          // the navigation stack, taking the screens above it
                                                          // away in one step. If there is none, the stack
                                                          // stays as it is.
                                                          for (const auto& screen : navigation->viewControllers()) {
                                                              if (!std::dynamic_pointer_cast<DirectoryBaseViewController>(screen)) continue;
                                                              navigation->popToViewController(screen, true);
                                                              return;
                                                          }
                                                      }));
    // The empty handler leaves the result screen open, with its texts unchanged.
    alert->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel, {}));
    QVCommon::showAlertController(alert);
}

// Reached through the tap recogniser that loadView() puts on the whole view.
void WebPublishResultViewController::handleTap() { password_->resignFirstResponder(); }

}  // namespace qv
