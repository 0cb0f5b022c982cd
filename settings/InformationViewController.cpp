/*
 * Fills a scrolling account screen from the per-user record, the edition configuration and the
 * sign-out timer. loadView creates the controls once; the net-print panels exist only if the
 * configuration enables them at that moment. Each appearance then runs refreshData, which copies
 * the stored values into the controls, and refreshView, which hides, sizes and stacks them from
 * top to bottom. That order matters, because the device ID's font is fitted to the text just
 * loaded. One visibility rule, rowShown, serves both the layout and the list of visible keys, so
 * the two agree.
 */
#include "settings/InformationViewController.h"

#include "settings/SettingsRows.h"

#include "common/LanguageHelpers.h"
#include "common/QVBackView.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "screens/ScreenRegistry.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr double kCaptionTop = 20;
constexpr double kPanelGap = 40;
constexpr double kSwitchPanelHeight = 41;
constexpr double kVersionGap = 20;
constexpr double kDeviceIdAbove = 7;
constexpr double kDeviceIdHeight = 82;
// Taken off the text view's width before its text is measured, so the probe wraps in a narrower
// column than the frame.
constexpr double kDeviceIdInsets = 14;
constexpr double kDeviceIdFitHeight = 40;
constexpr double kDeviceIdSmallFont = 14;
constexpr double kDeviceIdDrop = 3;
constexpr double kNonJapaneseGap = 5;
// Indexed by the Row enum, so the order must match it. The array's size comes from its contents,
// so the compiler would not report a key missing after a new enum entry.
constexpr const char* kRowKeys[] = {"label_corporate_code", "label_userid2", "label_user_name", "word_space_status",
                                    "device_id"};


// A decimal byte count; anything that is not a number counts as 0.
int64_t byteCount(const std::string& text) {
    // An empty string, leading blanks or a number beyond 64 bits make from_chars fail, which gives
    // 0.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text: "1024" gives 1024, while "1024 KB" stops after the
    // digits and gives 0.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Moves a view without resizing it, so the view must already have its final size.
void placeAt(pf::View& view, double x, double y) {
    const pf::Size size = view.frame().size;
    view.setFrame({x, y, size.width, size.height});
}

// The height the text needs in the font, wrapped at the width.
double wrappedHeight(const std::string& text, double fontSize, double width) {
    // A label that is never added to a screen serves as the measuring tool. Zero lines lifts the
    // line limit and the huge height leaves the width as the only constraint.
    pf::Label probe;
    probe.setFont(pf::Font::systemFont(fontSize));
    probe.setNumberOfLines(0);
    probe.setText(text);
    return probe.sizeThatFits({width, std::numeric_limits<double>::max()}).height;
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The object must be owned by a
// shared_ptr, because loadView calls shared_from_this.
std::shared_ptr<InformationViewController> InformationViewController::create() {
    return std::shared_ptr<InformationViewController>(new InformationViewController());
}

void InformationViewController::loadView() {
    QVViewController::loadView();
    auto config = commonAppDelegate::config();
    setTitle(config ? config->informationFuncName.get() : std::string());
    // The height of 0 is provisional; refreshView sets the real frame and the content size.
    mainScroll_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, SettingsRows::screenWidth(), 0));
    view()->addSubview(mainScroll_);
    accountLabel_ = SettingsRows::caption("word_account_info");
    mainScroll_->addSubview(accountLabel_);
    buildAccountRows();
    cacheSwitch_ = buildSwitchPanel("word_use_cache", backView2_);
    autoSignOutSwitch_ = buildSwitchPanel("word_auto_sign_out", backView3_);
    buildVersionPanel();
    // Otherwise netprintLabel_, backView5_ and backView6_ stay null, which refreshView and
    // lastPanel test for.
    if (config && config->enableNetPrint) buildNetPrintPanels();

    // The view owns the recognizer and the recognizer owns this closure, so a strong pointer here
    // would form a cycle and keep the screen alive.
    std::weak_ptr<InformationViewController> weak =
        std::static_pointer_cast<InformationViewController>(shared_from_this());
    auto tap = std::make_shared<pf::TapGestureRecognizer>([weak](pf::GestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTap();
    });
    view()->addGestureRecognizer(tap);
}

