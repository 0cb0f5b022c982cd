/*
 * Translates between virtual root keys, server paths, escaped request paths, shown names and local
 * files. Most of the server half is pure text work: a path is split into components or has its
 * prefix exchanged, and the record methods build on that by first deriving a path from the record.
 * The local half places files below the documents folder, with LocalPath refusing names that would
 * leave it; such a refusal comes back as an empty string or nullopt, which callers have to test.
 * Temporary files are grouped into category folders, which the delete methods clear.
 */
#include "CloudServiceSDK/CloudService/Path.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/LanguageHelpers.h"
#include "common/MD5Digest.h"
#include "common/QVCommon.h"
#include "common/XmlDocument.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TextUtil.h"
#include "platform/time/Clock.h"

#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// Reverses pathComponents: {"/", "FOLDER", "a"} gives "/FOLDER/a". The root component already is a
// slash, so none is added after it.
std::string joinComponents(const std::vector<std::string>& parts) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == 0 && parts[i] == "/") {
            joined = "/";
            continue;
        }
        if (!joined.empty() && joined.back() != '/') joined += '/';
        joined += parts[i];
    }
    return joined;
}

// The keys of the virtual roots and the server paths behind them.
const std::map<std::string, std::string>& virtualRoots() {
    // Several keys share one path, so a path cannot be turned back into its key.
    static const std::map<std::string, std::string> roots = {
        {"UK_MYFOLDER", "/FOLDER"},
        {"UK_SHAREFOLDER", "/SHAREFOLDER"},
        {"UK_MYALBUM", "/FOLDER/Photos"},
        {"UK_TODAYALBUM", "/FOLDER/Photos"},
        {"UK_MYMEMO", "/FOLDER/Memo"},
        {"UK_TODAYMEMO", "/FOLDER/Memo"},
        {"UK_MYRECORDER", "/FOLDER/Recorder"},
        {"UK_TODAYRECORDER", "/FOLDER/Recorder"},
        {"UK_FVRTFOLDER", "/FOLDER/.Favorite."},
        {"UK_SLIDEFOLDER", "/FOLDER/.MySlide."},
        {"UK_OFFLINEFOLDER", "/OFFLINEFOLDER"},
        {"UK_OFFLINE_MYFOLDER", "/OFFLINEFOLDER/FOLDER"},
        {"UK_OFFLINE_SHAREFOLDER", "/OFFLINEFOLDER/SHAREFOLDER"},
        {"UK_OFFLINE_FVRTFOLDER", "/OFFLINEFOLDER/.Favorite."},
        {"UK_OFFLINE_BRIEFCASEFOLDER", "/OFFLINEFOLDER/BRIEFCASEFOLDER"},
    };
    return roots;
}

// The two prefixes are never a prefix of one another, so the order they are tried in does not
// matter. No table is built: every listed row's path comes through here.
std::string replaceEitherPrefix(const std::string& path, std::string_view prefixA, std::string_view byA,
                                std::string_view prefixB, std::string_view byB) {
    for (const auto& [prefix, replacement] : {std::pair{prefixA, byA}, std::pair{prefixB, byB}}) {
        // Appends the path from the end of the prefix onwards, so "/FOLDER/a" with "/FILE" as
        // replacement gives "/FILE/a".
        if (path.starts_with(prefix)) return std::string(replacement).append(path, prefix.size());
    }
    return path;
}

// Components c0.. of a path; `trashAt` names the component that must be ".Trash.".
bool hasTrashComponent(const std::vector<std::string>& parts, size_t minimum, const char* root, size_t trashAt) {
    // The size test protects the indexing below, so minimum has to be greater than trashAt, and at
    // least 2 when a root is given. A larger minimum also demands that many components below the
    // trash folder.
    if (parts.size() < minimum || parts[0] != "/") return false;
    if (root && parts[1] != root) return false;
    return parts[trashAt] == ".Trash.";
}

const std::array<const char*, 6>& deviceNames() {
    static const std::array<const char*, 6> names = {"AUX", "CLOCK$", "CON", "CONFIG$", "NUL", "PRN"};
    return names;
}

// Every reserved device name, the numbered ones included, each followed by `suffix`.
std::vector<std::string> reservedNames(const std::string& suffix) {
    // Six plain names and twenty numbered ones, 26 in all.
    std::vector<std::string> names;
    for (const char* name : deviceNames()) names.push_back(name + suffix);
    for (int number = 1; number <= 10; ++number) {
        names.push_back("COM" + std::to_string(number) + suffix);
        names.push_back("LPT" + std::to_string(number) + suffix);
    }
    return names;
}

// Shown names of the special folders: a record whose uk is `uk` shows `key` localised, or
// `plain` where the stored (unlocalised) name is wanted. Most records match none, so the
// localised text is looked up only on a match.
struct ShownName {
    std::string_view uk;
    const char* key;
    const char* plain;
};

constexpr ShownName kFavouriteName = {"/FOLDER/.Favorite.", "folder_name_favoritefolder2", ".Favorite."};
// The favourite entry has to stay last: movrintNames leaves it out by cutting off the end of the
// table.
constexpr std::array<ShownName, 4> kMovrintNames = {{{"/FOLDER/Memo", "button_memo", "Memo"},
                                                      {"/FOLDER/Photos", "button_album", "Photos"},
                                                      {"/FOLDER/Recorder", "button_recorder", "Recorder"},
                                                      kFavouriteName}};

