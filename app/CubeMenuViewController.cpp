/*
 * Runs the main menu screen, which offers its functions as a drawn cube, a grid of tiles or a
 * one-column list, beside a notice line, an upload status label and a command sheet. Code that
 * builds or lays out the menu asks shownStyle, which puts the list in place of a cube that is
 * gone. updateMenuListIcons fills the items from the function table, then refreshView decides what
 * is visible and places it. A tapped item goes through gotoView to openRoute, a command from the
 * sheet through doAction. Notifications are carried to the main thread and reach the screen
 * through weak references.
 */
#include "app/CubeMenuViewController.h"

#include "app/ButtonMenuItem.h"
#include "app/CubeFaceTextures.h"
#include "app/CubeGeometry.h"
#include "app/CubeMenuOpenGLView.h"
#include "app/ListMenuItem.h"
#include "app/MainMenuFunctionTable.h"
#include "app/MainMenuPhotoImport.h"
#include "app/MenuSignIn.h"
#include "browser/ShareViewController.h"
#include "calendar/CalendarViewController.h"
#include "chat/ChatRoomViewController.h"
#include "common/GeometryHelpers.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/SystemHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "media/AlbumViewController.h"
#include "media/RecorderViewController.h"
#include "memo/BinderViewController.h"
#include "memo/MemoEditViewController.h"
#include "memo/MemoViewController.h"
#include "offline/OffLineSetViewController.h"
#include "phonebook/PhoneBookTabBarController.h"
#include "settings/ConfigEditView.h"
#include "settings/InformationViewController.h"
#include "storage/facade/StorageServiceLogic.h"
#include "viewer/QVWebController.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace qv {

namespace {

// Counts constructions and is not lowered when a menu is destroyed, so instancesMade tells how
// many were made, not how many are alive.
std::atomic<int> menusMade{0};
std::atomic<bool> cubeFailureTold{false};

constexpr double kStatusBarHeight = 20;
constexpr double kTallStatusBarHeight = 44;  // the header's top on an 812-point screen
constexpr double kTallScreenSide = 500;      // above it tiles are 114 points high
constexpr double kTileHeightShort = 100;
constexpr double kTileHeight = 114;
constexpr double kTileHeightTall = 164;
constexpr double kMenuTop = 44;
constexpr double kMenuTopTall = 88;
// The menu area ends this far above the screen's bottom, just over the menu button: 412 on a
// 480-point screen, 500 on a 568-point one, 744 on an 812-point one, and so on any height.
constexpr double kMenuBottomMargin = 68;
constexpr double kNoticeFontSize = 14;
// The line over the list that stands in for a cube that cannot draw.
constexpr double kCubeUnavailableFontSize = 12;
constexpr double kCubeUnavailableHeight = 46;
constexpr double kStatusFontSize = 20;
constexpr double kMenuButtonSide = 44;
constexpr double kSheetCornerRadius = 15;
// Grey of the list container without its picture (44/255).
constexpr double kListGrey = 0.1725490242242813;

constexpr int64_t kStyleCube = AppConfig::kMenuStyleCube;
constexpr int64_t kStyleTile = AppConfig::kMenuStyleTile;
constexpr int64_t kStyleList = AppConfig::kMenuStyleList;

// The style as configured, or the cube when there is no config. It says nothing about whether the
// cube can be drawn; shownStyle adds that, and refreshView compares the two to see whether the
// list is standing in.
int64_t menuStyle() {
    const auto config = commonAppDelegate::config();
    return config ? config->mainMenuStyle.load() : kStyleCube;
}

bool isTallScreen() { return QVCommon::isIphoneXOverScreenSize(); }

double screenHeight() { return pf::Screen::main().bounds().height(); }

pf::Image faceTitlePicture() {
    const auto record = commonAppDelegate::configDefine();
    const int64_t face = record ? record->firstFace.load() : 0;
    // The saved number becomes a table index, so it is checked against 0–5 first; a number outside
    // that range, or a missing record, gives the title of face 0.
    const bool known = face >= 0 && face < CubeGeometry::kFaceCount;
    return pf::Image::named(CubeFaceTextures::images(known ? face : 0).title);
}

// Splits "used/quota" at its one slash.
std::optional<std::pair<std::string, std::string>> usedAndQuota(const std::string& text) {
    const auto slash = text.find('/');
    // Just the number of slashes is checked: "120/500" gives "120" and "500", "120" and "1/2/3"
    // give nothing, and "/500" passes with an empty first half.
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos) return std::nullopt;
    return std::make_pair(text.substr(0, slash), text.substr(slash + 1));
}

const std::string* userInfoText(const pf::Notification& notification, std::string_view key) {
    return notification.userInfo.get(std::string(key)).asString();
}

}  // namespace

// One line of the command sheet. openMenu splits these into three parallel lists of titles, blocks
// and enabled flags, so keeping them together until then stops a title from being paired with
// another line's action.
struct CubeMenuViewController::SheetEntry {
    std::string title;
    std::function<void()> action;
    bool enabled = true;
};

// Nothing here may call weakAs: no shared_ptr owns the object yet while it is being constructed.
// Delegates, observers and the photo import therefore wait for loadView.
CubeMenuViewController::CubeMenuViewController() {
    ++menusMade;
    initialize();
}

CubeMenuViewController::~CubeMenuViewController() {
    // Handlers hold the menu weakly, so a notification already on its way to the main thread finds
    // nothing to lock and does no work.
    observers_.clear();
    // Null when the view was never loaded, since loadView creates it.
    if (photoImport_) photoImport_->dismissPicker();
}

int CubeMenuViewController::instancesMade() { return menusMade.load(); }

