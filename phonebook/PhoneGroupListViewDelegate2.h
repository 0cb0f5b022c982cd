#pragma once
// The group list hands the phone book the title to show when the edition has no groups.
// Main thread only.

#include <optional>
#include <string>

namespace qv {

class PhoneGroupListViewDelegate2 {
public:
    virtual ~PhoneGroupListViewDelegate2() = default;
    virtual void setTitleWhenNoGroup(const std::optional<std::string>& title) = 0;
};

}  // namespace qv
