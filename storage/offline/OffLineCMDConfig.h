#pragma once
// The offline command store: the stored listing of every folder of the offline tree, so that
// the engine and the settings screen rebuild the offline folders without a connection. A
// folder's escaped server path maps to a stored name "/CMDFolder/<10 characters>"; the map is
// kept in the offline store's "/CMDList.config" (an XML property list of strings), rewritten
// after every change, and each listing lives in the command file of its stored name.
//
// Threads: every operation but getRandomString takes cmdLock, which guards the map, the map
// file and the command files. It is taken after the engine's offlinelock and jobLock.

#include "platform/foundation/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CloudServiceCommand;

class OffLineCMDConfig {
public:
    static constexpr const char* kMapFile = "/CMDList.config";
    static constexpr const char* kNamePrefix = "/CMDFolder/";
    static constexpr size_t kNameLength = 10;

    // Reads the map file back; a missing or unreadable file gives an empty map.
    OffLineCMDConfig();

    // Stores the listing under the key (a fresh name; the key's old files go).
    void saveCMDToLocal(const std::shared_ptr<CloudServiceCommand>& command, const std::string& key);
    // Moves the listing from the old key to the new one under a fresh name.
    void updateCMDToLocal(const std::shared_ptr<CloudServiceCommand>& command, const std::string& oldKey,
                          const std::string& newKey);
    // Removes the key and every key below it ("<key>/…").
    void deleteCMDFromLocal(const std::string& key);
    // The stored listing; a key stored in another escaping is found through its plain path.
    std::shared_ptr<CloudServiceCommand> getCMDFromLocal(const std::string& key);
    // Forgets the map and deletes its file (the command files stay).
    void clearALLData();

    // A fresh stored name: "/CMDFolder/" and ten characters of 0–9, a–z, A–Z, "!" and "?".
    static std::string getRandomString();
    // A copy of the map, for readers and tests.
    std::map<std::string, std::string> cmdDict() const;
    static std::optional<std::string> mapFilePath();

    // A name getRandomString can give: only such names are read back from the map file, so
    // that a damaged file never leads a deletion or a read outside the command folder.
    static bool isStoredName(std::string_view name);
    // The map the file's contents hold: the entries of a dictionary with a non-empty key and a
    // stored name; empty for contents of another shape.
    static std::map<std::string, std::string> mapOfFile(const pf::Value& stored);
    // The file's contents for a map.
    static pf::Value fileValue(const std::map<std::string, std::string>& map);

private:
    std::string freshNameLocked() const;
    void writeMapLocked() const;
    static void deleteNameFiles(const std::string& name);

    mutable std::mutex cmdLock_;
    std::map<std::string, std::string> cmdDict_;
};

}  // namespace qv
