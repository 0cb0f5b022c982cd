/*
 * Passes finished digests from a background task to the upload worker through one process-wide
 * table. computeAhead hashes and appends, md5Of takes an entry out or hashes the bytes itself, and
 * the command file's path is the key that joins the two.
 */
#include "CloudServiceSDK/CloudService/UploadDigests.h"

#include "common/MD5Digest.h"
#include "platform/time/DispatchQueue.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace qv {

namespace {

struct DigestAhead {
    std::string commandFile;
    size_t size = 0;
    std::string md5;
};

struct DigestsAheadTable {
    std::mutex lock;
    std::deque<DigestAhead> ready;  // oldest first
};

DigestsAheadTable& digestsAheadTable() {
    static auto* table = new DigestsAheadTable();  // leaked: a background digest may end at exit
    return *table;
}

}  // namespace

void UploadDigests::computeAhead(const std::string& commandFile, std::shared_ptr<const pf::Bytes> data) {
    if (commandFile.empty() || !data) return;
    // The task owns a copy of the path and a share of the bytes, so the caller may drop both
    // before the hashing starts.
    pf::globalQueue(pf::QueuePriority::background)->async([commandFile, data = std::move(data)] {
        DigestAhead digest{commandFile, data->size(), MD5DigestString(*data)};
        auto& table = digestsAheadTable();
        std::lock_guard guard(table.lock);
        // Makes room before adding: with 256 entries ready, the next one pushes out the front, and
        // the table never exceeds the bound.
        if (table.ready.size() >= kMostDigests) table.ready.pop_front();
        table.ready.push_back(std::move(digest));
    });
}

std::string UploadDigests::md5Of(const std::string& commandFile, const pf::Bytes& data) {
    std::optional<DigestAhead> found;
    {
        auto& table = digestsAheadTable();
        std::lock_guard guard(table.lock);
        for (auto at = table.ready.begin(); at != table.ready.end(); ++at) {
            if (at->commandFile != commandFile) continue;
            found = std::move(*at);
            // Erasing invalidates the iterator, so the loop has to end right here.
            table.ready.erase(at);
            break;
        }
    }
    // The entry is already out of the table at this point, so a digest whose size does not match
    // is dropped and the bytes are hashed afresh.
    if (found && found->size == data.size() && !commandFile.empty()) return found->md5;
    return MD5DigestString(data);
}

}  // namespace qv
