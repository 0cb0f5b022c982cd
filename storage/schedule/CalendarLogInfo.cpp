/*
 * Reads, writes, copies and describes the common log record by walking two tables that tie XML
 * child names to members: one with the server's names for the reader, one with the writer's names.
 * Each row's member is a variant, so the walkers choose between text, integer and edit permission
 * by its type. The edit permission stands apart because setting it can also change the attached
 * file record. The remaining methods turn action words into codes, codes into display text, and
 * file kinds into record classes.
 */
#include "storage/schedule/CalendarLogInfo.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NumberText.h"
#include "storage/schedule/CalendarLogKindInfo.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/schedule/CalendarLogPicInfo.h"
#include "storage/facade/FileKindIcons.h"

#include <utility>
#include <variant>

namespace qv {

namespace {

using TextMember = CalendarLogInfo::Text CalendarLogInfo::*;
using IntegerMember = int64_t CalendarLogInfo::*;
// editpermission goes through its accessor (its setter touches the file record).
struct EditPermission {};
using Member = std::variant<TextMember, IntegerMember, EditPermission>;

// One table row: the child's name and where its value lives. The variant's alternative tells how
// to treat the value, so a row needs no separate type tag.
struct Child {
    std::string_view name;
    Member member;
};

// The writer's children, in order (kWrittenChildren).
const std::array<Child, 15>& writtenMembers() {
    // copyObjectDeep and describedProperties walk this table too, so a row added here is written,
    // copied and described together. The order has to stay that of kWrittenChildren.
    static const std::array<Child, 15> table{{
        {"fileName", &CalendarLogInfo::fileName},
        {"resourcename", &CalendarLogInfo::resourcename},
        {"fullpath", &CalendarLogInfo::fullpath},
        {"fileSize", &CalendarLogInfo::fileSize},
        {"accessHour", &CalendarLogInfo::accessHour},
        {"accessMin", &CalendarLogInfo::accessMin},
        {"accessTime", &CalendarLogInfo::accessTime},
        {"displayTime", &CalendarLogInfo::displayTime},
        {"shareRange", &CalendarLogInfo::shareRange},
        {"shareTarget1", &CalendarLogInfo::shareTarget1},
        {"shareTarget2", &CalendarLogInfo::shareTarget2},
        {"shareTarget3", &CalendarLogInfo::shareTarget3},
        {"shareedit", &CalendarLogInfo::shareedit},
        {"editpermission", EditPermission{}},
        {"timestamp", &CalendarLogInfo::timestamp},
    }};
    return table;
}

// The word of the record's action ("act" has a rule of its own: absent, it reads as "").
constexpr std::string_view kActName = "act";

// The server's names that the reader takes, in reading order.
const std::array<Child, 18>& readMembers() {
    // A field that has a row here but none in writtenMembers(), such as canedit or owner, is not
    // covered by the table walks of copyObjectDeep and describedProperties and needs its own line
    // in both.
    static const std::array<Child, 18> table{{
        {"acttime", &CalendarLogInfo::accessTime},
        {"Name", &CalendarLogInfo::fileName},
        {"resourcename", &CalendarLogInfo::resourcename},
        {"fullpath", &CalendarLogInfo::fullpath},
        {"Size", &CalendarLogInfo::fileSize},
        {"LastModified", &CalendarLogInfo::displayTime},
        {"shareRange", &CalendarLogInfo::shareRange},
        {"shareTarget1", &CalendarLogInfo::shareTarget1},
        {"shareTarget2", &CalendarLogInfo::shareTarget2},
        {"shareTarget3", &CalendarLogInfo::shareTarget3},
        {"isowner", &CalendarLogInfo::canedit},
        {"sharerangedetail", &CalendarLogInfo::sharerangedetail},
        {"author", &CalendarLogInfo::author},
        {"authorname", &CalendarLogInfo::authorname},
        {"owner", &CalendarLogInfo::owner},
        {"ownername", &CalendarLogInfo::ownername},
        {"editpermission", EditPermission{}},
        {"timestamp", &CalendarLogInfo::timestamp},
    }};
    return table;
}

struct Action {
    std::string_view word;
    int64_t code;
};

// Words are compared whole, so "mod" (7, a change of content) and "mode" (10, a change of
// permission) stay apart. The codes are also the indexes into kActionKeys, so the two tables must
// change together.
constexpr std::array<Action, 19> kActions{{
    {"upload", 1},   {"download", 2},  {"del", 3},          {"copy", 4},       {"move", 5},
    {"add", 6},      {"mod", 7},       {"callout", 8},      {"callin", 9},     {"mode", 10},
    {"lock", 11},    {"unlock", 12},   {"weblink", 13},     {"netprint", 14},  {"rename", 15},
    {"webuplink", 16}, {"webupload", 17}, {"webdownload", 18}, {"trash", 19},
}};

// Codes 1 to 19 in order; 3, 6 and 7 depend on the kind of record, 13 is the edition's text.
constexpr std::array<std::string_view, 20> kActionKeys = {
    "log_unknown", "log_upload", "log_download", "", "log_copy", "log_move", "", "", "log_outgoing_call",
    "log_incoming_call", "log_change_permission", "log_lock", "log_unlock", "", "log_netprint", "log_rename",
    "log_webuplink", "log_webupload", "log_webdownload", "log_mv_trash"};

// The key of "del", "add" or "mod" for the record's kind: schedule, contact, group, else a file.
std::string_view keyByKind(int64_t logType, std::array<std::string_view, 4> keys) {
    switch (logType) {
        case CalendarLogInfo::kLogTypeSchedule: return keys[0];
        case CalendarLogInfo::kLogTypeContact: return keys[1];
        case CalendarLogInfo::kLogTypeContactGroup: return keys[2];
        // Folders (15) and calls (19 and 20) end up here too and share the file wording.
        default: return keys[3];
    }
}

}  // namespace

void CalendarLogInfo::setEditpermission(int64_t value) {
    // The comparison has to come before the store below. Setting the value already held leaves the
    // file record alone, even if that record's own permission differs.
    if (value != editpermission_ && fileInfo) fileInfo->editpermission = value;
    editpermission_ = value;
}

const CalendarLogInfo::Text& CalendarLogInfo::ukXX() {
    // Once a key is held, later changes to the file record's key are not seen. If the file record
    // has no key either, nothing is kept and the next call tries again.
    if (!ukXX_ && fileInfo) ukXX_ = fileInfo->uk;
    return ukXX_;
}

int64_t CalendarLogInfo::accessType() const {
    // Ownership wins over the edit permission. A fresh record has canedit 1 and gives 1; with
    // canedit 0, an edit permission of 1 gives 2 and any other value gives 3.
    if (canedit == 1) return 1;
    return editpermission_ == 1 ? 2 : 3;
}

CalendarLogInfo::Text CalendarLogInfo::actionType() const {
    if (!fileInfo) return std::nullopt;
    return fileInfo->actionType;
}

void CalendarLogInfo::copyObjectDeep(const CalendarLogInfo& other) {
    logType = other.logType;
    actType = other.actType;
    for (const Child& child : writtenMembers()) {
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), EditPermission>) {
                    // Assigned directly and not through setEditpermission: fileInfo is still this
                    // record's old file record here, and the setter would write the copied
                    // permission into it although others may share it.
                    editpermission_ = other.editpermission_;
                } else {
                    this->*member = other.*member;
                }
            },
            child.member);
    }
    // These fields have no row in writtenMembers(), so they are copied by hand.
    canedit = other.canedit;
    sharerangedetail = other.sharerangedetail;
    author = other.author;
    authorname = other.authorname;
    owner = other.owner;
    ownername = other.ownername;
    // The copy gets a file record of its own even when the other has none; it is then a newly made
    // one, so fileInfo is not null after a copy.
    fileInfo = std::make_shared<fileInformation>();
    if (other.fileInfo) fileInfo->copyObjectDeep(*other.fileInfo);
    userInfo = other.userInfo;
    // The other record is const, so its ukXX(), which may store the key, cannot be called. The
    // same fallback is worked out here without changing the other record.
    ukXX_ = other.ukXX_ ? other.ukXX_ : (other.fileInfo ? other.fileInfo->uk : std::nullopt);
    isShortCut = other.isShortCut;
    targetPath = other.targetPath;
}

