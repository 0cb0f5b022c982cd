/*
 * Fetches one piece of a resource from the storage server with a single GET and turns the answer
 * into a result code. The request is built from the path, the options and the piece, and its body
 * runs through SuccessBody into the caller's sink while the transfer is still going. The calling
 * thread meanwhile waits in finish(), which reads the status and headers once the transfer is
 * over. Only then is the sink settled, or restarted if anything failed, so a failed attempt leaves
 * nothing of its piece behind. Repeating is left to the caller, which asks endsRetries() whether
 * another try makes sense.
 */
#include "CloudServiceSDK/CloudService/DownloadRequest.h"

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/MemoryBodySink.h"
#include "CloudServiceSDK/CloudService/ProtocolSecrets.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/TransferProgress.h"
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace qv {

namespace {

constexpr std::string_view kDepartmentListPrefix = "/Quorvane/MoxServlet/Manager/Organize";

bool hasOption(const CommandOptions& option, const std::string& key) { return option && option->contains(key); }

// The search resumes 9 characters on, the length of the replacement, so text just written is not
// searched again. "/FILE/SHAREFOLDER/a" becomes "/SHAREFILE/a".
std::string replacedShareFolderFile(std::string path) {
    const std::string from = "FILE/SHAREFOLDER";
    for (size_t at = path.find(from); at != std::string::npos; at = path.find(from, at + 9)) {
        path.replace(at, from.size(), "SHAREFILE");
    }
    return path;
}

// An absent option sends no header at all. One that is present but empty is still sent as an empty
// header unless onlyWhenNotEmpty is set.
void setOptionalHeader(pf::HttpRequest& request, const std::string& name, const CommandOptions& option,
                       const std::string& key, bool onlyWhenNotEmpty) {
    if (!hasOption(option, key)) return;
    const std::string value = optionText(option, key);
    if (onlyWhenNotEmpty && value.empty()) return;
    request.setHeader(name, value);
}

// The timeout is recognised by its message text, either on the error itself or in any string value
// of its user info. A differently worded error counts as a plain failure.
bool timedOut(const pf::HttpRequest& request) {
    const auto& error = request.error();
    if (!error) return false;
    if (error->message == "The request timed out") return true;
    const auto* info = error->userInfo ? error->userInfo->asDictionary() : nullptr;
    if (!info) return false;
    for (const auto& [key, value] : *info) {
        if (value.isString() && *value.asString() == "The request timed out") return true;
    }
    return false;
}

}  // namespace

// Positions are counted over the whole body, including bytes that are dropped, because a 200 to a
// ranged request starts at byte 0 of the resource. With start 100 and length 50, a 40-byte chunk
// at position 80 covers 80 to 120: its first 20 bytes are skipped and the other 20 kept. A chunk
// wholly outside the range returns true, so the transfer goes on.
bool DownloadRequest::SuccessBody::take(int status, const uint8_t* data, size_t length) {
    const uint64_t at = seen_;
    seen_ += length;
    if (status != 200 || !ranged_) return keep(data, length);
    const uint64_t from = std::max(at, start_);
    const uint64_t to = std::min(at + length, start_ + length_);
    if (from >= to) return true;
    return keep(data + (from - at), static_cast<size_t>(to - from));
}

bool DownloadRequest::SuccessBody::keep(const uint8_t* data, size_t length) {
    if (watched_ && !listingEntry_) {
        // The marker may straddle two chunks: the end of the last one is searched with the start of this one.
        static constexpr std::string_view kMarker = "<Contents>";
        // The marker has 10 characters, so 9 from each side are enough to find one cut in two:
        // "<Cont" at the end of one chunk and "ents>" at the start of the next meet in the seam.
        const std::string_view chunk(reinterpret_cast<const char*>(data), length);
        const std::string seam = tail_ + std::string(chunk.substr(0, kMarker.size() - 1));
        listingEntry_ = seam.find(kMarker) != std::string::npos || chunk.find(kMarker) != std::string_view::npos;
        constexpr size_t kTailSize = kMarker.size() - 1;
        if (length >= kTailSize) {
            tail_.assign(chunk.substr(length - kTailSize));
        } else {
            // A chunk shorter than 9 bytes extends the old tail instead of replacing it, so a
            // marker spread over several tiny chunks is still found.
            tail_.append(chunk);
            if (tail_.size() > kTailSize) tail_.erase(0, tail_.size() - kTailSize);
        }
    }
    return sink_.append(data, length);
}

// Failures and timeouts fall to the default and may be tried again. Success also gives false, so a
// caller has to test for it separately.
bool DownloadRequest::endsRetries(int64_t result) {
    switch (result) {
        case ResultCode::kCancelled:
        case ResultCode::kNotModified:
        case ResultCode::kRefused:
        case ResultCode::kStorageFull:
        case ResultCode::kNotFound:
        case ResultCode::kTooLarge:
        case ResultCode::kUnauthorized:
        case ResultCode::kServerError:
        case ResultCode::kForbidden:
        case ResultCode::kGone:
        case ResultCode::kIsCopySource:
        case ResultCode::kIsCopyDestination:
        case ResultCode::kInvalidArgument:
        case ResultCode::kRefusedWithoutCode:
            return true;
        default:
            return false;
    }
}

std::optional<int64_t> DownloadRequest::contentRangeTotal(std::string_view value) {
    const size_t slash = value.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view digits = value.substr(slash + 1);
    int64_t total = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), total);
    if (error != std::errc() || end != digits.data() + digits.size() || total < 0) return std::nullopt;
    return total;
}