// Turns this object into a weak pointer to one of the interfaces it implements: shared_from_this
// gives the base type, the cast restores this class, and the return converts it to Self. Weak
// pointers matter because the menu owns the views and observers that call back into it, and strong
// ones would form a cycle that keeps it alive. The object must already be owned by a shared_ptr.
template <class Self>
std::weak_ptr<Self> CubeMenuViewController::weakAs() {
    return std::static_pointer_cast<CubeMenuViewController>(shared_from_this());
}

void CubeMenuViewController::initialize() {
    // Both the constructor and loadView call this; the flag turns the second call into a no-op.
    if (initialized_) return;
    initialized_ = true;
    viewID_ = pf::localized("button_home");
}

// ---- set-up

void CubeMenuViewController::loadView() {
    initialize();
    QVViewController::loadView();
    setTitle(pf::localized("button_home"));
    // The cube comes first because the layout further down asks shownStyle, which takes a null
    // cube view to mean a cube that cannot draw and would lay out the list instead.
    buildCube();
    buildHeaderViews();
    buildListViews();
    // The layout uses the notice, the status label, the menu button and the list table without
    // null tests, so it has to follow the two builders that create them.
    layoutSubViewsWithInterfaceOrientation(kPortrait);
    buildCommandItems();
    photoImport_ = std::make_shared<MainMenuPhotoImport>(
        weakAs<pf::ViewController>(), [] { return MenuSignIn::signInOnDemand(MenuSignIn::Overlay::none); });
    updateMessage();
    // Registered last because the handlers write to the labels, the upload command and the list
    // table, which all have to exist by then.
    registerObservers();
}

void CubeMenuViewController::buildCube() {
    const pf::Rect bounds = view()->bounds();
    // The cube shows at once, its picture until its GL context is made in the background;
    // without a context the menu has no cube: the cube style shows the list instead
    // (cubeCannotDraw).
    cubeMenuView_ = CubeMenuOpenGLView::createDrawingLater(bounds);
    cubeMenuView_->setDelegateC(weakAs<CubeMenuOpenGLViewDelegate>());
    // Below the tall size the cube starts under the status bar: in a view 480 points high it gets
    // y 20 and height 460. On a tall screen it covers the whole view.
    cubeMenuView_->setFrame(isTallScreen() ? bounds
                                           : pf::Rect(0, kStatusBarHeight, bounds.width(),
                                                      bounds.height() - kStatusBarHeight));
    const auto config = commonAppDelegate::config();
    if (config && config->isCube2DBackGroundImage) {
        cubeBackgroundImageView_ = std::make_shared<pf::ImageView>(pf::Image::named(screenHeight() > 480 ? "texb-568h" : "texb"));
        cubeBackgroundImageView_->setFrame(pf::Rect(0, 0, bounds.width(), bounds.height()));
        // Added before the cube so that it lies behind it; the clear background given to the cube
        // view is what lets the picture show through.
        view()->addSubview(cubeBackgroundImageView_);
        cubeMenuView_->setBackgroundColor(pf::Color::clear());
    }
    view()->addSubview(cubeMenuView_);
    cubeMenuView_->setAnimationInterval(CubeMenuOpenGLView::kDefaultAnimationInterval);
    cubeMenuView_->setParentView(weakAs<CubeMenuViewDelegate>());
    cubeMenuView_->startAnimation();
}

void CubeMenuViewController::cubeCannotDraw(const std::string& why) {
    // A second report finds the view already gone and stops here, so the explaining label is added
    // just once for each menu.
    if (!cubeMenuView_) return;
    cubeMenuView_->stopAnimation();
    cubeMenuView_->removeFromSuperview();
    // Dropping the pointer is what switches the style: from here on shownStyle answers list where
    // the cube is configured. It must come before updateMenuListIcons and refreshView, which would
    // otherwise still prepare the cube style and leave the list without rows.
    cubeMenuView_.reset();
    if (cubeBackgroundImageView_) cubeBackgroundImageView_->removeFromSuperview();
    cubeBackgroundImageView_.reset();
    noteCubeUnavailable(why);
    updateMenuListIcons();
    refreshView();
}

void CubeMenuViewController::noteCubeUnavailable(const std::string& why) {
    // The reason is shown in the label and written to the log, so an empty one is replaced by a
    // general text.
    cubeUnavailableReason_ = why.empty() ? std::string("no GL context") : why;
    cubeUnavailableLabel_ = std::make_shared<pf::Label>();
    cubeUnavailableLabel_->setText(pf::format(pf::localized("label_cube_unavailable"), cubeUnavailableReason_));
    cubeUnavailableLabel_->setFont(pf::Font::systemFont(kCubeUnavailableFontSize));
    cubeUnavailableLabel_->setTextColor(pf::Color(0.8, 0.8, 0.8, 1));
    cubeUnavailableLabel_->setNumberOfLines(3);
    cubeUnavailableLabel_->setTextAlignment(pf::TextAlignment::Center);
    cubeUnavailableLabel_->setAccessibilityLabel("label_cube_unavailable");
    view()->addSubview(cubeUnavailableLabel_);
    // Once a process, for whoever reads the log of a device that cannot draw.
    if (!cubeFailureTold.exchange(true)) {
        std::fprintf(stderr, "quorvane: the cube menu cannot be drawn (%s): the menu lists its functions instead\n",
                     cubeUnavailableReason_.c_str());
    }
}

// The style the screen really uses. Tile and list pass through unchanged whatever the state of the
// cube; with the cube configured the answer is cube while its view exists and list once
// cubeCannotDraw has dropped it.
int64_t CubeMenuViewController::shownStyle() const {
    const int64_t style = menuStyle();
    return style != kStyleTile && style != kStyleList && !cubeMenuView_ ? kStyleList : style;
}

