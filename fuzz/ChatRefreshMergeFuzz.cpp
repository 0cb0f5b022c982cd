// A room month's refresh answer as the server (or anything posing as it) may send it, through
// the refresh's reader into a list of 50 messages. The first byte chooses whether deletion
// entries are applied (the timed refresh) or skipped (the refresh after one's own post); the
// rest is the listing answer. Any input reads or fails without a crash, and the merge keeps
// its word: the rows change by what it says it inserted and removed, no deletion entry and no
// null is listed, and no message is listed twice. Nothing is copied beyond the answer's own
// records, so the work stays proportional to the input.

#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatListLoaders.h"
#include "chat/ChatRefreshMerge.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/Sandbox.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/chat/ChatPostFormat.h"

#include <string>

namespace {

constexpr size_t kListedRows = 50;
// Past this many rows the pairwise check of distinct messages would cost more than the merge.
constexpr size_t kPairCheckLimit = 400;

qv::ChatListLoaders::Messages listedRows() {
    qv::ChatListLoaders::Messages rows;
    for (size_t n = 0; n < kListedRows; ++n) {
        auto entry = std::make_shared<qv::fileInformation>();
        entry->uk = "/CHATPLAIN/Team/.CHAT./2026/05/p" + std::to_string(n);
        entry->timestamp = std::to_string(1'780'000'000'000 + n);
        entry->displayName = "p" + std::to_string(n);
        auto row = std::make_shared<qv::CalendarLogMemoInfo>();
        row->fileInfo = entry;
        row->fileName = "text " + std::to_string(n);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pf::TemporarySandbox sandbox;  // listings note share folders in the user defaults
    if (size == 0) return 0;
    const auto deletions = data[0] & 1 ? qv::ChatRefreshMerge::Deletions::skip : qv::ChatRefreshMerge::Deletions::apply;
    qv::FileInfoList entries;
    std::optional<pf::Error> error;
    const int64_t result = qv::ListingAnswers::readListing(
        qvfuzz::textOf(data + 1, size - 1), "/CHATROOM/Team/.CHAT./2026/05",
        std::string(qv::StorageServiceConfig::kDefaultServerNamespace), false, entries, error);
    qvfuzz::require(result == 1 || result == 2, "a listing ends in success or failure");
    if (result != 1) return 0;
    const auto answer = qv::ChatListLoaders::refreshMessagesOf(entries);
    qvfuzz::require(answer.size() <= entries.size(), "one message at most per entry");

    auto rows = listedRows();
    qv::ChatListLoaders::Messages removed;
    const auto outcome = qv::ChatRefreshMerge::merge(rows, answer, deletions, removed);
    qvfuzz::require(rows.size() == kListedRows + outcome.inserted - outcome.removed, "rows change by what is said");
    qvfuzz::require(removed.size() == outcome.removed, "what went is handed back");
    qvfuzz::require(outcome.inserted <= answer.size(), "no more insertions than records");
    if (deletions == qv::ChatRefreshMerge::Deletions::skip) qvfuzz::require(outcome.removed == 0, "nothing goes when skipped");
    for (const auto& row : rows) {
        qvfuzz::require(row != nullptr, "every row exists");
        const std::string name = row->fileInfo ? qv::fileInformation::textOf(row->fileInfo->displayName) : "";
        qvfuzz::require(!qv::ChatPostFormat::isDeletedPostName(name), "a deletion entry is never listed");
    }
    if (rows.size() > kPairCheckLimit) return 0;
    for (size_t first = 0; first < rows.size(); ++first) {
        for (size_t second = first + 1; second < rows.size(); ++second) {
            qvfuzz::require(!qv::ChatRefreshMerge::sameMessage(*rows[first], *rows[second]), "no message twice");
        }
    }
    return 0;
}
