#pragma once
// What a page view is given to show for a page: nothing yet (busy), the failure marker
// "error_access_failed" (the page cannot be had), or an image. A plain value; any thread.

#include "platform/graphics/Image.h"

#include <string_view>

namespace qv {

struct PageImage {
    enum class Kind { none, failed, image };

    static constexpr std::string_view kErrorAccessFailed = "error_access_failed";

    Kind kind = Kind::none;
    pf::Image image;

    static PageImage none() { return {}; }
    static PageImage failed() { return {Kind::failed, {}}; }
    // A null image (unreadable bytes) counts as nothing yet.
    static PageImage of(pf::Image picture) {
        if (!picture) return {};
        return {Kind::image, std::move(picture)};
    }
    bool isImage() const { return kind == Kind::image; }
};

}  // namespace qv
