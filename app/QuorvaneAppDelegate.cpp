/*
 * Starts the application, owns its root objects and answers the system's life cycle calls. Launch
 * runs commonInit for the edition, settings and background loops, then buildHub for the session
 * data that most later calls read through calDataManger(), then opens the login window. A change
 * in the user defaults leads through checkSetting to a queued refresh, which signs out, applies
 * the new connection settings and forces a logout. Callbacks given to longer-lived objects hold
 * the delegate weakly. Hub, window and configuration can be absent before launch, which is why
 * many accessors test for null.
 */
#include "app/QuorvaneAppDelegate.h"

#include "app/RoomConnections.h"

#include "app/shell/BackgroundLoops.h"
#include "app/shell/ConnectionSettings.h"
#include "app/shell/ForcedLogout.h"
#include "app/shell/MutedDefaultsWriter.h"
#include "app/shell/PushNotifications.h"
#include "app/shell/ReceivedDocuments.h"
#include "app/shell/ServerSwitches.h"
#include "browser/DirectoryBaseViewController.h"
#include "common/AlertQueue.h"
#include "common/AlertView.h"
#include "common/PlovikAlertView.h"
#include "common/QVCommon.h"
#include "common/QVLabel.h"
#include "common/QVViewUtils.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/EditionFactory.h"
#include "config/KeyChainSave.h"
#include "config/Settings.h"
#include "media/RecorderActionView.h"
#include "screens/ActivityOverlay.h"
#include "screens/QVNavigationController.h"
#include "signin/LoginViewController.h"
#include "signin/QVPasswordChange.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "common/GeometryHelpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>

