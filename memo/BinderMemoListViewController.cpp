/*
 * Points the inherited memo list at the current month's folder before the base class handles the
 * appearance.
 */
#include "memo/BinderMemoListViewController.h"

namespace qv {

void BinderMemoListViewController::viewWillAppear(bool animated) {
    setHomeDirPath(currentMonthPath());
    MemoListViewController::viewWillAppear(animated);
}

}  // namespace qv
