/*
 * Runs the sign-in screen: it builds the fields, decides at load whether to sign in by itself, and
 * takes the result to the main menu, offline work, a password change or an alert. A manual sign-in
 * goes from doLogin through storeTypedIdentity to loginAction(false); an automatic one goes
 * straight to loginAction(true) with the stored account. Both send the request from the shared
 * record and not from the fields, so the typed text must be stored first. The hub's login status
 * follows along: 0 before a manual attempt, 1 when signed in or working offline, 2 after a
 * failure.
 */
#include "signin/LoginViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/AlertView.h"
#include "common/OptionLabel.h"
#include "common/QVBackView.h"
#include "common/QVButton.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/KeyChainSave.h"
#include "config/TextLengthLimit.h"
#include "screens/ScreenRegistry.h"
#include "signin/CreateDeviceIDViewController.h"
#include "signin/PasswordChangeDialog.h"
#include "signin/QVPasswordChange.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"

#include <algorithm>
#include <charconv>

namespace qv {

namespace {

constexpr double kRowHeight = 40;
constexpr double kCaptionX = 10;
constexpr double kFieldRightMargin = 10;
constexpr double kCaptionGapNotJapanese = 5;
// Two rows of 40 points and the one-point line between them.
constexpr double kPanelHeightTwoRows = 81;
constexpr double kPanelHeightThreeRows = 121;
constexpr double kControlGap = 6;
constexpr double kSideMargin = 10;
constexpr double kOptionHeight = 32;
constexpr double kLoginButtonHeight = 40;
constexpr double kBottomPadding = 16;
constexpr double kKeyboardAnimationSeconds = 0.3;
constexpr double kTallScreenHeight = 500;
constexpr const char* kCombinedPlaceholder = "                    ";  // twenty blanks
const pf::Color kBackgroundFallback = pf::Color::fromRgb255(196, 214, 236);

std::shared_ptr<CalendarDataManager> hub() { return commonAppDelegate::calDataManger(); }
std::shared_ptr<ConfigInfo> record() { return commonAppDelegate::configDefine(); }
std::shared_ptr<AppConfig> edition() { return commonAppDelegate::config(); }

void showAlert(const std::string& titleKey, const std::string& messageKey = {}) {
    AlertView::alertWithTitle(pf::localized(titleKey), messageKey.empty() ? std::string() : pf::localized(messageKey));
}

// The deadline of automatic sign-out has passed: only a stored, readable deadline counts.
bool signOutDeadlinePassed(const ConfigInfo& info) {
    if (!info.isAutoSignOut.load()) return false;
    const std::string deadline = info.dateAppKill.get();
    if (deadline.empty()) return false;
    double seconds = 0;
    // The whole text must be a number: for "12x" the parse stops before the end, and the deadline
    // then counts as not passed. The comparison below is strict, so a deadline equal to the
    // current time has not passed either.
    const auto [end, error] = std::from_chars(deadline.data(), deadline.data() + deadline.size(), seconds);
    if (error != std::errc() || end != deadline.data() + deadline.size()) return false;
    return seconds < pf::Clock::currentTime();
}

// A missing entry, one that is not a dictionary and an empty dictionary all come back as nullopt,
// so callers test only the optional. Reading leaves the entry in the keychain.
std::optional<pf::Value> pendingPushRemoval() {
    auto stored = KeyChainSave::readKey(std::string(KeyChainSave::kPushUnregistInfoKey));
    if (!stored || !stored->isDictionary() || stored->asDictionary()->empty()) return std::nullopt;
    return stored;
}

}  // namespace

std::shared_ptr<LoginViewController> LoginViewController::create() {
    return std::shared_ptr<LoginViewController>(new LoginViewController());
}

LoginViewController::~LoginViewController() = default;

// Without an edition config this is false, which gives the layout with three fields. Building, the
// Return key, the text check and the storing all ask here, so they agree on which fields are on
// the screen.
bool LoginViewController::oneFieldLayout() const {
    auto config = edition();
    return config && config->loginViewUserAndCompInOneField;
}

std::string LoginViewController::backgroundImageName() { return backgroundImage().first; }

// Decoded once, at the screen's scale: the image a name was chosen by is the one shown.
std::pair<std::string, pf::Image> LoginViewController::backgroundImage() {
    // The names run from the most specific to the most general, and the first that decodes wins. A
    // large phone tries its two 812h names and then goes on to the list for its height; a screen
    // 480 points high tries just the last two. If none decodes, the name is empty and the image
    // null, and loadView paints the fallback colour.
    std::vector<std::string> names;
    if (QVCommon::isIphoneXOverScreenSize()) names = {"loginbk-812h@3x.png", "Default-812h@3x.png"};
    if (pf::Screen::main().bounds().size.height > kTallScreenHeight) {
        names.insert(names.end(), {"loginbk-568h@2x.png", "loginbk.png", "Default-568h@2x.png", "Default.png"});
    } else {
        names.insert(names.end(), {"loginbk.png", "Default.png"});
    }
    for (const std::string& name : names) {
        pf::Image image = pf::Image::namedForScreen(name, pf::Screen::main().scale());
        if (!image.isNull()) return {name, std::move(image)};
    }
    return {};
}

// ---- building

void LoginViewController::loadView() {
    QVViewController::loadView();
    const pf::Rect bounds = pf::Screen::main().bounds();
    backgroundView_ = std::make_shared<pf::ImageView>(bounds);
    pf::Image background = backgroundImage().second;
    if (!background.isNull()) {
        backgroundView_->setImage(std::move(background));
    } else {
        backgroundView_->setBackgroundColor(kBackgroundFallback);
    }
    backgroundView_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight);
    backgroundView_->setUserInteractionEnabled(true);
    // The tap recognizer belongs to a view this screen owns, so its handler holds the screen
    // weakly to avoid a cycle.
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    auto tap = std::make_shared<pf::TapGestureRecognizer>([weak](pf::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleSingleTap();
    });
    backgroundView_->addGestureRecognizer(tap);
    view()->addSubview(backgroundView_);

