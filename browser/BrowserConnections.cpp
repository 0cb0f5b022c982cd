#include "browser/BrowserConnections.h"

#include "browser/FileLongPressMenu.h"
#include "config/AppConfig.h"

namespace qv {

void BrowserConnections::install() { AppConfig::installLongTouchMenuRule(&FileLongPressMenu::items); }

}  // namespace qv
