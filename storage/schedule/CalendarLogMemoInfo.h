#pragma once
// The record of a memo or chat text entry (kind 5): the server path of the memo or chat file
// it opens. Base writer and reader; selectFilePath travels in neither.

#include "storage/schedule/CalendarLogInfo.h"

#include <string_view>

namespace qv {

class CalendarLogMemoInfo final : public CalendarLogInfo {
public:
    static constexpr std::string_view kEntityName = "CalendarLogMemoInfo";
    CalendarLogMemoInfo();

    Text selectFilePath;
};

}  // namespace qv
