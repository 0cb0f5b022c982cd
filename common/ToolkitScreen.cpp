/*
 * Reads the main screen's bounds anew at each call and keeps no size.
 */
#include "common/ToolkitScreen.h"

#include "platform/ui/Screen.h"

namespace qv {

double ToolkitScreen::getScreenWidth() { return pf::Screen::main().bounds().width(); }

double ToolkitScreen::getScreenHeight() { return pf::Screen::main().bounds().height(); }

}  // namespace qv