// Appends one entry per row to labels_ and values_, which share the Row index. It must run only
// once per screen, since a second call would append another set.
void InformationViewController::buildAccountRows() {
    backView1_ = QVBackView::createNewQVBackView(kRowCount);
    double widest = 0;
    for (size_t row = 0; row < kRowCount; ++row) {
        auto label = QVLabel::createNewQVLabelBlackBig();
        label->setText(pf::localized(kRowKeys[row]));
        label->setTextAlignment(pf::TextAlignment::Right);
        label->setMinBoundAfterTextSet(SettingsRows::screenWidth());
        // The widest label sets the width of the common column, so all values start at the same x
        // whatever the language.
        widest = std::max(widest, label->frame().size.width);
        labels_.push_back(label);
        backView1_->addSubview(label);
        // The device row keeps a null entry so that the later indexes stay aligned; its value is
        // the text view built below. Code that walks values_ must test for null.
        std::shared_ptr<QVLabel> value;
        if (row != kDeviceRow) {
            value = QVLabel::createNewQVLabelBlackBig();
            value->setAccessibilityLabel(std::string(kRowKeys[row]) + ".value");
            backView1_->addSubview(value);
        }
        values_.push_back(value);
    }
    // Rounds up to a whole point, with a spare point for widths already whole: 83.4 and 83.0 both
    // become 84.
    labelColumnWidth_ = std::floor(widest) + 1;
    deviceIDLabelContent_ = std::make_shared<pf::TextView>();
    deviceIDLabelContent_->setFont(pf::Font::systemFont(kDeviceIdStartFont));
    deviceIDLabelContent_->setTextColor(pf::Color::black());
    deviceIDLabelContent_->setBackgroundColor(pf::Color::clear());
    deviceIDLabelContent_->setEditable(false);
    deviceIDLabelContent_->setScrollEnabled(false);
    deviceIDLabelContent_->setAccessibilityLabel("device_id.value");
    backView1_->addSubview(deviceIDLabelContent_);
    mainScroll_->addSubview(backView1_);
}

// Returns the switch for refreshData to set and hands the panel back through the reference for
// refreshView to place.
std::shared_ptr<pf::Switch> InformationViewController::buildSwitchPanel(const std::string& key,
                                                                        std::shared_ptr<pf::View>& panel) {
    panel = QVBackView::createNewQVBackView(1);
    auto label = SettingsRows::rowLabel(key);
    // Centres the label in a 40-point row: a label 21 points high starts at 9.5.
    placeAt(*label, SettingsRows::kMargin, (kRowHeight - label->frame().size.height) / 2);
    auto control = std::make_shared<pf::Switch>();
    // The user cannot turn it; its state comes only from refreshData.
    control->setEnabled(false);
    control->setAccessibilityLabel(key);
    control->setFrame({SettingsRows::screenWidth() - SettingsRows::kMargin - pf::Switch::kSize.width, (kRowHeight - pf::Switch::kSize.height) / 2,
                       pf::Switch::kSize.width, pf::Switch::kSize.height});
    panel->addSubview(label);
    panel->addSubview(control);
    mainScroll_->addSubview(panel);
    return control;
}

// Only creates the controls. The text is written by getOemInfo in refreshData, and the height
// follows from the configured line count in refreshView.
void InformationViewController::buildVersionPanel() {
    versionLabel_ = SettingsRows::caption("word_version");
    backView4_ = QVBackView::createNewQVBackView(1);
    versionLabelContent_ = QVLabel::createNewQVLabelBlackBig();
    versionLabelContent_->setTextAlignment(pf::TextAlignment::Center);
    versionLabelContent_->setNumberOfLines(0);
    backView4_->addSubview(versionLabelContent_);
    mainScroll_->addSubview(versionLabel_);
    mainScroll_->addSubview(backView4_);
}