    // The controls must exist before the start-up decisions, because the sign-in those may
    // schedule can end in doManualViewWillAppear, which uses the fields and the save option
    // without a null check.
    buildFields();
    takeStartUpDecisions();
}

std::shared_ptr<pf::TextField> LoginViewController::makeField(const std::string& placeholder, bool secure) {
    auto field = std::make_shared<pf::TextField>();
    field->setFont(pf::Font::systemFont(14));
    field->setTextAlignment(pf::TextAlignment::Left);
    field->setKeyboardType(pf::KeyboardType::ASCIICapable);
    field->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    // The Return key's label matches textFieldShouldReturn: Next moves on to another field, while
    // Go on the password starts the sign-in once the fields are filled.
    field->setReturnKeyType(secure ? pf::ReturnKeyType::Go : pf::ReturnKeyType::Next);
    field->setSecureTextEntry(secure);
    field->setPlaceholder(placeholder);
    field->setDelegate(std::static_pointer_cast<LoginViewController>(shared_from_this()));
    field->setAccessibilityLabel(placeholder);
    return field;
}

void LoginViewController::buildFields() {
    auto config = edition();
    const std::string companyPlaceholder = config ? config->companyCodeText.get() : std::string();
    const std::string passwordPlaceholder = config ? config->loginViewPasswordPlaceholder.get() : std::string();
    // All four fields are made in both layouts, though only those in the rows below go on the
    // screen. Code that fills, clears or compares fields can then use each of them without asking
    // for the layout.
    userAndcompField_ = makeField(kCombinedPlaceholder, false);
    // Replaces the label makeField took from the placeholder, which here is nothing but blanks.
    userAndcompField_->setAccessibilityLabel("label_userid2");
    userField_ = makeField(pf::localized("label_userid"), false);
    userField_->setAccessibilityLabel("label_userid");
    compField_ = makeField(companyPlaceholder, false);
    compField_->setAccessibilityLabel("label_corporate_code");
    passwordField_ = makeField(passwordPlaceholder, true);
    passwordField_->setAccessibilityLabel("label_password2");

    const auto caption = [](const std::string& key) {
        auto label = QVLabel::createNewQVLabelBlackBig();
        label->setText(pf::localized(key));
        label->setTextAlignment(pf::TextAlignment::Right);
        label->setMinBoundAfterTextSet(pf::Screen::main().bounds().size.width);
        return label;
    };
    std::vector<Row> rows;
    if (oneFieldLayout()) {
        rows = {{caption("label_userid2"), userAndcompField_}, {caption("label_password2"), passwordField_}};
    } else {
        rows = {{caption("label_corporate_code"), compField_},
                {caption("label_userid2"), userField_},
                {caption("label_password2"), passwordField_}};
    }
    const double width = pf::Screen::main().bounds().size.width;
    auto panel = QVBackView::createNewQVBackView(static_cast<int64_t>(rows.size()));
    // The frame has to be set before layoutPanel, which takes the fields' width from it.
    panel->setFrame({0, 0, width, rows.size() == 2 ? kPanelHeightTwoRows : kPanelHeightThreeRows});
    layoutPanel(*panel, rows);

    backViewALLControls_ = std::make_shared<pf::View>();
    backViewALLControls_->addSubview(panel);
    buildBottomControls(panel->frame().size.height);
    backgroundView_->addSubview(backViewALLControls_);
}

