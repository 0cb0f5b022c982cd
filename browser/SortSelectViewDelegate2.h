#pragma once
// Told that the person chose the cancel row of a SortSelectView.

namespace qv {

class SortSelectViewDelegate2 {
public:
    virtual ~SortSelectViewDelegate2() = default;
    virtual void cancelSort2() = 0;
};

}  // namespace qv