// The order of the addSubview calls is the stacking order. The background picture goes in above
// the cube added by buildCube, which is why refreshView hides it in the cube style. Most frames
// are left to getMenuAreaTopAndBottom, which sets them again at each layout.
void CubeMenuViewController::buildHeaderViews() {
    const auto config = commonAppDelegate::config();
    const pf::Rect screen = pf::Screen::main().bounds();
    if (config && config->mainMenuBackgroundImage()) {
        mainMenuBackgroundImageView_ = std::make_shared<pf::ImageView>(config->mainMenuBackgroundImage());
        mainMenuBackgroundImageView_->setFrame(
            pf::Rect(0, kStatusBarHeight, screen.width(), screen.height() - kStatusBarHeight));
        view()->addSubview(mainMenuBackgroundImageView_);
    }
    faceTitleImage_ = std::make_shared<pf::ImageView>(faceTitlePicture());
    view()->addSubview(faceTitleImage_);

    messageLabel_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    messageLabel_->titleLabel().setFont(pf::Font::systemFont(kNoticeFontSize));
    messageLabel_->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Center);
    messageLabel_->setBackgroundColor(pf::Color::clear());
    messageLabel_->setTitleColor(pf::Color::white());
    messageLabel_->setAccessibilityLabel("notice");
    messageLabel_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { clickMessageLabel(); });
    view()->addSubview(messageLabel_);

    if (config) config->addLogoImageToView(*view());

    spaceLabel_ = std::make_shared<pf::Label>();
    spaceLabel_->setFont(pf::Font::systemFont(kStatusFontSize));
    spaceLabel_->setTextAlignment(pf::TextAlignment::Right);
    spaceLabel_->setBackgroundColor(pf::Color::clear());
    spaceLabel_->setTextColor(pf::Color(1, 0, 0));
    view()->addSubview(spaceLabel_);

    menuBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    menuBtn_->setImage(pf::Image::named("top-menubtn-44"));
    menuBtn_->setAccessibilityLabel("menu");
    menuBtn_->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control&) { (void)openMenu(); });
    view()->addSubview(menuBtn_);
}

// Builds two separate sets of function items. listMenuItem2_ holds the tiles, which stay in the
// container for good; listMenuItem1_ holds the list rows, which cellForRowAtIndexPath puts into
// table cells as they are asked for. Both sets are empty until updateMenuListIcons fills them.
void CubeMenuViewController::buildListViews() {
    const pf::Rect bounds = view()->bounds();
    listMenuBackground_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    listMenuBackground_->setFrame(isTallScreen() ? pf::Rect(0, 0, bounds.width(), bounds.height())
                                                 : pf::Rect(0, kStatusBarHeight, bounds.width(),
                                                            bounds.height() - kStatusBarHeight));
    // Index 0 puts the container under the cube and the header views already added. It fills the
    // screen and paints a background, so on top it would cover them.
    view()->insertSubview(listMenuBackground_, 0);

    for (size_t i = 0; i < kFunctionCount; ++i) {
        for (auto* items : {&listMenuItem1_, &listMenuItem2_}) {
            auto item = std::make_shared<ListMenuItem>();
            item->setBackgroundColor(pf::Color::black());
            item->setDelegateLMI(weakAs<ListMenuItemDelegate>());
            item->button()->addTarget(pf::ControlEventTouchUpInside, [this](pf::Control& sender) {
                gotoView(static_cast<pf::Button&>(sender));
            });
            (*items)[i] = item;
        }
        listMenuBackground_->addSubview(listMenuItem2_[i]);
    }

    oneColumnlistMenuData_.clear();
    oneColumnListMenuTableView_ = std::make_shared<pf::TableView>();
    oneColumnListMenuTableView_->setDelegate(weakAs<pf::TableViewDelegate>());
    oneColumnListMenuTableView_->setDataSource(weakAs<pf::TableViewDataSource>());
    oneColumnListMenuTableView_->setBackgroundView(nullptr);
    oneColumnListMenuTableView_->setSeparatorColor(pf::Color::clear());
    oneColumnListMenuTableView_->setIndicatorStyle(pf::ScrollViewIndicatorStyle::White);
    listMenuBackground_->addSubview(oneColumnListMenuTableView_);

    const pf::Image listBack = pf::Image::named("ListMainBack");
    for (const auto& row : listMenuItem1_) {
        row->setLeftRightMode(true);
        row->setFrame(pf::Rect(0, 0, bounds.width(), kRowHeight));
        if (listBack) row->setBackgroundColor(pf::Color::clear());
    }
    if (listBack) {
        listMenuBackground_->setBackgroundImage(listBack, pf::ControlStateNormal);
        listMenuBackground_->setBackgroundImage(listBack, pf::ControlStateHighlighted);
    } else {
        listMenuBackground_->setBackgroundColor(pf::Color(kListGrey, kListGrey, kListGrey, 1));
    }
    oneColumnListMenuTableView_->setBackgroundColor(pf::Color::black());
}

// The action text is the key doAction looks up later, so it has to match a name in the table there
// exactly, trailing colon included: "showInfo:" has one, "showInformation" has none.
std::shared_ptr<ButtonMenuItem> CubeMenuViewController::makeCommand(const char* titleKey, const char* imageName,
                                                                    const char* action) {
    auto item = ButtonMenuItem::initWithTitle(pf::localized(titleKey), pf::Image::named(imageName), action);
    item->setDelegate(weakAs<ButtonMenuItemDelegate>());
    return item;
}