// The widest caption sets one column for all rows, so the fields line up. With captions 60 and 80
// wide on a panel of 320 and a language other than Japanese, the fields start at 10 + 80 + 5 = 95
// and are 320 - 10 - 95 = 215 wide.
void LoginViewController::layoutPanel(pf::View& panel, const std::vector<Row>& rows) {
    double captionWidth = 0;
    for (const auto& row : rows) captionWidth = std::max(captionWidth, row.first->frame().size.width);
    // A prefix test, so both "ja" and a tag with a region such as "ja-JP" match.
    const bool japanese = pf::Locale::preferredLanguage().rfind("ja", 0) == 0;
    const double fieldX = kCaptionX + captionWidth + (japanese ? 0 : kCaptionGapNotJapanese);
    const double width = panel.frame().size.width;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The added point leaves room for the line between rows, so the tops are 0, 41 and 82.
        const double top = static_cast<double>(i) * (kRowHeight + 1);
        rows[i].first->setFrame({kCaptionX, top, captionWidth, kRowHeight});
        rows[i].second->setFrame({fieldX, top, width - kFieldRightMargin - fieldX, kRowHeight});
        panel.addSubview(rows[i].first);
        panel.addSubview(rows[i].second);
    }
}

void LoginViewController::buildBottomControls(double panelBottom) {
    const pf::Rect bounds = pf::Screen::main().bounds();
    const double width = bounds.size.width;
    auto info = record();
    auto config = edition();

    // Controls stack down from the panel. For a panel 81 high the option spans 87 to 119 and the
    // button 125 to 165, and with the bottom padding the block is 181 high.
    savePassword_ = std::make_shared<OptionLabel>(
        pf::Rect{kSideMargin, panelBottom + kControlGap, width - 2 * kSideMargin, kOptionHeight});
    savePassword_->imageLabel()->setText(pf::localized("button_login_info_save"));
    if (config) savePassword_->imageLabel()->scrollLabel()->label()->setTextColor(config->loginViewSaveLoginInfoLabelTextColor);
    // Without a record the option starts unselected; doManualViewWillAppear sets it again from the
    // record at each appearance.
    savePassword_->setSelected(info && info->savePasswordClient.load());
    savePassword_->setDelegate(std::static_pointer_cast<LoginViewController>(shared_from_this()));
    savePassword_->setAccessibilityLabel("button_login_info_save");
    if (config && config->enablePasswordReset) savePassword_->setButtonRightAfterFrameSet();
    backViewALLControls_->addSubview(savePassword_);
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());

    const double buttonTop = savePassword_->frame().maxY() + kControlGap;
    loginButton_ = QVButton::createNewQVButtonDefault();
    loginButton_->setFrame({kSideMargin, buttonTop, width - 2 * kSideMargin, kLoginButtonHeight});
    loginButton_->setBackgroundColor(pf::Color::white());
    loginButton_->setTitle(pf::localized("button_user_login"));
    loginButton_->setAccessibilityLabel("button_user_login");
    loginButton_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->doLogin();
    });
    backViewALLControls_->addSubview(loginButton_);

    const double height = loginButton_->frame().maxY() + kBottomPadding;
    // The block sits on the bottom edge: 181 points high on a screen of 568, it starts at 387. The
    // flexible top margin keeps it there when the parent view changes height.
    backViewALLControls_->setFrame({0, bounds.size.height - height, width, height});
    backViewALLControls_->setAutoresizingMask(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleTopMargin);
}

