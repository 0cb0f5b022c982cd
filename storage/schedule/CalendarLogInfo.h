#pragma once
// The common record of what the server keeps as a small XML record or reports in the day's
// activity log: one action of the user, a file entry of a memo, chat or picture list, a
// folder, a binder and, through subclasses, a schedule event, a contact, a contact group and
// a call. Records live in memory only.
//
// XML: the writer gives an element named by the entity name with the 15 base children of
// kWrittenChildren, in that order (texts typed "string", an absent text as an empty element;
// integers typed "integer"). The reader reads the server's names, which differ from the
// writer's ("Name", "acttime", "Size", "LastModified", "isowner"…): the first direct child of
// a name counts; a missing child keeps the field (a text left absent becomes ""), a missing
// "act" gives action 0. Subclasses write their children after the base's and read theirs
// before handing the element to the base reader.
//
// A plain record has no entity name; only subclasses are written. Records hold no locks: one
// thread fills a record or a list and hands it over whole.

#include "common/XmlChildIndex.h"
#include "config/QuorvaneEntity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class fileInformation;

class CalendarLogInfo : public QuorvaneEntity {
public:
    using Text = std::optional<std::string>;

    // Kinds of record (logType).
    static constexpr int64_t kLogTypeFile = 0;
    static constexpr int64_t kLogTypeSchedule = 1;
    static constexpr int64_t kLogTypeMemo = 5;
    static constexpr int64_t kLogTypeFolder = 15;
    static constexpr int64_t kLogTypeContact = 17;
    static constexpr int64_t kLogTypeContactGroup = 18;
    static constexpr int64_t kLogTypeIncomingCall = 19;
    static constexpr int64_t kLogTypeOutgoingCall = 20;

    // The children the writer gives, in order.
    static constexpr std::array<std::string_view, 15> kWrittenChildren = {
        "fileName",   "resourcename", "fullpath",     "fileSize",     "accessHour",     "accessMin",
        "accessTime", "displayTime",  "shareRange",   "shareTarget1", "shareTarget2",   "shareTarget3",
        "shareedit",  "editpermission", "timestamp"};

    CalendarLogInfo() = default;

    int64_t logType = kLogTypeFile;
    int64_t actType = 0;  // action code of an activity-log entry, by the "act" word
    Text fileName;
    Text resourcename;
    Text fullpath;
    int64_t fileSize = 0;
    int64_t accessHour = 0;
    int64_t accessMin = 0;
    Text accessTime;   // time of the action as the server sends it
    Text displayTime;  // last-modified time as the server sends it
    int64_t shareRange = 0;
    Text shareTarget1{std::string()};
    Text shareTarget2{std::string()};
    Text shareTarget3{std::string()};
    int64_t canedit = 1;  // 1: the user owns the record and may edit it
    Text sharerangedetail{std::string()};
    Text author{std::string()};
    Text authorname{std::string()};
    Text owner;
    Text ownername;
    int64_t shareedit = 0;
    Text timestamp{std::string()};
    std::shared_ptr<fileInformation> fileInfo;  // the file record the entry stands for
    std::shared_ptr<void> userInfo;             // the caller's attachment
    bool isShortCut = false;
    Text targetPath;

    int64_t editpermission() const { return editpermission_; }
    // Stores the value and, when it differs from the stored one, also sets the attached file
    // record's edit permission.
    void setEditpermission(int64_t value);
    // The stored key; when absent, first taken from the attached file record's key and kept.
    const Text& ukXX();
    void setUkXX(Text key) { ukXX_ = std::move(key); }

    // 1 when the record may be edited, else 2 when others may edit it, else 3.
    int64_t accessType() const;
    // The attached file record's actionType (absent without one).
    Text actionType() const;

    // Copies every base field of the other record into this one (its entity name stays; the
    // own fields of subclasses are not copied). The file record is copied deeply into a new
    // one, userInfo is shared, the key is taken through the other's ukXX().
    void copyObjectDeep(const CalendarLogInfo& other);

    std::unique_ptr<XmlDocument> entity2XmlElement() const override;
    void xmlElement2Entity(const XmlElement* element) override;

    // The action code of an "act" word (exact case); 0 for anything else.
    static int64_t actionCodeOf(std::string_view act);
    // The log text of the record's action.
    static std::string getActionName(const CalendarLogInfo& record);
    // A new record of the class that shows file entries of that kind code (a plain record for
    // kinds without a class of their own).
    static std::shared_ptr<CalendarLogInfo> makeForFileType(int64_t fileType);

protected:
    Properties describedProperties() const override;

    // Child helpers of the subclasses, by the rules above.
    static void readText(const XmlElement* element, std::string_view name, Text& field);
    static void readInteger(const XmlElement* element, std::string_view name, int64_t& field);
    // The same rules for a child already found (nullptr: the element has none).
    static void readChildText(const XmlElement* child, Text& field);
    static void readChildInteger(const XmlElement* child, int64_t& field);

    // The children the base reads, in reading order: they take the first slots of every index
    // the readers make, so a subclass appends its own names after them.
    static const std::vector<std::string_view>& baseChildNames();
    // Reads the base's fields from an index made with baseChildNames() first, then hands the
    // element to QuorvaneEntity's reader.
    void readBaseChildren(const XmlElement* element, const XmlChildIndex& children);
    static void writeText(XmlDocument& document, std::string_view name, const Text& field);
    static void writeInteger(XmlDocument& document, std::string_view name, int64_t field);

private:
    int64_t editpermission_ = 0;
    Text ukXX_;
};

}  // namespace qv
