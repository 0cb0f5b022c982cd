#pragma once
// Receives the command service's finish callbacks on the main thread (the session hub).
// Both operations are optional: the defaults do nothing.

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"

namespace qv {

class CloudServiceCommand;

class CloudServiceDelegate {
public:
    virtual ~CloudServiceDelegate() = default;
    // A command run on the operation queue or from the batch queue has finished.
    virtual void requestFinished(const std::shared_ptr<CloudServiceCommand>& command) { (void)command; }
    // The batch queue has run empty.
    virtual void requestBatchFinished(const pf::Value::Array& batchResult) { (void)batchResult; }
};

}  // namespace qv
