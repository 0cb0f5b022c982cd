#pragma once
// Told that a tab of a PageSelectScrollView was tapped; it reads `selectedTabIndex`.

namespace qv {

class PageSelectScrollViewDelegate {
public:
    virtual ~PageSelectScrollViewDelegate() = default;
    virtual void pageSelectScrollViewClicked() = 0;
};

}  // namespace qv
