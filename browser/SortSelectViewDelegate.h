#pragma once
// Told the item a person chose in a SortSelectView, or that the picker is to close.

#include <string>

namespace qv {

class SortSelectViewDelegate {
public:
    virtual ~SortSelectViewDelegate() = default;
    // The chosen item's (localised) title.
    virtual void selectSort(const std::string& title) = 0;
    virtual void cancelSort() = 0;
};

}  // namespace qv
