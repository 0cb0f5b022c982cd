#pragma once
// The listing and search requests: a folder, collection, access list, chat-room list or
// search is fetched with the download request and its answer turned into file records
// (ListingAnswers). An answer larger than one piece is fetched whole, range by range, up to
// the total its "Content-Range" names.
//
// Retries: an offline listing ("isOfflineGet" "1") is fetched up to 10 times, every other
// listing and every search once. Off the main thread a retry waits 3 × 5 s, checking the
// network before and between the waits and giving up as soon as it is gone.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <string>

namespace qv {

class RestStorageServiceAdaptor;
struct ListingDigest;

class ListingRequest {
public:
    static constexpr int kOfflineAttempts = 10;
    static constexpr int kRetryWaitTurns = 3;
    static constexpr double kRetryWaitSeconds = 5;
    // A whole answer is never larger than this (a listing is held in memory).
    static constexpr int64_t kMaxAnswerBytes = int64_t{1} << 30;
    // Room made at once for an answer of several pieces, at most.
    static constexpr int64_t kMostReservedBytes = int64_t{64} << 20;

    explicit ListingRequest(RestStorageServiceAdaptor& adaptor) : adaptor_(adaptor) {}

    // With `digest`, the answer's digest is handed back, and an answer that is the known one
    // is not read (no records are added).
    [[nodiscard]] int64_t ls(const std::string& folderPath, FileInfoList& fileInfo, const CommandOptions& option,
                             ListingDigest* digest = nullptr);
    [[nodiscard]] int64_t search(const std::string& searchPath, FileInfoList& fileInfo, const CommandOptions& option);

private:
    int64_t fetchWhole(const std::string& path, pf::Bytes& answer, const CommandOptions& option);

    RestStorageServiceAdaptor& adaptor_;
};

}  // namespace qv
