/*
 * Keeps one process-wide slot for the maker and asks it for work whenever an engine needs some;
 * the testing switch is read first, so it hides an installed maker without removing it.
 */
#include "storage/offline/OffLineEngineWorkSeam.h"

#include "storage/offline/OffLineEngineWork.h"

#include <atomic>

namespace qv {

namespace {

SeamSlot<OffLineEngineWorkSeam::Maker>& workSlot() {
    static auto* installed = new SeamSlot<OffLineEngineWorkSeam::Maker>;  // leaked on purpose: read until the process ends
    return *installed;
}

std::atomic<bool> workWithheld{false};

}  // namespace

void OffLineEngineWorkSeam::install(Maker maker) { workSlot().install(std::move(maker)); }

std::unique_ptr<OffLineEngineWork> OffLineEngineWorkSeam::make(OffLineBatchThread& engine) {
    if (workWithheld.load()) return nullptr;
    // The call goes to a local copy of the maker.
    const Maker maker = workSlot().get();
    return maker ? maker(engine) : nullptr;
}

void OffLineEngineWorkSeam::withoutWorkForTesting(bool on) { workWithheld.store(on); }

}  // namespace qv