namespace qv {

namespace {

constexpr const char* kCubeTempCategory = "cube";

// sharedAppDelegate; set by commonInit, or made on first use before any launch.
std::mutex sharedLock;
// Being a plain pointer, it has no destructor to run at exit, so code still running then can go on
// reading the delegate.
std::shared_ptr<QuorvaneAppDelegate>* sharedInstance = nullptr;  // leaked with the process

// Swapping leaves the old delegate in the parameter, which dies when the function returns. Its
// destructor stops the loops and drops observers; under the lock, any of these calling
// sharedAppDelegate would deadlock, since std::mutex is not recursive.
void setShared(std::shared_ptr<QuorvaneAppDelegate> delegate) {
    {
        std::lock_guard guard(sharedLock);
        if (!sharedInstance) sharedInstance = new std::shared_ptr<QuorvaneAppDelegate>;
        sharedInstance->swap(delegate);
    }
    // The delegate replaced goes here, with the lock released.
}

// The direct removal is a second try for a folder that is still there after Path::deleteFile. Its
// result is dropped, so a failure does not hold up the launch.
void deleteCubeFolder() {
    const std::string folder = pf::FileUtil::join(Path::temporaryDirectory(), std::string(Path::kKeepPrefix) + kCubeTempCategory);
    Path::deleteFile(folder);
    if (pf::FileUtil::exists(folder)) (void)pf::FileUtil::remove(folder);
}

}  // namespace

// ---- making and finding the delegate

QuorvaneAppDelegate::QuorvaneAppDelegate()
    : overlay_(std::make_unique<ActivityOverlay>()),
      push_(PushNotifications::create()),
      received_(ReceivedDocuments::create(this)) {}

// The delegate has to be in a shared_ptr from the start: commonInit calls shared_from_this and the
// hooks are built on weak_from_this.
std::shared_ptr<QuorvaneAppDelegate> QuorvaneAppDelegate::create() {
    return std::shared_ptr<QuorvaneAppDelegate>(new QuorvaneAppDelegate());
}

// The loops stop and the observers go while the other members still exist, before member
// destruction begins.
QuorvaneAppDelegate::~QuorvaneAppDelegate() {
    if (loops_) loops_->stop();
    observers_.clear();
}

// A delegate made here has not been through commonInit, so its configuration, settings, hub and
// window are still empty. The lock is released before setShared, which takes it again.
std::shared_ptr<QuorvaneAppDelegate> QuorvaneAppDelegate::sharedAppDelegate() {
    {
        std::lock_guard guard(sharedLock);
        if (sharedInstance && *sharedInstance) return *sharedInstance;
    }
    auto made = create();
    setShared(made);
    return made;
}

// ---- launch

bool QuorvaneAppDelegate::didFinishLaunchingWithOptions(pf::Application& /*app*/, const pf::Value& options) {
    RoomConnections::install();
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString(pf::Bundle::main().bundleVersion(), std::string(kSettingsVersionKey));
    (void)defaults.synchronize();
    Path::deleteBinTempFiles();
    // The window does not exist yet, so an alert raised from the launch payload waits until
    // showLoginWindow shows the pending ones.
    registPushNotification();
    handleRemoteNotif(options.get(std::string(kRemoteNotificationLaunchKey)));
    deleteCubeFolder();
    // Has to precede the next steps: registerConnectionDefaults reads config_, buildHub fills a
    // hook of passwordChange_, and the sign-out timer started below is created here.
    commonInit();
    registerConnectionDefaults();
    Path::deleteAllTempFiles(true);
    buildHub();
    autoSignOutTimer_->initAutoSignOut();
    config_->initializePolicy();
    markActivation();
    if (ConnectionSettings::serverAddressMissing()) AlertView::alertWithTitle(pf::localized("message_please_set_ipaddress"));
    // The service belongs to the hub, so the saved queue can be read only after buildHub.
    if (const auto service = cloudSrv()) service->readBatchQueueAndCommandHistory();
    // Observation starts after the launch has written its own defaults, so those writes are not
    // taken for a change made by the user.
    observeUserDefaults();
    showLoginWindow();
    // Asked at each launch until the user agrees; agreeing is what sets the flag in the record.
    if (config_->enablePersonalConfidentialInfo && !calDataManger()->configDefine->personalConfidentialInfoShowed) {
        showPersonalConfidentialInfoDialog();
    }
    return true;
}

// Creates what the launch needs before there is a hub. The configuration comes before the settings
// and is published at once, because the keychain step and adjustConfig work on it.
void QuorvaneAppDelegate::commonInit() {
    setShared(shared_from_this());
    passwordChange_ = QVPasswordChange::create();
    config_ = EditionFactory::createConfig();
    commonAppDelegate::setConfig(config_);
    (void)KeyChainSave::settleBaseUUID(*config_);
    config_->adjustConfig();
    settings_ = Settings::create();
    commonAppDelegate::setSettings(settings_);
    autoSignOutTimer_ = AutoSignOutTimer::create();

    // The loops and observers are owned by this object. A strong pointer in their callbacks would
    // form a cycle and the destructor would never run.
    const std::weak_ptr<QuorvaneAppDelegate> weak = weak_from_this();
    // The hooks are matched by position: the hub, the password prompt, and whether the login
    // screen is on top. Each looks its object up when called, so the hub may be built after the
    // loops have started.
    loops_ = std::make_unique<BackgroundLoops>(BackgroundLoops::Hooks{
        [weak] {
            const auto self = weak.lock();
            return self ? self->calDataManger() : nullptr;
        },
        [weak] {
            const auto self = weak.lock();
            return self ? self->passwordChange() : nullptr;
        },
        [weak] {
            const auto self = weak.lock();
            const auto navigation = self ? self->rootNavigation() : nullptr;
            return navigation && navigation->topIs<LoginViewController>();
        }});
    loops_->start();

    // The notification is passed on by address, valid for the length of this call only.
    ForcedLogout::observeLogoutEvents(observers_, [weak](const pf::Notification& notification) {
        if (const auto self = weak.lock()) self->forceLogoutWithNotification(&notification);
    });
    startSessionServices();
}

void QuorvaneAppDelegate::markActivation() { activeDate.set(pf::Date(pf::Clock::currentTime())); }

// Wires the server switches and the forced logout to this object. Both write the user defaults
// through the same writer, which ends in the two muting methods below, so their writes do not look
// like changed connection settings.
void QuorvaneAppDelegate::startSessionServices() {
    const std::weak_ptr<QuorvaneAppDelegate> weak = weak_from_this();
    const MutedDefaultsWriter defaults(
        [weak](const pf::Value& value, const std::string& key) {
            if (const auto self = weak.lock()) self->setCommonStandardUserDefaultsObject(value, key);
        },
        [weak](const std::string& key) {
            if (const auto self = weak.lock()) self->removeObjectCommonStandardUserDefaultsKey(key);
        });
    const auto markActive = [weak] {
        if (const auto self = weak.lock()) self->markActivation();
    };
    switches_ = ServerSwitches::create(defaults, markActive);
    ForcedLogout::Hooks hooks;
    hooks.rootNavigation = [weak]() -> std::shared_ptr<pf::NavigationController> {
        const auto self = weak.lock();
        return self ? self->rootNavigation() : nullptr;
    };
    hooks.defaults = defaults;
    // Holds the received documents themselves and not the delegate, so this hook works without
    // looking the delegate up.
    hooks.deleteImportedFiles = [received = received_] { received->deleteImportedFiles(); };
    hooks.markActivation = markActive;
    // Leads back to this class's forceLogout and not straight to ForcedLogout, so that the steps
    // registered with addForceLogoutStep run too.
    hooks.teardown = [weak] {
        if (const auto self = weak.lock()) self->forceLogout();
    };
    forcedLogout_ = ForcedLogout::create(std::move(hooks));

    auto& center = pf::NotificationCenter::defaultCenter();
    // Received documents hear each change of login status, so a file can be dealt with once a
    // session exists; applicationDidBecomeActive relies on this when it leaves early.
    observers_.emplace_back(center, center.addObserver(std::string(CalendarDataManager::kLoginStatusChanged),
                                                       [received = received_](const pf::Notification& notification) {
                                                           received->loginStatusChanged(notification);
                                                       }));
}

// Registered defaults are fallback values: a value the user has stored still wins over them.
void QuorvaneAppDelegate::registerConnectionDefaults() {
    auto& defaults = pf::UserDefaults::standard();
    defaults.registerDefaults(ConnectionSettings::bundleDefaults(*config_));
    // A password the settings application left in the defaults moves to the keychain store.
    ConnectionSettings::moveSecretsToKeychain([this](const std::string& key) { removeObjectCommonStandardUserDefaultsKey(key); });
    (void)defaults.synchronize();
}

// Makes the hub and publishes its parts through commonAppDelegate, for code that does not know
// this class. Needs config_ and passwordChange_ from commonInit.
void QuorvaneAppDelegate::buildHub() {
    auto hub = CalendarDataManager::create();
    calDataManger_.set(hub);
    commonAppDelegate::setCalDataManger(hub);
    commonAppDelegate::setConfigDefine(hub->configDefine);
    commonAppDelegate::setCloudSrv(hub->cloudSrv);
    commonAppDelegate::setNetworkReachability([] { return CurrentNetworkStatus::reachable(); });
    const std::weak_ptr<AppConfig> edition = config_;
    // Without a configuration the trash counts as usable, the same answer canUseTrashByAppDelegate
    // gives.
    CloudAppHooks::setCanUseTrash([edition] {
        const auto config = edition.lock();
        return !config || config->canUseTrash;
    });
    CloudAppHooks::setAlertPresenter(
        [](const std::string& title, const std::string& message) { AlertView::alertWithTitle(title, message); });
    const std::weak_ptr<QuorvaneCloudService> service = hub->cloudSrv;
    // Counts through a weak pointer so that the password prompt does not keep the service alive; a
    // service that has gone counts as no uploads.
    passwordChange_->queuedUploadCount = [service]() -> int64_t {
        const auto running = service.lock();
        return running ? running->getBatchCount() : 0;
    };
}

void QuorvaneAppDelegate::observeUserDefaults() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const std::weak_ptr<QuorvaneAppDelegate> weak = weak_from_this();
    observers_.emplace_back(center, center.addObserver(std::string(pf::kUserDefaultsDidChangeNotification),
                                                       [weak](const pf::Notification&) {
                                                           if (const auto self = weak.lock()) self->checkSetting();
                                                       }));
}