void InformationViewController::buildNetPrintPanels() {
    netprintLabel_ = SettingsRows::caption("word_netprint_title");
    mainScroll_->addSubview(netprintLabel_);
    std::weak_ptr<InformationViewController> weak =
        std::static_pointer_cast<InformationViewController>(shared_from_this());
    // This helper captures by reference because it is used only during this call. The button's
    // handler outlives the call, so it copies the weak pointer and the member-function pointer
    // instead.
    const auto makePanel = [&](const std::string& key, void (InformationViewController::*action)()) {
        auto panel = QVBackView::createNewQVBackView(1);
        auto button = std::make_shared<pf::Button>(pf::ButtonType::System);
        button->setTitle(pf::localized(key));
        button->setTitleColor(themeBlueColor());
        button->setAccessibilityLabel(key);
        button->setFrame({0, 0, SettingsRows::screenWidth(), kRowHeight});
        button->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
        panel->addSubview(button);
        mainScroll_->addSubview(panel);
        return std::shared_ptr<pf::View>(panel);
    };
    backView5_ = makePanel("label_notice", &InformationViewController::viewNetPrintNotify);
    backView6_ = makePanel("word_print_numbers_list", &InformationViewController::viewNetPrint);
}

void InformationViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    refreshData();
    refreshView();
}

void InformationViewController::refreshData() {
    auto record = commonAppDelegate::configDefine();
    auto config = commonAppDelegate::config();
    // Without a record the controls keep what they showed before. With one, loadView must have
    // run, because values_ is indexed directly.
    if (!record) return;
    values_[kCompanyRow]->setText(record->companyCode.get());
    values_[kUserIdRow]->setText(record->userName.get());
    values_[kUserNameRow]->setText(record->fullName.get());
    // Both sizes are stored as text; one that does not parse is formatted as 0 bytes rather than
    // stopping the refresh.
    values_[kSpaceRow]->setText(pf::format("%@ / %@", StorageServiceLogic::formatFileSize(byteCount(record->usedSpaceSize.get())),
                                           StorageServiceLogic::formatFileSize(byteCount(record->spaceSize.get()))));
    deviceIDLabelContent_->setText(record->deviceID.get());
    cacheSwitch_->setOn(record->cacheOn.load() != 0);
    auto timer = commonAppDelegate::autoSignOutTimer();
    // A missing timer is shown as off.
    autoSignOutSwitch_->setOn(timer && timer->autoSignOut());
    if (config) config->getOemInfo(*versionLabelContent_);
}

// Without a configuration every row counts as shown.
bool InformationViewController::rowShown(size_t row) const {
    auto config = commonAppDelegate::config();
    if (!config) return true;
    if (row == kCompanyRow) return config->informationViewShowCompanyCode;
    if (row == kDeviceRow) {
        auto settings = commonAppDelegate::settings();
        // The device ID is hidden only while the edition lets the user create one and automatic
        // registration is off. With creation enabled and automatic registration on it shows;
        // missing settings count as automatic registration off.
        const bool offersCreation = config->createDeviceIDEnabled && !(settings && settings->autoDeviceRegist.load());
        return !offersCreation;
    }
    return true;
}

std::vector<std::string> InformationViewController::visibleRowKeys() const {
    std::vector<std::string> keys;
    for (size_t row = 0; row < kRowCount; ++row) {
        if (rowShown(row)) keys.emplace_back(kRowKeys[row]);
    }
    return keys;
}

// Packs the visible rows without gaps and returns the panel's bottom edge, from which refreshView
// continues. With the company code hidden, the user ID moves up to 0 and the device ID to 120.
double InformationViewController::layOutAccountRows(double top) {
    const double width = SettingsRows::screenWidth();
    const double valueX = SettingsRows::kMargin + labelColumnWidth_ + (isNonJapaneseLanguage() ? kNonJapaneseGap : 0);
    int64_t shown = 0;
    for (size_t row = 0; row < kRowCount; ++row) {
        const bool visible = rowShown(row);
        labels_[row]->setHidden(!visible);
        if (values_[row]) values_[row]->setHidden(!visible);
        // Hidden rows skip the counter as well, which is what closes the gap.
        if (!visible) continue;
        const double rowTop = static_cast<double>(shown) * kRowHeight;
        labels_[row]->setFrame({SettingsRows::kMargin, rowTop, labelColumnWidth_, kRowHeight});
        if (values_[row]) values_[row]->setFrame({valueX, rowTop, width - SettingsRows::kMargin - valueX, kRowHeight});
        ++shown;
    }
    deviceIDLabelContent_->setHidden(!rowShown(kDeviceRow));
    // The width must be set before fitDeviceID, which reads it from the frame to wrap the text;
    // the y of 0 is replaced there.
    deviceIDLabelContent_->setFrame({valueX, 0, width - SettingsRows::kMargin - valueX, kDeviceIdHeight});
    // The device row is last in the enum, so it is also the last visible row: with five shown its
    // top is (5 - 1) * 40 = 160. A row added after it would break this.
    if (rowShown(kDeviceRow)) fitDeviceID(static_cast<double>(shown - 1) * kRowHeight);
    backView1_->changeNumber(shown);
    // Five visible rows give a height of 201.
    backView1_->setFrame({0, top, width, kRowHeight * static_cast<double>(shown) + 1});
    return backView1_->frame().maxY();
}

