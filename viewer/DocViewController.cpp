#include "viewer/DocViewController.h"

namespace qv {

DocViewController::DocViewController(Opening opening)
    : PlaceholderScreen("DocViewController"), opening_(std::move(opening)) {
    setDetailLines({opening_.displayName, opening_.fileuk.value_or(""), opening_.isEHTML ? "eHTML" : "web page",
                    opening_.isReadOnly ? "read-only" : "editable", opening_.isOffline ? "offline" : "online"});
}

}  // namespace qv