// The first entry with the record's uk wins; without a match the record's own display name is
// returned.
std::string nameFromTable(const fileInformation& record, std::span<const ShownName> table, bool localised) {
    const std::string& uk = fileInformation::textOf(record.uk);
    for (const ShownName& shown : table) {
        if (uk == shown.uk) return localised ? pf::localized(shown.key) : std::string(shown.plain);
    }
    return fileInformation::textOf(record.displayName);
}

std::span<const ShownName> movrintNames(bool withFavourite) {
    return std::span(kMovrintNames).first(withFavourite ? kMovrintNames.size() : kMovrintNames.size() - 1);
}

std::string titlePair(const char* first, const char* second) { return localizedTitlePath(first, second); }

// Builds the table titlePathFromPath looks its prefixes up in. Names are stored under the server
// path and under the key, since a title may be asked for with either.
std::map<std::string, std::string> titleNames(const std::string& tabID,
                                              const std::map<std::string, std::string>* prefixDict2,
                                              const std::map<std::string, std::string>* extraNames) {
    const std::string share = pf::localized("folder_name_sharefolder2");
    const std::string mine = pf::localized("folder_name_myfolder2");
    const std::string offline = pf::localized("folder_name_offlinefolder2");
    std::map<std::string, std::string> names = {
        {"/SHAREFOLDER", share},
        {"UK_SHAREFOLDER", share},
        {"/FOLDER", mine},
        {"UK_MYFOLDER", mine},
        {"/OFFLINEFOLDER", offline},
        {"UK_OFFLINEFOLDER", offline},
        {"UK_UPLOADFOLDER", pf::localized("folder_name_uploading2")},
        {"/OFFLINEFOLDER/FOLDER", titlePair("folder_name_offlinefolder2", "folder_name_myfolder2")},
        {"UK_OFFLINE_MYFOLDER", titlePair("folder_name_offlinefolder2", "folder_name_myfolder2")},
        {"/OFFLINEFOLDER/SHAREFOLDER", titlePair("folder_name_offlinefolder2", "folder_name_sharefolder2")},
        {"UK_OFFLINE_SHAREFOLDER", titlePair("folder_name_offlinefolder2", "folder_name_sharefolder2")},
        {"/FOLDER/.Favorite.", titlePair("folder_name_myfolder2", "folder_name_favoritefolder2")},
        {"UK_FVRTFOLDER", titlePair("folder_name_myfolder2", "folder_name_favoritefolder2")},
        {"/OFFLINEFOLDER/.Favorite.", titlePair("folder_name_offlinefolder2", "folder_name_favoritefolder2")},
        {"UK_OFFLINE_FVRTFOLDER", titlePair("folder_name_offlinefolder2", "folder_name_favoritefolder2")},
        {"UK_OFFLINE_BRIEFCASEFOLDER", pf::localized("folder_name_briefcase")},
    };
    // insert() does not overwrite, so an extra name cannot replace one of the fixed names above.
    if (extraNames) names.insert(extraNames->begin(), extraNames->end());
    if (tabID == "TABID_FOLDER") {
        if (prefixDict2) {
            // Assignment does overwrite: on this tab the caller's prefixes win over the fixed and
            // the extra names.
            for (const auto& [key, value] : *prefixDict2) names[key] = value;
        }
        return names;
    }
    // Reached on the other tabs only. These names are assigned and so replace extra names with the
    // same key.
    for (const auto& [keys, text] : std::vector<std::pair<std::array<const char*, 3>, const char*>>{
             {{"/FOLDER/Photos", "UK_MYALBUM", "UK_TODAYALBUM"}, "folder_name_myalbum2"},
             {{"/FOLDER/Memo", "UK_MYMEMO", "UK_TODAYMEMO"}, "folder_name_mymemo2"},
             {{"/FOLDER/Recorder", "UK_MYRECORDER", "UK_TODAYRECORDER"}, "folder_name_myrecorder2"}}) {
        for (const char* key : keys) names[key] = pf::localized(text);
    }
    return names;
}

std::string nonEmptyValue(const std::map<std::string, std::string>& names, const std::optional<std::string>& key) {
    // A missing key and an unknown one both give an empty string, which the caller takes as no
    // replacement.
    if (!key) return {};
    const auto found = names.find(*key);
    return found == names.end() ? std::string() : found->second;
}

// Leaves only the last direct child element with the name, so that the first-child reader of
// QVCommon reads the value the chat format means: the last one.
void keepOnlyLastChild(xmlNode* root, const char* name) {
    xmlNode* earlier = nullptr;
    for (xmlNode* child = root->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) != 0)
            continue;
        // The earlier match is freed only once a later one is found, so the loop never stands on a
        // freed node. It has to be unlinked first, or the document would still point at it.
        if (earlier) {
            xmlUnlinkNode(earlier);
            xmlFreeNode(earlier);
        }
        earlier = child;
    }
}

}  // namespace

// ---------------------------------------------------------------- server name space

std::string Path::pathFromUk(const std::string& uk) {
    // Text that is no known key is returned unchanged, so a real path can be passed in as well.
    const auto found = virtualRoots().find(uk);
    return found == virtualRoots().end() ? uk : found->second;
}

std::optional<std::string> Path::pathFromUk(const std::string& uk, uint64_t layer) {
    return pathFromPath(pathFromUk(uk), layer);
}

