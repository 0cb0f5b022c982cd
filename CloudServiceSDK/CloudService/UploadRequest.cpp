/*
 * Builds and sends one upload request at a time and turns the answer into a result code the caller
 * can act on. A caller first asks for the server's offset, then sends pieces, passing the offset
 * in and out by reference. Paths, option values and share-folder ownership become the address and
 * the headers, which are complete before the request is performed. The adaptor deals with stops
 * and with answers that already have a verdict; the remaining ones are read here by status. The
 * wait after a 416 lives in one atomic shared by the uploads of the process, so refusals met by
 * one upload lengthen the wait of another.
 */
#include "CloudServiceSDK/CloudService/UploadRequest.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/HeaderValueText.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/TransferProgress.h"
#include "common/QVCommon.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/TextUtil.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/Clock.h"
#include "platform/time/RunLoop.h"

namespace qv {

namespace {

std::atomic<int64_t> resumeWait{UploadRequest::kFirstResumeWaitSeconds};

// Gives null both for a missing dictionary and for a missing key. Callers use it to tell "not
// given", which sends no header, from "given but empty", which optionText() alone could not show
// them.
const pf::Value* optionValue(const CommandOptions& option, const std::string& key) {
    if (!option) return nullptr;
    const auto found = option->find(key);
    return found == option->end() ? nullptr : &found->second;
}

// The listed characters are escaped first and control characters afterwards, so a name holding a
// line break cannot split the header it is put in.
std::string encodedName(const std::string& name) {
    return HeaderValueText::withControlsEscaped(QVCommon::stringEncoded(name, UploadRequest::kNameEscapes));
}

// A notes upload names a new ".pdf" document, in any case ("Notes.PDF").
bool isPageAnnotationPath(const std::string& path) {
    if (!path.starts_with("/PDF/") && !path.starts_with("/SHAREPDF/")) return false;
    // The four characters before the query must be the extension. In "/PDF/a.pdf?srcid=1" the
    // query starts at 10, so substr(6, 4) gives ".pdf". The lower bound keeps the unsigned
    // subtraction from wrapping.
    const size_t query = path.find("?srcid=");
    return query != std::string::npos && query >= 4 && pf::equalsCaseInsensitive(path.substr(query - 4, 4), ".pdf");
}

// A file in another owner's share folder is addressed without the two folder levels above it.
std::string withoutVirtualLevels(const std::string& path) {
    // Splits after the leading slash and drops the two parts before the last:
    // "/SHAREFOLDER/a/b/c.pdf" becomes "/SHAREFOLDER/c.pdf". A trailing slash counts as an empty
    // last part.
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // With fewer than three parts, end() - 3 would lie before the beginning, so such a path goes
    // back unchanged.
    if (parts.size() < 3) return path;
    parts.erase(parts.end() - 3, parts.end() - 1);
    std::string joined;
    for (const auto& part : parts) joined += "/" + part;
    return joined;
}

// Adds the headers that come from the command's option. A key that is absent sends no header,
// apart from the modify date and the edit permission, which have defaults and are set even without
// an option.
void setOptionHeaders(pf::HttpRequest& request, const CommandOptions& option,
                      const std::optional<pf::Value::Dictionary>& virtualOwner) {
    // An entry of the virtual owner wins over the option's entry of the same key, since a file in
    // another owner's share folder belongs to that owner. No value from either source means no
    // header.
    auto owner = [&](const std::string& key) -> std::optional<std::string> {
        if (virtualOwner) {
            const auto found = virtualOwner->find(key);
            if (found != virtualOwner->end()) return found->second.toString();
        }
        if (!optionValue(option, key)) return std::nullopt;
        return optionText(option, key);
    };
    if (option) {
        if (const auto name = owner("ownername")) request.setHeader("x-xqs-ownername", encodedName(*name));
        if (optionValue(option, "creationdate")) request.setHeader("x-xqs-creationdate", optionText(option, "creationdate"));
        if (const auto id = owner("owner")) request.setHeader("x-xqs-owner", *id);
        if (optionValue(option, "author")) request.setHeader("x-xqs-author", optionText(option, "author"));
        if (optionValue(option, "authorname")) {
            request.setHeader("x-xqs-authorname", encodedName(optionText(option, "authorname")));
        }
        if (optionValue(option, "timestamp")) request.setHeader("x-xqs-timestamp", optionText(option, "timestamp"));
    }
    // Without a date from the caller, the time of sending stands in as the modification time.
    request.setHeader("x-xqs-modifydate", optionValue(option, "modifydate")
                                              ? optionText(option, "modifydate")
                                              : Rfc1123Date::rfc1123String(pf::Date(pf::Clock::currentTime())));
    if (optionValue(option, "uptype")) request.setHeader("x-xqs-uptype", optionText(option, "uptype"));
    if (optionValue(option, "x-xqs-uptype")) request.setHeader("x-xqs-uptype", optionText(option, "x-xqs-uptype"));
    for (const char* lock : {"x-xqs-lock-userid", "x-xqs-lock-flg"}) {
        if (optionValue(option, lock)) request.setHeader(lock, optionText(option, lock));
    }
    if (optionValue(option, "x-xqs-lock-username")) {
        request.setHeader("x-xqs-lock-username", encodedName(optionText(option, "x-xqs-lock-username")));
    }
    // A missing or non-text permission is sent as "0", and "0" and "1" are passed on. Another
    // text, such as "2", sends no permission header at all.
    const auto* permission = optionValue(option, "editpermission");
    if (!permission || !permission->isString()) {
        request.setHeader("x-xqs-editpermission", "0");
    } else if (*permission->asString() == "0" || *permission->asString() == "1") {
        request.setHeader("x-xqs-editpermission", *permission->asString());
    }
    if (const std::string version = optionText(option, "x-xqs-api-version"); !version.empty()) {
        request.setHeader("x-xqs-api-version", version);
    }
}

}  // namespace

// The search for the end mark starts behind the begin mark, so an earlier end mark is not taken.
// In "<offset>512</offset>" the begin mark is 8 long and the end is found at 11, which leaves the
// three characters "512".
std::optional<std::string> UploadRequest::beginEnd2Str(std::string_view text, std::string_view begin,
                                                       std::string_view end) {
    const size_t from = text.find(begin);
    if (from == std::string_view::npos) return std::nullopt;
    const size_t to = text.find(end, from + begin.size());
    if (to == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(from + begin.size(), to - from - begin.size()));
}

int64_t UploadRequest::offsetInDatabase(const pf::HttpHeaders& headers) {
    const auto offset = headers.value("X-Xqs-Offset-In-Database");
    return offset ? pf::integerValue(*offset) : 0;
}

int64_t UploadRequest::statusAnswerOffset(std::string_view answer) {
    const auto offset = beginEnd2Str(answer, "<offset>", "</offset>");
    return offset ? pf::integerValue(*offset) : 0;
}

int64_t UploadRequest::resumeWaitSeconds() { return resumeWait.load(); }

void UploadRequest::resetResumeWait() { resumeWait.store(kFirstResumeWaitSeconds); }

// Successive 416 answers move the wait through 3, 6, 60, 120, 240, 480, 960 and 1920 seconds,
// where it stays. A different status puts it back to 3.
void UploadRequest::noteAnswer(int status) {
    const int64_t old = resumeWait.load();
    int64_t next = old == 6 ? 60 : old * 2;
    if (next > kMaxResumeWaitSeconds) next = kMaxResumeWaitSeconds;
    resumeWait.store(status == 416 ? next : kFirstResumeWaitSeconds);
}

// For types without a digest there is nothing to ask by, so the upload starts at 0 without a
// request. When the query fails, uploadedDataSize is left as the caller set it and must not be
// taken as the server's offset.
int64_t UploadRequest::getCurrentPutStatus(const std::string& path, const std::string& md5,
                                           const std::string& applicationType, int64_t& uploadedDataSize,
                                           const CommandOptions& option) {
    if (!sendsContentDigest(applicationType)) {
        uploadedDataSize = 0;
        return ResultCode::kSuccess;
    }
    auto answer = std::make_shared<pf::Bytes>();
    DownloadRequest::Piece piece;
    piece.length = kStatusAnswerBytes;
    const int64_t result = DownloadRequest(adaptor_).get(path + "?md5=" + md5, answer, "folder", piece, option, std::nullopt);
    if (result != ResultCode::kSuccess) return result;
    uploadedDataSize = statusAnswerOffset(std::string_view(reinterpret_cast<const char*>(answer->data()), answer->size()));
    return ResultCode::kSuccess;
}

// uploadedDataLength is the offset of this piece on entry. It is replaced by the server's offset
// on a 416 and not moved on after a success, so the caller adds the piece's size itself.
int64_t UploadRequest::put(const std::string& path, int64_t& uploadedDataLength, int64_t fileTotalLength,
                           const std::string& md5, const std::shared_ptr<pf::Bytes>& piece,
                           const std::string& applicationType, bool postOrPut, ProgressReceiver* progress,
                           const CommandOptions& option) {
    // The owner and the annotation test both use the full path; the shortened target serves for
    // the address alone.
    const auto virtualOwner = ShareFolderMaps::userIDWithVirtualPath(path);
    const std::string target = virtualOwner ? withoutVirtualLevels(path) : path;
    const bool annotation = isPageAnnotationPath(path);
    const std::string address = sendsContentDigest(applicationType) && !annotation
                                    ? target + "?md5=" + md5 + "&size=" + std::to_string(fileTotalLength)
                                    : target;
    auto request = adaptor_.storageRequest(address, postOrPut ? "POST" : "PUT");
    const int64_t length = piece ? static_cast<int64_t>(piece->size()) : 0;
    if (fileTotalLength >= 1) {
        // Both ends of the range are inclusive: a piece of 500 bytes at offset 1000 is sent as
        // "1000-1499". An empty upload has no last byte to name, hence the check on the total.
        request->setHeader("x-xqs-file-write-range", std::to_string(uploadedDataLength) + "-" +
                                                          std::to_string(uploadedDataLength + length - 1));
    }
    if (postOrPut) {
        std::string uptype = "2";
        if (annotation) uptype = adaptor_.config()->isForceUploadPDFInfo ? "0" : "1";
        else if (path.starts_with("/MEMOCAT")) uptype = "1";
        request->setHeader("x-xqs-uptype", uptype);
    }
    // Must follow the block above, because an upload type given in the option is meant to be
    // written after the default one.
    setOptionHeaders(*request, option, virtualOwner);
    adaptor_.makeHeader(*request, applicationType);
    request->setBody(std::shared_ptr<const pf::Bytes>(piece));
    TransferProgress::attach(*request, std::make_shared<TransferProgress>(uploadedDataLength, fileTotalLength),
                             progress, nullptr);

    const bool stoppable = !pf::RunLoop::isMainThread() && optionText(option, "isUploadOfflineLog") != "1";
    // A null flag means that no batch stop applies to this request, as on the main thread or for
    // an offline log.
    std::atomic<bool>* const stopFlag = stoppable ? BatchThread::stopFlagOfThisThread() : nullptr;
    // A lock refusal's answer belongs to this request alone: an earlier one's is forgotten.
    adaptor_.setErrResponseString({});
    // A piece answers to the batch stop alone: the cancel flag is the other requests' business.
    const int64_t verdict = adaptor_.perform(*request, "put", __LINE__, RequestWait::kSliceSeconds, stopFlag,
                                             RequestWait::CancelFlag::ignored);
    // The stop is used up by the request it ended. If the flag stayed set, it would also end the
    // next stoppable request that reads it.
    if (verdict == ResultCode::kCancelled && stopFlag) stopFlag->store(false);
    // Another verdict was reached by the adaptor and is final; what follows reads the answer's
    // status, and the resume wait is not touched before this point.
    if (verdict != ResultCode::kNoVerdict) return verdict;

    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    const int status = request->responseStatusCode();
    // Has to come before the 416 branch, which sleeps for the value stored here: from the starting
    // value of 3, the first 416 waits 6 seconds.
    noteAnswer(status);
    // A success status is not enough: a request that also carries an error falls through to the
    // failure results.
    if (!request->error() && StatusMap::isSuccessStatus(status)) {
        adaptor_.postNotification(*request, option);
        return ResultCode::kSuccess;
    }
    if (status == 409) {
        const std::string body = request->responseString();
        if (body.find("</LockFileResult>") != std::string::npos) {
            adaptor_.setErrResponseString(body);
            return ResultCode::kConflict;
        }
        // A conflict without a lock answer is told apart by its body, read by the rules for
        // uploads.
        return StatusMap::readConflict(StatusMap::ConflictReading::upload, body);
    }
    if (status == 416) {
        uploadedDataLength = offsetInDatabase(request->responseHeaders());
        if (!pf::RunLoop::isMainThread()) pf::Clock::sleepFor(static_cast<double>(resumeWaitSeconds()));
        return ResultCode::kResumeAtOffset;
    }
    if (status == 406) return ResultCode::kNotAcceptable;
    return ResultCode::kFailed;
}

}  // namespace qv