// The buffer must not be null, and it is written to until the call returns.
int64_t DownloadRequest::get(const std::string& path, const std::shared_ptr<pf::Bytes>& buffer,
                             const std::string& applicationType, const Piece& piece, const CommandOptions& option,
                             std::optional<pf::Date> lastGetDate, int64_t* answerTotal) {
    MemoryBodySink sink(*buffer);
    return get(path, sink, applicationType, piece, option, lastGetDate, answerTotal);
}

int64_t DownloadRequest::get(const std::string& path, BodySink& sink, const std::string& applicationType,
                             const Piece& piece, const CommandOptions& option, std::optional<pf::Date> lastGetDate,
                             int64_t* answerTotal) {
    // Stays 0 on every failure and whenever the answer names no total.
    if (answerTotal) *answerTotal = 0;
    const auto aclId = ShareFolderMaps::idWithACLPath(path);
    auto request = adaptor_.storageRequest(aclId ? "/SHAREFOLDER/" + *aclId : replacedShareFolderFile(path), "GET");

    setOptionalHeader(*request, "x-xqs-timestamp", option, "timestamp", false);
    setOptionalHeader(*request, "x-xqs-request-type", option, "x-xqs-request-type", false);
    setOptionalHeader(*request, "x-xqs-last-access-time", option, "x-xqs-access-time", false);
    if (aclId) {
        // A path resolved to a share folder id is asked for by key whatever the option says.
        request->setHeader("x-xqs-by-key", "1");
    } else {
        setOptionalHeader(*request, "x-xqs-by-key", option, "x-xqs-by-key", false);
    }
    adaptor_.makeHeader(*request, applicationType);
    // The caller's version wins; the default applies only to requests by share folder id.
    if (const std::string version = optionText(option, "x-xqs-api-version"); !version.empty()) {
        request->setHeader("x-xqs-api-version", version);
    } else if (aclId) {
        request->setHeader("x-xqs-api-version", "1.0");
    }
    setOptionalHeader(*request, "x-xqs-pb-type", option, "x-xqs-pb-type", true);
    const bool ranged = optionText(option, "NotAddRangeHeader") != "1" && !ProtocolText::isPdfPageURL(path);
    if (ranged) {
        // Both ends of the range are inclusive: start 100 and length 50 ask for "bytes=100-149".
        // The length must be at least 1.
        request->setHeader("range", "bytes=" + std::to_string(piece.start) + "-" +
                                        std::to_string(piece.start + piece.length - 1));
        // A file of known size: what is left of it, when less than a piece (a small file).
        const auto total = static_cast<uint64_t>(std::max<int64_t>(piece.targetTotalSize, 0));
        // With a total of 250, start 200 and length 100, 50 bytes are expected. The test also
        // keeps the unsigned subtraction from wrapping, and leaves an unknown size (0) without an
        // expectation.
        if (total > piece.start) request->setExpectedBodyBytes(std::min(piece.length, total - piece.start));
    }
    // Leaving the date out makes the request unconditional, so the first page comes back in full
    // rather than as "not modified".
    const bool skipDate = ProtocolText::isFirstPdfPageURL(path) && optionText(option, "isNotUseCacheForPDFFirst") == "1";
    if (lastGetDate && !skipDate) request->setHeader("If-Modified-Since", Rfc1123Date::rfc1123String(*lastGetDate));
    if (path.starts_with("/SEARCH") || path.starts_with("/SHARESEARCH")) request->setHeader("x-xqs-css-version", "4.0.0");
    if (path.starts_with(kDepartmentListPrefix)) {
        if (const std::string credential = ProtocolSecrets::value("departmentListCredential"); !credential.empty()) {
            request->setHeader("Authorization", credential);
        }
        request->setHeader("Organize-Type", "SVACE-YXXDVL");
    }
    TransferProgress::attach(*request, std::make_shared<TransferProgress>(piece.totalFinishedSize, piece.targetTotalSize),
                             nullptr, piece.progress);
    if (optionText(option, "isOfflineGet") == "1") request->setTimeoutSeconds(kOfflineTimeoutSeconds);

    // A successful answer's body goes to the sink as it arrives; a 200 to a ranged request is
    // the whole resource, of which only the asked range is kept.
    // A wait the user cancels on the main thread ends before the transfer does: from then on
    // the transfer's handler finds the body let go and stops, so that nothing reaches the sink
    // after this call.
    sink.restart();
    SuccessBody received{sink, ranged, piece.start, piece.length, ServerPolicyHeaders::refreshesAccessTime(path)};
    // Shared with the handler because the handler may outlive this call, whereas the body it
    // points to lives on this stack frame.
    struct Receiving {
        std::mutex lock;
        SuccessBody* body;
    };
    const auto receiving = std::make_shared<Receiving>();
    receiving->body = &received;
    // The body pointer is tested before the request is touched, and under the lock, so a late
    // chunk is turned away without reaching either the sink or the ended frame.
    request->setSuccessDataHandler([receiving, answered = request.get()](const uint8_t* data, size_t length) {
        std::lock_guard guard(receiving->lock);
        return receiving->body != nullptr && receiving->body->take(answered->responseStatusCode(), data, length);
    });
    int64_t result = finish(*request, path, piece, option, ranged, received, answerTotal);
    {
        // Taking the lock waits for a chunk still being written. This has to come before the sink
        // is settled or restarted below, or a late chunk could write into it at the same time.
        std::lock_guard guard(receiving->lock);
        receiving->body = nullptr;
    }
    // What the sink still holds of a whole piece goes to its place now; a piece that could not
    // be put there has failed like one that could not be received.
    if (result == ResultCode::kSuccess && !sink.settle()) result = ResultCode::kFailed;
    // Covers a failed settle as well, since that has just turned the result into a failure.
    if (result != ResultCode::kSuccess) sink.restart();
    return result;
}

