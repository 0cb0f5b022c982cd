#pragma once
// One entry of the persisted batch queue: the command file it stands for, the name and
// size shown in the upload queue, and the upload progress. Entries compare by identity.

#include "CloudServiceSDK/CloudService/ProgressReceiver.h"
#include "platform/foundation/KeyedArchive.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class TaskInfo : public pf::Archivable, public ProgressReceiver {
public:
    // Shown as 0.95 at most while the upload runs: the fraction is scaled by this.
    static constexpr float kProgressScale = 0.95f;

    std::string displayName;
    std::string fileName;  // full path of the entry's batch command file
    uint64_t filesize = 0;

    float progress() const { return progress_.load(); }
    void setProgress(float fraction) override { progress_.store(fraction * kProgressScale); }

    // fileName rebased on the current temporary folder.
    std::string realFileName() const;

    std::shared_ptr<TaskInfo> copy() const;
    std::string description() const;

    std::string archiveClassName() const override;
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // The progress comes back as stored (not scaled again); nullptr for a foreign value.
    static std::shared_ptr<TaskInfo> initWithCoder(const pf::Value& archived);

private:
    std::atomic<float> progress_{0};
};

}  // namespace qv
