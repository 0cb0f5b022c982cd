/*
 * Fetches an answer piece by piece into memory and hands the finished bytes to ListingAnswers. A
 * folder listing goes through a retry loop around the fetch, then an optional digest comparison
 * that can end the work before any reading; a search is fetched once and read as CSV. Failures of
 * the transfer return before the caller's records are touched, and reader errors are passed to the
 * adaptor as storage detail.
 */
#include "CloudServiceSDK/CloudService/ListingRequest.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/ListingDigest.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "platform/security/Digest.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

namespace qv {

namespace {


// Off the main thread: three waits of 5 s, each after a look at the network. False when the
// network went away or the thread's retries were stopped.
bool waitBeforeRetry() {
    // Sleeping here would freeze the main thread, so its next attempt follows at once.
    if (pf::RunLoop::isMainThread()) return true;
    for (int turn = 0; turn < ListingRequest::kRetryWaitTurns; ++turn) {
        if (!CurrentNetworkStatus::reachable()) return false;
        if (!pf::Clock::sleepFor(ListingRequest::kRetryWaitSeconds, RetryStop::forThisThread())) return false;
    }
    return CurrentNetworkStatus::reachable();
}

bool isOfflineGet(const CommandOptions& option) {
    // The options may be null, which counts as an ordinary listing.
    if (!option) return false;
    const auto found = option->find("isOfflineGet");
    return found != option->end() && found->second.toString() == "1";
}

// The view borrows the bytes, so the buffer must outlive it and stay unchanged.
std::string_view textOf(const pf::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// An answer's digest as its records depend on it: the bytes, the folder and the kind of
// listing, then the share-folder maps read with them.
class AnswerDigest {
public:
    AnswerDigest(std::string_view answer, const std::string& folderPath, bool offline) {
        const pf::Bytes bytes = pf::Digest::sha256(answer);
        // The raw digest has a fixed 32 bytes, so the parts behind it cannot be confused with it.
        // The text is binary and meant for comparison, not for display.
        text_.assign(bytes.begin(), bytes.end());
        text_ += offline ? '1' : '0';
        text_ += folderPath;
        text_ += '\n';
    }
    // The generation is read at the time of the call, so one object can give the digest before the
    // answer is read and again after reading has changed the maps.
    std::string withMaps() const { return text_ + std::to_string(ShareFolderMaps::generation()); }

private:
    std::string text_;
};

}  // namespace

int64_t ListingRequest::fetchWhole(const std::string& path, pf::Bytes& answer, const CommandOptions& option) {
    const uint64_t pieceLength = adaptor_.config()->maxDownloadSize.load();
    DownloadRequest request(adaptor_);
    DownloadRequest::Piece piece;
    piece.length = pieceLength == 0 ? StorageServiceConfig::kPieceBytes : pieceLength;
    auto buffer = std::make_shared<pf::Bytes>();
    int64_t total = 0;
    // Only this first request asks for the total. If it stays 0, the loop below does not run and
    // the first piece is the whole answer.
    int64_t result = request.get(path, buffer, "folder", piece, option, std::nullopt, &total);
    // The pieces to come are written into room made once for the whole answer, up to a bound:
    // the total is the server's word.
    if (result == ResultCode::kSuccess && total > static_cast<int64_t>(buffer->size())) {
        buffer->reserve(static_cast<size_t>(std::min(total, kMostReservedBytes)));
    }
    // The buffer's size is the next start: with pieces of 100 and a total of 250 the requests
    // start at 0, 100 and 200.
    while (result == ResultCode::kSuccess && static_cast<int64_t>(buffer->size()) < std::min(total, kMaxAnswerBytes)) {
        const size_t before = buffer->size();
        piece.start = before;
        result = request.get(path, buffer, "folder", piece, option, std::nullopt);
        if (buffer->size() == before) break;  // the server sent nothing more
    }
    if (result != ResultCode::kSuccess) return result;
    // The caller's bytes change only after full success, so a failed attempt leaves nothing for
    // the next one to be appended to.
    if (answer.empty()) {
        answer.swap(*buffer);
    } else {
        answer.insert(answer.end(), buffer->begin(), buffer->end());
    }
    return result;
}

int64_t ListingRequest::ls(const std::string& folderPath, FileInfoList& fileInfo, const CommandOptions& option,
                           ListingDigest* digest) {
    const bool offline = isOfflineGet(option);
    int attemptsLeft = offline ? kOfflineAttempts : 1;
    pf::Bytes answer;
    int64_t result = ResultCode::kFailed;
    for (;;) {
        result = fetchWhole(folderPath, answer, option);
        if (result == ResultCode::kSuccess || DownloadRequest::endsRetries(result)) break;
        // The count is tested before the wait, so the last failure returns without waiting: ten
        // attempts have at most nine waits between them.
        if (--attemptsLeft <= 0 || !waitBeforeRetry()) return result;
    }
    if (result != ResultCode::kSuccess) return result;
    std::optional<AnswerDigest> bytesDigest;
    if (digest != nullptr) {
        bytesDigest = AnswerDigest(textOf(answer), folderPath, offline);
        digest->received = bytesDigest->withMaps();
        // An empty known digest never matches, so a caller without records always gets the answer
        // read.
        digest->unchanged = !digest->known.empty() && digest->received == digest->known;
        if (digest->unchanged) return result;
    }
    std::optional<pf::Error> error;
    result = ListingAnswers::readListing(textOf(answer), folderPath, adaptor_.config()->serverNamespace.get(), offline,
                                         fileInfo, error);
    if (error) adaptor_.setStorageDetailErr(error);
    // The maps as this answer's records were read with them.
    if (digest != nullptr) digest->received = result == ResultCode::kSuccess ? bytesDigest->withMaps() : std::string();
    return result;
}

int64_t ListingRequest::search(const std::string& searchPath, FileInfoList& fileInfo, const CommandOptions& option) {
    // No retry loop here: the first failure goes straight back to the caller.
    pf::Bytes answer;
    int64_t result = fetchWhole(searchPath, answer, option);
    if (result != ResultCode::kSuccess) return result;
    std::optional<pf::Error> error;
    result = ListingAnswers::readCsvRecords(textOf(answer), fileInfo, error);
    if (error) adaptor_.setStorageDetailErr(error);
    return result;
}

}  // namespace qv