// A leading slash becomes a component of its own, and empty parts vanish: "/FOLDER//a/" gives
// {"/", "FOLDER", "a"}. An empty path gives an empty list.
std::vector<std::string> Path::pathComponents(const std::string& path) {
    std::vector<std::string> parts;
    if (startsWith(path, "/")) parts.emplace_back("/");
    size_t start = 0;
    // start may equal the size after a trailing slash; that last pass adds nothing and leaves
    // through the break.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

bool Path::isSameOrBelow(const std::string& path, const std::string& base) {
    if (base.empty()) return false;
    if (path == base) return true;
    // The slash makes the test respect component borders: "/a/bc" is not below "/a/b".
    const std::string folder = base.ends_with('/') ? base : base + '/';
    return startsWith(path, folder);
}

// Keeps the path down to the given layer, where layer 0 is the first name and not the root.
// "/FOLDER/a/b" gives "/FOLDER" for 0 and "/FOLDER/a" for 1; a layer deeper than the path gives
// nullopt.
std::optional<std::string> Path::pathFromPath(const std::string& path, uint64_t layer) {
    const auto parts = pathComponents(path);
    // An empty path stops here too, for any layer, which makes reading parts[0] below valid.
    if (layer >= parts.size()) return std::nullopt;  // also keeps layer + 2 from wrapping around
    const uint64_t keep = layer + (parts[0] == "/" ? 2 : 1);
    if (parts.size() < keep) return std::nullopt;
    return joinComponents({parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(keep)});
}

std::string Path::parentPathFromPath(const std::string& path) {
    auto parts = pathComponents(path);
    if (parts.empty()) return {};
    // The root is its own parent, while a single relative name has an empty one.
    if (parts.size() == 1) return parts[0] == "/" ? "/" : "";
    parts.pop_back();
    return joinComponents(parts);
}

bool Path::isValid(const std::string& text) { return startsWith(text, "/SHAREFOLDER") || startsWith(text, "/FOLDER"); }

std::string Path::filePathFromPath(const std::string& path) {
    // Exchanges the folder form for the file form, "/SHAREFOLDER/a" to "/SHAREFILE/a". Paths with
    // neither prefix pass through, and folderPathFromPath goes the other way.
    return replaceEitherPrefix(path, "/FOLDER", "/FILE", "/SHAREFOLDER", "/SHAREFILE");
}

std::string Path::folderPathFromPath(const std::string& path) {
    return replaceEitherPrefix(path, "/FILE", "/FOLDER", "/SHAREFILE", "/SHAREFOLDER");
}

std::string Path::pdfPathFromFilePath(const std::string& path) {
    // Expects the file form: "/FILE/a" gives "/PDF/FILE/a", while a path still in the folder form
    // comes back unchanged.
    return replaceEitherPrefix(path, "/FILE", "/PDF/FILE", "/SHAREFILE", "/SHAREPDF/SHAREFILE");
}

std::string Path::stringReplacePrifix(const std::string& text, const std::string& prefix,
                                      const std::string& replacement) {
    // As the platform's prefix test: an empty prefix is never found.
    if (prefix.empty() || !startsWith(text, prefix)) return text;
    return replacement + text.substr(prefix.size());
}

std::string Path::stringReplacePrifixUsingDict(const std::string& text,
                                               const std::map<std::string, std::string>& prefixes) {
    // At most one replacement is made. The map's key order decides which, so "/FOLDER" is tried
    // before "/FOLDER/Memo".
    for (const auto& [prefix, replacement] : prefixes) {
        if (!prefix.empty() && startsWith(text, prefix)) return stringReplacePrifix(text, prefix, replacement);
    }
    return text;
}

bool Path::isPdfPath(const std::string& path) { return startsWith(path, "/PDF/") || startsWith(path, "/SHAREPDF/"); }

bool Path::isSharedFile(const std::string& path) { return startsWith(path, "/SHAREFILE/"); }

std::string Path::pathExtension(const std::string& path) {
    const std::string name = pf::FileUtil::lastComponent(path);
    const auto dot = name.rfind('.');
    // A dot at the start marks a hidden name and no extension, so ".Trash" has none. "a.tar.gz"
    // gives "gz", without the dot.
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::string Path::deletingPathExtension(const std::string& name) {
    const auto extension = pathExtension(name);
    // The extension comes from the last component, so it is checked to stand at the very end
    // before anything is cut: "notes.pdf" has 9 characters and keeps 9 - 3 - 1 = 5.
    if (extension.empty() || !name.ends_with("." + extension)) return name;
    return name.substr(0, name.size() - extension.size() - 1);
}

// ---------------------------------------------------------------- paths of records

std::string Path::fullPathOfFileInfo(const fileInformation& record) {
    // Folders are located by their uk, files by fullPath. A file's path lacks the server root, so
    // it is put in front according to the uk: "a/b.pdf" with a uk beginning "/FILE" gives
    // "/FILE/a/b.pdf".
    if (record.isFolder()) return pathFromUk(fileInformation::textOf(record.uk));
    std::string path = fileInformation::textOf(record.fullPath);
    if (path.empty()) return {};
    if (!startsWith(path, "/")) path = "/" + path;
    const std::string& uk = fileInformation::textOf(record.uk);
    if (startsWith(uk, "/FILE")) return "/FILE" + path;
    if (startsWith(uk, "/SHAREFILE")) return "/SHAREFILE" + path;
    return path;
}

std::string Path::uniformPathOfFileInfo(const fileInformation& record) {
    // Brings files and folders into the same folder form, so a file can be compared with the
    // folder it lies in: "/FILE/a/b.pdf" becomes "/FOLDER/a/b.pdf".
    return folderPathFromPath(fullPathOfFileInfo(record));
}

std::string Path::fileNameOfFileInfo(const fileInformation& record) {
    return pf::FileUtil::lastComponent(fullPathOfFileInfo(record));
}

std::string Path::shortDirectoryOfFileInfo(const fileInformation& record, const std::string& folder,
                                           bool hasShortCut) {
    const std::string uniform = uniformPathOfFileInfo(record);
    // Skips the folder and the slash behind it, so folder must come without a trailing slash and
    // the record must lie below it. "/FOLDER/a/b.pdf" seen from "/FOLDER" gives "a/b.pdf".
    const std::string rel = uniform.size() > folder.size() ? uniform.substr(folder.size() + 1) : std::string();
    const std::string& name = fileInformation::textOf(record.displayName);
    if (rel == name) return "./";
    if (hasShortCut && rel == ".Favorite." && record.uk == "UK_FVRTFOLDER") return "./";
    // Cutting the name off the end keeps the slash, so "a/b.pdf" leaves "a/".
    std::string dir = rel.size() >= name.size() ? rel.substr(0, rel.size() - name.size()) : std::string();
    if (hasShortCut && startsWith(dir, ".Favorite./")) {
        // The 11 characters cut are ".Favorite./"; the remainder is set into the localised text.
        return pf::format(pf::localized("custom_favority"), dir.substr(11));
    }
    const std::string trash = pf::localized("folder_name_trash");
    // Only the 7 characters of ".Trash." are replaced, so the slash stays and parts the shown name
    // from what follows.
    if (startsWith(dir, ".Trash./")) return trash + dir.substr(7);
    const auto inner = dir.find("/.Trash./");
    // Inside a share folder the trash lies one level down. The match begins with a slash that has
    // to stay, hence inner + 1.
    if (inner != std::string::npos) dir.replace(inner + 1, 7, trash);
    return dir;
}

bool Path::isBackupFolder(const fileInformation& record) {
    return startsWith(fileInformation::textOf(record.fullPath), "/BackupFolder/") && startsWith(fileInformation::textOf(record.uk), "/FILE/");
}

bool Path::isFavoriteFolder(const std::string& text) {
    // Accepts the server path, anything below it, and the key itself, so callers need not convert
    // first.
    return text == "/FOLDER/.Favorite." || startsWith(text, "/FOLDER/.Favorite./") || text == "UK_FVRTFOLDER";
}

// True for the trash folder and for folders below it. Your own trash, "/FOLDER/.Trash.", has it at
// component 2; in "/SHAREFOLDER/x/.Trash." it is at 3, behind the share's name.
bool Path::isTrashFolder(const fileInformation& record) {
    if (record.isFile()) return false;
    const auto parts = pathComponents(fileInformation::textOf(record.uk));
    if (record.isShareFileOrFolder()) return hasTrashComponent(parts, 4, "SHAREFOLDER", 3);
    return hasTrashComponent(parts, 3, "FOLDER", 2);
}

bool Path::isTrashFolder2(const fileInformation& record) {
    if (record.isFile()) return false;
    const auto parts = pathComponents(fileInformation::textOf(record.uk));
    // Asks for two more components than the trash folder itself has: "/FOLDER/.Trash./a/b" has the
    // 5 needed, "/FOLDER/.Trash./a" only 4. The root name tells own from shared here, not the
    // record's type.
    return hasTrashComponent(parts, 5, "FOLDER", 2) || hasTrashComponent(parts, 6, "SHAREFOLDER", 3);
}

bool Path::isTrashFolderOrUnder(const fileInformation& record) {
    // Judged by the uk alone, without asking whether the record is a file or a folder.
    const std::string& uk = fileInformation::textOf(record.uk);
    if (uk == "/FOLDER/.Trash." || startsWith(uk, "/FOLDER/.Trash./")) return true;
    return hasTrashComponent(pathComponents(uk), 4, "SHAREFOLDER", 3);
}

bool Path::isTrashFile(const fileInformation& record) {
    if (record.isFolder()) return false;
    // A file's fullPath carries no server root, so the trash stands one place earlier than in a
    // folder's uk: component 1, or 2 behind a share's name.
    const auto parts = pathComponents(fileInformation::textOf(record.fullPath));
    if (record.isShareFileOrFolder()) return hasTrashComponent(parts, 3, nullptr, 2);
    return hasTrashComponent(parts, 2, nullptr, 1);
}

// True only for files in a folder inside the trash: "/.Trash./a/b.pdf" has the 4 components
// needed, "/.Trash./b.pdf" only 3. Shared files need 5.
bool Path::isTrashFile2(const fileInformation& record) {
    if (record.isFolder()) return false;
    const auto parts = pathComponents(fileInformation::textOf(record.fullPath));
    if (record.isShareFileOrFolder()) return hasTrashComponent(parts, 5, nullptr, 2);
    return hasTrashComponent(parts, 4, nullptr, 1);
}

// ---------------------------------------------------------------- escaping

std::string Path::urlPathFromPath(const std::string& path, const std::optional<std::string>& characters) {
    // Without a character set QVCommon applies its default; a given one is handed on even when
    // empty.
    if (!characters) return QVCommon::stringEncoded(path);
    return QVCommon::stringEncoded(path, std::string_view(*characters));
}

std::string Path::urlPathFromPath(const std::string& path) { return urlPathFromPath(path, std::nullopt); }

std::string Path::requestPathFromPath(const std::string& path) {
    std::string escaped = urlPathFromPath(path);
    // A question mark left in the path would begin the query. Each is replaced by three characters
    // and the search goes on behind them, so "a?b" becomes "a%3Fb".
    for (size_t at = escaped.find('?'); at != std::string::npos; at = escaped.find('?', at + 3)) escaped.replace(at, 1, "%3F");
    return escaped;
}

// Text that cannot be decoded is returned as it came, so callers cannot tell the two cases apart.
std::string Path::pathFromUrlPath(const std::string& text) { return pf::percentDecode(text).value_or(text); }

std::string Path::escapedPathSegment(const std::string& name) {
    // The slash is not in the set, so a name stays a single segment: "a/b" becomes "a%2Fb".
    static const auto segment = pf::CharacterSet::alphanumerics().adding("-._~!$&'()*+,;=:@");
    // A bare "." or ".." would be read as a step up or nowhere by URL normalisation.
    if (name == "." || name == "..") return pf::percentEncode(name, pf::CharacterSet());
    return pf::percentEncode(name, segment);
}

// The folder must be escaped already, as only the name is escaped here; doing it twice would turn
// "%20" into "%2520".
std::string Path::appendingPathSegment(const std::string& escapedFolder, const std::string& name) {
    const bool hasSlash = escapedFolder.ends_with('/');
    return escapedFolder + (hasSlash ? "" : "/") + escapedPathSegment(name);
}

// ---------------------------------------------------------------- names typed by the user

bool Path::hasIllegalCharacter(const std::string& name) {
    return name.find_first_of("\\/:|*?<>\"") != std::string::npos;
}

bool Path::hasIllegalSuffix(const std::string& name) { return name.ends_with('.') || name.ends_with(' '); }

bool Path::isSpecialFileName(const std::string& name) {
    // Compares the whole name without regard to case. Together with hasSpecialPrefix this catches
    // "con" and "con.txt" but lets "contract" through, because there the prefix includes the dot.
    const auto names = reservedNames("");
    return std::any_of(names.begin(), names.end(), [&](const std::string& reserved) {
        return pf::equalsCaseInsensitive(name, reserved);
    });
}

bool Path::hasSpecialPrefix(const std::string& name) {
    const auto names = reservedNames(".");
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& prefix) { return stringHasPrefix(name, prefix); });
}