// Puts the login screen in a navigation controller as the window's root; rootNavigation depends on
// that arrangement. Pending alerts are shown last, once the window is key and visible.
void QuorvaneAppDelegate::showLoginWindow() {
    window = std::make_shared<pf::Window>(pf::Screen::main().bounds());
    auto navigation = QVNavigationController::create(LoginViewController::create());
    window->setRootViewController(navigation);
    window->setBackgroundColor(pf::Color::black());
    overlay_->addTo(*window);
    window->makeKeyAndVisible();
    // Alerts raised before the window existed (an empty address, a launch payload).
    QVCommon::showPendingAlertControllers();
}

// ---- consent

void QuorvaneAppDelegate::showPersonalConfidentialInfoDialog() {
    // Title and body share this width, which leaves 12 points on each side of the 304-point
    // content: 12 + 280 + 12.
    constexpr double kInnerWidth = 280;
    auto content = std::make_shared<pf::View>(pf::Rect{0, 0, 304, 180});
    content->setBackgroundColor(pf::Color::white());
    content->layer().setCornerRadius(8);
    content->setClipsToBounds(true);

    auto title = QVLabel::createNewQVLabelBlackBig();
    title->setFrame({12, 10, kInnerWidth, 30});
    title->setText(pf::localized("about_login_info"));
    title->setTextColor(pf::Color::black());
    title->setBackgroundColor(pf::Color::clear());
    title->setFont(pf::Font::boldSystemFont(14));
    title->setDefaultBoundAfterTextSet(kInnerWidth);
    content->addSubview(title);

    const pf::Font bodyFont = pf::Font::systemFont(12);
    const std::string text = pf::format("%@\n%@", pf::localized("review_personal_confidential_info"),
                                        pf::localized("review_terms_of_usage"));
    // The text is measured at 270, narrower than the 280-point view, and 30 points are added. This
    // spare room matters because the text view itself does not scroll and would cut off what does
    // not fit.
    const double bodyHeight = QVViewUtils::exeTextHeight(text, 270, bodyFont, pf::LineBreakMode::WordWrap).height + 30;
    auto body = std::make_shared<pf::TextView>(pf::Rect{0, 0, kInnerWidth, bodyHeight});
    body->setText(text);
    body->setDataDetectorTypes(pf::DataDetectorTypeAll);
    body->setEditable(false);
    body->setScrollEnabled(false);
    body->setFont(bodyFont);
    body->setTextColor(pf::Color::black());
    body->setBackgroundColor(pf::Color::clear());

    const pf::Rect titleFrame = title->frame();
    // On a screen 667 high with a title 30 high this gives 667 - 40 - 44 - 30 - 10 = 543. The
    // title ends at y = 40, so the content below becomes 583 high in place of its provisional 180.
    const double scrollHeight = CommonAppConfig::getScreenHeight() - 40 - 44 - titleFrame.size.height - 10;
    auto scroll = std::make_shared<pf::ScrollView>(pf::Rect{12, titleFrame.maxY(), kInnerWidth, scrollHeight});
    scroll->setContentSize({kInnerWidth, bodyHeight});
    scroll->addSubview(body);
    content->addSubview(scroll);
    content->setFrame({0, 0, 304, titleFrame.maxY() + scrollHeight});

    auto dialog = std::make_shared<PlovikAlertView>();
    dialog->setBackgroundColor(pf::Color::white());
    dialog->setContainerView(content);
    // The order fixes the indexes the delegate method tests: 0 agrees, 1 disagrees.
    dialog->setButtonTitles(
        {pf::localized("agree_personal_confidential_info"), pf::localized("disagree_personal_confidential_info")});
    dialog->setDelegate(std::static_pointer_cast<PlovikAlertViewDelegate>(shared_from_this()));
    dialog->setTag(kConsentDialogTag);
    dialog->show(pf::Application::shared().statusBarOrientation());
}