std::unique_ptr<XmlDocument> CalendarLogInfo::entity2XmlElement() const {
    // The base supplies the document with its root element; the children are then added to that
    // root in table order.
    auto document = QuorvaneEntity::entity2XmlElement();
    for (const Child& child : writtenMembers()) {
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), TextMember>) {
                    writeText(*document, child.name, this->*member);
                } else if constexpr (std::is_same_v<decltype(member), IntegerMember>) {
                    writeInteger(*document, child.name, this->*member);
                } else {
                    writeInteger(*document, child.name, editpermission_);
                }
            },
            child.member);
    }
    return document;
}

const std::vector<std::string_view>& CalendarLogInfo::baseChildNames() {
    static const std::vector<std::string_view> names = [] {
        // "act" goes first and takes slot 0, and the rows of readMembers() follow.
        // readBaseChildren counts on exactly this layout.
        std::vector<std::string_view> all{kActName};
        for (const Child& child : readMembers()) all.push_back(child.name);
        return all;
    }();
    return names;
}

void CalendarLogInfo::xmlElement2Entity(const XmlElement* element) {
    if (element == nullptr) return;
    // The name list is prepared once and shared by all calls, while the index in the next line is
    // made anew for each element.
    static const XmlChildNames names(baseChildNames());
    readBaseChildren(element, XmlChildIndex(element, names));
}