bool Path::stringHasPrefix(const std::string& text, const std::string& prefix) {
    // Both sides are case-folded before comparing, so neither has to be prepared by the caller.
    if (prefix.empty()) return false;
    return pf::caseFold(text).starts_with(pf::caseFold(prefix));
}

// Returns the key of the first message that applies, not its text, and nullopt for a usable name.
// Emptiness is tested first, where the options choose between the binder messages; the later
// checks do not depend on them.
std::optional<std::string> Path::fileNameProblem(const std::string& name, bool isFile, const pf::StringMap* option) {
    if (name.empty()) {
        if (pf::optionIsOn(option, "isBinderRename")) return "binder_rename_binder_enter_new_name";
        if (pf::optionIsOn(option, "isBinderNew")) return "binder_new_binder_enter_name";
        return isFile ? "message_please_input_file_name" : "message_please_input_folder_name";
    }
    if (hasIllegalCharacter(name)) return "message_word_can_not_use_for_file_folder_name";
    if (hasIllegalSuffix(name)) return "message_point_space_can_not_use_for_name_end";
    if (isSpecialFileName(name) || hasSpecialPrefix(name)) return "message_can_not_use_for_plan_name";
    return std::nullopt;
}

bool Path::checkFileName(const std::string& name, bool isFile, const pf::StringMap* option) {
    // Shows an alert as a side effect when the name is refused; fileNameProblem gives the same
    // verdict silently.
    const auto problem = fileNameProblem(name, isFile, option);
    if (!problem) return true;
    CloudAppHooks::showAlert(pf::localized("alert"), pf::localized(*problem));
    return false;
}

