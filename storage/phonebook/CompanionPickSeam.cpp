/*
 * Keeps two makers in process-wide slots and calls them on demand. install fills both slots, and
 * each make function reads its own, so install has to run before the first strip or list is
 * wanted.
 */
#include "storage/phonebook/CompanionPickSeam.h"

namespace qv {

namespace {

// Leaked on purpose: read until the process ends.
SeamSlot<CompanionPickSeam::StripMaker>& stripSlot() {
    static auto* installed = new SeamSlot<CompanionPickSeam::StripMaker>;
    return *installed;
}

SeamSlot<CompanionPickSeam::ListMaker>& listSlot() {
    static auto* installed = new SeamSlot<CompanionPickSeam::ListMaker>;
    return *installed;
}

}  // namespace

void CompanionPickSeam::install(StripMaker stripMaker, ListMaker listMaker) {
    stripSlot().install(std::move(stripMaker));
    listSlot().install(std::move(listMaker));
}

std::shared_ptr<DepartmentStrip> CompanionPickSeam::makeDepartmentStrip(pf::Rect frame,
                                                                        std::weak_ptr<DepartmentStripHost> host) {
    const StripMaker maker = stripSlot().get();
    // An empty maker means nothing was installed; the caller gets null and must test for it.
    return maker ? maker(frame, std::move(host)) : nullptr;
}

std::shared_ptr<pf::ViewController> CompanionPickSeam::makeDepartmentList() {
    const ListMaker maker = listSlot().get();
    return maker ? maker() : nullptr;
}

}  // namespace qv
