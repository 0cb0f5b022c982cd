#pragma once
// What a row of the activity-log day page shows for one log record: the icon of its kind, the
// object's name, the action line and the time line.
//
//   file        "icon_log2_file"            the name; a favourite shortcut (kind 21, editions
//                                           with shortcuts) without its last two extensions
//   schedule    "icon_log2_event"           "custom_time_plan" with start month, day and the
//                                           weekday word ("word_week0" Sunday …), none when
//                                           the start is no valid date (the server's "del")
//   folder      "icon_log2_folder"          dirName
//   contact     "icon_log2_phonebook"       "custom_person_infomation" with the two names
//   group       "icon_log2_phonebookgroup"  "custom_phone_group" with the group's name
//   calls       "icon_log2_incoming" / "icon_log2_outgoing"   name and number
//   ".Favorite." as the name, with shortcuts: "folder_name_favoritefolder2"
//
// The time line is the action's time (gmtToHHMMSS), the action line its action name. An upload
// into a share folder names the top folder of its fullpath ("log_upload_sharefile") and adds
// the uploader to the time: "upload_sharefile_me" when that is the user, else authorname.
// Records of any other kind have no row. Pure: reads only the string table and the record.

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class CalendarLogInfo;

struct CalendarLogRowText {
    std::string icon;
    std::string name;
    std::string actionLine;
    std::string timeLine;

    // Whether the day page lists records of that kind.
    static bool isListed(int64_t logType);
    // The row of a listed record; nothing for any other kind. `userName` is the signed-in
    // user's id; `hasShortCut` the edition's shortcut switch.
    static std::optional<CalendarLogRowText> of(const CalendarLogInfo& record, const std::string& userName,
                                                bool hasShortCut);
    // "word_week0" … "word_week6" for a valid Gregorian date, "" otherwise.
    static std::string weekdayWord(int64_t year, int64_t month, int64_t day);
};

}  // namespace qv