bool Path::checkFileName(const std::string& name) { return checkFileName(name, true, nullptr); }

std::string Path::sameTypeFileName(const std::string& name, const std::string& other) {
    if (name.empty() || other.empty()) return name;
    const std::string otherExtension = Path::pathExtension(other);
    // An extension that differs only in case is accepted. With "a.pdf" as the other name, "b"
    // becomes "b.pdf", "b.PDF" stays, and "b.txt" becomes "b.txt.pdf" because nothing is taken
    // away.
    if (otherExtension.empty() || pf::equalsCaseInsensitive(otherExtension, Path::pathExtension(name))) return name;
    return name + "." + otherExtension;
}

std::string Path::makeSureFileNameDisplayName(const std::string& name, const std::string& extension) {
    // Same rule as sameTypeFileName, with the extension given without its dot.
    if (extension.empty() || pf::equalsCaseInsensitive(extension, Path::pathExtension(name))) return name;
    return name + "." + extension;
}

std::string Path::makeSureFileNameInfo(const fileInformation* record, const std::string& name) {
    if (!record || name.empty()) return name;
    const std::string& current = fileInformation::textOf(record->displayName);
    if (record->fileExt == fileInformation::kFileExtShortCut) {
        // A shortcut's name carries two extensions, and the inner one is the target's. Renaming
        // "a.pdf.fvrt" to "b" drops ".fvrt", reads "pdf" and gives "b.pdf.fvrt".
        const std::string target = Path::pathExtension(Path::deletingPathExtension(current));
        return name + "." + target + ".fvrt";
    }
    return makeSureFileNameDisplayName(name, Path::pathExtension(current));
}