void LoginViewController::takeStartUpDecisions() {
    auto info = record();
    auto data = hub();
    if (!info || !data) return;
    // The deadline comes first and ends the decisions: after this sign-out neither an automatic
    // sign-in nor a push removal is started.
    if (signOutDeadlinePassed(*info)) {
        commonAppDelegate::forceLogout();
        return;
    }
    // An automatic sign-in needs a stored account, a last session the user did not end by signing
    // out, and a status other than 1, which would mean that a session is already running.
    if (!data->noNeedRefresh && !info->lastSessionSignOut.load() && data->loginStatus() != 1 &&
        info->hasStoredAccount()) {
        auto config = edition();
        if (config && config->enablePersonalConfidentialInfo && !info->personalConfidentialInfoShowed.load()) {
            // The confidentiality notice has not been shown yet, so no sign-in is scheduled here;
            // the flag records that one is due.
            config->willAutoLogin = true;
        } else {
            // Set before the delay and not inside it: the background block of
            // sendPendingPushRemoval checks this value, and with 1 in place it leaves the push
            // entry alone while the sign-in is on its way.
            info->isUserLogining = 1;
            std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
            pf::DispatchQueue::main()->after(kAutoLoginDelaySeconds, [weak] {
                if (auto self = weak.lock()) self->loginAction();
            });
        }
    }
    sendPendingPushRemoval();
}

void LoginViewController::sendPendingPushRemoval() {
    // Runs off the main thread so that the request does not hold up the screen. The record is read
    // again inside the block, at the time it runs. The entry stays in the keychain here;
    // loginSucceeded deletes it after a manual sign-in.
    pf::DispatchQueue::global()->async([] {
        auto info = record();
        if (!info || info->isUserLogining.load() != 0) return;
        if (auto pending = pendingPushRemoval()) (void)StorageServiceLogic::deleteTokenFromXMLFile(*pending);
    });
}

// ---- appearing

void LoginViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    auto& center = pf::NotificationCenter::defaultCenter();
    // Drops the observers of an earlier appearance first, so that a second appearance without a
    // disappearance does not handle each notification twice.
    keyboardObservers_.clear();
    std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
    const auto onShow = [weak](const pf::Notification& note) {
        if (auto self = weak.lock()) self->keyboardWillShow(note);
    };
    keyboardObservers_.emplace_back(center, center.addObserver(std::string(pf::kKeyboardWillShowNotification), onShow));
    // A change of the keyboard's height, such as another input language, goes through the same
    // handler as its first showing.
    keyboardObservers_.emplace_back(center,
                                    center.addObserver(std::string(pf::kKeyboardWillChangeFrameNotification), onShow));
    keyboardObservers_.emplace_back(center, center.addObserver(std::string(pf::kKeyboardWillHideNotification),
                                                               [weak](const pf::Notification&) {
                                                                   if (auto self = weak.lock()) self->keyboardWillHide();
                                                               }));
    doManualViewWillAppear();
}

void LoginViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    // Editing ends while the hide observer is still registered. In the reverse order, the hide
    // notification that follows could not move the background back down.
    endAllEditing();
    keyboardObservers_.clear();
}

void LoginViewController::doManualViewWillAppear() {
    // Every field is cleared first, including the ones not on the screen, so no text of an earlier
    // account survives. The record's values come next, and the edition's automatic fill takes only
    // what is still empty. loginAction also calls this directly after a refused automatic sign-in.
    for (const auto& field : {userAndcompField_, userField_, compField_, passwordField_}) field->setText({});
    auto info = record();
    if (!info) return;
    const bool keep = info->savePasswordClient.load();
    savePassword_->setSelected(keep);
    if (keep) {
        const std::string user = info->userName.get();
        const std::string company = info->companyCode.get();
        userField_->setText(user);
        compField_->setText(company);
        // The combined text needs both parts: "user" and "comp" give "user@comp", while one part
        // alone gives an empty field rather than a text with a bare "@".
        userAndcompField_->setText(!user.empty() && !company.empty() ? user + "@" + company : std::string());
        // The password needs a second consent: besides the user's own choice, the server's setting
        // must allow it to be kept.
        if (info->savePasswordServer.load()) passwordField_->setText(info->userPass.get());
    }
    auto config = edition();
    if (!config) return;
    std::string company;
    std::string user;
    std::string password;
    config->queryAutoFillComp(company, user, password);
    // The fill counts only as a complete set; if one of the three is missing, none of them is
    // used.
    if (company.empty() || user.empty() || password.empty()) return;
    // Leaves a text from the record in place, so stored values win over the supplied ones.
    const auto fillEmpty = [](pf::TextField& field, const std::string& text) {
        if (field.text().empty()) field.setText(text);
    };
    fillEmpty(*userAndcompField_, user + "@" + company);
    fillEmpty(*compField_, company);
    fillEmpty(*userField_, user);
    fillEmpty(*passwordField_, password);
}

