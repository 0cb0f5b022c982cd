#include "config/CommonAppConfig.h"

#include "common/QVCommon.h"
#include "platform/foundation/Localization.h"

namespace qv {

CommonAppConfig::CommonAppConfig()
    : webLinkText(pf::localized(oemCustomString("menu_file_weblink_create"))),
      logShareLink(pf::localized(oemCustomString("log_share_link"))),
      calendarFuncName(pf::localized("word_calendar")),
      phoneBookFuncName(pf::localized("word_phone_book")),
      phoneGroupFuncName(pf::localized("word_group")),
      configFuncName(pf::localized("button_setting")),
      albumFuncName(pf::localized("button_album")),
      memoFuncName(pf::localized("word_memo_book")),
      recorderFuncName(pf::localized("button_recorder")),
      informationFuncName(pf::localized("button_infomation")),
      sharedFolderFuncName(pf::localized("word_share")),
      loginViewPasswordPlaceholder(pf::localized("label_password")) {}

double CommonAppConfig::getScreenWidth() { return QVCommon::getMainScreenBounds().size.width; }

double CommonAppConfig::getScreenHeight() { return QVCommon::getMainScreenBounds().size.height; }

}  // namespace qv
