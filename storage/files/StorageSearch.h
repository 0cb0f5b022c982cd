#pragma once
// The three searches of the facade: below a folder of My Folder or Share Folder (file
// browser), in memo binders, and in chat rooms. Each turns the escaped folder path into the
// server's search path (the folder's root word replaced: "/FOLDER" → "/SEARCH",
// "/SHAREFOLDER" → "/SHARESEARCH", "/MEMOCAT" → "/MEMOSEARCH", "/CHATROOM" → "/CHATSEARCH"),
// appends the keyword as one query value, runs the search synchronously and, on success
// only, replaces the caller's list with the hits the client shows:
//   folders: no memo or chat store nor anything in them, nothing deep in the trash; typed
//            and in listing order;
//   binders: memo files ("mem…"), typed, editable, in the server's order;
//   chats:   chat post files ("chat…") as memo log records, in the server's order.
// A failure leaves the list as it was; no network shows the network alert, other failures
// are silent. A folder path outside the operation's roots fails with 2 and sends nothing.
// Runs on the caller's thread and blocks it until the answer is in.
// The storage facade offers these as its own operations.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class CalendarLogInfo;

class StorageSearch {
public:
    StorageSearch() = delete;

    using LogList = std::vector<std::shared_ptr<CalendarLogInfo>>;

    // byFileName: match file names, else author names. A keyword that is already one escaped
    // query value (unreserved characters and "%HH" only) is sent as it is; any other is
    // escaped first.
    [[nodiscard]] static int64_t searchFolder(const std::string& folderPath, const std::string& keyword,
                                              bool byFileName, FileInfoList& fileInfo);
    // Binders are always searched by file name; byFileName is not used.
    [[nodiscard]] static int64_t searchBinderFolder(const std::string& folderPath, const std::string& keyword,
                                                    bool byFileName, FileInfoList& fileInfo);
    [[nodiscard]] static int64_t searchChatFolder(const std::string& folderPath, const std::string& keyword,
                                                  LogList& fileInfo);
};

}  // namespace qv
