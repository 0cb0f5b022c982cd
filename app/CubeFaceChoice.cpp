/*
 * Ties the face numbers of the cube to their per-user switches and their screens. checkDisabled is
 * the gate: it combines the edition's settings with isDisabled and may alert and pause.
 * screenForFace does not ask the gate itself, so a caller has to do that first. The settings and
 * shared objects come from commonAppDelegate on each call.
 */
#include "app/CubeFaceChoice.h"

#include "browser/ShareViewController.h"
#include "calendar/CalendarViewController.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "media/AlbumViewController.h"
#include "media/RecorderViewController.h"
#include "memo/MemoViewController.h"
#include "phonebook/PhoneBookTabBarController.h"

#include "platform/foundation/Localization.h"
#include "platform/time/Clock.h"

namespace qv {

namespace {

constexpr double kDisabledPauseSeconds = 1.0;
constexpr int64_t kLastFileListFace = 3;
constexpr int64_t kPhoneBookFace = 5;

}  // namespace

// Without a per-user record every face counts as enabled.
bool CubeFaceChoice::isDisabled(int64_t face) {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return false;
    switch (face) {
        case 0: return record->disableAlbum.load() != 0;
        case 1: return record->disableMemo.load() != 0;
        case 2: return record->disableRecorder.load() != 0;
        case 3: return record->disableShare.load();
        case 4: return record->disableCalendar.load() != 0;
        case 5: return record->disablePhoneBookAndGroup.load() != 0;
        default: return false;
    }
}

bool CubeFaceChoice::checkDisabled(int64_t face) {
    const auto config = commonAppDelegate::config();
    // The edition's setting comes before the switch: when it does not check functions, a
    // switched-off face still passes.
    if (!config || !config->checkFunctionDisabled || !isDisabled(face)) return false;
    if (config->showAlertIfFunctionDisabled) AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
    // Blocks the calling thread for the whole second before the choice is refused.
    if (config->movePopIconIfFunctionDisabled) pf::Clock::sleepFor(kDisabledPauseSeconds);
    return true;
}

std::shared_ptr<pf::ViewController> CubeFaceChoice::screenForFace(int64_t face, const std::string& viewID) {
    // Set before the screen is made, so the new file list can already find its back title.
    if (face >= 0 && face <= kLastFileListFace) commonAppDelegate::changePrevViewIDBeforeGotoFileList(viewID);
    if (face == kPhoneBookFace) {
        if (auto hub = commonAppDelegate::calDataManger()) hub->setCurrentGroupIndex(0);
    }
    switch (face) {
        case 0: return std::make_shared<AlbumViewController>();
        case 1: return std::make_shared<MemoViewController>();
        case 2: return std::make_shared<RecorderViewController>();
        case 3: return std::make_shared<ShareViewController>();
        case 4: return std::make_shared<CalendarViewController>();
        case 5: return PhoneBookTabBarController::create();
        // A number outside 0–5, such as -1 for no face, gives no screen, so the caller must be
        // ready for null.
        default: return nullptr;
    }
}

}  // namespace qv
