#pragma once
// The shapes of one page in drawing order (the first lies lowest), with the monitor that every
// step changing or walking them holds: the editing surface's touch steps and the page view's
// delete and text commit. The same list object is the page record's and the shown surface's,
// so an edit lands in the record at once.
//
// Thread rules: used on the main thread; the monitor is recursive because a touch step walks
// the list while it already holds it.

#include "viewer/annotation/PSDrawItem.h"

#include <memory>
#include <mutex>
#include <vector>

namespace qv {

class PSShapeList {
public:
    std::recursive_mutex& monitor() { return monitor_; }
    std::vector<std::shared_ptr<PSDrawItem>>& items() { return items_; }
    const std::vector<std::shared_ptr<PSDrawItem>>& items() const { return items_; }

private:
    std::recursive_mutex monitor_;
    std::vector<std::shared_ptr<PSDrawItem>> items_;
};

}  // namespace qv
