#include "config/OfflineReadLogSeam.h"

namespace qv {

namespace {

HeldObjectSeam<OffLineLog>& readLogSeam() {
    static auto* installed = new HeldObjectSeam<OffLineLog>;  // leaked on purpose: read until the process ends
    return *installed;
}

}  // namespace

void OfflineReadLogSeam::install(Maker maker, Clearer clear) { readLogSeam().install(std::move(maker), std::move(clear)); }

std::shared_ptr<OffLineLog> OfflineReadLogSeam::make() { return readLogSeam().make(); }

void OfflineReadLogSeam::clear(OffLineLog& log) { readLogSeam().act(log); }

}  // namespace qv