void InformationViewController::fitDeviceID(double rowTop) {
    const std::string text = deviceIDLabelContent_->text();
    const double wrapWidth = deviceIDLabelContent_->frame().size.width - kDeviceIdInsets;
    // Starts from the largest font on every pass, so a shorter ID gets its larger size back. The
    // first size measuring under 40 points wins, and 8 is used even if the text is still too tall.
    double size = kDeviceIdStartFont;
    while (size > kDeviceIdSmallestFont && wrappedHeight(text, size, wrapWidth) >= kDeviceIdFitHeight) size -= 1;
    deviceIDLabelContent_->setFont(pf::Font::systemFont(size));
    pf::Rect frame = deviceIDLabelContent_->frame();
    // For a row top of 160 the view starts at 153 with font 16 or 15, and at 156 with 14 or
    // smaller.
    frame.origin.y = rowTop - kDeviceIdAbove + (size <= kDeviceIdSmallFont ? kDeviceIdDrop : 0);
    deviceIDLabelContent_->setFrame(frame);
}

// Each position is taken from the bottom edge of the element above, so the statements must stay in
// top-to-bottom order.
void InformationViewController::refreshView() {
    const double width = SettingsRows::screenWidth();
    placeAt(*accountLabel_, SettingsRows::kMargin, kCaptionTop);
    const double accountBottom = layOutAccountRows(accountLabel_->frame().maxY());
    backView2_->setFrame({0, accountBottom + kPanelGap, width, kSwitchPanelHeight});
    backView3_->setFrame({0, backView2_->frame().maxY() + kPanelGap, width, kSwitchPanelHeight});
    placeAt(*versionLabel_, SettingsRows::kMargin, backView3_->frame().maxY() + kVersionGap);
    auto config = commonAppDelegate::config();
    // Allows 20 points per line plus 20 of padding: three lines give 80, and a missing
    // configuration counts as one line and gives 40.
    const double versionHeight = static_cast<double>(config ? config->copyLightLines : 1) * 20 + 20;
    backView4_->setFrame({0, versionLabel_->frame().maxY(), width, versionHeight});
    versionLabelContent_->setFrame({0, 0, width, versionHeight});
    // Tests what loadView built, not the configuration, so a later change of the setting cannot
    // lead to null panels here.
    if (netprintLabel_) {
        placeAt(*netprintLabel_, SettingsRows::kMargin, backView4_->frame().maxY() + kVersionGap);
        backView5_->setFrame({0, netprintLabel_->frame().maxY(), width, kRowHeight});
        backView6_->setFrame({0, backView5_->frame().maxY() + kVersionGap, width, kRowHeight});
    }
    mainScroll_->setFrame({0, 0, width, SettingsRows::scrollHeight()});
    // The content ends below the lowest panel, so a screen taller than the scroll view can be
    // scrolled to its end.
    mainScroll_->setContentSize({width, lastPanel()->frame().maxY() + SettingsRows::kContentBottom});
}

// Returns a reference to a member, so it is valid only as long as the screen.
const std::shared_ptr<pf::View>& InformationViewController::lastPanel() const {
    return backView6_ ? backView6_ : backView4_;
}

void InformationViewController::viewNetPrint() {
    auto screen = ScreenRegistry::make(ScreenKind::netPrintList);
    auto navigation = navigationController();
    // Does nothing if the registry gives no screen or this one is not in a navigation stack.
    if (screen && navigation) navigation->pushViewController(screen, true);
}

void InformationViewController::viewNetPrintNotify() {
    auto config = commonAppDelegate::config();
    const auto address = config ? config->netPrintNoticeURL() : std::nullopt;
    if (address) pf::Application::shared().openURL(*address);
}

// An empty selection at the start clears whatever part of the device ID the user had selected.
void InformationViewController::handleTap() { deviceIDLabelContent_->setSelectedRange({0, 0}); }

}  // namespace qv
