#pragma once
// The record of a folder (log type 15 in the hub's share-folder list): its name and resource
// path. The writer is the base one; the reader takes "Name" and "resourcename" into dirName
// and dirUrl first, then reads the base fields.

#include "storage/schedule/CalendarLogInfo.h"

#include <string_view>

namespace qv {

class CalendarLogDirectoryInfo final : public CalendarLogInfo {
public:
    static constexpr std::string_view kEntityName = "CalendarLogDirectoryInfo";
    CalendarLogDirectoryInfo();

    Text dirName;
    Text dirUrl;
    bool isEmpty = false;

    void xmlElement2Entity(const XmlElement* element) override;
};

}  // namespace qv