// ---------------------------------------------------------------- shown names and titles

std::string Path::displayNameByFilterCommon(const fileInformation& record) {
    // This and the five methods below differ in two choices only: which part of the table is
    // searched, and whether a match gives the localised or the stored name.
    return nameFromTable(record, std::span(&kFavouriteName, 1), true);
}

std::string Path::displayNameByFilterMovrintHasPS(const fileInformation& record) {
    return nameFromTable(record, movrintNames(true), true);
}

std::string Path::displayNameByFilterMovrintNoPS(const fileInformation& record) {
    return nameFromTable(record, movrintNames(false), true);
}

std::string Path::displayNameByFilterCommonRevert(const fileInformation& record) {
    // The Revert methods return the stored name, so they fit where a name goes back to the
    // server's spelling and not to the screen.
    return nameFromTable(record, std::span(&kFavouriteName, 1), false);
}

std::string Path::displayNameByFilterMovrintHasPSRevert(const fileInformation& record) {
    return nameFromTable(record, movrintNames(true), false);
}

std::string Path::displayNameByFilterMovrintNoPSRevert(const fileInformation& record) {
    return nameFromTable(record, movrintNames(false), false);
}

std::string Path::txtForLanguageFromPath(const std::string& path) {
    const std::string mine = pf::localized("folder_name_myfolder2");
    const std::string share = pf::localized("folder_name_sharefolder2");
    // The number cut is the length of the root without its closing slash, 7 for "/FOLDER", so
    // "/FOLDER/a" keeps "/a" behind the shown name. The forms without a leading slash cut one
    // less.
    if (startsWith(path, "/FOLDER/")) return mine + path.substr(7);
    if (startsWith(path, "/SHAREFOLDER/")) return share + path.substr(12);
    if (startsWith(path, "FOLDER/")) return mine + path.substr(6);
    if (startsWith(path, "SHAREFOLDER/")) return share + path.substr(11);
    if (path == "/FOLDER" || path == "FOLDER") return mine;
    return path;
}

// Replaces the beginning of a path by its shown name, the longer prefix first. nullopt means there
// is no title: for an empty path, and for "/FOLDER" itself outside the folder tab.
std::optional<std::string> Path::titlePathFromPath(const std::string& path, const std::string& tabID,
                                                   const std::map<std::string, std::string>* prefixDict2,
                                                   const std::map<std::string, std::string>* extraNames) {
    if (path.empty()) return std::nullopt;
    const auto names = titleNames(tabID, prefixDict2, extraNames);
    std::string title = path;
    // Two names deep, so that "/OFFLINEFOLDER/FOLDER/a" finds the entry for
    // "/OFFLINEFOLDER/FOLDER" before the one for "/OFFLINEFOLDER" can apply.
    const auto levelOne = pathFromPath(path, 1);
    if (const auto text = nonEmptyValue(names, levelOne); !text.empty()) {
        title = stringReplacePrifix(path, *levelOne, text);
    }
    // Taken from the title and not the path: if the step above replaced something, the first name
    // is now a shown one and normally no key. If it did not, the title still equals the path and
    // "/FOLDER/a" is matched by "/FOLDER".
    const auto levelZero = pathFromPath(title, 0);
    if (const auto text = nonEmptyValue(names, levelZero); !text.empty()) {
        title = stringReplacePrifix(path, *levelZero, text);
    }
    if (tabID == "TABID_FOLDER") {
        if (prefixDict2) title = stringReplacePrifixUsingDict(title, *prefixDict2);
    } else if (path == "/FOLDER") {
        return std::nullopt;
    }
    if (title.ends_with('/')) title.pop_back();
    return title;
}

// Fields come back in the order content, name, path, key. An empty input gives nullopt, while text
// that is not XML gives four empty strings.
std::optional<std::array<std::string, 4>> Path::parseeChatTextXMLString(const std::string& xml) {
    if (xml.empty()) return std::nullopt;
    std::array<std::string, 4> fields;
    const auto document = XmlDocument::parse(xml);
    if (!document) return fields;
    const char* names[] = {"content", "name", "path", "key"};
    XmlElement* root = document->rootElement();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Entity references are not expanded: a peer's text cannot grow or reach files.
        keepOnlyLastChild(root, names[i]);
        fields[i] = QVCommon::parserElementString(root, names[i]);
    }
    return fields;
}

// ---------------------------------------------------------------- local file store

namespace {

// A given category wins; otherwise files are sorted by extension, "a.pdf" into "pdf", and names
// without one into "other".
std::string categoryOf(const std::string& name, const std::string& category) {
    if (!category.empty()) return category;
    const std::string extension = Path::pathExtension(name);
    return extension.empty() ? "other" : extension;
}

std::string pathOfUrl(const std::string& fileUrl) {
    constexpr std::string_view scheme = "file://";
    // Only a file URL is percent-decoded. A plain path is taken literally, since a "%" in it may
    // belong to the name.
    return startsWith(fileUrl, scheme) ? Path::pathFromUrlPath(fileUrl.substr(scheme.size())) : fileUrl;
}

std::string withExtension(const std::string& name, const std::string& extension) {
    return extension.empty() ? name : name + "." + extension;
}

// The fractional part of a time in seconds, in whole milliseconds (0 to 999).
int64_t millisecondOf(double seconds) { return static_cast<int64_t>((seconds - std::floor(seconds)) * 1000); }

int32_t randomInt32() {
    // One engine per thread, seeded at its first use, so no lock is needed. The cast can make the
    // number negative.
    static thread_local std::mt19937 engine{std::random_device{}()};
    return static_cast<int32_t>(engine());
}

}  // namespace

