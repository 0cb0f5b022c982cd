#pragma once
// Class-level path rules of the storage client: the server's name space (virtual roots,
// folder/file/page-image forms, trash, share and favourite tests, escaping, name rules,
// shown names) and the local file store below Documents (temporary categories, random and
// time-stamped names, offline copies, clean-ups).

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class fileInformation;

class Path {
public:
    Path() = delete;

    // Category names the clean-ups spare, formed as kKeepPrefix + word.
    static constexpr std::string_view kKeepPrefix = "do_not_delete_";
    static std::string keepCategory(std::string_view word) { return std::string(kKeepPrefix) + std::string(word); }

    // ---- server name space
    static std::string pathFromUk(const std::string& uk);
    static std::optional<std::string> pathFromUk(const std::string& uk, uint64_t layer);
    // The first layer + 1 components (+ 2 when the path starts with "/"); nil when too shallow.
    static std::optional<std::string> pathFromPath(const std::string& path, uint64_t layer);
    static std::string parentPathFromPath(const std::string& path);
    static bool isValid(const std::string& text);
    static std::string filePathFromPath(const std::string& path);
    static std::string folderPathFromPath(const std::string& path);
    static std::string pdfPathFromFilePath(const std::string& path);
    static std::string stringReplacePrifix(const std::string& text, const std::string& prefix,
                                           const std::string& replacement);
    // First matching key in the map's own order.
    static std::string stringReplacePrifixUsingDict(const std::string& text,
                                                    const std::map<std::string, std::string>& prefixes);
    static bool isPdfPath(const std::string& path);
    static bool isSharedFile(const std::string& path);
    // Extension of the last component without its dot; "" for none or a name that starts with its only dot.
    static std::string pathExtension(const std::string& path);
    static std::string deletingPathExtension(const std::string& name);

    // Components with a leading "/" as a component of its own: "/a/b" → "/", "a", "b".
    static std::vector<std::string> pathComponents(const std::string& path);
    // `path` equals `base` or lies below it ("/a/b" is below "/a", "/ab" is not).
    static bool isSameOrBelow(const std::string& path, const std::string& base);

    // ---- paths of records
    static std::string fullPathOfFileInfo(const fileInformation& record);
    static std::string uniformPathOfFileInfo(const fileInformation& record);
    static std::string fileNameOfFileInfo(const fileInformation& record);
    static std::string shortDirectoryOfFileInfo(const fileInformation& record, const std::string& folder,
                                                bool hasShortCut);
    static bool isBackupFolder(const fileInformation& record);
    static bool isFavoriteFolder(const std::string& text);
    static bool isTrashFolder(const fileInformation& record);
    static bool isTrashFolder2(const fileInformation& record);
    static bool isTrashFolderOrUnder(const fileInformation& record);
    static bool isTrashFile(const fileInformation& record);
    static bool isTrashFile2(const fileInformation& record);

    // ---- escaping
    // With characters: exactly those are escaped. Without: all outside the URL-query set.
    static std::string urlPathFromPath(const std::string& path, const std::optional<std::string>& characters);
    static std::string urlPathFromPath(const std::string& path);
    // A server path (a key) escaped for a request URL, the one way every request path built
    // from a key is escaped: as urlPathFromPath, and a "?" inside it escaped too, so that no part
    // of a name is ever read as a query; a query of the caller's own may follow it.
    static std::string requestPathFromPath(const std::string& path);
    // Decodes every escape; a text whose escapes are not UTF-8 comes back unchanged.
    static std::string pathFromUrlPath(const std::string& text);
    // A name escaped as one path segment: "/", "?", "#", "%" and controls never survive it.
    static std::string escapedPathSegment(const std::string& name);
    // An escaped folder path joined with a name escaped as one segment.
    static std::string appendingPathSegment(const std::string& escapedFolder, const std::string& name);

    // ---- names typed by the user
    static bool hasIllegalCharacter(const std::string& name);
    static bool hasIllegalSuffix(const std::string& name);
    static bool isSpecialFileName(const std::string& name);
    static bool hasSpecialPrefix(const std::string& name);
    static bool stringHasPrefix(const std::string& text, const std::string& prefix);  // ignoring case
    // The message key of the first rule the name breaks, or nothing when it passes.
    static std::optional<std::string> fileNameProblem(const std::string& name, bool isFile,
                                                      const pf::StringMap* option);
    // The full check; shows the alert of the broken rule and answers false.
    static bool checkFileName(const std::string& name, bool isFile, const pf::StringMap* option);
    static bool checkFileName(const std::string& name);
    static std::string sameTypeFileName(const std::string& name, const std::string& other);
    static std::string makeSureFileNameDisplayName(const std::string& name, const std::string& extension);
    static std::string makeSureFileNameInfo(const fileInformation* record, const std::string& name);