// Tells the consent dialog by its tag; a dialog with another tag is just closed.
void QuorvaneAppDelegate::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    // Refusing ends the process on the spot: std::_Exit runs no destructors or exit handlers, and
    // consent is not recorded.
    if (dialog.tag() == kConsentDialogTag && clickedButtonAtIndex == 1) std::_Exit(0);
    if (dialog.tag() == kConsentDialogTag && clickedButtonAtIndex == 0) {
        if (const auto hub = calDataManger()) {
            hub->configDefine->personalConfidentialInfoShowed = true;
            (void)hub->configDefine->save();
        }
        const auto navigation = rootNavigation();
        const auto login = navigation ? std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()) : nullptr;
        // The automatic sign-in is started from here once consent is given, provided the login
        // screen is on top. The delay lets this method close the dialog first, and the weak
        // pointer covers a screen that goes away meanwhile.
        if (config_ && config_->willAutoLogin && login) {
            const std::weak_ptr<LoginViewController> weak = login;
            pf::DispatchQueue::main()->after(kConsentLoginDelaySeconds, [weak] {
                if (const auto screen = weak.lock()) screen->loginAction();
            });
        }
    }
    dialog.close();
}

// ---- life cycle

void QuorvaneAppDelegate::applicationWillResignActive(pf::Application& /*app*/) {
    // Posted before anything else so that the sign-out timer's listeners hear of the pause at
    // once.
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kApplicationWillResignActive));
    sleepFlag = true;
    // The queue is saved at this point because applicationWillTerminate does not write it again.
    if (const auto service = cloudSrv()) service->writeBatchQueueAndCommandHistory();
}