std::string Path::documentDirectory() { return pf::Sandbox::documents(); }

std::string Path::fullPathOfFile(const std::string& name) {
    // A name that LocalPath refuses gives an empty string, which has to be tested before the path
    // is used.
    return LocalPath::resolve(documentDirectory(), name).value_or(std::string());
}

void Path::createIfNotExistDir(const std::string& path) {
    // A failure to create the folder is not reported; it shows up when something is written there.
    if (!path.empty() && !pf::FileUtil::exists(path)) (void)pf::FileUtil::createDirectories(path);
}

std::string Path::temporaryDirectory() { return pf::FileUtil::join(documentDirectory(), "tmp"); }

// The category is resolved like the name, since it may come from the name's extension. "a.pdf"
// without a category ends in "tmp/pdf/a.pdf". Creating waits until both are accepted, and makes
// the category folder only, not folders within the name.
std::string Path::fullPathOfTempFile(const std::string& name, const std::string& category, bool needCreate) {
    const auto folder = LocalPath::resolve(temporaryDirectory(), categoryOf(name, category));
    if (!folder) return {};
    const auto file = LocalPath::resolve(*folder, name);
    if (!file) return {};
    if (needCreate) createIfNotExistDir(*folder);
    return *file;
}

std::string Path::fullPathOfTempFile(const std::string& name, const std::string& category) {
    return fullPathOfTempFile(name, category, true);
}

std::string Path::rebasedOnTemporaryDirectory(const std::string& storedPath) {
    constexpr std::string_view marker = "/Documents/tmp/";
    // The part before the marker may differ from today's documents folder, so only what follows is
    // kept and set under the current one: ".../Documents/tmp/pdf/a.pdf" keeps "pdf/a.pdf". Paths
    // without the marker are returned as they are.
    const auto found = storedPath.find(marker);
    if (found == std::string::npos) return storedPath;
    return LocalPath::resolve(temporaryDirectory(), storedPath.substr(found + marker.size())).value_or(std::string());
}

std::string Path::pathOfConfigEntity(const std::string& entity, bool forSave) {
    const std::string fileName = entity + ".xml";
    const std::string saved = fullPathOfTempFile(fileName, keepCategory("config"));
    if (saved.empty()) return {};
    // Writing always goes to the saved copy. Reading falls back to the file directly in the
    // documents folder until a saved one exists.
    if (forSave || fileExistsAtPath(saved)) return saved;
    return fullPathOfFile(fileName);
}

std::optional<std::string> Path::getOffLineLocalPath(const std::string& serverPath, const std::string& extension) {
    if (serverPath.empty()) return std::nullopt;
    // The server path brings its own leading slash: "/FOLDER/a" with "xml" gives
    // "OffLineData/FOLDER/a.xml" below the documents folder. A component such as ".." gives
    // nullopt.
    return LocalPath::resolve(documentDirectory(), withExtension("OffLineData" + serverPath, extension));
}

std::optional<std::string> Path::getOffLineLocalPath(const std::string& serverPath) {
    return getOffLineLocalPath(serverPath, {});
}

void Path::deleteFile(const std::string& path) {
    // An empty path, as a refused name produces, is ignored, and so is a failed removal.
    if (!path.empty()) (void)pf::FileUtil::remove(path);
}

bool Path::removeItemAtURL(const std::string& fileUrl) {
    const std::string path = pathOfUrl(fileUrl);
    // Unlike deleteFile this reports the outcome: a file that was not there gives false as well.
    return pf::FileUtil::exists(path) && pf::FileUtil::remove(path);
}

void Path::deleteAllTempFiles(bool includeImages) {
    const std::string folder = temporaryDirectory();
    const auto names = contentsOfDirectoryAtPath(folder);
    if (!names) return;
    // Works on the top level of the temporary folder, so a category goes or stays as a whole.
    // Names with the keep prefix survive, and "image" does unless images are included.
    for (const auto& name : *names) {
        if (startsWith(name, kKeepPrefix)) continue;
        if (!includeImages && name == "image") continue;
        deleteFile(pf::format("%@/%@", folder, name));
    }
}

void Path::deleteMovedTempFiles() { deleteFile(pf::FileUtil::join(temporaryDirectory(), keepCategory("moved"))); }

void Path::deleteBinTempFiles() { deleteFile(pf::FileUtil::join(temporaryDirectory(), keepCategory("bin"))); }

void Path::deleteCommandTempFiles() {
    deleteFile(pf::FileUtil::join(temporaryDirectory(), keepCategory("command")));
}

void Path::deleteMovedFilesNotIn(const std::set<std::string>& keptPaths) {
    const std::string folder = pf::FileUtil::join(temporaryDirectory(), keepCategory("moved"));
    // A folder that cannot be listed counts as empty.
    for (const auto& name : contentsOfDirectoryAtPath(folder).value_or(std::vector<std::string>())) {
        const std::string path = pf::FileUtil::join(folder, name);
        // Compares exact text, so the kept paths must be spelled as joined here; a path saved
        // under another documents folder would not match and its file would be deleted.
        if (!keptPaths.contains(path)) deleteFile(path);
    }
}

