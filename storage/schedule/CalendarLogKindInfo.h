#pragma once
// The records of file entries whose kind adds no fields of its own: each is a CalendarLogInfo
// under its own class and entity name (the name its element carries), with the base writer
// and reader. Pictures and memos have fields of their own (CalendarLogPicInfo,
// CalendarLogMemoInfo).

#include "storage/schedule/CalendarLogInfo.h"

#include <string>
#include <string_view>

namespace qv {

template <class Kind>
class CalendarLogKindInfo final : public CalendarLogInfo {
public:
    static constexpr std::string_view kEntityName = Kind::kEntityName;
    CalendarLogKindInfo() { setEntityName(std::string(kEntityName)); }
};

namespace calendarlogkind {
struct Video { static constexpr std::string_view kEntityName = "CalendarLogVideoInfo"; };
struct Record { static constexpr std::string_view kEntityName = "CalendarLogRecordInfo"; };
struct Doc { static constexpr std::string_view kEntityName = "CalendarLogDocInfo"; };
struct Pdf { static constexpr std::string_view kEntityName = "CalendarLogPdfInfo"; };
struct Xls { static constexpr std::string_view kEntityName = "CalendarLogXlsInfo"; };
struct Xbd { static constexpr std::string_view kEntityName = "CalendarLogXbdInfo"; };
struct Xdw { static constexpr std::string_view kEntityName = "CalendarLogXdwInfo"; };
struct Ppt { static constexpr std::string_view kEntityName = "CalendarLogPptInfo"; };
struct Fvrt { static constexpr std::string_view kEntityName = "CalendarLogFvrtInfo"; };
struct Html { static constexpr std::string_view kEntityName = "CalendarLogHtmlInfo"; };
struct EHtml { static constexpr std::string_view kEntityName = "CalendarLogEHtmlInfo"; };
struct Csv { static constexpr std::string_view kEntityName = "CalendarLogCsvInfo"; };
}  // namespace calendarlogkind

using CalendarLogVideoInfo = CalendarLogKindInfo<calendarlogkind::Video>;    // movie (3)
using CalendarLogRecordInfo = CalendarLogKindInfo<calendarlogkind::Record>;  // voice recording or audio (6)
using CalendarLogDocInfo = CalendarLogKindInfo<calendarlogkind::Doc>;        // word-processor document (7)
using CalendarLogPdfInfo = CalendarLogKindInfo<calendarlogkind::Pdf>;        // PDF (8)
using CalendarLogXlsInfo = CalendarLogKindInfo<calendarlogkind::Xls>;        // spreadsheet (9)
using CalendarLogXbdInfo = CalendarLogKindInfo<calendarlogkind::Xbd>;        // XBD document (12)
using CalendarLogXdwInfo = CalendarLogKindInfo<calendarlogkind::Xdw>;        // XDW document (13)
using CalendarLogPptInfo = CalendarLogKindInfo<calendarlogkind::Ppt>;        // presentation (14)
using CalendarLogFvrtInfo = CalendarLogKindInfo<calendarlogkind::Fvrt>;      // favourite shortcut (21)
using CalendarLogHtmlInfo = CalendarLogKindInfo<calendarlogkind::Html>;      // HTML page (22)
using CalendarLogEHtmlInfo = CalendarLogKindInfo<calendarlogkind::EHtml>;    // eHTML form document (23)
using CalendarLogCsvInfo = CalendarLogKindInfo<calendarlogkind::Csv>;        // CSV file (24)

}  // namespace qv