void CubeMenuViewController::buildCommandItems() {
    const auto config = commonAppDelegate::config();
    // The order of items_ is the order of lines in the sheet. Separators are plain strings in the
    // same list; sheetEntries passes over them.
    items_.clear();
    if (config && config->enableNewOfflineFunction) {
        // Stays null when the offline function is off, and adjustOfflineItem tests for that.
        buttonOffLine_ = makeCommand("button_offline_setting", "icon_folder_offline.png", "offLineSet:");
        items_.emplace_back(buttonOffLine_);
        items_.emplace_back(std::string(kRowSeparator1));
    }
    buttonNotification_ = makeCommand("label_notice", "ic_menu_notifications", "showInfo:");
    buttonInfomation_ = makeCommand("button_infomation", "ic_menu_info_details", "showInformation");
    buttonSettings_ = makeCommand("button_setting", "ic_menu_preferences", "configMenu:");
    items_.insert(items_.end(), {buttonNotification_, buttonInfomation_, buttonSettings_});
    if (config && config->showHelp) {
        buttonHelp_ = makeCommand("button_help", "ic_menu_help", "helpMenu:");
        buttonHelp_->setEnabled(false);
        items_.emplace_back(buttonHelp_);
    }
    items_.emplace_back(std::string(kRowSeparator2));
    buttonImageImport_ = makeCommand("button_loadImage", "ic_menu_gallery", "importPhoto:");
    // This title doubles as the state of the command: retryUpload compares it with the "stop" text
    // to choose between stopping and starting. A new wording must therefore change in both places.
    buttonUpload_ = makeCommand("button_upload_stop", "ic_menu_upload", "retryUpload:");
    items_.insert(items_.end(), {buttonImageImport_, buttonUpload_});
}

void CubeMenuViewController::observe(std::string_view name,
                                     void (CubeMenuViewController::*handler)(const pf::Notification&)) {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<CubeMenuViewController> weak = weakAs<CubeMenuViewController>();
    // Posted on any thread: the screen is reached, and let go, only on the main thread.
    observers_.emplace_back(center, center.addObserver(std::string(name), [weak, handler](const pf::Notification& note) {
        // The notification is copied into the inner closure because that may run after the
        // poster's own object is gone. Locking the weak pointer there keeps the menu alive for the
        // length of the handler.
        QVCommon::runConfirmInMainThread([weak, handler, note] {
            if (auto self = weak.lock()) ((*self).*handler)(note);
        });
    }));
}

// Meant to run once for each menu: observers_ just grows, so a second call would register the
// handlers again and run them twice for one notification.
void CubeMenuViewController::registerObservers() {
    observe(StorageServiceLogic::kLoginEnd, &CubeMenuViewController::onLoginEnd);
    observe(RestStorageServiceAdaptor::kNotificationNotificationChanged, &CubeMenuViewController::onInformationChange);
    observe(ServerPolicyHeaders::kNotificationStorageSizeChange, &CubeMenuViewController::onStorageSizeChange);
    observe(CloudService::kBatchStarted, &CubeMenuViewController::onStartUpload);
    observe(CloudService::kBatchStopped, &CubeMenuViewController::onEndUpload);
    observe(pf::kApplicationSignificantTimeChangeNotification, &CubeMenuViewController::onSignificantTimeChange);
    observe(pf::kApplicationDidBecomeActiveNotification, &CubeMenuViewController::onApplicationDidBecomeActive2);
}

