#pragma once
// The record of a memo binder or chat room: its name, key and times as the server sends
// them, and a row's selection mark. The writer is the base one; the reader takes "binderName",
// "binderID", "createTime" and "updateTime" first, then reads the base fields.

#include "storage/schedule/CalendarLogInfo.h"

#include <string_view>

namespace qv {

class BinderLogDirectoryInfo final : public CalendarLogInfo {
public:
    static constexpr std::string_view kEntityName = "BinderLogDirectoryInfo";
    BinderLogDirectoryInfo();

    Text binderName;
    Text binderID;
    Text createTime;
    Text updateTime;
    bool isSelected = false;

    void xmlElement2Entity(const XmlElement* element) override;
};

}  // namespace qv
