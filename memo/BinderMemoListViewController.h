#pragma once
// The memos of the hub's current binder in the current month: the binder list's row opens it.
// Each appearance follows a change of binder or month since the last. Main thread only.

#include "memo/MemoListViewController.h"

namespace qv {

class BinderMemoListViewController : public MemoListViewController {
public:
    void viewWillAppear(bool animated) override;
};

}  // namespace qv