// Runs the work with this menu on the main thread, or drops it without a word when the menu is
// gone by then. The work receives the menu as an argument so that it need not capture a pointer
// that could dangle.
void CubeMenuViewController::onMainThread(std::function<void(CubeMenuViewController&)> work) {
    std::weak_ptr<CubeMenuViewController> weak = weakAs<CubeMenuViewController>();
    QVCommon::runConfirmInMainThread([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

// ---- appearing and leaving

void CubeMenuViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    const int64_t style = shownStyle();
    // The cube takes up the animation that viewWillDisappear stopped. The other styles fill their
    // items before refreshView, because it reads the switched-off flags that updateMenuListIcons
    // stores.
    if (style != kStyleTile && style != kStyleList) {
        if (cubeMenuView_) cubeMenuView_->refreshImage();
        if (cubeMenuView_) cubeMenuView_->startAnimation();
    } else {
        updateMenuListIcons();
    }
    refreshView();
    // The closure holds the menu weakly, so if the menu is gone before it runs, no login is
    // started from here.
    QVCommon::runInMainThread([weak = weakAs<CubeMenuViewController>()] {
        if (auto self = weak.lock()) self->doLogin();
    });
    updateMessage();
}

void CubeMenuViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    // The view can be null here, once cubeCannotDraw has removed it.
    if (cubeMenuView_) cubeMenuView_->stopAnimation();
}

void CubeMenuViewController::viewDidLayoutSubviews() {
    QVViewController::viewDidLayoutSubviews();
    view()->setBackgroundColor(pf::Color::black());
}

unsigned CubeMenuViewController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

pf::StatusBarStyle CubeMenuViewController::preferredStatusBarStyle() const { return pf::StatusBarStyle::LightContent; }

// ---- layout

pf::Size CubeMenuViewController::getMenuAreaTopAndBottom() {
    const auto config = commonAppDelegate::config();
    const pf::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double height = bounds.height();
    const double screen = screenHeight();
    const bool tall = isTallScreen();
    // y moves down the screen as each visible header view takes its place, and a hidden one takes
    // no room. With a short status bar, no face title and the notice switched on, it goes from 20
    // to 27, the notice ends at 57, and the menu area begins at 67.
    double y = tall ? kTallStatusBarHeight : kStatusBarHeight;
    if (config && config->mainViewShowFaceTitle) {
        if (shownStyle() == kStyleCube) {
            const pf::Image title = faceTitleImage_->image();
            // A small picture is not enlarged and a wide one shrinks, so the title may be lower
            // than the 30 points offered; the next view is therefore placed from the bottom of the
            // resulting frame.
            faceTitleImage_->setFrame(fitRectWithoutEnlarging(title.size(), pf::Rect(10, y, width - 20, 30)));
            faceTitleImage_->setHidden(false);
            y = faceTitleImage_->frame().maxY() + 10;
        } else {
            faceTitleImage_->setHidden(true);
        }
    }
    if (config && config->mainViewShowNotification) {
        y += 7;
        messageLabel_->setFrame(pf::Rect(10, y, width - 20, 30));
        messageLabel_->setHidden(false);
        y = messageLabel_->frame().maxY() + 10;
    } else {
        messageLabel_->setHidden(true);
    }
    if (config && config->mainViewShowSpaceLabel) {
        // The width leaves room for the menu button: on a 320-point screen the label runs from 10
        // to 256 and the button starts at 266.
        spaceLabel_->setFrame(pf::Rect(10, height - (tall ? 43 : 33), width - 74, 20));
    }
    spaceLabel_->setHidden(spaceLabel_->text() != pf::localized("button_upload_stoping"));
    menuBtn_->setFrame(pf::Rect(width - 54, screen - (tall ? 56 : 46), kMenuButtonSide, kMenuButtonSide));
    // The size is used as a plain pair: width carries the top of the menu area and height its
    // bottom, 390 on a 480-point screen that is not tall. The layout reads just the first.
    return pf::Size{y, screen - (tall ? 100 : 90)};
}

void CubeMenuViewController::layoutSubViewsWithInterfaceOrientation(int orientation) {
    // Called in the tile and cube styles too, where the result is not used, because the call is
    // also what places and hides the header views.
    const double menuAreaTop = getMenuAreaTopAndBottom().width;
    const double top = isTallScreen() ? kMenuTopTall : kMenuTop;
    const double bottom = screenHeight() - kMenuBottomMargin;
    const int64_t style = shownStyle();
    if (style == kStyleTile) {
        const bool portrait = orientation == 1 || orientation == 2;
        placeTiles(top, portrait ? 2 : 3);
    } else if (style == kStyleList) {
        const pf::Rect bounds = view()->bounds();
        double listTop = top;
        if (cubeUnavailableLabel_ && !cubeUnavailableLabel_->isHidden()) {
            // Below the notice line, the list below it.
            listTop = std::max(top, menuAreaTop);
            cubeUnavailableLabel_->setFrame(pf::Rect(10, listTop, bounds.width() - 20, kCubeUnavailableHeight));
            listTop += kCubeUnavailableHeight;
        }
        // The height is what remains down to the bottom margin. On a 480-point screen the list
        // runs from 44 to 412, so 368 points. If the cube notice is visible and the menu area
        // starts at 67, the list starts at 113 and has 299 points.
        oneColumnListMenuTableView_->setFrame(pf::Rect(bounds.minX(), listTop, bounds.width(), bottom - listTop));
    }
}

void CubeMenuViewController::placeTiles(double top, int columns) {
    const int rows = static_cast<int>(kFunctionCount) / columns;
    const double height = isTallScreen() ? kTileHeightTall : screenHeight() > kTallScreenSide ? kTileHeight : kTileHeightShort;
    const double width = view()->bounds().width() / columns;
    // The cursor walks over the items while the loops walk over the cells, so hidden tiles leave
    // no gap: with item 1 hidden, item 2 takes the second cell. Hidden flags must therefore be up
    // to date before this is called.
    size_t cursor = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            while (cursor < kFunctionCount && listMenuItem2_[cursor]->isHidden()) ++cursor;
            if (cursor >= kFunctionCount) return;
            listMenuItem2_[cursor]->setFrame2(pf::Rect(column * width, top + row * height, width, height));
            ++cursor;
        }
    }
}

// Brings the visible parts into line with shownStyle and then lays them out. It does not fill the
// items, so after a change of style or settings updateMenuListIcons has to run first.
void CubeMenuViewController::refreshView() {
    const int64_t style = shownStyle();
    // Visible just while the style shown differs from the configured one, that is, while the list
    // replaces the cube. A user who has chosen tiles does not see it, even after the cube has
    // failed.
    if (cubeUnavailableLabel_) cubeUnavailableLabel_->setHidden(style == menuStyle());
    if (cubeMenuView_) cubeMenuView_->setHidden(style != kStyleCube);
    if (mainMenuBackgroundImageView_) mainMenuBackgroundImageView_->setHidden(style == kStyleCube);
    faceTitleImage_->setHidden(style != kStyleCube);
    oneColumnListMenuTableView_->setHidden(style != kStyleList);
    for (size_t i = 0; i < kFunctionCount; ++i) {
        // The style and the function's own switch are combined, so that leaving the list style
        // does not bring back a tile whose function is switched off.
        listMenuItem2_[i]->setHidden(style == kStyleList || tileSwitchedOff_[i]);
    }
    // Comes last because the layout reads the hidden flags set above, both for the notice over the
    // list and for closing up the tiles.
    layoutSubViewsWithInterfaceOrientation(kPortrait);
}

// ---- the one-column list

int64_t CubeMenuViewController::numberOfRowsInSection(pf::TableView& table, int64_t section) {
    (void)table, (void)section;
    return static_cast<int64_t>(oneColumnlistMenuData_.size());
}

double CubeMenuViewController::heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    (void)table, (void)indexPath;
    return kRowHeight;
}

std::shared_ptr<pf::TableViewCell> CubeMenuViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    const std::string identifier(kCellIdentifier);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    const auto content = cell->contentView();
    const auto subviews = content->subviews();
    // A reused cell still holds the item of the row it showed before, which would otherwise lie
    // under the new one. The subviews were copied first because removing one changes the cell's
    // own list.
    for (const auto& subview : subviews) {
        if (std::dynamic_pointer_cast<ListMenuItem>(subview)) subview->removeFromSuperview();
    }
    const auto row = static_cast<size_t>(indexPath.row);
    // A row past the end of the data gives an empty cell instead of a read outside the vector.
    if (row < oneColumnlistMenuData_.size()) {
        const auto& item = oneColumnlistMenuData_[row];
        content->addSubview(item);
        item->setLeftRightMode(true);
        item->setFrame(pf::Rect(0, 0, view()->bounds().width(), kRowHeight));
    }
    cell->setBackgroundColor(pf::Color::clear());
    return cell;
}