    // ---- shown names and titles
    static std::string displayNameByFilterCommon(const fileInformation& record);
    static std::string displayNameByFilterMovrintHasPS(const fileInformation& record);
    static std::string displayNameByFilterMovrintNoPS(const fileInformation& record);
    static std::string displayNameByFilterCommonRevert(const fileInformation& record);
    static std::string displayNameByFilterMovrintHasPSRevert(const fileInformation& record);
    static std::string displayNameByFilterMovrintNoPSRevert(const fileInformation& record);
    static std::string txtForLanguageFromPath(const std::string& path);
    // extraNames: rows the caller adds to the names table (before the tab's rows and prefixDict2).
    static std::optional<std::string> titlePathFromPath(const std::string& path, const std::string& tabID,
                                                        const std::map<std::string, std::string>* prefixDict2,
                                                        const std::map<std::string, std::string>* extraNames = nullptr);

    // [content, name, path, key] of a chat text element; nothing for an empty text.
    static std::optional<std::array<std::string, 4>> parseeChatTextXMLString(const std::string& xml);

    // ---- local file store (everything below Documents)
    static std::string documentDirectory();
    // Documents/<name>; "" when the name would leave Documents.
    static std::string fullPathOfFile(const std::string& name);
    static void createIfNotExistDir(const std::string& path);
    static std::string temporaryDirectory();
    // The file in its category folder (extension, else "other"); "" when the name or the
    // category would leave the temporary folder.
    static std::string fullPathOfTempFile(const std::string& name, const std::string& category, bool needCreate);
    static std::string fullPathOfTempFile(const std::string& name, const std::string& category = {});
    // A stored file name rebased on today's temporary folder: the part after the first
    // "/Documents/tmp/" below temporaryDirectory(); other texts unchanged; "" when the stored
    // part would leave the temporary folder.
    static std::string rebasedOnTemporaryDirectory(const std::string& storedPath);
    static std::string pathOfConfigEntity(const std::string& entity, bool forSave);
    static std::optional<std::string> getOffLineLocalPath(const std::string& serverPath,
                                                          const std::string& extension);
    static std::optional<std::string> getOffLineLocalPath(const std::string& serverPath);

    static void deleteFile(const std::string& path);
    static bool removeItemAtURL(const std::string& fileUrl);
    static void deleteAllTempFiles(bool includeImages);
    static void deleteMovedTempFiles();
    static void deleteBinTempFiles();
    static void deleteCommandTempFiles();
    // Deletes every file of do_not_delete_moved whose full path is not kept: the upload
    // copies that no readable queued command refers to any more.
    static void deleteMovedFilesNotIn(const std::set<std::string>& keptPaths);
    static void deletePDFXmlInfoFile();

    static std::string randomName();
    static std::string randomFileNameBasedOn(const std::string& path);
    static std::string randomFileNameBasedOnInCacheFolder(const std::string& path);
    static std::string pdf2JPGFileNameBasedOnInCacheFolder(const std::string& name, const std::string& extension);
    static std::string moveFileToRandomFileName(const std::string& path);
    static std::string pathCopyFileToRandomFileName(const std::string& fileUrl);
    static std::string fileNameFromTime();
    // The same for a time in seconds since 1970.
    static std::string fileNameFromTime(double secondsSince1970);
    static int64_t currentMillisecond();

    static bool fileExistsAtPath(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool move(const std::string& source, const std::string& destination);
    static bool copy(const std::string& source, const std::string& destination);
    static uint64_t sizeOfFile(const std::string& path, pf::Error* error);
    static uint64_t sizeOfFile(const std::string& path);
    static std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path);
    // "NSFileSize", "NSFileType" and "NSFileModificationDate" of the item; nothing on error.
    static std::optional<pf::Value> attributesOfItemAtPath(const std::string& path);

    static std::string dateStringWithFormat(const std::string& pattern);
    static std::string dateStringWithFormat(const std::string& pattern, pf::Date date);
    static std::string partialCurrentMouthPathFromDate();
    static std::string partialTodayPathFromDate();
    static std::string partialPathFromDate();
    static std::string partialDateStringPathFromDate(pf::Date date);
    static std::optional<std::string> CalendarIdentifierGregorianNSGC();
};

}  // namespace qv