void CalendarLogInfo::readBaseChildren(const XmlElement* element, const XmlChildIndex& children) {
    Text act;
    // act starts absent, so a missing child makes it "" and the dereference below has a value.
    // Unlike the other fields, the action does not keep its earlier value: it falls back to 0.
    readChildText(children.child(0), act);
    actType = actionCodeOf(*act);
    // Slot 0 was "act", so row 0 ("acttime") is in slot 1 and row 17 ("timestamp") in slot 18. The
    // slot advances for each row, whether or not its child was found.
    size_t slot = 1;
    for (const Child& child : readMembers()) {
        const XmlElement* found = children.child(slot++);
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), TextMember>) {
                    readChildText(found, this->*member);
                } else if constexpr (std::is_same_v<decltype(member), IntegerMember>) {
                    readChildInteger(found, this->*member);
                } else {
                    // Starting from the stored value makes a missing child harmless: with 1
                    // stored, the setter receives 1 again and does not touch the file record.
                    int64_t permission = editpermission_;
                    readChildInteger(found, permission);
                    setEditpermission(permission);
                }
            },
            child.member);
    }
    QuorvaneEntity::xmlElement2Entity(element);
}

int64_t CalendarLogInfo::actionCodeOf(std::string_view act) {
    for (const Action& action : kActions) {
        if (action.word == act) return action.code;
    }
    return 0;
}

std::string CalendarLogInfo::getActionName(const CalendarLogInfo& record) {
    const int64_t code = record.actType;
    // This key stays for code 0, which unknown action words get, and for codes outside the table.
    std::string_view key = kActionKeys[0];
    switch (code) {
        case 3: key = keyByKind(record.logType, {"log_del_event", "log_del_card", "log_del_group", "log_delete"}); break;
        case 6: key = keyByKind(record.logType, {"log_add_event", "log_add_card", "log_add_group", "log_create"}); break;
        case 7: key = keyByKind(record.logType, {"log_mod_event", "log_mod_card", "log_mod_group", "log_modify"}); break;
        case 13: {
            const auto config = commonAppDelegate::config();
            // The edition's text is returned as it stands, without a lookup in the localized
            // strings; without a configuration the result is empty.
            return config ? config->logShareLink : std::string();
        }
        default:
            // The table has 20 entries, so code 19 gives "log_mv_trash" while 20 or -1 keeps
            // "log_unknown". The empty entries at 3, 6, 7 and 13 are not reached, because those
            // codes have cases above.
            if (code > 0 && code < static_cast<int64_t>(kActionKeys.size())) key = kActionKeys[static_cast<size_t>(code)];
    }
    return pf::localized(std::string(key));
}