// ---- delegates

std::shared_ptr<pf::NavigationController> CubeMenuViewController::getCurrentNavigationController() {
    return navigationController();
}

void CubeMenuViewController::gotoView2(pf::Button& button) { gotoView(button); }

// ---- the functions

void CubeMenuViewController::updateMenuListIcons() {
    const auto config = commonAppDelegate::config();
    if (!config) return;
    const auto functions = MainMenuFunctionTable::evaluate();
    const int64_t style = shownStyle();
    // Rebuilt from nothing on each call, so switched-off functions are simply absent from the list
    // and the row count needs no filtering.
    oneColumnlistMenuData_.clear();
    // Stops at the shorter of the two lengths, because the order comes from the config and need
    // not name each function.
    for (size_t i = 0; i < kFunctionCount && i < config->listMenuOrder.size(); ++i) {
        const int64_t k = config->listMenuOrder[i];
        // The numbers in the order index the function table and the row items, so one outside the
        // range is passed over.
        if (k < 0 || k >= static_cast<int64_t>(kFunctionCount)) continue;
        const auto& function = functions[static_cast<size_t>(k)];
        // Tiles are addressed by place, rows by function. If the order begins 2, 0, 1, then tile 0
        // shows function 2, while in the list it is row item 2 that is pushed first.
        const auto& item = style == kStyleTile ? listMenuItem2_[i] : listMenuItem1_[static_cast<size_t>(k)];
        if (style == kStyleTile) tileSwitchedOff_[i] = function.hidden;
        item->setHidden(function.hidden);
        if (function.hidden) continue;
        item->setAction(std::string(function.action));
        item->button()->setImage(config->mainMenuImageAtIndex(k), pf::ControlStateNormal);
        item->button()->setImage(config->mainMenuHighlightedImageAtIndex(k), pf::ControlStateHighlighted);
        item->label()->setText(function.title);
        item->setMenuIndex(function.menuIndex);
        if (style == kStyleList) oneColumnlistMenuData_.push_back(item);
    }
    // The hidden flags have just changed, so on a phone the tiles are placed again at once to
    // close gaps; callers such as a day change do not run refreshView afterwards.
    if (style == kStyleTile && pf::Device::current().userInterfaceIdiom() == pf::UserInterfaceIdiom::Phone) {
        const pf::Rect screen = pf::Screen::main().bounds();
        placeTiles(isTallScreen() ? kMenuTopTall : kMenuTop, screen.width() < screen.height() ? 2 : 3);
    }
    // Needed in each style, because the row data was cleared above: outside the list style the
    // table is left with no rows.
    oneColumnListMenuTableView_->reloadData();
}

void CubeMenuViewController::gotoView(pf::Button& sender) {
    // The tap reports the button, while the action and menu index belong to the item around it, so
    // the item is found as the button's parent. A button with another parent is ignored.
    auto* item = dynamic_cast<ListMenuItem*>(sender.superviewPointer());
    if (!item) return;
    const std::string action = item->action();
    // The network check comes before the sign-in, and a refusal by either ends the tap with no
    // screen opened and the remembered view unchanged.
    if (!CubeMenuOpenGLView::checkNetworkStatusOnSelect(item->menuIndex())) return;
    if (!MenuSignIn::signInOnDemand(MenuSignIn::Overlay::shown)) return;
    // Recorded before the new screen is pushed and just when both checks have passed, so a refused
    // tap leaves the earlier value in place.
    commonAppDelegate::changePrevViewIDBeforeGotoFileList(viewID_);
    (void)openRoute(action);
}

// Opens the screen that belongs to an action text and tells whether there was one. The first match
// in the table wins; an unknown action opens nothing and returns false.
bool CubeMenuViewController::openRoute(const std::string& action) {
    using Table = MainMenuFunctionTable;
    struct Route {
        std::string_view action;
        bool prefix;
        void (CubeMenuViewController::*open)();
    };
    static constexpr Route kRoutes[] = {
        {Table::kActionShare, false, &CubeMenuViewController::actionShare2},
        {Table::kActionRecorder, false, &CubeMenuViewController::actionRecorder2},
        {Table::kActionMemo, false, &CubeMenuViewController::actionMemo2},
        {Table::kActionPhoneBookPrefix, true, &CubeMenuViewController::actionPhone2},
        {Table::kActionCalendar, false, &CubeMenuViewController::actionCalendar2},
        {Table::kActionAlbum, false, &CubeMenuViewController::actionAlbum2},
        {Table::kActionBinder, false, &CubeMenuViewController::actionBinderMemo2},
        {Table::kActionChat, false, &CubeMenuViewController::actionChat2},
    };
    for (const Route& route : kRoutes) {
        // Phone-book actions may carry more text after their common beginning, so they are matched
        // by that beginning; the others have to match in full.
        const bool matches = route.prefix ? action.starts_with(route.action) : action == route.action;
        if (!matches) continue;
        (this->*route.open)();
        return true;
    }
    return false;
}