// Mirrors the conditions under which MenuSignIn::doLogin goes on to sign in: no skip requested,
// not signed in, and a stored account. A change to one should be made in the other.
bool QuorvaneAppDelegate::automaticSignInIsComing() const {
    const auto hub = calDataManger();
    if (!hub || hub->noNeedRefresh || hub->loginStatus() == CalendarDataManager::kSignedIn) return false;
    return hub->configDefine->hasStoredAccount();
}

void QuorvaneAppDelegate::applicationDidBecomeActive(pf::Application& /*app*/) {
    pf::NotificationCenter::defaultCenter().post(std::string(AutoSignOutTimer::kApplicationDidBecomeActive));
    sleepFlag = false;
    // With a sign-in about to start, received files and the folder screen's buttons are left
    // alone; the login status observer tells the received documents when it is done.
    if (automaticSignInIsComing()) return;
    received_->receiveFromOtherApp();
    const auto hub = calDataManger();
    // The hub refers to the screen weakly, so a closed one gives null, and the cast passes over
    // screens that are not folder screens.
    const auto onTop = hub ? hub->albumView.get().lock() : nullptr;
    if (const auto folderScreen = std::dynamic_pointer_cast<DirectoryBaseViewController>(onTop)) {
        folderScreen->updatePasteBtn();
        folderScreen->updateSearchButtonStatus();
    }
}

void QuorvaneAppDelegate::applicationDidEnterBackground(pf::Application& /*app*/) {
    saveOfflineJobs();
    // A recording running on the recorder screen stops, unsaved.
    const auto navigation = rootNavigation();
    // Only the screen on top is looked at, and the cast gives null when it is not the recorder.
    const auto recorder = navigation ? std::dynamic_pointer_cast<RecorderActionView>(navigation->topViewController()) : nullptr;
    if (recorder) recorder->recordReset();
}

void QuorvaneAppDelegate::saveOfflineJobs() {
    const auto hub = calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    if (!engine) return;
    // Raised before the lock is requested, so the engine's thread can already see it while this
    // call waits for that lock.
    engine->isLockScreen = true;
    // Waits while the engine's own thread saves or clears its jobs.
    std::lock_guard jobs(engine->offlinelock);
    engine->saveJobToDisk();
}

// Uploads and push registration resume in either case. Offline data and the activation time are
// refreshed only when the application is not Inactive.
void QuorvaneAppDelegate::applicationWillEnterForeground(pf::Application& app) {
    if (const auto service = cloudSrv()) service->startBatch();
    push_->registerOrRemoveOnForeground();
    if (app.applicationState() == pf::ApplicationState::Inactive) return;
    const auto hub = calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    // Comes before markActivation and the engine's new activeDate, while the times of the previous
    // activation are still in place.
    if (engine) engine->isTurnOffFromTime();
    markActivation();
    if (engine) {
        engine->activeDate = pf::Clock::currentTime();
        engine->updateALLData();  // on the engine's own thread
    }
}

void QuorvaneAppDelegate::applicationWillTerminate(pf::Application& /*app*/) {
    // A terminated application hears nothing more: a change of the settings written after
    // this (another application's, in the same process) is no change of its own to sign out for.
    observers_.clear();
    // What must survive was written when the application stopped being active. The timers
    // stop first, so that nothing they would start outlives the end.
    overlay_->stopTimer();
    if (autoSignOutTimer_) autoSignOutTimer_->pause();
    // These local pointers keep the engine and the service alive until the helper has stopped
    // them.
    const auto hub = calDataManger();
    const auto engine = hub ? hub->offlineThread.get() : nullptr;
    const auto service = cloudSrv();
    // The threads end on a helper while this thread turns the main loop: a loop's sign-in or
    // the report of a finished upload may be waiting for the main thread.
    pf::RunLoop::main()->runWhile([&] {
        // The loops end first, so that they cannot start new work while the engine and the service
        // are being stopped.
        if (loops_) loops_->stop();
        if (engine) engine->stopBatch();
        if (service) service->finishBackgroundWork();
    });
}

