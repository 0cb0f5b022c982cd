#include "storage/OffLineEngineWorkSeam.h"

#include "storage/OffLineEngineWork.h"

namespace qv {

namespace {

SeamSlot<OffLineEngineWorkSeam::Maker>& workSlot() {
    static auto* installed = new SeamSlot<OffLineEngineWorkSeam::Maker>;  // leaked on purpose: read until the process ends
    return *installed;
}

}  // namespace

void OffLineEngineWorkSeam::install(Maker maker) { workSlot().install(std::move(maker)); }

std::unique_ptr<OffLineEngineWork> OffLineEngineWorkSeam::make(OffLineBatchThread& engine) {
    const Maker maker = workSlot().get();
    return maker ? maker(engine) : nullptr;
}

}  // namespace qv