void LoginViewController::endAllEditing() {
    for (const auto& field : {userAndcompField_, userField_, compField_, passwordField_}) {
        if (field && field->isFirstResponder()) field->resignFirstResponder();
    }
}

void LoginViewController::handleSingleTap() { endAllEditing(); }

void LoginViewController::keyboardWillShow(const pf::Notification& note) {
    // The password dialog has its own fields, and its keyboard must not push the screen behind it.
    // keyboardWillHide makes the same test.
    if (passwordDialog_ && passwordDialog_->isOpen()) return;
    const pf::Rect end = pf::Keyboard::rectFromValue(note.userInfo.get(std::string(pf::kKeyboardFrameEndUserInfoKey)));
    pf::Rect frame = backgroundView_->frame();
    // Set from the keyboard's height and not added to the current offset, so the show and the
    // change-frame notifications of one keyboard give the same place: a height of 216 gives -216
    // however often it is reported.
    frame.origin.y = -end.size.height;
    pf::Animation::animateWithDuration(kKeyboardAnimationSeconds, [this, frame] { backgroundView_->setFrame(frame); });
}

void LoginViewController::keyboardWillHide() {
    if (passwordDialog_ && passwordDialog_->isOpen()) return;
    pf::Rect frame = backgroundView_->frame();
    frame.origin.y = 0;
    pf::Animation::animateWithDuration(kKeyboardAnimationSeconds, [this, frame] { backgroundView_->setFrame(frame); });
}

// ---- text fields

size_t LoginViewController::limitOf(const pf::TextField& field) const {
    // Fields are told apart by address, not by tag. Any other secure field also gets the secure
    // limit through the last test.
    if (&field == compField_.get() || &field == passwordField_.get() || field.isSecureTextEntry()) {
        return kSecureFieldLimit;
    }
    if (&field == userField_.get()) return kUserFieldLimit;
    if (&field == userAndcompField_.get()) return kCombinedFieldLimit;
    return kOtherFieldLimit;
}