void QuorvaneAppDelegate::applicationDidReceiveMemoryWarning(pf::Application& /*app*/) {
    // Warnings that arrive while enough memory is free are ignored, so the user is not asked to
    // restart needlessly.
    if (freeMemoryBytes() >= kLowMemoryBytes) return;
    AlertView::alertWithTitle(pf::localized("word_memory_not_enough"), pf::localized("message_please_run_this_app_again"));
}

// The screen on top decides, so a screen that overrides the portrait default takes effect through
// here; portrait is the answer when there is none.
unsigned QuorvaneAppDelegate::supportedInterfaceOrientationsForWindow(pf::Application& /*app*/, pf::Window* /*window*/) {
    const auto navigation = rootNavigation();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    return top ? top->supportedInterfaceOrientations() : pf::InterfaceOrientationMaskPortrait;
}

// ---- the connection settings

void QuorvaneAppDelegate::checkSetting() {
    // The refresh's own writes (the sign-out's) are not a new change of the settings.
    if (commonSettings || refreshingSettings_) return;
    // Done before the comparison. The removal raises commonSettings, so the notification it causes
    // is turned away at the test above and does not recurse.
    ConnectionSettings::moveSecretsToKeychain([this](const std::string& key) { removeObjectCommonStandardUserDefaultsKey(key); });
    if (!settingsDifferFromDefaults()) return;
    const std::weak_ptr<QuorvaneAppDelegate> weak = weak_from_this();
    if (!pf::RunLoop::isMainThread()) {
        // Written on another thread: the main thread looks again when its turn comes.
        pf::DispatchQueue::main()->async([weak] {
            if (const auto self = weak.lock()) self->checkSetting();
        });
        // Returns without touching refreshQueued_: the check repeated on the main thread decides
        // whether to queue a refresh.
        return;
    }
    // The refresh signs out, a request whose wait turns the main loop: it runs as a task of its
    // own, never inside the notification of the write (whose writer may hold a lock). Writes
    // meanwhile find it queued.
    if (refreshQueued_.exchange(true)) return;
    pf::DispatchQueue::main()->async([weak] {
        const auto self = weak.lock();
        if (!self) return;
        // Lowered before the work, so a later change can queue another refresh. The comparison is
        // repeated because the settings may have been put back while the task waited.
        self->refreshQueued_ = false;
        if (self->settingsDifferFromDefaults()) self->doRefreshSetting();
    });
}

// Before the hub and its storage configuration exist there is nothing to compare with, so the
// answer is false.
bool QuorvaneAppDelegate::settingsDifferFromDefaults() const {
    const auto hub = calDataManger();
    return hub && hub->storageConfig && ConnectionSettings::differFromDefaults(*hub->storageConfig);
}

// Signs out and then switches to the new settings. The logout request comes before
// ConnectionSettings::apply, while the old connection values are still in effect.
void QuorvaneAppDelegate::doRefreshSetting() {
    const auto hub = calDataManger();
    if (!hub || !hub->storageConfig) return;
    StorageServiceConfig& inEffect = *hub->storageConfig;
    refreshingSettings_ = true;
    // Read before the status is overwritten; it decides whether the alert also mentions the
    // logout.
    const int64_t statusBefore = hub->loginStatus();
    hub->setLoginStatus(CalendarDataManager::kSignedOut);
    showActivitor(pf::localized("word_saving"));
    (void)StorageServiceLogic::commonLogout();
    hideActivitor();
    // If no address was in effect, the user was not connected to anything that changed, so no
    // alert is shown.
    if (!inEffect.loginIP.get().empty()) {
        std::string title = pf::localized("message_address_info_changed");
        if (statusBefore == CalendarDataManager::kSignedIn) title += pf::localized("message_log_out");
        AlertView::alertWithTitle(title);
    }
    ConnectionSettings::apply(inEffect, *config_);
    // Lowered after the new values are applied; until then checkSetting ignores every write,
    // including those of the sign-out.
    refreshingSettings_ = false;
    forceLogoutWithNotification(nullptr);
}

// Stores a value on the program's own behalf. The flag is up during the write and the synchronize,
// so a change notification delivered meanwhile makes checkSetting return at once.
void QuorvaneAppDelegate::setCommonStandardUserDefaultsObject(const pf::Value& value, const std::string& key) {
    commonSettings = true;
    auto& defaults = pf::UserDefaults::standard();
    defaults.setObject(value, key);
    (void)defaults.synchronize();
    commonSettings = false;
}

