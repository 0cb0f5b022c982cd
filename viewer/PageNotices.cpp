/*
 * Packs a page index into a notification's user info and reads it back.
 */
#include "viewer/PageNotices.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

namespace qv {

void PageNotices::post(std::string_view name, uint64_t pageIndex) {
    pf::NotificationCenter::defaultCenter().post(
        std::string(name), nullptr, pf::Value::dictionary({{std::string(kPageIndexKey), pf::Value(pageIndex)}}));
}

uint64_t PageNotices::pageIndexOf(const pf::Notification& notice) {
    // The cast keeps the low 32 bits, so a value of -1 reads as 4294967295.
    return static_cast<uint32_t>(notice.userInfo.get(std::string(kPageIndexKey)).toInteger());
}

}  // namespace qv
