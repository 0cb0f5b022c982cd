#pragma once
// The notices that a page image arrived or changed: posted with the page index in the user
// info (the sender is nobody), from any thread. Stateless.

#include "platform/foundation/Notification.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class PageNotices {
public:
    PageNotices() = delete;

    static constexpr std::string_view kPageIndexKey = "pageIndex";

    static void post(std::string_view name, uint64_t pageIndex);
    // The index, read as an unsigned 32-bit value.
    static uint64_t pageIndexOf(const pf::Notification& notice);
};

}  // namespace qv