// fileType only selects the class. It is not stored in the new record here, so a caller that needs
// the kind later has to keep it.
std::shared_ptr<CalendarLogInfo> CalendarLogInfo::makeForFileType(int64_t fileType) {
    switch (fileType) {
        case FileKindIcons::kKindPicture: return std::make_shared<CalendarLogPicInfo>();
        case FileKindIcons::kKindMovie: return std::make_shared<CalendarLogVideoInfo>();
        case FileKindIcons::kKindMemo: return std::make_shared<CalendarLogMemoInfo>();
        case FileKindIcons::kKindAudio: return std::make_shared<CalendarLogRecordInfo>();
        case FileKindIcons::kKindWord: return std::make_shared<CalendarLogDocInfo>();
        case FileKindIcons::kKindPdf: return std::make_shared<CalendarLogPdfInfo>();
        case FileKindIcons::kKindSpreadsheet: return std::make_shared<CalendarLogXlsInfo>();
        case FileKindIcons::kKindXbd: return std::make_shared<CalendarLogXbdInfo>();
        case FileKindIcons::kKindXdw: return std::make_shared<CalendarLogXdwInfo>();
        case FileKindIcons::kKindPresentation: return std::make_shared<CalendarLogPptInfo>();
        case FileKindIcons::kKindShortCut: return std::make_shared<CalendarLogFvrtInfo>();
        case FileKindIcons::kKindWebPage: return std::make_shared<CalendarLogHtmlInfo>();
        case FileKindIcons::kKindEHtml: return std::make_shared<CalendarLogEHtmlInfo>();
        case FileKindIcons::kKindCsv: return std::make_shared<CalendarLogCsvInfo>();
        default: return std::make_shared<CalendarLogInfo>();
    }
}

QuorvaneEntity::Properties CalendarLogInfo::describedProperties() const {
    Properties properties = QuorvaneEntity::describedProperties();
    // Shows an absent text as "(null)", so that it can be told from an empty one.
    const auto text = [](const Text& value) { return value.value_or("(null)"); };
    properties.emplace_back("logType", std::to_string(logType));
    properties.emplace_back("actType", std::to_string(actType));
    for (const Child& child : writtenMembers()) {
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), TextMember>) {
                    properties.emplace_back(std::string(child.name), text(this->*member));
                } else if constexpr (std::is_same_v<decltype(member), IntegerMember>) {
                    properties.emplace_back(std::string(child.name), std::to_string(this->*member));
                } else {
                    properties.emplace_back(std::string(child.name), std::to_string(editpermission_));
                }
            },
            child.member);
    }
    // The fields without a row in writtenMembers() are added by hand. The attached fileInfo and
    // userInfo are not listed.
    properties.emplace_back("canedit", std::to_string(canedit));
    properties.emplace_back("sharerangedetail", text(sharerangedetail));
    properties.emplace_back("author", text(author));
    properties.emplace_back("authorname", text(authorname));
    properties.emplace_back("owner", text(owner));
    properties.emplace_back("ownername", text(ownername));
    // Reads the stored key directly, since ukXX() is not const and could fetch and keep a key just
    // because the record was described.
    properties.emplace_back("ukXX", text(ukXX_));
    properties.emplace_back("isShortCut", isShortCut ? "1" : "0");
    properties.emplace_back("targetPath", text(targetPath));
    return properties;
}

void CalendarLogInfo::readText(const XmlElement* element, std::string_view name, Text& field) {
    // The current value is passed as the fallback for a missing child. An absent field passes "",
    // so it is no longer absent afterwards.
    field = QVCommon::parserElementString(element, name, field.value_or(std::string()));
}

void CalendarLogInfo::readInteger(const XmlElement* element, std::string_view name, int64_t& field) {
    field = QVCommon::parserElementInteger(element, name, field);
}

void CalendarLogInfo::readChildText(const XmlElement* child, Text& field) {
    // A child that is there replaces the field, even one already filled. Without the child, a
    // field holding "abc" keeps it and only an absent one becomes "".
    if (child != nullptr) {
        field = XmlChildIndex::textOf(child);
    } else if (!field) {
        field = std::string();
    }
}

void CalendarLogInfo::readChildInteger(const XmlElement* child, int64_t& field) {
    // A missing child leaves the number alone, so a fileSize of 120 stays 120 and is not set to 0.
    if (child != nullptr) field = pf::integerValue(XmlChildIndex::textOf(child));
}

void CalendarLogInfo::writeText(XmlDocument& document, std::string_view name, const Text& field) {
    // An absent text is passed on as nullopt and not as "", which leaves the difference visible to
    // addChildElementString.
    QVCommon::addChildElementString(document.rootElement(), name,
                                    field ? std::optional<std::string_view>(*field) : std::nullopt);
}

void CalendarLogInfo::writeInteger(XmlDocument& document, std::string_view name, int64_t field) {
    QVCommon::addChildElementInteger(document.rootElement(), name, field);
}

}  // namespace qv
