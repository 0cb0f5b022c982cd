#include "media/RecorderViewController.h"

namespace qv {

RecorderViewController::RecorderViewController() : PlaceholderScreen("RecorderViewController") {}

}  // namespace qv
