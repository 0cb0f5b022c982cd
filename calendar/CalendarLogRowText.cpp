/*
 * Builds the icon and texts of one log row from a log record. The function of() takes icon, time
 * and action from the record, lets an upload into the share area replace the action and extend the
 * time, and then works out the name by the record's type. iconOf decides which types are shown at
 * all, both for isListed and for of(), so the two agree. Nothing is kept between calls.
 */
#include "calendar/CalendarLogRowText.h"

#include "config/CalendarDataManager.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CalendarLogInfo.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"

#include <chrono>
#include <string_view>

namespace qv {

namespace {

constexpr std::string_view kShareFileRoot = "/SHAREFILE/";
constexpr std::string_view kFavoriteFolderName = ".Favorite.";
constexpr int64_t kUploadAction = 1;
constexpr int64_t kLastYear = 9999;

// Null doubles as the mark of a type that is not listed. A type added here also needs a case in
// nameOf, or its row appears without a name.
const char* iconOf(int64_t logType) {
    switch (logType) {
        case CalendarLogInfo::kLogTypeFile: return "icon_log2_file";
        case CalendarLogInfo::kLogTypeSchedule: return "icon_log2_event";
        case CalendarLogInfo::kLogTypeFolder: return "icon_log2_folder";
        case CalendarLogInfo::kLogTypeContact: return "icon_log2_phonebook";
        case CalendarLogInfo::kLogTypeContactGroup: return "icon_log2_phonebookgroup";
        case CalendarLogInfo::kLogTypeIncomingCall: return "icon_log2_incoming";
        case CalendarLogInfo::kLogTypeOutgoingCall: return "icon_log2_outgoing";
        default: return nullptr;
    }
}

// "Plans.doc.fvrt" → "Plans": the last two extensions go (a leading dot starts no extension).
std::string withoutTwoExtensions(std::string name) {
    // The npos test has to come before erase, which throws for a position past the end.
    // "Plans.fvrt" becomes "Plans" in the first pass, and the second finds no dot.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) break;
        name.erase(dot);
    }
    return name;
}

std::string fileName(const CalendarLogInfo& record, bool hasShortCut) {
    const std::string name = record.fileName.value_or("");
    if (hasShortCut && StorageServiceLogic::getFileTypeByFileName(name) == StorageServiceLogic::kKindShortCut) {
        return withoutTwoExtensions(name);
    }
    return name;
}

std::string nameOf(const CalendarLogInfo& record, bool hasShortCut) {
    switch (record.logType) {
        case CalendarLogInfo::kLogTypeFile: return fileName(record, hasShortCut);
        case CalendarLogInfo::kLogTypeSchedule: {
            // logType picks the case, but the object's class is checked as well: a record whose
            // type and class disagree gets an empty name, here and in the cases below.
            const auto* event = dynamic_cast<const CalendarEventInfo*>(&record);
            if (!event) return {};
            return pf::format(pf::localized("custom_time_plan"), event->startmonth, event->startday,
                              CalendarLogRowText::weekdayWord(event->startyear, event->startmonth, event->startday));
        }
        case CalendarLogInfo::kLogTypeFolder: {
            const auto* folder = dynamic_cast<const CalendarLogDirectoryInfo*>(&record);
            return folder ? folder->dirName.value_or("") : std::string();
        }
        case CalendarLogInfo::kLogTypeContact: {
            const auto* contact = dynamic_cast<const PhoneBookItem*>(&record);
            if (!contact) return {};
            return pf::format(pf::localized("custom_person_infomation"), contact->name_sei.value_or(""),
                              contact->name_mei.value_or(""));
        }
        case CalendarLogInfo::kLogTypeContactGroup: {
            const auto* group = dynamic_cast<const PhoneGroupItem*>(&record);
            return group ? pf::format(pf::localized("custom_phone_group"), group->groupName.value_or("")) : std::string();
        }
        case CalendarLogInfo::kLogTypeIncomingCall:
        case CalendarLogInfo::kLogTypeOutgoingCall: {
            const auto* call = dynamic_cast<const PhoneOutItem*>(&record);
            return call ? pf::format("%@ %@", call->phoneName.value_or(""), call->phoneNumber.value_or("")) : std::string();
        }
        default: return {};
    }
}

// The top share folder of a path: "/Sales/2020/a.doc" → "Sales".
std::string topFolderOf(std::string_view fullpath) {
    // Only one leading slash goes. Without a further slash find gives npos and the whole rest is
    // returned, so "/Sales" gives "Sales" and an empty path gives an empty string.
    if (!fullpath.empty() && fullpath.front() == '/') fullpath.remove_prefix(1);
    return std::string(fullpath.substr(0, fullpath.find('/')));
}

}  // namespace

bool CalendarLogRowText::isListed(int64_t logType) { return iconOf(logType) != nullptr; }

std::string CalendarLogRowText::weekdayWord(int64_t year, int64_t month, int64_t day) {
    // The ranges are tested on the 64-bit values before the casts, since chrono::month and
    // chrono::day hold only small numbers and 257 could otherwise pass for 1.
    if (year < 1 || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) return {};
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year)),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Catches days that a month does not have, such as day 30 of month 2, which give an empty
    // string. The key below counts from Sunday as 0, so a Thursday reads word_week4.
    if (!date.ok()) return {};
    const std::chrono::weekday weekday{std::chrono::sys_days(date)};
    return pf::localized("word_week" + std::to_string(weekday.c_encoding()));
}

std::optional<CalendarLogRowText> CalendarLogRowText::of(const CalendarLogInfo& record, const std::string& userName,
                                                         bool hasShortCut) {
    const char* icon = iconOf(record.logType);
    if (!icon) return std::nullopt;
    CalendarLogRowText row;
    row.icon = icon;
    row.timeLine = CalendarDataManager::gmtToHHMMSS(record.accessTime.value_or(""));
    row.actionLine = CalendarLogInfo::getActionName(record);
    const std::string resource = record.resourcename.value_or("");
    // The trailing slash in the root keeps a sibling such as /SHAREFILE2/ from matching. timeLine
    // must already be filled here, because the uploader is appended to it.
    if (record.actType == kUploadAction && resource.starts_with(kShareFileRoot)) {
        row.actionLine = pf::format(pf::localized("log_upload_sharefile"), topFolderOf(record.fullpath.value_or("")));
        // author is what is compared with userName; authorname is only displayed.
        const bool mine = record.author.value_or("") == userName;
        row.timeLine = pf::format("%@ %@", row.timeLine,
                                  mine ? pf::localized("upload_sharefile_me") : record.authorname.value_or(""));
    }
    row.name = nameOf(record, hasShortCut);
    // Compared after nameOf has finished, and whatever the record's type; without hasShortCut the
    // raw folder name stays.
    if (hasShortCut && row.name == kFavoriteFolderName) row.name = pf::localized("folder_name_favoritefolder2");
    return row;
}

}  // namespace qv