// The saved file's path without making its folder: nothing is to be written there. The server's
// policy asks for this with every answer while page notes are off.
void Path::deletePDFXmlInfoFile() { deleteFile(fullPathOfTempFile("PDFEditorInfo.xml", keepCategory("config"), false)); }

std::string Path::randomName() {
    // Time and random number together keep names apart across threads and runs. The digest only
    // turns them into a name of fixed length without special characters.
    const std::string seed = pf::format("%f%d", pf::Clock::currentTime(), randomInt32());
    return MD5DigestString(std::string_view(seed)).value_or(std::string());
}

std::string Path::randomFileNameBasedOn(const std::string& path) {
    // Keeps the extension, since the type of a moved file is still read from its name.
    return fullPathOfTempFile(withExtension(randomName(), Path::pathExtension(path)), keepCategory("moved"));
}

std::string Path::randomFileNameBasedOnInCacheFolder(const std::string& path) {
    // The random part is a folder here, so the file keeps its own name. That folder is not created
    // by this call; move() makes the parent of its destination.
    return fullPathOfTempFile(randomName() + "/" + pf::FileUtil::lastComponent(path), "CacheFile");
}

std::string Path::pdf2JPGFileNameBasedOnInCacheFolder(const std::string& name, const std::string& extension) {
    return fullPathOfTempFile(name + "." + extension, "CacheFile");
}

std::string Path::moveFileToRandomFileName(const std::string& path) {
    // The result of the move is dropped, so the returned path need not name an existing file.
    const std::string target = randomFileNameBasedOn(path);
    (void)move(path, target);
    return target;
}

std::string Path::pathCopyFileToRandomFileName(const std::string& fileUrl) {
    // The file is moved and not copied: the source is gone afterwards.
    return moveFileToRandomFileName(pathOfUrl(fileUrl));
}

std::string Path::fileNameFromTime() { return fileNameFromTime(pf::Clock::currentTime()); }

std::string Path::fileNameFromTime(double secondsSince1970) {
    // Both parts come from the same value, so they cannot fall into different seconds; a fraction
    // of .25 gives "_250". Three digits keep the names in order of time when sorted as text.
    return pf::format("%@_%03ld", dateStringWithFormat("yyyyMMddHHmmss", pf::Date(secondsSince1970)),
                      millisecondOf(secondsSince1970));
}

int64_t Path::currentMillisecond() { return millisecondOf(pf::Clock::currentTime()); }

bool Path::fileExistsAtPath(const std::string& path) { return pf::FileUtil::exists(path); }

bool Path::isDirectory(const std::string& path) { return pf::FileUtil::isDirectory(path); }

bool Path::move(const std::string& source, const std::string& destination) {
    if (destination.empty()) return false;
    // The destination's folder is made on demand, which copy() does not do.
    createIfNotExistDir(pf::FileUtil::parentFolder(destination));
    return pf::FileUtil::move(source, destination);
}

bool Path::copy(const std::string& source, const std::string& destination) {
    return pf::FileUtil::copy(source, destination);
}

uint64_t Path::sizeOfFile(const std::string& path, pf::Error* error) {
    // 0 stands for an empty file as well as for a failure; only the error tells them apart.
    return pf::FileUtil::size(path, error).value_or(0);
}

uint64_t Path::sizeOfFile(const std::string& path) { return sizeOfFile(path, nullptr); }

std::optional<std::vector<std::string>> Path::contentsOfDirectoryAtPath(const std::string& path) {
    return pf::FileUtil::list(path);
}

std::optional<pf::Value> Path::attributesOfItemAtPath(const std::string& path) {
    // A missing item gives nullopt, not an empty dictionary. A size that cannot be read becomes 0,
    // and the date is left out if unknown.
    if (!pf::FileUtil::exists(path)) return std::nullopt;
    pf::Value attributes = pf::Value::dictionary();
    const bool folder = pf::FileUtil::isDirectory(path);
    attributes.set("NSFileType", folder ? "NSFileTypeDirectory" : "NSFileTypeRegular");
    attributes.set("NSFileSize", pf::FileUtil::size(path).value_or(0));
    if (const auto date = pf::FileUtil::modificationDate(path)) attributes.set("NSFileModificationDate", *date);
    return attributes;
}

std::string Path::dateStringWithFormat(const std::string& pattern) {
    return dateStringWithFormat(pattern, pf::Date(pf::Clock::currentTime()));
}

std::string Path::dateStringWithFormat(const std::string& pattern, pf::Date date) {
    // The neutral POSIX locale keeps digits and month numbers away from the user's language.
    pf::DateFormatter formatter(pattern);
    return formatter.stringFromDate(date);
}

// The slashes in this and the next two patterns make nested folders, one level per year, month and
// day.
std::string Path::partialCurrentMouthPathFromDate() { return dateStringWithFormat("yyyy/MM"); }

std::string Path::partialTodayPathFromDate() { return dateStringWithFormat("yyyy/MM/dd"); }

std::string Path::partialPathFromDate() { return dateStringWithFormat("yyyy/MM/dd/yyyyMMddHHmmss"); }

std::string Path::partialDateStringPathFromDate(pf::Date date) { return dateStringWithFormat("yyyy年MM月dd日", date); }

std::optional<std::string> Path::CalendarIdentifierGregorianNSGC() { return std::string("gregorian"); }

}  // namespace qv
