#pragma once
// The record of a picture entry (kind 2): its thumbnail once loaded, and whether a thumbnail
// download has been started. Base writer and reader; the own fields travel in neither.

#include "storage/schedule/CalendarLogInfo.h"

#include <memory>
#include <string_view>

namespace pf {
class Image;
}

namespace qv {

class CalendarLogPicInfo final : public CalendarLogInfo {
public:
    static constexpr std::string_view kEntityName = "CalendarLogPicInfo";
    CalendarLogPicInfo();

    std::shared_ptr<pf::Image> picImage;
    bool isStartDownloadThumbnail = false;
};

}  // namespace qv
