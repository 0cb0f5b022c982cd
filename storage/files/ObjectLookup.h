#pragma once
// Lookups of an object by its key, and the keys and names of offline copies: the current
// record of a file or folder from the server (so that a shortcut or a moved item can be
// followed), the stored entry of a file key in an offline job's file map, the object key that
// tells whether two file keys denote the same stored file, the local path of an offline copy,
// a record made from a favourite shortcut, and three small name operations. No state.
//
// Only the object lookups make a request, synchronously on the caller's thread and without
// an alert. The storage facade offers these operations as its own.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CloudServiceCommand;
class fileInformation;
struct FvrtFileInfo;

class ObjectLookup {
public:
    ObjectLookup() = delete;

    // An offline job's file map: escaped server path to the stored command of that path.
    using FileMap = std::map<std::string, std::shared_ptr<CloudServiceCommand>>;

    // Characters of a file key that find its entry in a file map, and that make its object key.
    static constexpr size_t kFileMapPrefixLength = 23;
    static constexpr size_t kShareFileMapPrefixLength = 28;
    static constexpr size_t kObjectKeyLength = 29;
    static constexpr size_t kShareObjectKeyLength = 34;

    // The file's current record, by its key as the record holds it ("/FILE/" and
    // "/SHAREFILE/" asked for as "/OBJECT/" and "/SHAREOBJECT/"). The first answer record the
    // listing filter shows goes into infoResult, typed; with none, or after a failure,
    // infoResult is left as it was.
    [[nodiscard]] static int64_t getObjectRealFile(const std::string& uk, std::shared_ptr<fileInformation>& infoResult);
    // The same for a folder key, escaped ("/FOLDER/" and "/SHAREFOLDER/" replaced).
    [[nodiscard]] static int64_t getObjectRealFolder(const std::string& uk,
                                                     std::shared_ptr<fileInformation>& infoResult);

    // The stored entry of a file key: the exact key first, then, for long enough "/FILE/" and
    // "/SHAREFILE/" keys, the smallest map key sharing the key's file-map prefix.
    static std::shared_ptr<CloudServiceCommand> getObjectForKeyOffline(const FileMap& fileMap,
                                                                       const std::optional<std::string>& uk);
    // The object key: a long enough file key cut to its object-key length, else the key itself.
    static std::string offlineGetObject(const std::string& uk);
    // The same object key as the part of `uk` it is (no copy).
    static std::string_view objectKeyOf(std::string_view uk);
    // The local path of the server path's offline copy, its folder made when missing; nothing
    // when the path would leave the offline store or the folder cannot be made.
    static std::optional<std::string> getDocumentNameForOffLine(const std::string& serverPath);
    // A new record with the shortcut's target path and key; nothing for no shortcut.
    static std::shared_ptr<fileInformation> createOffLineFileInfoFromFvrtInfo(const FvrtFileInfo* shortcut);

    // The user's own upload folder behind a today-folder key (album, memo, recorder), into
    // jumppath; false, and jumppath untouched, for other keys or an unset folder.
    static bool isJumpToShareFolder(const fileInformation& record, std::string& jumppath);
    // A random local file name that no value of the command service's local-file map contains.
    static std::string createNewPathUKValue();
    // The shown part of a memo file name: what follows the 35-character name marker,
    // percent-decoded; a shorter name unchanged.
    static std::string getCustomDisplayName(const std::string& name);
};

}  // namespace qv
