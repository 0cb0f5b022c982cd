/*
 * Sets up the shared folder screen for recordings and adds a button that leads to the voice
 * recorder. Both constructors end in setUp(), which fills the base's fields, and loadView() later
 * places the button in the base's tool bar. A tap runs deviceAction(), which passes the base's
 * disabled check and the microphone request before runRecorderEditViewController() pushes the
 * recorder.
 */
#include "media/RecorderViewController.h"

#include "browser/ReservedFolderRows.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "media/RecorderActionView.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace qv {

namespace {

// The offset is measured from the screen's right edge to the button's left side. On a width of 320
// the button runs from 278 to 314, leaving 6 points free.
constexpr double kRecorderButtonSide = 36;
constexpr double kRecorderButtonTop = 4;
constexpr double kRecorderButtonFromRight = 42;

}  // namespace

RecorderViewController::RecorderViewController() { setUp(); }

RecorderViewController::RecorderViewController(const std::optional<std::string>& index) {
    // The home path is passed in because homeDirPath is not filled until setUp().
    startAtDateIndex(index, kHomeFolderPath);
    setUp();
}

void RecorderViewController::setUp() {
    homeDirName = pf::localized("folder_name_myrecorder3");
    todayDirName = pf::localized("folder_name_todayrecorder3");
    todoType = ReservedFolderRows::kRecorderScreen;
    homeDirPath = std::string(kHomeFolderPath);
    tabID = std::string(kTabRecorder);
    // The default rows are asked for last, once the names, type and paths above are in place.
    dataArray = defaultDataArray();
}

void RecorderViewController::loadView() {
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->recorderFuncName.get() : pf::localized("button_recorder"));
    // The base loads first; its tool bar receives the button below.
    DirectoryBaseViewController::loadView();
    const double width = pf::Screen::main().bounds().size.width;
    deviceBtn_ = std::make_shared<pf::Button>(
        pf::ButtonType::Custom,
        pf::Rect(width - kRecorderButtonFromRight, kRecorderButtonTop, kRecorderButtonSide, kRecorderButtonSide));
    deviceBtn_->setImage(pf::Image::named(std::string(kRecorderButtonImage)));
    deviceBtn_->setAccessibilityLabel(std::string(kRecorderButtonImage));
    // The screen owns the button and the button owns the handler, so a strong pointer here would
    // keep the screen alive.
    std::weak_ptr<RecorderViewController> weak = std::static_pointer_cast<RecorderViewController>(shared_from_this());
    deviceBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto screen = weak.lock()) screen->deviceAction();
    });
    toolbarBack()->addSubview(deviceBtn_);
    // The lists are read again when they next appear.
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = false;
}

double RecorderViewController::rightButtonsAreaLeft() const {
    // Before loadView() has made the button, the base's own edge applies.
    return deviceBtn_ ? deviceBtn_->frame().origin.x : DirectoryBaseViewController::rightButtonsAreaLeft();
}

// True only for the today row and only with a non-empty upload folder; a missing record counts as
// none chosen.
bool RecorderViewController::isJumpToUploadSetFolder(const fileInformation& folder) const {
    if (fileInformation::textOf(folder.uk) != kTodayRecorder) return false;
    const auto record = commonAppDelegate::configDefine();
    return record && !record->uploadFolderOfRecorder.get().empty();
}

void RecorderViewController::deviceAction() {
    if (checkDisabled()) return;
    std::weak_ptr<RecorderViewController> weak = std::static_pointer_cast<RecorderViewController>(shared_from_this());
    pf::AudioSession::shared().requestRecordPermission([weak](bool granted) {
        // The weak pointer is locked only inside the main-queue block. Locking it on the answering
        // thread could make that the last owner and destroy the screen off the main thread.
        pf::DispatchQueue::main()->async([weak, granted] {
            const auto screen = weak.lock();
            if (!screen) return;
            if (granted) {
                screen->runRecorderEditViewController();
            } else {
                AlertView::alertWithTitle(pf::localized("messgae_privacy_microphone_setting"));
            }
        });
    });
}

void RecorderViewController::runRecorderEditViewController() {
    // Without a navigation controller nothing is made or pushed.
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<RecorderActionView>(), true);
    }
}

}  // namespace qv