// The removing counterpart, muted in the same way; the secrets moved to the keychain are cleared
// through it.
void QuorvaneAppDelegate::removeObjectCommonStandardUserDefaultsKey(const std::string& key) {
    commonSettings = true;
    auto& defaults = pf::UserDefaults::standard();
    defaults.removeObjectForKey(key);
    (void)defaults.synchronize();
    commonSettings = false;
}

// ---- root objects

std::shared_ptr<QVPasswordChange> QuorvaneAppDelegate::passwordChange() const { return passwordChange_; }

void QuorvaneAppDelegate::setPasswordChange(std::shared_ptr<QVPasswordChange> prompt) { passwordChange_ = std::move(prompt); }

std::shared_ptr<QuorvaneCloudService> QuorvaneAppDelegate::cloudSrv() const {
    const auto hub = calDataManger();
    return hub ? hub->cloudSrv : nullptr;
}

// Null before showLoginWindow, and also when the window's root is some other kind of controller.
std::shared_ptr<QVNavigationController> QuorvaneAppDelegate::rootNavigation() const {
    return window ? std::dynamic_pointer_cast<QVNavigationController>(window->rootViewController()) : nullptr;
}

// Usable unless a configuration says otherwise, so a call before launch gets true.
bool QuorvaneAppDelegate::canUseTrashByAppDelegate() const { return !config_ || config_->canUseTrash; }

// ---- the activity overlay

void QuorvaneAppDelegate::showActivitor(const std::string& title) {
    // Screens that were never put in the launched window still see the overlay.
    if (!overlay_->activityBack()->superview()) {
        // Without a key window the overlay stays detached and the next call tries again.
        if (const auto key = pf::Application::shared().keyWindow()) overlay_->addTo(*key);
    }
    overlay_->show(title);
}

// The titled form goes through showActivitor(title) and starts no timer, unlike the overload
// without arguments.
void QuorvaneAppDelegate::showActivitorWithCancelButton(const std::string& title) {
    showActivitor(title);
    overlay_->placeCloseButton();
}

// Despite sharing its name with the titled overload, this one goes through showActivitor2 and
// therefore also starts the overlay's timer.
void QuorvaneAppDelegate::showActivitor() { showActivitor2(pf::localized("word_loading")); }

void QuorvaneAppDelegate::showActivitor2(const std::string& title) {
    showActivitor(title);
    startTimer();
}

void QuorvaneAppDelegate::showActivitor2Process(double progress) { overlay_->setProgress(progress); }

// The button is placed after the overlay has been shown with its title, as in the other cancel
// variants.
void QuorvaneAppDelegate::showActivitorLoadingWithCancelButton() {
    showActivitor2(pf::localized("word_proc_loading"));
    overlay_->placeCloseButton();
}

void QuorvaneAppDelegate::showActivitorWithCancelButton() {
    showActivitor2(pf::localized("word_loading"));
    overlay_->placeCloseButton();
}

void QuorvaneAppDelegate::hideActivitor() { overlay_->hide(); }

void QuorvaneAppDelegate::startTimer() { overlay_->startTimer(); }

void QuorvaneAppDelegate::stopTimer() { overlay_->stopTimer(); }

void QuorvaneAppDelegate::setCurrentCmd(std::shared_ptr<CloudServiceCommand> command) {
    overlay_->setCurrentCmd(std::move(command));
}

// ---- the session

void QuorvaneAppDelegate::forceLogout() {
    // Counted even when forcedLogout_ does not exist yet; the registered steps run in that case
    // too.
    ++forceLogoutCalls_;
    if (forcedLogout_) forcedLogout_->forceLogout();
    // Works on a copy because a step may register another one, which could reallocate the vector
    // during the loop. A step added that way first runs at the next logout.
    const std::vector<Step> steps = forceLogoutSteps_;
    for (const Step& step : steps) step();
}

void QuorvaneAppDelegate::addForceLogoutStep(Step step) {
    // Empty functions are dropped here, since calling one in forceLogout would throw
    // std::bad_function_call.
    if (step) forceLogoutSteps_.push_back(std::move(step));
}