// Without a navigation controller the new screen is not shown, and it is freed on return if
// nothing else holds it.
template <class Screen>
void CubeMenuViewController::push(std::shared_ptr<Screen> screen) {
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void CubeMenuViewController::actionAlbum2() { push(std::make_shared<AlbumViewController>()); }
void CubeMenuViewController::actionRecorder2() { push(std::make_shared<RecorderViewController>()); }
void CubeMenuViewController::actionCalendar2() { push(std::make_shared<CalendarViewController>()); }
void CubeMenuViewController::actionMemo2() { push(std::make_shared<MemoViewController>()); }
void CubeMenuViewController::actionPhone2() { push(PhoneBookTabBarController::create()); }
void CubeMenuViewController::actionShare2() { push(std::make_shared<ShareViewController>()); }
void CubeMenuViewController::actionBinderMemo2() { push(std::make_shared<BinderViewController>()); }
void CubeMenuViewController::actionChat2() { push(std::make_shared<ChatRoomViewController>()); }

void CubeMenuViewController::doLogin() { MenuSignIn::doLogin(); }

void CubeMenuViewController::onSignificantTimeChange(const pf::Notification& notification) {
    (void)notification;
    // The calendar data for today is refreshed before the items are filled again, so that whatever
    // the items take from it is current. Without the hub the items are still refilled.
    if (auto hub = commonAppDelegate::calDataManger()) hub->refreshTodayInfo();
    updateMenuListIcons();
}

void CubeMenuViewController::onApplicationDidBecomeActive2(const pf::Notification& notification) {
    // Treated as a change of day, since midnight may have passed while the application was in the
    // background.
    onSignificantTimeChange(notification);
}

// ---- the command sheet

void CubeMenuViewController::adjustImageImportItem() {
    const auto record = commonAppDelegate::configDefine();
    const auto config = commonAppDelegate::config();
    // Finds the entry by the identity of its button, not by its title. The result decides both
    // branches below: it prevents a second copy from being added and tells whether there is one to
    // remove.
    const auto position = std::find(items_.begin(), items_.end(), CommandEntry(buttonImageImport_));
    if (record && record->disableAlbum.load() != 0) {
        if (position != items_.end()) items_.erase(position);
        return;
    }
    if (position != items_.end()) return;
    // Puts back an entry that an earlier opening removed. With upload as the last entry, folder
    // selection enabled gives import then upload; otherwise import follows upload.
    if (config && config->selectUploadFolderEnabled && !items_.empty()) {
        items_.insert(items_.end() - 1, buttonImageImport_);
    } else {
        items_.emplace_back(buttonImageImport_);
    }
}

void CubeMenuViewController::adjustOfflineItem() {
    const auto hub = commonAppDelegate::calDataManger();
    // With no offline command, or before the storage settings are there, the entry keeps the state
    // it had.
    if (!buttonOffLine_ || !hub || !hub->storageConfig) return;
    const StorageServiceConfig& storage = *hub->storageConfig;
    if (storage.disableOffline.load() != 0) {
        // Hiding is enough to take the line out of the sheet, since sheetEntries skips hidden
        // items; the button stays in items_ and can come back at a later opening.
        buttonOffLine_->setHidden(true);
        return;
    }
    const bool allowed = storage.disableOfflineMyFolder.load() != 0 || storage.disableOfflineShareFolder.load() != 0;
    buttonOffLine_->setEnabled(allowed);
    buttonOffLine_->myImageView()->setImage(pf::Image::named(allowed ? "ic_menu_offline" : "ic_menu_offline_black"));
    buttonOffLine_->setHidden(false);
}

std::vector<CubeMenuViewController::SheetEntry> CubeMenuViewController::sheetEntries() {
    std::vector<SheetEntry> entries;
    const auto config = commonAppDelegate::config();
    std::weak_ptr<CubeMenuViewController> weak = weakAs<CubeMenuViewController>();
    // Wraps a member function in a closure that holds the menu weakly, because the sheet keeps the
    // closure and may call it when the menu is already gone.
    const auto run = [weak](void (CubeMenuViewController::*command)()) {
        return [weak, command] {
            if (auto self = weak.lock()) ((*self).*command)();
        };
    };
    // In the cube style chat and binder lead the sheet when the config allows them. Their enabled
    // flags are worked out now, so they hold for this opening of the sheet.
    if (config && shownStyle() == kStyleCube) {
        if (config->canUseChat) {
            entries.push_back({pf::localized("word_chat"), run(&CubeMenuViewController::actionChat2), config->isEnableChat()});
        }
        if (config->canUseNewMemo) {
            entries.push_back({pf::localized("word_binder"), run(&CubeMenuViewController::actionBinderMemo2),
                               MainMenuFunctionTable::binderEnabled()});
        }
    }
    for (const CommandEntry& entry : items_) {
        // get_if gives null for a separator string, so one test passes over separators and hidden
        // commands alike.
        const auto* item = std::get_if<std::shared_ptr<ButtonMenuItem>>(&entry);
        if (!item || (*item)->isHidden()) continue;
        const std::string action = (*item)->action3();
        entries.push_back({(*item)->title(),
                           [weak, action] {
                               if (auto self = weak.lock()) self->doAction(action);
                           },
                           (*item)->isEnabled()});
    }
    return entries;
}

std::shared_ptr<pf::AlertController> CubeMenuViewController::openMenu() {
    // Both adjustments have to come before sheetEntries, which copies titles and enabled states; a
    // later change to an item would not reach the open sheet.
    adjustImageImportItem();
    adjustOfflineItem();
    std::vector<std::string> titles;
    std::vector<SheetView::Block> blocks;
    std::vector<bool> enabled;
    for (SheetEntry& entry : sheetEntries()) {
        titles.push_back(std::move(entry.title));
        blocks.push_back(std::move(entry.action));
        enabled.push_back(entry.enabled);
    }
    auto sheet = SheetView::sheetWithTitle("", "", titles, blocks, enabled, pf::localized("button_cancel_japanese"), {});
    if (isTallScreen()) restyleSheetForTallScreen(sheet);
    return sheet;
}

// Reaches the panel by position, as the last child of the sheet's last child, so it depends on how
// the alert builds its views. If either level is empty, the sheet keeps its usual look.
void CubeMenuViewController::restyleSheetForTallScreen(const std::shared_ptr<pf::AlertController>& sheet) {
    if (!sheet || sheet->view()->subviews().empty()) return;
    const auto& outer = sheet->view()->subviews().back();
    if (outer->subviews().empty()) return;
    const auto& content = outer->subviews().back();
    content->setBackgroundColor(pf::Color::white());
    content->layer().setCornerRadius(kSheetCornerRadius);
}

// Runs the command whose name equals the action text of a ButtonMenuItem. The comparison is exact
// and an unknown name does nothing, so a new command needs an entry here as well as in
// buildCommandItems.
void CubeMenuViewController::doAction(const std::string& actionName) {
    struct Command {
        std::string_view name;
        void (CubeMenuViewController::*run)();
    };
    static constexpr Command kCommands[] = {
        {"offLineSet:", &CubeMenuViewController::offLineSet},
        {"showInfo:", &CubeMenuViewController::showInfo},
        {"showInformation", &CubeMenuViewController::showInformation},
        {"configMenu:", &CubeMenuViewController::configMenu},
        {"helpMenu:", &CubeMenuViewController::helpMenu},
        {"importPhoto:", &CubeMenuViewController::importPhoto},
        {"retryUpload:", &CubeMenuViewController::retryUpload},
    };
    for (const Command& command : kCommands) {
        if (command.name == actionName) {
            (this->*command.run)();
            return;
        }
    }
}

void CubeMenuViewController::offLineSet() { push(std::make_shared<OffLineSetViewController>()); }

void CubeMenuViewController::showInfo() {
    auto viewer = std::make_shared<MemoEditViewController>("", std::nullopt);
    viewer->isShowNavigationbar = true;
    push(viewer);
}

void CubeMenuViewController::showInformation() { push(InformationViewController::create()); }

void CubeMenuViewController::configMenu() { push(ConfigEditView::create()); }

void CubeMenuViewController::helpMenu() {
    const auto config = commonAppDelegate::config();
    const std::string url = config ? config->helpUrl() : std::string();
    // The system is tried first, and the return keeps the help from opening twice. An address that
    // the system says it cannot open goes to the menu's own web screen.
    if (pf::Application::shared().canOpenURL(url)) {
        (void)pf::Application::shared().openURL(url);
        return;
    }
    push(std::make_shared<QVWebController>(url));
}

// ---- notice line, status label and the upload command

void CubeMenuViewController::updateMessage() {
    onMainThread([](CubeMenuViewController& self) {
        // The labels exist just after loadView, and this may be asked for before that.
        if (!self.isViewLoaded()) return;
        const bool stopped = StorageServiceLogic::isForceStop();
        // The layout shows the label exactly while it carries the notice, so it is emptied
        // when the uploads run again.
        self.spaceLabel_->setText(stopped ? pf::localized("button_upload_stoping") : std::string());
        self.spaceLabel_->setHidden(!stopped);
        const auto record = commonAppDelegate::configDefine();
        // Without a record the title becomes empty, which clears an old notice.
        self.messageLabel_->setTitle(record ? record->information.get() : std::string(), pf::ControlStateNormal);
    });
}

void CubeMenuViewController::onLoginEnd(const pf::Notification& notification) {
    (void)notification;
    updateMessage();
}

void CubeMenuViewController::onInformationChange(const pf::Notification& notification) {
    const std::string* text = userInfoText(notification, RestStorageServiceAdaptor::kInformationKey);
    // A notification without the text changes nothing, so the stored notice stays.
    if (!text) return;
    if (auto record = commonAppDelegate::configDefine()) {
        // Stored before updateMessage because that reads the notice back from the record; the text
        // does not travel to the label directly.
        record->information.set(*text);
        record->save();
    }
    updateMessage();
}

void CubeMenuViewController::onStorageSizeChange(const pf::Notification& notification) {
    const std::string* text = userInfoText(notification, ServerPolicyHeaders::kStorageKey);
    const auto sizes = text ? usedAndQuota(*text) : std::nullopt;
    // Text that is missing or does not split into two parts leaves the stored sizes alone.
    // "120/500" stores "120" as used and "500" as the whole space.
    if (!sizes) return;
    if (auto record = commonAppDelegate::configDefine()) {
        record->usedSpaceSize.set(sizes->first);
        record->spaceSize.set(sizes->second);
        record->save();
    }
    updateMessage();
}

// The one place that changes the upload command after it is built. The status label is refreshed
// along with it, because the start or end of a batch can go with a change in the forced stop that
// updateMessage reads.
void CubeMenuViewController::setUploadTitle(const char* titleKey) {
    if (buttonUpload_) buttonUpload_->setTitle(pf::localized(titleKey));
    updateMessage();
}

void CubeMenuViewController::onStartUpload(const pf::Notification& notification) {
    (void)notification;
    setUploadTitle("button_upload_stop");
}

void CubeMenuViewController::onEndUpload(const pf::Notification& notification) {
    (void)notification;
    setUploadTitle("button_upload_open_again");
}

void CubeMenuViewController::clickMessageLabel() { showInfo(); }

void CubeMenuViewController::retryUpload() {
    // The title tells what a tap will do, so it is read as the state: the "stop" text means stop
    // the batch, another title means start it. The title is not changed here; that happens when
    // the batch reports that it has started or stopped.
    if (buttonUpload_ && buttonUpload_->title() == pf::localized("button_upload_stop")) {
        StorageServiceLogic::forceStopBatch();
        return;
    }
    StorageServiceLogic::startBatch(true);
}

// ---- photo import

void CubeMenuViewController::importPhoto() {
    // Created by loadView, so a call before the view is loaded does nothing.
    if (photoImport_) photoImport_->importPhoto();
}

void CubeMenuViewController::doUploadTask(const std::vector<pf::Value>& finishInfo) {
    // A static call, so it works without the photoImport_ object.
    MainMenuPhotoImport::doUploadTask(finishInfo);
}

}  // namespace qv
