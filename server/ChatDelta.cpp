/*
 * Works out what changed in a chat folder since a client's last answer. askOf turns the request
 * header into a time, lists filters the folder's present children by it, and deletedSince supplies
 * entries for posts the store can no longer show, from a journal that noteDeleted fills. That
 * journal is the only state, shared under the mutex, and it knows just the deletions reported to
 * it.
 */
#include "server/ChatDelta.h"

#include "server/ChatAreas.h"
#include "server/WireText.h"

#include <charconv>

namespace qvserver {

ChatDelta::Ask ChatDelta::askOf(const HttpRequest& request) {
    Ask ask;
    if (!request.hasHeader(kLastAccessHeader)) return ask;
    const std::string text = request.header(kLastAccessHeader);
    int64_t since = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, since);
    // The whole text must be one number: "12x" stops at the x, and a value beyond int64_t sets the
    // error, so both are marked invalid instead of being read as some other time.
    if (text.empty() || error != std::errc() || stop != end) {
        ask.valid = false;
        return ask;
    }
    ask.sinceMs = since;
    return ask;
}

bool ChatDelta::lists(const Ask& ask, const StoredObject& child) {
    if (!ask.sinceMs) return true;
    // At or after: a post written in the very millisecond of the last answer is sent again
    // rather than missed (the client drops a message it already lists).
    return !child.folder && child.modifiedMs >= *ask.sinceMs;
}

// The limit counts the deletions of all folders together, so a busy folder can push out another
// folder's entries.
void ChatDelta::noteDeleted(const std::string& folderId, const std::string& postKey, int64_t atMs) {
    std::lock_guard hold(mutex_);
    deletions_.push_back(Deletion{folderId, postKey, atMs});
    while (deletions_.size() > kRemembered) deletions_.pop_front();
}

std::vector<XmlFields> ChatDelta::deletedSince(const std::string& folderId, int64_t sinceMs) const {
    // Matches are copied under the lock and formatted after it, so building the entries does not
    // hold up noteDeleted.
    std::vector<Deletion> found;
    {
        std::lock_guard hold(mutex_);
        for (const Deletion& deletion : deletions_) {
            if (deletion.folderId == folderId && deletion.atMs >= sinceMs) found.push_back(deletion);
        }
    }
    const std::string root = std::string(ChatAreas::kPostRoot) + "/";
    std::vector<XmlFields> entries;
    entries.reserve(found.size());
    for (const Deletion& deletion : found) {
        const std::string rest = wire::startsWith(deletion.postKey, root) ? deletion.postKey.substr(root.size())
                                                                           : deletion.postKey;
        const std::string when = wire::rfc1123(deletion.atMs);
        entries.push_back({{"Name", std::string(kDeletedPrefix) + rest},
                           {"resourcename", deletion.postKey},
                           {"Type", "file"},
                           {"Size", "0"},
                           {"LastModified", when},
                           {"timestamp", std::to_string(deletion.atMs)},
                           {"creationdate", when}});
    }
    return entries;
}

}  // namespace qvserver