// A null notification marks a logout started by the program itself, as doRefreshSetting does.
// Before commonInit there is no handler and the call has no effect.
void QuorvaneAppDelegate::forceLogoutWithNotification(const pf::Notification* notification) {
    if (forcedLogout_) forcedLogout_->forceLogoutWithNotification(notification);
}

void QuorvaneAppDelegate::registPushNotification() {
    ++pushRegistrations_;
    push_->registPushNotification();
}

void QuorvaneAppDelegate::handleRemoteNotif(const pf::Value& payload) { push_->handleRemoteNotif(&payload); }

void QuorvaneAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(pf::Application& /*app*/,
                                                                           const pf::Bytes& token) {
    push_->didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void QuorvaneAppDelegate::didReceiveRemoteNotification(pf::Application& /*app*/, const pf::Value& userInfo) {
    push_->didReceiveRemoteNotification(userInfo);
}

bool QuorvaneAppDelegate::openURL(pf::Application& /*app*/, const std::string& url, const pf::Value& /*options*/) {
    return received_->openURL(url);
}

// Logs can go up only within a session, so a missing hub counts as not signed in.
bool QuorvaneAppDelegate::canUploadOfflineLog() const {
    const auto hub = calDataManger();
    return hub && hub->loginStatus() == CalendarDataManager::kSignedIn;
}

// ---- files being uploaded

std::vector<std::string> QuorvaneAppDelegate::commonUploadingFileArray() const {
    std::lock_guard guard(uploadingLock_);
    // The copy is made while the lock is held, so the caller can go through it as uploads come and
    // go.
    return uploadingFileArray_;
}

void QuorvaneAppDelegate::addUploadingFile(const std::string& path) {
    std::lock_guard guard(uploadingLock_);
    // Duplicates are kept; the same path may be listed more than once.
    uploadingFileArray_.push_back(path);
}

void QuorvaneAppDelegate::removeUploadingFile(const std::string& path) {
    std::lock_guard guard(uploadingLock_);
    // Removes all equal entries, so a path added twice is gone after one call; an unknown path
    // changes nothing.
    std::erase(uploadingFileArray_, path);
}

bool QuorvaneAppDelegate::holdsReceivedDocument() const { return received_->importedFileURL().has_value(); }

void QuorvaneAppDelegate::deleteImportedFiles() { received_->deleteImportedFiles(); }

// ---- screens

std::shared_ptr<pf::View> QuorvaneAppDelegate::rootview() const {
    // Gives the view of the screen on top, whereas viewUseOpenUIDocumentInteractionController
    // gives the view of the window's root.
    const auto navigation = rootNavigation();
    const auto top = navigation ? navigation->topViewController() : nullptr;
    return top ? top->view() : nullptr;
}

void QuorvaneAppDelegate::changePrevViewIDBeforeGotoFileList(std::optional<std::string> title) {
    // An empty optional clears the remembered title.
    prevViewIDBeforeGotoFileList_.set(std::move(title));
}

std::optional<std::string> QuorvaneAppDelegate::prevViewIDBeforeGotoFileList() const {
    return prevViewIDBeforeGotoFileList_.get();
}

// ---- handing a file to another application

void QuorvaneAppDelegate::setStrongUIDocumentInteractionController(
    std::shared_ptr<pf::DocumentInteractionController> controller) {
    // Owning the controller here keeps it alive after the screen that made it lets go; passing
    // null releases it.
    diCtrl_ = std::move(controller);
}

std::shared_ptr<pf::View> QuorvaneAppDelegate::viewUseOpenUIDocumentInteractionController() const {
    const auto root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

// Puts counters, logout steps, password prompt and overlay back to a fresh state; the hub, window
// and configuration stay as they are.
void QuorvaneAppDelegate::resetForTesting() {
    forceLogoutCalls_ = 0;
    pushRegistrations_ = 0;
    forceLogoutSteps_.clear();
    passwordChange_.reset();
    // A fresh overlay: no level, timer, filled-bar pause or shown title of an earlier test
    // stays, and no alert waits for it.
    overlay_->activityBack()->removeFromSuperview();
    // The new overlay has no superview, so the next showActivitor attaches it to the key window.
    overlay_ = std::make_unique<ActivityOverlay>();
    AlertQueue::resetForTesting();
    // An earlier test's failed sign-in must not choose this one's alert.
    StorageServiceLogic::forgetLastErrorForTesting();
}

}  // namespace qv
