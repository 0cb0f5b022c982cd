/*
 * Holds the record of one file or folder and answers questions about it from its key, names and
 * flags. A single table of member pointers drives archiving, restoring, copying, comparing and
 * describing, so a field added there takes part in all five. State outside the table, such as the
 * options, the thumbnails and the read-only flag, is handled by hand where it is needed. The
 * questions at the end read the fields as they are, and displayNameShow() builds on some of them
 * to choose the shown name.
 */
#include "CloudServiceSDK/CloudService/fileInformation.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "common/TextHelpers.h"
#include "platform/foundation/Localization.h"

#include <sstream>
#include <variant>

namespace qv {

namespace {

using Text = fileInformation::Text;
using Member = std::variant<Text fileInformation::*, uint64_t fileInformation::*, int64_t fileInformation::*,
                            bool fileInformation::*>;

// Pairs an archive key with the member it stores. Both encodeFields() and initWithCoder() use the
// key, so renaming one cuts off the value in archives written before.
struct ArchivedField {
    const char* key;
    Member member;
};

// The archived fields, in the order they are written; the keys are the field names.
const ArchivedField kArchivedFields[] = {
    {"fileId", &fileInformation::fileId},
    {"fileType", &fileInformation::fileType},
    {"fileSize", &fileInformation::fileSize},
    {"displayName", &fileInformation::displayName},
    {"lastModifiedTime", &fileInformation::lastModifiedTime},
    {"accessiBility", &fileInformation::accessiBility},
    {"fullPath", &fileInformation::fullPath},
    {"isEmpty", &fileInformation::isEmpty},
    {"fileExt", &fileInformation::fileExt},
    {"uk", &fileInformation::uk},
    {"folderid", &fileInformation::folderid},
    {"fatherid", &fileInformation::fatherid},
    {"author", &fileInformation::author},
    {"deviceid", &fileInformation::deviceid},
    {"cryptoFileName", &fileInformation::cryptoFileName},
    {"canEdit", &fileInformation::canEdit},
    {"editpermission", &fileInformation::editpermission},
    {"timestamp", &fileInformation::timestamp},
    {"ownername", &fileInformation::ownername},
    {"creationdate", &fileInformation::creationdate},
    {"owner", &fileInformation::owner},
    {"authorname", &fileInformation::authorname},
    {"offlineflg", &fileInformation::offlineflg},
    {"expiretime", &fileInformation::expiretime},
    {"isOffLineMode", &fileInformation::isOffLineMode},
    {"lockUserId", &fileInformation::lockUserId},
    {"lockUserName", &fileInformation::lockUserName},
    {"lockStartTime", &fileInformation::lockStartTime},
    {"actionType", &fileInformation::actionType},
    {"actionFileType", &fileInformation::actionFileType},
    {"actionProgress", &fileInformation::actionProgress},
    {"actionSrc", &fileInformation::actionSrc},
    {"actionDest", &fileInformation::actionDest},
    {"originalPath", &fileInformation::originalPath},
    {"preAuthorname", &fileInformation::preAuthorname},
    {"preAuthor", &fileInformation::preAuthor},
    {"preModified", &fileInformation::preModified},
    {"isBinder", &fileInformation::isBinder},
    {"isBriefCaseFile", &fileInformation::isBriefCaseFile},
    {"isBriefCaseFileDownloaded", &fileInformation::isBriefCaseFileDownloaded},
};

// Unpacks the variant, so the visitor gets a concrete member pointer. It is compiled once for each
// of the four member types, which is why the visitors below branch with "if constexpr".
template <class Visit>
void forEachArchivedField(Visit&& visit) {
    for (const auto& field : kArchivedFields) {
        std::visit([&](auto member) { visit(field.key, member); }, field.member);
    }
}

bool startsWith(const Text& text, std::string_view prefix) { return text && text->starts_with(prefix); }

bool endsWith(const Text& text, std::string_view suffix) { return text && text->ends_with(suffix); }

}  // namespace

// The static empty string lets a reference be returned for nil as well. For a set text, the
// reference holds as long as the field is neither changed nor destroyed.
const std::string& fileInformation::textOf(const Text& text) {
    static const std::string empty;
    return text ? *text : empty;
}

// The thumbnail map is made on first use: listings make thousands of records that never show one.
fileInformation::fileInformation() = default;

fileInformation::fileInformation(ZeroTag) : offlineflg(0), expiretime(0) {}

std::string fileInformation::archiveClassName() const { return std::string(CloudArchive::kFileInformation); }

// Signed and unsigned numbers are both written as int64_t. An unsigned value above the signed
// maximum is stored as a negative one, and the cast in initWithCoder() turns it back.
void fileInformation::encodeFields(pf::Value::Dictionary& fields) const {
    forEachArchivedField([&](const char* key, auto member) {
        using T = std::remove_cvref_t<decltype(this->*member)>;
        const auto& value = this->*member;
        if constexpr (std::is_same_v<T, Text>) {
            CloudArchive::putText(fields, key, value);
        } else if constexpr (std::is_same_v<T, bool>) {
            fields[key] = value;
        } else {
            fields[key] = static_cast<int64_t>(value);
        }
    });
}

// Gives null when the value holds no fields of this class. Otherwise the whole table is read, so
// the starting values of the archived fields are overwritten.
std::shared_ptr<fileInformation> fileInformation::initWithCoder(const pf::Value& archived) {
    const auto* fields = CloudArchive::fieldsOf(archived, CloudArchive::kFileInformation);
    if (!fields) return nullptr;
    auto record = std::shared_ptr<fileInformation>(new fileInformation(ZeroTag{}));
    forEachArchivedField([&](const char* key, auto member) {
        using T = std::remove_cvref_t<decltype((*record).*member)>;
        auto& value = (*record).*member;
        if constexpr (std::is_same_v<T, Text>) {
            value = CloudArchive::text(*fields, key);
        } else if constexpr (std::is_same_v<T, bool>) {
            value = CloudArchive::boolean(*fields, key);
        } else {
            value = static_cast<T>(CloudArchive::integer(*fields, key));
        }
    });
    return record;
}

// The read-only flag is copied by hand since it is not in the table: it survives a copy but not a
// trip through the archive.
void fileInformation::copyArchivedFields(const fileInformation& other) {
    forEachArchivedField([&](const char*, auto member) { this->*member = other.*member; });
    isReadOnly = other.isReadOnly;
}

// Carries the archived fields and the read-only flag. The url, options, thumbnails and search mark
// keep the values of a new record; copyObjectDeep() takes those over too.
std::shared_ptr<fileInformation> fileInformation::copy() const {
    auto record = std::make_shared<fileInformation>();
    record->copyArchivedFields(*this);
    return record;
}

// Despite its name, the options and the thumbnail map are shared by pointer: a later
// addOptionValue() on one record shows in the other if the options existed at the time of the
// copy.
void fileInformation::copyObjectDeep(const fileInformation& other) {
    copyArchivedFields(other);
    isStartDownloadThumbnail = other.isStartDownloadThumbnail;
    copyFromOtherApp = other.copyFromOtherApp;
    url = other.url;
    isSearchResult = other.isSearchResult;
    // Made on the source first, so that both records hold the same map and a thumbnail loaded
    // later through one is seen by the other. Copying a null pointer would let each make its own.
    if (!other.imgThumnails_) other.imgThumnails_ = std::make_shared<Thumbnails>();
    imgThumnails_ = other.imgThumnails_;
    option = other.option;
}

// Compares the table's fields alone, so two records differing in read-only state or options count
// as the same. A nil text and an empty text are different.
bool fileInformation::compareFileInformation(const fileInformation& other) const {
    bool same = true;
    forEachArchivedField([&](const char*, auto member) { same = same && (this->*member == other.*member); });
    return same;
}

std::string fileInformation::description() const {
    std::ostringstream out;
    out << "<fileInformation";
    forEachArchivedField([&](const char* key, auto member) {
        using T = std::remove_cvref_t<decltype(this->*member)>;
        out << ' ' << key << '=';
        if constexpr (std::is_same_v<T, Text>) {
            // Nil is written without quotes, which tells it from an empty text and from the text
            // "nil".
            out << ((this->*member) ? '"' + *(this->*member) + '"' : std::string("nil"));
        } else {
            out << this->*member;
        }
    });
    out << " isReadOnly=" << isReadOnly << " isSearchResult=" << isSearchResult << '>';
    return out.str();
}

// A nil value removes the key, whereas an empty text is stored as a value.
void fileInformation::addOptionValue(const Text& value, const std::string& key) {
    if (!option) option = std::make_shared<RowOptions>();
    if (value) {
        (*option)[key] = *value;
    } else {
        option->erase(key);
    }
}

std::string fileInformation::optionText(const std::string& key) const {
    if (!option) return {};
    const auto found = option->find(key);
    if (found == option->end()) return {};
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // such a value reads as empty, like a missing key.
    const auto* text = std::any_cast<std::string>(&found->second);
    return text ? *text : std::string();
}

fileInformation::Thumbnails& fileInformation::imgThumnails() {
    if (!imgThumnails_) imgThumnails_ = std::make_shared<Thumbnails>();
    return *imgThumnails_;
}

// Makes the map as well, so even a call on a const record may write to the member.
const fileInformation::Thumbnails& fileInformation::imgThumnails() const {
    if (!imgThumnails_) imgThumnails_ = std::make_shared<Thumbnails>();
    return *imgThumnails_;
}

// The order sets the precedence: read-only or offline mode gives 3 even when canEdit is 1, and
// canEdit gives 1 before editpermission can give 2. Without a granted right the answer is 3.
int64_t fileInformation::accessType() const {
    if (isReadOnly || isOffLineMode) return 3;
    if (canEdit == 1) return 1;
    if (editpermission == 1) return 2;
    return 3;
}

bool fileInformation::isShortCutOfFolder() const { return endsWith(displayName, ".folder.fvrt"); }

// ".folder.fvrt" also ends in ".fvrt", so the folder ending has to be ruled out: "a.pdf.fvrt" is a
// file's shortcut, "a.folder.fvrt" is not.
bool fileInformation::isShortCutOfFile() const {
    return endsWith(displayName, ".fvrt") && !endsWith(displayName, ".folder.fvrt");
}

bool fileInformation::isLocking() const { return !isEmptyString(lockUserId); }

// Both must be empty: a record with just a key or just a name still counts as one.
bool fileInformation::isNullFileInfo() const { return isEmptyString(displayName) && isEmptyString(uk); }

bool fileInformation::isOffLineFvrtFile() const { return uk == "UK_OFFLINE_FVRTFOLDER_FILE"; }

bool fileInformation::isCopyingStatus() const { return actionType == "COPY" && actionFileType == "1"; }

// The expected prefix depends on the kind of record, so a file whose key starts with
// "/SHAREFOLDER/" gives false.
bool fileInformation::isShareFileOrFolder() const {
    return isFile() ? startsWith(uk, "/SHAREFILE/") : startsWith(uk, "/SHAREFOLDER/");
}

bool fileInformation::isTrashFolder() const {
    if (uk == "/FOLDER/.Trash.") return true;
    // Most keys name no trash at all: they are not split (every shown name asks this).
    if (textOf(uk).find(".Trash.") == std::string::npos) return false;
    // The root counts as a part: "/SHAREFOLDER/x/.Trash." splits into "/", "SHAREFOLDER", "x" and
    // ".Trash.". A folder inside that trash has five parts and is not the trash itself.
    const auto parts = Path::pathComponents(textOf(uk));
    return parts.size() == 4 && parts[0] == "/" && parts[1] == "SHAREFOLDER" && parts[3] == ".Trash.";
}

// Decides by the folder id when there is one, and by the key otherwise. A record with an id that
// matches nothing is refused without trying its key.
bool fileInformation::isACLFolder() const {
    if (isFile()) return false;
    const auto aclFolders = ShareFolderMaps::aclFolderMap();
    if (!isEmptyString(folderid)) {
        // The ending rules out ordinary folders cheaply before the map is searched for the id.
        if (!folderid->ends_with("_confidential_distribution")) return false;
        for (const auto& [path, id] : aclFolders) {
            if (id == *folderid) return true;
        }
        return false;
    }
    if (!startsWith(uk, "/SHAREFOLDER/")) return false;
    // Cuts the 12 characters of "/SHAREFOLDER" and keeps the slash after it, so "/SHAREFOLDER/x/y"
    // becomes "/x/y" before it is compared with the map's paths.
    const std::string below = Path::pathFromUrlPath(uk->substr(12));
    for (const auto& [path, id] : aclFolders) {
        if (Path::isSameOrBelow(below, path)) return true;
    }
    return false;
}

// The first match wins: the special folders' localized names, then shortcuts, then the caller's
// names by key, and last the display name. names may be null. A trash folder goes on to the later
// rules when the trash cannot be used.
std::string fileInformation::displayNameShow(const std::map<std::string, std::string>* names) const {
    if (endsWith(folderid, "sharefolder_confidential_distribution")) return pf::localized("confidential_distro_folder");
    if (uk == "/FOLDER/.Favorite.") return pf::localized("folder_name_favoritefolder2");
    if (uk == "/FOLDER/.MySlide.") return pf::localized("pdfpicker_root_myslide");
    if (isTrashFolder() && CloudAppHooks::canUseTrash()) return pf::localized("folder_name_trash");
    const std::string& name = textOf(displayName);
    // Two extensions go, the shortcut's and the one before it: "Plan.folder.fvrt" and
    // "Plan.pdf.fvrt" both show as "Plan".
    if (fileExt == kFileExtShortCut && name.ends_with(".fvrt")) return Path::deletingPathExtension(Path::deletingPathExtension(name));
    if (names && uk) {
        const auto found = names->find(*uk);
        if (found != names->end()) return found->second;
    }
    return name;
}

}  // namespace qv