bool LoginViewController::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                        const std::string& replacement) {
    // The limit works on the text before the edit. When the outcome brings its own text, that is
    // put into the field here, and acceptEdit tells the field whether to apply the typed edit.
    const TextLengthLimit::Outcome outcome = TextLengthLimit::apply(field.text(), range, replacement, limitOf(field));
    if (outcome.replacementText) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

// Return walks down the fields in the order of the rows. On the password it signs in when every
// visible field has text, and otherwise goes back to the first field, so an incomplete form sends
// no request.
bool LoginViewController::textFieldShouldReturn(pf::TextField& field) {
    if (oneFieldLayout()) {
        if (&field == userAndcompField_.get()) {
            passwordField_->becomeFirstResponder();
        } else if (&field == passwordField_.get()) {
            if (!userAndcompField_->text().empty() && !passwordField_->text().empty()) {
                doLogin();
            } else {
                userAndcompField_->becomeFirstResponder();
            }
        }
        return true;
    }
    if (&field == compField_.get()) {
        userField_->becomeFirstResponder();
    } else if (&field == userField_.get()) {
        passwordField_->becomeFirstResponder();
    } else if (&field == passwordField_.get()) {
        if (!compField_->text().empty() && !userField_->text().empty() && !passwordField_->text().empty()) {
            doLogin();
        } else {
            compField_->becomeFirstResponder();
        }
    }
    return true;
}

// ---- signing in by hand

bool LoginViewController::typedTextIsAscii() const {
    // Only the fields of the current layout are checked. The others may hold text too, since
    // doManualViewWillAppear fills all of them, and that text takes no part in the sign-in.
    std::vector<std::string> texts;
    if (oneFieldLayout()) {
        texts = {userAndcompField_->text(), passwordField_->text()};
    } else {
        texts = {userField_->text(), compField_->text(), passwordField_->text()};
    }
    return std::none_of(texts.begin(), texts.end(),
                        [](const std::string& text) { return StorageServiceLogic::isZenKakuString(text); });
}

void LoginViewController::doLogin() {
    endAllEditing();
    // Checked before the logout and the storing, so a refused text leaves the session and the
    // record as they were.
    if (!typedTextIsAscii()) {
        showAlert("message_can_not_use_multibyte_char");
        return;
    }
    auto data = hub();
    auto info = record();
    if (!data || !info) return;
    // The earlier session is logged out while the record still holds its account;
    // storeTypedIdentity overwrites that only afterwards. The logout's result is ignored, so a
    // failed logout does not stop the new sign-in.
    data->setLoginStatus(0);
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    (void)StorageServiceLogic::commonLogout();
    commonAppDelegate::hideActivitor();

    storeTypedIdentity();
    loginAction(false);
}

void LoginViewController::storeTypedIdentity() {
    auto info = record();
    // Copied before the fields are stored, because the test for a changed account below needs the
    // old values.
    const std::string keptCompany = info->companyCode.get();
    const std::string keptUser = info->userName.get();
    if (oneFieldLayout()) {
        const std::string combined = userAndcompField_->text();
        // The last "@" divides the text, so a user name may contain one itself: "a@b@c" gives the
        // user "a@b" and the company "c".
        const size_t at = combined.rfind('@');
        if (at != std::string::npos) {
            info->companyCode.set(trimLoginText(combined.substr(at + 1)));
            info->userName.set(trimLoginText(combined.substr(0, at)));
        }
    } else {
        info->companyCode.set(trimLoginText(compField_->text()));
        info->userName.set(trimLoginText(userField_->text()));
    }
    // A first sign-in, with no account kept, counts as a change. Signing in again with the same
    // company and user keeps the settings, and the comparison uses the trimmed values, so an added
    // blank does not reset them.
    if (keptCompany.empty() || keptCompany != info->companyCode.get() || keptUser.empty() ||
        keptUser != info->userName.get()) {
        resetAccountValues();
    }
    // Server-governed values wait for the answer's policy headers.
    info->enableMail = true;
    info->enabledChangePassword = true;
    info->disableAcceptFileFromOtherApp = false;
    info->disableSendFileToOtherApp = false;
    info->webPublishMaxFileSize = 512;
    info->webPublishMaxDay = 90;
    info->webPublishMaxCount = 100;
    info->webPublishInitDay = 2;
    info->webPublishInitCount = 3;
    info->enablePDFViewer = false;
    info->userPass.set(trimSpaces(passwordField_->text()));
    // One save at the end covers the identity, the password and the values resetAccountValues set
    // in the record, as that method does not save the record itself.
    info->save();
}

void LoginViewController::resetAccountValues() {
    auto info = record();
    Path::deletePDFXmlInfoFile();  // the page notes another account kept on the device
    // These choices belong to the account and not to the device. The upload folders in particular
    // name places of the earlier account, so they are emptied.
    info->defaultPicSizeSelectedIndex = 1;
    info->defaultRedirectSave = false;
    info->uploadFolderOfAlbum.set({});
    info->uploadFolderOfMemo.set({});
    info->uploadFolderOfRecorder.set({});
    info->uploadFolderOfFvrt.set({});
    info->sortType = 0;
    if (auto config = edition()) {
        const int32_t style = config->defaultMainMenuStyle();
        // The style is kept in both the record and the edition config, and the two are set
        // together so that they do not differ after a change of account.
        info->mainMenuStyleLocal = style;
        config->mainMenuStyle = style;
        if (config->callApps) {
            config->callApps->setAllApps(config->callAppsDefaultList());
            (void)config->callApps->saveAllAppsToLocal2();
        }
    }
    info->enableMustCallRecording = 0;
}

// ---- running the sign-in

void LoginViewController::loginAction() { loginAction(true); }

// Sends the sign-in and picks the next step from the result. Success goes to loginSucceeded in
// both modes. An expired password opens the change dialog after a manual attempt, but can lead to
// offline work after an automatic one. An automatic attempt that is refused clears the kept
// password choice and shows the form again without an alert.
void LoginViewController::loginAction(bool automatic) {
    auto data = hub();
    auto info = record();
    auto config = edition();
    if (!data || !info || !config) return;
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    // A manual attempt may go to another account or server, so the version and the password policy
    // learnt from the last one are emptied before the request.
    if (!automatic) {
        config->currentServerVersion.set({});
        config->currentPasswordPolicy.set({});
        data->useNewMemoUIFlag = 400;
        info->disableShare = false;
        if (data->storageConfig) data->storageConfig->isPressButtonLogin = true;
    }
    const int64_t result = StorageServiceLogic::commonLogin(false);
    // The mark is true only while the request runs. It is taken back before the result is looked
    // at, so no branch below can leave it set.
    if (!automatic && data->storageConfig) data->storageConfig->isPressButtonLogin = false;
    commonAppDelegate::hideActivitor();

    if (result == ResultCode::kSuccess) {
        loginSucceeded(automatic);
        return;
    }
    // Returns before loginFailed, so the status does not become 2 and no error alert covers the
    // dialog.
    if (!automatic && result == ResultCode::kPasswordExpired) {
        changePassword(true);
        return;
    }
    if (automatic && result == ResultCode::kUnauthorized) {
        // Switched off and saved before the form is refilled below, so doManualViewWillAppear no
        // longer puts the refused account into the fields.
        info->savePasswordClient = false;
        info->save();
        commonAppDelegate::forceLogout();
        popToSelf(false);
        // Called by hand because the pop brings no new appearance when this screen is already on
        // top.
        doManualViewWillAppear();
        return;
    }
    if (automatic) {
        // Offline work needs the edition's feature and a storage configuration in which the server
        // has not disabled it. Without a storage configuration it is refused.
        const bool offlineAllowed = config->enableNewOfflineFunction && data->storageConfig &&
                                    data->storageConfig->disableOffline.load() == 0;
        if (offlineAllowed) {
            enterOfflineWork(result);
            return;
        }
        // Without offline work the session is ended and the stack goes back to this screen first,
        // so that the alert of loginFailed appears over the sign-in form.
        commonAppDelegate::forceLogout();
        popToSelf(true);
    }
    loginFailed(result);
}

void LoginViewController::loginSucceeded(bool automatic) {
    auto data = hub();
    auto info = record();
    data->setLoginStatus(1);
    if (!automatic) {
        // The removal left from an earlier session is sent before the new registration below. The
        // other way round, it could take away a token that had just been registered.
        if (auto pending = pendingPushRemoval()) {
            (void)StorageServiceLogic::deleteTokenFromXMLFile(*pending);
            KeyChainSave::deleteKey(std::string(KeyChainSave::kPushUnregistInfoKey));
        }
    }
    commonAppDelegate::registPushNotification();
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    startOfflineEngine(automatic);
    registerStoredPushToken();
    if (!automatic) {
        // The start-up path sets this before its delayed sign-in, so only a manual one has to do
        // it here.
        info->isUserLogining = 1;
        info->save();
    }
    commonAppDelegate::hideActivitor();
    pushMainMenu();
}

void LoginViewController::enterOfflineWork(int64_t result) {
    auto data = hub();
    // Offline work counts as signed in, so the status is 1 even though the server gave no session;
    // isForcedLogin marks the difference.
    data->setLoginStatus(1);
    data->isForcedLogin = true;
    commonAppDelegate::registPushNotification();
    startOfflineEngine(true);
    registerStoredPushToken();
    pushMainMenu();
    // The prompt for an expired password comes after the menu is pushed, so that it opens over the
    // menu and the user can work behind it once it is closed.
    if (result != ResultCode::kPasswordExpired) return;
    auto prompt = commonAppDelegate::passwordChange();
    // The flag keeps a second prompt from opening over a first one, and takes the call's own
    // answer, so it stays false when no dialog was opened.
    if (prompt && !prompt->isPasswordChanging) prompt->isPasswordChanging = prompt->changePassword(true);
}

void LoginViewController::loginFailed(int64_t result) {
    // Set for each failure, including a cancelled one, which shows no alert because the user ended
    // it.
    hub()->setLoginStatus(2);
    switch (result) {
    case ResultCode::kServerUnreachable:
        showAlert("title_storageserver_address_setting_error", "message_storageserver_address_setting_error");
        break;
    case ResultCode::kCancelled:
        break;
    case ResultCode::kNoNetwork:
        showAlert("Network Error", "Can't connect to network.");
        break;
    // Reached only after a manual attempt, since loginAction handles an automatic refusal itself.
    // The user can make a device ID on the pushed screen, which returns here after saving.
    case ResultCode::kUnauthorized:
        if (auto navigation = navigationController()) {
            navigation->pushViewController(CreateDeviceIDViewController::create(), true);
        }
        break;
    default:
        showAlert("title_authserver_address_setting_error", "message_authserver_address_setting_error");
        break;
    }
}

void LoginViewController::startOfflineEngine(bool automatic) {
    auto data = hub();
    // The hub keeps a single engine for all sign-ins. It is made on the first one and afterwards
    // only initialized again, so a later sign-in does not leave two engines at work on the same
    // data.
    std::shared_ptr<OffLineBatchThread> engine = data->offlineThread.get();
    if (!engine) {
        engine = std::make_shared<OffLineBatchThread>();
        data->offlineThread.set(engine);
    }
    engine->initThread(automatic);
}

void LoginViewController::registerStoredPushToken() {
    auto info = record();
    // A setting of 0 means notifications are off, and then a token kept from earlier is not sent.
    // A missing or empty token is skipped as well.
    if (!info || info->enableNotification.load() == 0) return;
    const std::optional<std::string> token = pf::UserDefaults::standard().stringForKey(kPushTokenKey);
    if (token && !token->empty()) (void)StorageServiceLogic::registerToken(*token);
}

void LoginViewController::pushMainMenu() {
    const auto navigation = navigationController();
    const auto menu = ScreenRegistry::make(ScreenKind::mainMenu);
    if (navigation && menu) navigation->pushViewController(menu, true);
}

void LoginViewController::popToSelf(bool animated) {
    // Pops to the root of the stack, which is this screen as long as it stays the first one there.
    if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(animated);
}

// ---- the check option, password reset and change

void LoginViewController::optionLabelValueChanged(OptionLabel& optionLabel, bool /*valueChanged*/) {
    // Changes the record in memory only. The choice is written with the next save of the record,
    // such as the one in storeTypedIdentity.
    if (auto info = record()) info->savePasswordClient = optionLabel.selected();
}

void LoginViewController::optionLabelclickButtonRight() {
    auto& defaults = pf::UserDefaults::standard();
    // A missing setting becomes an empty text, so that missing and blank host or port values end
    // in the same alert.
    const std::string host = defaults.stringForKey(kLoginServerIPKey).value_or("");
    const std::string port = defaults.stringForKey(kLoginServerPortKey).value_or("");
    if (host.empty() || port.empty()) {
        showAlert("title_authserver_address_setting_error", "message_authserver_address_setting_error");
        return;
    }
    const std::string address = pf::format("https://%@:%@/password_reset.php", host, port);
    auto& application = pf::Application::shared();
    if (application.canOpenURL(address)) application.openURL(address);
}

void LoginViewController::changePassword(bool fromSender) {
    // The dialog object is made once and used again for later openings. It belongs to this screen,
    // so its callbacks hold the screen weakly.
    if (!passwordDialog_) {
        std::weak_ptr<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(shared_from_this());
        PasswordChangeDialog::Owner owner;
        owner.secondButtonKey = "alert_cancel";
        owner.fieldLimit = kSecureFieldLimit;
        owner.currentPassword = [weak] {
            auto self = weak.lock();
            return self ? self->passwordField_->text() : std::string();
        };
        // The new password goes into the field first, and the sign-in starts only when the user
        // closes the success message. doLogin reads the field, so it then signs in with the new
        // password and stores it in the record.
        owner.passwordChanged = [weak](const std::string& newPassword) {
            if (auto self = weak.lock()) self->passwordField_->setText(newPassword);
        };
        owner.changedAndAcknowledged = [weak] {
            if (auto self = weak.lock()) self->doLogin();
        };
        passwordDialog_ = PasswordChangeDialog::create(std::move(owner));
    }
    (void)passwordDialog_->open(fromSender);
}

}  // namespace qv
