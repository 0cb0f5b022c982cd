#pragma once
// What the companion picker reports to the event editor when it closes. Main thread.

#include <memory>
#include <vector>

namespace qv {

class CompanionInfo;

class CompanionDelegate {
public:
    virtual ~CompanionDelegate() = default;
    // The new companions, in order.
    virtual void refreshCompanion(const std::vector<std::shared_ptr<CompanionInfo>>& companions) = 0;
    // The substitute owner, or null for none.
    virtual void refreshSubstitution(std::shared_ptr<CompanionInfo> substitute) = 0;
};

}  // namespace qv
