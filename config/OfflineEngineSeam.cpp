#include "config/OfflineEngineSeam.h"

namespace qv {

namespace {

HeldObjectSeam<OffLineBatchThread>& engineSeam() {
    static auto* installed = new HeldObjectSeam<OffLineBatchThread>;  // leaked on purpose: read until the process ends
    return *installed;
}

}  // namespace

void OfflineEngineSeam::install(Maker maker, Stopper stop) { engineSeam().install(std::move(maker), std::move(stop)); }

std::shared_ptr<OffLineBatchThread> OfflineEngineSeam::make() { return engineSeam().make(); }

void OfflineEngineSeam::stop(OffLineBatchThread& engine) { engineSeam().act(engine); }

}  // namespace qv
