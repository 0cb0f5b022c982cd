#pragma once
// The download side of the command service: get() runs a download command (to memory, or
// to the file named by its input localFileName) in pieces of the configured maximum
// download size, with the download history around the transfer.
//
//   get ─▶ history lookup (If-Modified-Since) ─▶ piece loop ─┬─ 1: remember the answer
//                                                             │    (a file moves into the
//                                                             │    cache folder: "LocalFileMoved")
//                                                             ├─ 6: answer from the history
//                                                             └─ else: the failure
//
// Piece loop: a file of known size in several pieces, downloaded off the main thread, has two
// pieces in flight at a time (PiecesInFlight); the others go one by one. Each piece is tried
// up to 10 times; off the main thread a retry waits 15 s
// first (on the main thread it retries at once). A caller that repeats the request itself
// owns its retry policy and sets the input option kSingleAttemptKey to "1": each piece is then
// tried once. Results 4, 6, 7, 8, 9, 11, 16, 19, 21, 22,
// 23, 24, 26, 27 end the loop at once. A download to a file is written under a temporary
// name beside the file and renamed into place only when complete; a failed or cut one
// leaves no file behind and no history entry. A file that cannot be written gives 2. An offline
// copy of more than one piece goes to the disk as it comes (PieceWriteback) and is flushed
// before its rename; a flush that failed fails the download.
//
// Runs on the thread of its command; the history is locked one short section at a time.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CloudServiceCommand;
class HistoryBuffer;
class StorageServiceAdaptor;

class DownloadOperation {
public:
    static constexpr int kAttemptsPerPiece = 10;
    static constexpr double kRetryWaitSeconds = 15.0;
    // Input option: "1" sends each piece once, for a caller with tries of its own.
    static constexpr std::string_view kSingleAttemptKey = "singleAttempt";
    static constexpr std::string_view kLocalFileMovedKey = "LocalFileMoved";
    static constexpr std::string_view kPageCountKey = "pageCount";
    static constexpr std::string_view kNotificationPdfPageCount = "NOTIFICATION_PDF_IMAGE_VIEWER_PAGE_COUNT";
    // The head put in front of an offline copy: readers skip it unread.
    static constexpr std::string_view kOfflineHeadFiller = "QuorvaneOfflineCopy01234567\xe3\x81\x82\xe3\x81\x84";

    struct Context {
        StorageServiceAdaptor& storage;
        HistoryBuffer& history;
        // The page count of the open page-image document, when one is open.
        std::function<std::optional<std::string>()> pdfPageCount;
    };

    DownloadOperation() = delete;

    // Sets the command's result (and, through the loops, its error).
    static void get(const Context& context, CloudServiceCommand& command);
    [[nodiscard]] static int64_t getToMemory(const Context& context, CloudServiceCommand& command);
    [[nodiscard]] static int64_t getToFile(const Context& context, CloudServiceCommand& command);

    // The 100-byte head of an offline copy.
    static std::string offlineHead();
};

}  // namespace qv
