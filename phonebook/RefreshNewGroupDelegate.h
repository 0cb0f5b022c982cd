#pragma once
// Told by a group editor opened from the contact editor the name of the group it saved.
// Main thread only.

#include <string>

namespace qv {

class RefreshNewGroupDelegate {
public:
    virtual ~RefreshNewGroupDelegate() = default;
    virtual void passNewGroupInfo(const std::string& groupName) = 0;
};

}  // namespace qv
