#pragma once
// The log of files read from offline copies: pending entries, oldest first, mirrored in
// Documents/OffLineLogData/OffLineLog.data (an XML property list of texts, mode 0600) after
// every change.
// At most 1,500 entries; none is added while less than 1 % of the device's storage is free.
//
// Threads: entries are added on the main thread and the log is emptied on whichever thread
// took in the server's policy; the list is guarded by one mutex, and the file is written
// under it so that the file always mirrors one state of the list.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

class OffLineLog {
public:
    static constexpr size_t kMaxEntries = 1500;
    static constexpr float kMinFreeShare = 0.01F;
    static constexpr double kUploadPauseSeconds = 1.0;

    // Reads the log file; a missing or unreadable file starts an empty log.
    OffLineLog();

    // Appends one read entry of the shown path and saves; nothing for no or an empty path,
    // a full log, too little free storage, or a session without company code or user key.
    void createJsonAndSaveOfflineLogFP(const std::optional<std::string>& fp);
    // The entry text: {"KK": …, "UK": …, "Type": …, "Act": …, "FP": …, "LAT": …}.
    static std::string createJsonOfflineLogKK(const std::string& kk, const std::string& uk, const std::string& type,
                                              const std::string& act, const std::string& fp, const std::string& lat);
    // Empties the list and saves the empty list.
    void deleteOfflineLogFile();
    // Writes the list atomically; false when it could not be written.
    bool saveLogToLocalFile();

    std::vector<std::string> logNeedUploadArray() const;

    // The entries of the log file's contents: its texts, oldest first, at most kMaxEntries of
    // them (the oldest); none for contents that are not an array. Other values are skipped.
    static std::vector<std::string> entriesOfFile(const pf::Value& stored);
    // The file's contents for the entries; nothing when they cannot be written.
    static std::optional<pf::Bytes> fileContents(const std::vector<std::string>& entries);

    // Sends the signed-in user's pending entries to the server one by one, oldest first, with
    // a pause of 1 s after each (the upload loop calls it every 30 s while a user is signed in):
    // a sent or refused (406) entry goes, a failed one goes to the end and is tried once per
    // call. Entries of another user are kept unsent. Stops when the network or the session goes.
    // The list's lock is not held across the request or the pause. Calls are counted.
    void uploadLogic();
    int uploadLogicCalls() const { return uploadLogicCalls_.load(); }
    static std::string logFilePath();

private:
    // The company code and user key of the session; nothing when either is missing.
    static std::optional<std::pair<std::string, std::string>> signedInUser();
    static bool canUpload();
    // The first entry beginning with the prefix, while more such entries wait than failed.
    std::optional<std::string> nextOwnEntry(const std::string& ownPrefix, size_t failures) const;
    // Appends under the capacity and free-space rules; false when the entry was dropped.
    bool appendEntry(std::string entry);
    bool saveLocked();

    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    bool fileIsEmptyList_ = false;  // the file was last written with the empty list
    std::atomic<int> uploadLogicCalls_{0};
};

}  // namespace qv
