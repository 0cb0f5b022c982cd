/*
 * Passes the making and emptying of the offline-read log, and the noting of a read, to callables
 * installed at run time and kept in two process-wide slots.
 */
#include "config/OfflineReadLogSeam.h"

namespace qv {

namespace {

HeldObjectSeam<OffLineLog>& readLogSeam() {
    // Built on first use, so it exists however early a caller comes; the language makes that first
    // construction thread-safe.
    static auto* installed = new HeldObjectSeam<OffLineLog>;  // leaked on purpose: read until the process ends
    return *installed;
}

SeamSlot<OfflineReadLogSeam::ReadNoter>& readNoterSlot() {
    static auto* installed = new SeamSlot<OfflineReadLogSeam::ReadNoter>;  // leaked on purpose, as the seam above
    return *installed;
}

}  // namespace

void OfflineReadLogSeam::installReadNoter(ReadNoter noter) { readNoterSlot().install(std::move(noter)); }

void OfflineReadLogSeam::noteRead(OffLineLog& log, const std::string& shownPath) {
    if (const ReadNoter noter = readNoterSlot().get()) noter(log, shownPath);
}

void OfflineReadLogSeam::install(Maker maker, Clearer clear) { readLogSeam().install(std::move(maker), std::move(clear)); }

std::shared_ptr<OffLineLog> OfflineReadLogSeam::make() { return readLogSeam().make(); }

void OfflineReadLogSeam::clear(OffLineLog& log) { readLogSeam().act(log); }

}  // namespace qv