int64_t DownloadRequest::finish(pf::HttpRequest& request, const std::string& path, const Piece& piece,
                                const CommandOptions& option, bool ranged, const SuccessBody& received,
                                int64_t* answerTotal) {
    // An offline download goes on even when the user's cancel flag is set.
    const auto cancelFlag =
        optionText(option, "isOfflineGet") == "1" ? RequestWait::CancelFlag::ignored : RequestWait::CancelFlag::read;
    const int64_t verdict =
        adaptor_.perform(request, "get", __LINE__, RequestWait::kLongSliceSeconds, nullptr, cancelFlag);
    if (verdict == ResultCode::kNotFound && optionText(option, "isGetChatList") == "1") {
        ServerPolicyHeaders::refreshAccessTime(request.responseHeaders().toStringMap(), path, &adaptor_);
    }
    // Any verdict perform() reached itself is final; the status is read here only when it left the
    // decision open.
    if (verdict != ResultCode::kNoVerdict) return verdict;
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(request));

    const int status = request.responseStatusCode();
    const auto range = request.responseHeaders().value("Content-Range");
    // The -1 keeps "no total named" apart from a named total of 0, which the 416 case below
    // depends on.
    const int64_t total = range ? contentRangeTotal(*range).value_or(-1) : -1;  // -1: none named
    if (status == 409) return StatusMap::readConflict(StatusMap::ConflictReading::downloadOrPrint, request.responseString());
    if (status == 0 || request.error()) return timedOut(request) ? ResultCode::kTimedOut : ResultCode::kFailed;
    // This is how a download of unknown size ends when it fills its last piece exactly: for 200
    // bytes in pieces of 100, the third request starts at 200 and gets 416. It counts as a success
    // with nothing received, and the caller's loop stops at the short piece.
    if (status == 416) {
        // Past the end of the data: nothing more to append. On the first range only an empty
        // resource may answer so.
        if (piece.start > 0 || total == 0) return ResultCode::kSuccess;
        return ResultCode::kFailed;
    }
    if (status != 200 && status != 206) return ResultCode::kFailed;
    if (answerTotal) {
        // A 200 to a ranged request carries the whole resource, so its body size is the total even
        // though only the piece was kept. Otherwise the total comes from Content-Range, if it
        // names one.
        if (status == 200 && ranged) {
            *answerTotal = static_cast<int64_t>(received.bodyBytes());
        } else if (total > 0) {
            *answerTotal = total;
        }
    }
    adaptor_.postNotification(request, option);
    // An answer without a single entry leaves the access time as it was.
    if (received.sawListingEntry()) {
        ServerPolicyHeaders::refreshAccessTime(request.responseHeaders().toStringMap(), path, &adaptor_);
    }
    return ResultCode::kSuccess;
}

}  // namespace qv
