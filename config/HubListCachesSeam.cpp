#include "config/HubListCachesSeam.h"

namespace qv {

namespace {

SeamSlot<HubListCachesSeam::Maker>& listCachesMaker() {
    static auto* installed = new SeamSlot<HubListCachesSeam::Maker>;  // leaked on purpose: read until the process ends
    return *installed;
}

}  // namespace

void HubListCachesSeam::install(Maker maker) { listCachesMaker().install(std::move(maker)); }

std::shared_ptr<HubListCaches> HubListCachesSeam::make() {
    const Maker maker = listCachesMaker().get();
    return maker ? maker() : nullptr;
}

}  // namespace qv
