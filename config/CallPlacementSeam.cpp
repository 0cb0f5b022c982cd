#include "config/CallPlacementSeam.h"

namespace qv {

namespace {

SeamSlot<CallPlacementSeam::Placer>& placerSlot() {
    static auto* installed = new SeamSlot<CallPlacementSeam::Placer>;  // leaked on purpose: read until the process ends
    return *installed;
}

}  // namespace

void CallPlacementSeam::install(Placer placer) { placerSlot().install(std::move(placer)); }

bool CallPlacementSeam::place(const Call& call) {
    const Placer placer = placerSlot().get();
    if (!placer) return false;
    placer(call);
    return true;
}

}  // namespace qv
