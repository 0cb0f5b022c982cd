#pragma once
// The engine's own small file of job strings: "JobList.plist" in the offline store, an XML
// property list holding the two saved job strings under their old user-defaults names,
// "folderStrings" and "sharefolderStrings", in their format (OfflineJobStrings). Read once
// when the job list is built at sign-in; written crash-safe on a switch, and durably in the
// download's batches (the batch writes it after the copies it counts are on disk). Deleting
// the offline store deletes it.
//
// A store from before the file kept the strings in the user defaults: with no file, they are
// read from there, and the first write of the file removes them.
//
// No state; any thread (the engine serialises its writes).

#include "platform/foundation/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class OfflineJobFile {
public:
    static constexpr std::string_view kFileName = "JobList.plist";
    static constexpr std::string_view kFolderStringsKey = "folderStrings";
    static constexpr std::string_view kShareFolderStringsKey = "sharefolderStrings";

    struct Strings {
        std::optional<std::string> myFolder;     // nothing: never saved (or lost)
        std::optional<std::string> shareFolder;
        bool operator==(const Strings&) const = default;
    };

    OfflineJobFile() = delete;

    // Documents/OffLineData/JobList.plist; nothing without a sandbox.
    static std::optional<std::string> path();
    static Strings read();
    // The file's content for these strings.
    static pf::Bytes encode(const std::string& myFolder, const std::string& shareFolder);
    // Crash-safe; removes the strings of a store from before the file from the user defaults.
    static bool write(const pf::Bytes& content);
    // The older store's keys are gone from the user defaults (after a write of the file).
    static void forgetOlderStrings();
};

}  // namespace qv
