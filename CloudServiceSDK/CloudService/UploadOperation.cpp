/*
 * Runs one upload command, from a local file or from memory, and leaves the outcome in the
 * command's result fields. Both ways settle size and digest, find the offset to start at and hand
 * a PieceSource to sendPieces, which calls the adaptor's put piece by piece. The running count
 * lives in command.uploadedSize, from which a later run of the command begins. Only the file way
 * deletes its source after success and accepts a failed empty last piece.
 */
#include "CloudServiceSDK/CloudService/UploadOperation.h"

#include "CloudServiceSDK/CloudService/CloudAppHooks.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "CloudServiceSDK/CloudService/UploadDigests.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/security/Digest.h"

#include <memory>
#include <vector>

namespace qv {

namespace {


// A missing configuration or a limit of 0 falls back to kPieceBytes. A piece length of 0 would
// never reduce what remains, and the loop in sendPieces would not end.
int64_t uploadPieceBytes(const StorageServiceAdaptor& storage) {
    const auto config = storage.config();
    const uint64_t configured = config ? config->maxUploadSize.load() : 0;
    return static_cast<int64_t>(configured == 0 ? StorageServiceConfig::kPieceBytes : configured);
}

// These kinds go out as a single request whatever the piece limit, and putByMemory asks for no
// server offset before sending them.
bool isWholeInOneRequest(const CloudServiceCommand& command) {
    return command.userInfo == UploadOperation::kPageAnnotationUpload || command.userInfo == UploadOperation::kLockUpload ||
           command.userInfo == UploadOperation::kSlideListUpload;
}

// Where the pieces come from: a file read from the count on, or a buffer in memory.
class PieceSource {
public:
    virtual ~PieceSource() = default;
    // `length` bytes at `offset`; nullptr when they cannot be read.
    virtual std::shared_ptr<pf::Bytes> read(int64_t offset, int64_t length) = 0;
};

// One buffer serves every piece unless a request still holds the last one (a cancelled
// request may still be sending it).
class FilePieces final : public PieceSource {
public:
    explicit FilePieces(std::string path) : path_(std::move(path)) {}
    std::shared_ptr<pf::Bytes> read(int64_t offset, int64_t length) override {
        // The loop in sendPieces drops its own share at the end of each round, so a use count
        // above 1 here means someone else still holds the buffer, and overwriting it would change
        // bytes in use.
        if (!piece_ || piece_.use_count() > 1) piece_ = std::make_shared<pf::Bytes>();
        // A short read counts as a failure as well, for instance when the file shrank after its
        // size was taken; sending it would not match the announced size and digest.
        if (!pf::FileUtil::readRangeInto(path_, static_cast<uint64_t>(offset), static_cast<size_t>(length), *piece_) ||
            piece_->size() != static_cast<size_t>(length)) {
            return nullptr;
        }
        return piece_;
    }

private:
    std::string path_;
    std::shared_ptr<pf::Bytes> piece_;
};

// The whole buffer as one piece is the buffer itself: nothing writes to it while it is sent.
class MemoryPieces final : public PieceSource {
public:
    explicit MemoryPieces(std::shared_ptr<pf::Bytes> data) : data_(std::move(data)) {}
    std::shared_ptr<pf::Bytes> read(int64_t offset, int64_t length) override {
        // Other ranges are copied. The caller must keep offset and length inside the buffer, as
        // nothing is checked here; sendPieces does so as long as its starting count lies within 0
        // and the size.
        if (offset == 0 && length == static_cast<int64_t>(data_->size())) return data_;
        const auto begin = data_->begin() + offset;
        return std::make_shared<pf::Bytes>(begin, begin + length);
    }

private:
    std::shared_ptr<pf::Bytes> data_;
};

// What sendPieces reports back: count and lastLength serve the saving of a cancelled upload, and
// nothingRemainedAtLast lets putByFile tell a failed confirmation from lost data.
struct PieceLoop {
    int64_t result = ResultCode::kSuccess;
    int64_t count = 0;              // bytes on the server as far as the loop knows
    int64_t lastLength = 0;         // length of the last piece sent
    bool nothingRemainedAtLast = false;  // the failing request was the empty last piece
};

// Sends pieces from `count` until nothing remains or a request fails. At least one request
// is sent, so an upload with nothing left still sends its empty piece.
PieceLoop sendPieces(StorageServiceAdaptor& storage, CloudServiceCommand& command, PieceSource& source, int64_t size,
                     int64_t count, const std::string& md5, bool wholeInOne, const CommandOptions& options) {
    auto& in = command.input();
    const int64_t maxPiece = uploadPieceBytes(storage);
    PieceLoop loop;
    loop.count = count;
    int resumes = 0;
    int64_t remaining = size - count;
    do {
        // For 2,500,000 bytes and a limit of 1,048,576 the pieces are 1,048,576, 1,048,576 and
        // 402,848 bytes long.
        const int64_t length = wholeInOne ? remaining : std::min(remaining, maxPiece);
        const auto piece = source.read(loop.count, length);
        if (!piece) {
            loop.result = ResultCode::kFailed;
            return loop;
        }
        loop.lastLength = length;
        // True only when the first request starts with nothing left, since the loop ends as soon
        // as the remainder reaches 0 afterwards.
        loop.nothingRemainedAtLast = remaining == 0;
        // put takes this by reference and the resume branch reads the server's offset from it; the
        // separate variable keeps loop.count unchanged until that offset has passed the range
        // check.
        int64_t at = loop.count;
        // Each request gets its own dictionary, so an entry added for one piece reaches neither
        // the next piece nor the command's options.
        CommandOptions pieceOptions = options ? std::make_shared<pf::Value::Dictionary>(*options) : nullptr;
        loop.result = storage.put(in.remoteFileName, at, size, md5, piece, command.applicationType,
                                  command.postOrPut != 0, command.task.get(), pieceOptions);
        if (loop.result == ResultCode::kSuccess) {
            loop.count += length;
            remaining -= length;
            // Only resume answers in a row count towards the bound; an accepted piece shows
            // progress and starts the count over.
            resumes = 0;
        } else if (loop.result == ResultCode::kResumeAtOffset) {
            // The last 416 of the bound in a row ends the upload: no further piece goes.
            if (at < 0 || at > size || ++resumes >= UploadOperation::kMaxConsecutiveResumes) {
                loop.result = ResultCode::kFailed;
                return loop;
            }
            // The server's offset wins in either direction, so bytes may be sent again or skipped.
            // An offset equal to the size leaves nothing remaining and ends the loop as a success
            // without another request.
            loop.count = at;
            remaining = size - at;
        } else {
            return loop;
        }
        command.uploadedSize = loop.count;
    } while (remaining != 0);
    loop.result = ResultCode::kSuccess;
    loop.nothingRemainedAtLast = false;
    return loop;
}

// The status query; the server's offset lands in `count` when accepted.
int64_t askServerOffset(StorageServiceAdaptor& storage, CloudServiceCommand& command, int64_t size,
                        const std::string& md5, int64_t& count, const CommandOptions& options) {
    // Asked through a copy, so the caller's count stays as it was when the query fails or the
    // answer lies outside 0 to the size.
    int64_t offset = count;
    const int64_t result = storage.getCurrentPutStatus(command.input().remoteFileName, size, md5, command.applicationType,
                                                       command.postOrPut != 0, offset, options);
    if (result != ResultCode::kSuccess) return UploadOperation::checkPutFailedResult(result);
    if (offset < 0 || offset > size) return ResultCode::kFailed;
    count = offset;
    return ResultCode::kSuccess;
}

// A full storage is announced only if the caller wants it, which putByMemory declines for the
// "makeFolder" command type; the alert for an oversized upload does not depend on that flag.
void showEndAlerts(int64_t result, bool spaceAlert) {
    if (result == ResultCode::kTooLarge) CloudAppHooks::showAlert(pf::localized("message_upload_size_too_big"), "");
    if (result == ResultCode::kStorageFull && spaceAlert) {
        CloudAppHooks::showAlert(pf::localized("message_space_not_enough"), "");
    }
}

void saveCancelledCount(CloudServiceCommand& command, const PieceLoop& loop) {
    command.uploadedSize = loop.count + loop.lastLength;
    (void)command.write2FileLocalPath();
}

}  // namespace

std::string UploadOperation::fileMD5(const std::string& localPath) {
    return pf::Digest::md5HexOfFile(localPath).value_or(std::string());
}

// Narrows a failed status query to three outcomes: unauthorized, which also raises an alert,
// server error, and kFailed for the rest. Results of put do not pass through here and reach the
// command with their own codes.
int64_t UploadOperation::checkPutFailedResult(int64_t result) {
    if (result == ResultCode::kUnauthorized) {
        CloudAppHooks::showAlert("", pf::localized("message_device_failed"));
        return result;
    }
    return result == ResultCode::kServerError ? result : ResultCode::kFailed;
}

void UploadOperation::putByFile(StorageServiceAdaptor& storage, CloudServiceCommand& command) {
    const std::string local = command.input().realLocalFileName();
    pf::Error sizeError;
    const int64_t size = static_cast<int64_t>(Path::sizeOfFile(local, &sizeError));
    // The error's domain tells failure from an empty file, whose size of 0 is valid and leads to
    // one empty request.
    if (!sizeError.domain.empty()) {
        command.commandErr = sizeError;
        command.commandRes = Path::fileExistsAtPath(local) ? ResultCode::kFailed : ResultCode::kLocalFileMissing;
        return;
    }
    const std::string md5 = fileMD5(local);
    // An empty file still has a digest of 32 hex digits, so an empty text can only mean that the
    // file could not be read.
    if (md5.empty()) {
        command.commandRes = ResultCode::kFailed;
        return;
    }
    // The saved count is just the starting value of the query; sending begins at the offset that
    // comes back, after its range check.
    int64_t count = command.uploadedSize;
    if (const int64_t asked = askServerOffset(storage, command, size, md5, count, nullptr);
        asked != ResultCode::kSuccess) {
        command.commandRes = asked;
        return;
    }
    FilePieces pieces(local);
    const PieceLoop loop = sendPieces(storage, command, pieces, size, count, md5, false, command.input().cmdOption);
    if (loop.result == ResultCode::kCancelled) saveCancelledCount(command, loop);
    int64_t result = loop.result;
    if (result != ResultCode::kSuccess) command.commandErr = storage.storageDetailErr();
    // The server already held every byte: only the empty confirming piece failed.
    if (result != ResultCode::kCancelled && loop.nothingRemainedAtLast) result = ResultCode::kSuccess;
    // Deleted only once the result has settled as success, so a failed or cancelled upload still
    // has its file for another run.
    if (result == ResultCode::kSuccess) Path::deleteFile(local);
    command.commandRes = result;
    showEndAlerts(result, true);
}

void UploadOperation::putByMemory(StorageServiceAdaptor& storage, CloudServiceCommand& command) {
    auto& in = command.input();
    // A command without data is sent as an empty buffer, which spares the code below a null check
    // and still makes one request.
    const auto data = in.memoryData ? in.memoryData : std::make_shared<pf::Bytes>();
    const std::string md5 =
        storage.sendsContentDigest(command.applicationType) ? UploadDigests::md5Of(command.localpath, *data) : std::string();
    const int64_t size = static_cast<int64_t>(data->size());
    int64_t count = command.uploadedSize;
    const bool wholeInOne = isWholeInOneRequest(command);
    if (!wholeInOne) {
        // The status query gets only the API version from the command's options, and null options
        // when there is none; the full set goes with the pieces.
        CommandOptions statusOptions;
        if (const std::string version = in.optionText("x-xqs-api-version"); !version.empty()) {
            statusOptions = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"x-xqs-api-version", version}});
        }
        if (const int64_t asked = askServerOffset(storage, command, size, md5, count, statusOptions);
            asked != ResultCode::kSuccess) {
            command.commandRes = asked;
            return;
        }
    }
    // Matters when the query was skipped and the saved count is used unchecked: 800 against 500
    // bytes of data would leave a remainder of −300 and a range outside the buffer, so the upload
    // starts over at 0.
    if (count < 0 || count > size) count = 0;
    MemoryPieces pieces(data);
    const PieceLoop loop = sendPieces(storage, command, pieces, size, count, md5, wholeInOne, in.cmdOption);
    if (loop.result == ResultCode::kCancelled) saveCancelledCount(command, loop);
    // Error text and details are copied whatever the result, so commandRes alone decides whether
    // the upload succeeded.
    command.commandRestringWhenErr = storage.errResponseString();
    command.commandErr = storage.storageDetailErr();
    command.commandRes = loop.result;
    showEndAlerts(loop.result, in.optionText("cmdType") != "makeFolder");
}

}  // namespace qv
