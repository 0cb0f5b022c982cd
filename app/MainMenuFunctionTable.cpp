/*
 * Builds the menu's rows afresh on each call from the edition's configuration, the user's switch
 * record and the hub, so a changed switch or title shows at the next evaluation. Two small lambdas
 * read a field through a member pointer and supply the answer for a missing source. Nothing is
 * cached here, and callers get their own copy of the rows.
 */
#include "app/MainMenuFunctionTable.h"

#include "app/CubeMenuOpenGLView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"

#include "platform/foundation/Localization.h"

#include <memory>

namespace qv {

// Needs hub, edition and record together; if one is missing, binders are off. The level is
// compared for equality, so a level of 199 or 201 does not offer them.
bool MainMenuFunctionTable::binderEnabled() {
    const auto config = commonAppDelegate::config();
    const auto hub = commonAppDelegate::calDataManger();
    const auto record = commonAppDelegate::configDefine();
    return hub && hub->useNewMemoUIFlag.load() == kBinderMemoLevel && config && config->canUseNewMemo && record &&
           record->disableBinder.load() == 0;
}

std::array<MainMenuFunctionTable::Function, MainMenuFunctionTable::kRowCount> MainMenuFunctionTable::evaluate() {
    const auto config = commonAppDelegate::config();
    const auto record = commonAppDelegate::configDefine();
    // Without a record nothing counts as switched off, so the six cube functions stay visible. The
    // `auto` member pointer lets switches of different field types share this lambda.
    const auto switchedOff = [&](auto ConfigInfo::*field) { return record && (*record.*field).load() != 0; };
    const auto title = [&](AtomicField<std::string> CommonAppConfig::*field) {
        return config ? (*config.*field).get() : std::string();
    };
    using Cube = CubeMenuOpenGLView;
    // Binder and chat take the opposite default: their conditions are negated, so a missing
    // configuration hides them.
    return {{
        {kActionAlbum, switchedOff(&ConfigInfo::disableAlbum), title(&CommonAppConfig::albumFuncName), Cube::kFaceAlbum},
        {kActionRecorder, switchedOff(&ConfigInfo::disableRecorder), title(&CommonAppConfig::recorderFuncName),
         Cube::kFaceRecorder},
        {kActionCalendar, switchedOff(&ConfigInfo::disableCalendar), title(&CommonAppConfig::calendarFuncName),
         Cube::kFaceCalendar},
        {kActionMemo, switchedOff(&ConfigInfo::disableMemo), title(&CommonAppConfig::memoFuncName), Cube::kFaceMemo},
        {kActionPhoneBook, switchedOff(&ConfigInfo::disablePhoneBookAndGroup), title(&CommonAppConfig::phoneBookFuncName),
         Cube::kFacePhoneBook},
        {kActionShare, switchedOff(&ConfigInfo::disableShare), title(&CommonAppConfig::sharedFolderFuncName),
         Cube::kFaceShare},
        {kActionBinder, !binderEnabled(), pf::localized("word_binder"), kMenuIndexBinder},
        {kActionChat, !(config && config->isEnableChat()), pf::localized("word_chat"), kMenuIndexChat},
    }};
}

}  // namespace qv
