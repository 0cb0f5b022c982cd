/*
 * Carries out storage operations over HTTP. Most operations are passed to a helper made for that
 * one call, which comes back to this class for the shared steps: storageRequest builds the
 * request, makeHeader fills it, perform sends it and gives a first verdict, and the caller or
 * finishUsually judges the rest. Sign-in data and connection settings live in the shared
 * configuration. Answers may also carry a notice number, which is compared with a stored one so
 * that a new notice is fetched and announced.
 */
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"

#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/FileOperationRequests.h"
#include "CloudServiceSDK/CloudService/ListingRequest.h"
#include "CloudServiceSDK/CloudService/PublishingRequests.h"
#include "CloudServiceSDK/CloudService/UploadRequest.h"

#include "CloudServiceSDK/CloudService/AuthenticationServer.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/FailedRequestLog.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/ServerPolicyHeaders.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"
#include "common/IdentifierHelpers.h"
#include "common/TextHelpers.h"
#include "common/XmlDocument.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/Clock.h"

#include <array>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

// Headers that carry a password or a sign-in; a request holding one never follows a redirect.
constexpr std::array<std::string_view, 5> kSignInHeaders = {"KigyoCode", "UserPassWord", "x-zvn-password",
                                                            "x-zvn-newpassword", "x-xqs-netprint-password"};

// The header's presence is enough; its value is not looked at.
bool carriesSignInHeader(const pf::HttpRequest& request) {
    for (const auto name : kSignInHeaders) {
        if (request.requestHeaders().contains(name)) return true;
    }
    return false;
}

// Its folder is made when the number is written, not on every answer's look. Every answer asks
// for the path: a thread keeps the last one worked out, with the documents folder it is under.
std::string noticeNumberFile() {
    thread_local std::string documents;
    thread_local std::string file;
    // The documents folder is asked for on every call, so a changed folder gives a new path; the
    // empty test covers a thread's first call.
    std::string current = Path::documentDirectory();
    if (current != documents || file.empty()) {
        file = Path::fullPathOfTempFile("info_ver", Path::keepCategory("info"), false);
        documents = std::move(current);
    }
    return file;
}

// The stored notice number, read from its file once and again only when the file changed
// (another path, size or time, replaced or gone): every answer asks, a download of thousands of
// files too. The file is held open while its number is known, so that whether it changed is one
// look at the open file instead of a look-up of its whole path on every answer: a file written
// anew is renamed over the held one, which then has no name left. Any thread; the lock is held
// only across the file calls.
class NoticeNumberCache {
public:
    // Loads the file when nothing is known, when another path is asked for, or when the held file
    // has changed. Nothing is returned when there is no number to read.
    std::optional<std::string> read(const std::string& file) {
        std::lock_guard guard(lock_);
        if (!known_ || file_ != file || !heldUnchanged()) reload(file);
        return number_;
    }
    // Only marks the number as unknown. The open file stays held until the next reload closes it.
    void forget() {
        std::lock_guard guard(lock_);
        known_ = false;
    }

private:
    // Size alone would miss "41" becoming "42", and whole seconds would miss two writes within the
    // same second, so the nanoseconds are compared too.
    struct Stamp {
        uint64_t size = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const struct stat& info) {
        return {static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
                static_cast<int64_t>(info.st_mtim.tv_nsec)};
    }

    // A missing file holds nothing: its path is looked up again on the next answer.
    bool heldUnchanged() const {
        struct stat info {};
        // The link count is needed beside the stamp: a file that was renamed over keeps its old
        // size and time when seen through the open descriptor. A negative descriptor is ruled out
        // before fstat is called.
        return held_ >= 0 && ::fstat(held_, &info) == 0 && info.st_nlink > 0 && stampOf(info) == stamp_;
    }
    void reload(const std::string& file) {
        // The old descriptor is closed first, since held_ is about to be overwritten and the file
        // would stay open.
        closeHeld();
        file_ = file;
        // Set even if opening fails below. The missing file is still looked up again, because
        // heldUnchanged is false without a descriptor.
        known_ = true;
        number_.reset();
        held_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (held_ < 0 || ::fstat(held_, &info) != 0) {
            closeHeld();
            return;
        }
        // The stamp is taken before the text is read. A file changed in between then no longer
        // matches it, and the next read loads it again.
        stamp_ = stampOf(info);
        number_ = pf::FileUtil::readText(file);
    }
    void closeHeld() {
        if (held_ >= 0) ::close(held_);
        // The value -1 stands for no held file, which makes a second call harmless.
        held_ = -1;
    }

    std::mutex lock_;
    bool known_ = false;
    std::string file_;
    int held_ = -1;
    Stamp stamp_;
    std::optional<std::string> number_;
};

NoticeNumberCache& noticeNumbers() {
    static auto* cache = new NoticeNumberCache();  // leaked: answers may come in at exit
    return *cache;
}

}  // namespace

// Gives the configuration a fresh header record, replacing one it may already hold. The
// configuration must not be null, as it is used at once.
RestStorageServiceAdaptor::RestStorageServiceAdaptor(std::shared_ptr<StorageServiceConfig> config)
    : StorageServiceAdaptor(config) {
    auto info = std::make_shared<httpHeaderInfo>();
    info->deviceId.set(config->baseUUID.get());
    info->host.set(std::string(httpHeaderInfo::kHostPlaceholder));
    config->adapterInfo.set(std::move(info));
}

RestStorageServiceAdaptor::~RestStorageServiceAdaptor() = default;

// Returns the configuration's header record and makes one if it is missing. A record made here
// lacks the device identifier and host placeholder that the constructor sets.
std::shared_ptr<httpHeaderInfo> RestStorageServiceAdaptor::headerInfo() const {
    auto info = config()->adapterInfo.get();
    if (!info) {
        info = std::make_shared<httpHeaderInfo>();
        config()->adapterInfo.set(info);
    }
    return info;
}

std::string RestStorageServiceAdaptor::getHTTPAuthorization() const { return headerInfo()->acountInfo()->authorization(); }

// ---- operations

// The sign-in tells a cancel (no alert) and a missing network from an unreachable server.
int64_t RestStorageServiceAdaptor::connect() {
    // The network is asked before and after the request: without one at the start nothing is sent,
    // and one lost during the request is reported as missing, not as an unreachable server.
    if (!CurrentNetworkStatus::reachable()) return ResultCode::kNoNetwork;
    const int64_t result = simpleGet("/Version", "file");
    if (result == ResultCode::kSuccess || result == ResultCode::kCancelled) return result;
    // Every other result is folded into these two, so even a kRefused from simpleGet comes out as
    // kServerUnreachable while the network is there.
    return CurrentNetworkStatus::reachable() ? ResultCode::kServerUnreachable : ResultCode::kNoNetwork;
}

// Succeeds without a request: no current folder is kept here, and the operations are given their
// paths.
int64_t RestStorageServiceAdaptor::cd(const std::string&) { return ResultCode::kSuccess; }

int64_t RestStorageServiceAdaptor::login(const std::string&, pf::Value::Dictionary& information,
                                         const CommandOptions& inputOption) {
    return AuthenticationServer(*this).login(information, inputOption);
}

int64_t RestStorageServiceAdaptor::changePassword(const std::string&, pf::Value::Dictionary&,
                                                  const CommandOptions& option) {
    return AuthenticationServer(*this).changePassword(option);
}

// This form sends nothing; the sign-in is done by the form that takes the information dictionary.
int64_t RestStorageServiceAdaptor::login(const std::string&) { return ResultCode::kSuccess; }

// The unnamed bool has no effect on a move; change, update, chmod and the copies drop theirs in
// the same way.
int64_t RestStorageServiceAdaptor::mv(const std::string& destination, const std::string& sourceFile,
                                      const std::string& applicationType, bool, const CommandOptions& option) {
    return FileOperationRequests(*this).mv(destination, sourceFile, applicationType, option);
}

int64_t RestStorageServiceAdaptor::ls(const std::string& folderPath, FileInfoList& fileInfo,
                                      const CommandOptions& option, ListingDigest* digest) {
    return ListingRequest(*this).ls(folderPath, fileInfo, option, digest);
}

int64_t RestStorageServiceAdaptor::search(const std::string& searchPath, FileInfoList& fileInfo,
                                          const CommandOptions& option) {
    return ListingRequest(*this).search(searchPath, fileInfo, option);
}

int64_t RestStorageServiceAdaptor::get(const std::string& path, const Buffer& dataMemory,
                                       const std::string& applicationType, uint64_t startPosition, uint64_t dataLength,
                                       ProgressReceiver* progressDelegate, int64_t targetTotalSize,
                                       int64_t totalFinishedSize, const CommandOptions& option,
                                       std::optional<pf::Date> lastGetDate) {
    // The values are matched to the fields of Piece by position, so their order must follow its
    // declaration; the same holds in getInto.
    const DownloadRequest::Piece piece{startPosition, dataLength, progressDelegate, targetTotalSize, totalFinishedSize};
    return DownloadRequest(*this).get(path, dataMemory, applicationType, piece, option, lastGetDate);
}

// Differs from get only in where the body goes: to the caller's sink instead of a memory buffer.
int64_t RestStorageServiceAdaptor::getInto(const std::string& path, BodySink& sink, const std::string& applicationType,
                                           uint64_t startPosition, uint64_t dataLength,
                                           ProgressReceiver* progressDelegate, int64_t targetTotalSize,
                                           int64_t totalFinishedSize, const CommandOptions& option,
                                           std::optional<pf::Date> lastGetDate) {
    const DownloadRequest::Piece piece{startPosition, dataLength, progressDelegate, targetTotalSize, totalFinishedSize};
    return DownloadRequest(*this).get(path, sink, applicationType, piece, option, lastGetDate);
}

int64_t RestStorageServiceAdaptor::getCurrentPutStatus(const std::string& path, int64_t, const std::string& fileMD5Info,
                                                       const std::string& applicationType, bool,
                                                       int64_t& uploadedDataSize, const CommandOptions& option) {
    return UploadRequest(*this).getCurrentPutStatus(path, fileMD5Info, applicationType, uploadedDataSize, option);
}

// Here postOrPut does count and is passed on, unlike in the copy and move calls.
// uploadedDataLength is a reference, so the upload can report back through it.
int64_t RestStorageServiceAdaptor::put(const std::string& path, int64_t& uploadedDataLength, int64_t fileTotalLength,
                                       const std::string& fileMD5Info, const Buffer& dataMemory,
                                       const std::string& applicationType, bool postOrPut,
                                       ProgressReceiver* progressDelegate, const CommandOptions& option) {
    return UploadRequest(*this).put(path, uploadedDataLength, fileTotalLength, fileMD5Info, dataMemory, applicationType,
                                    postOrPut, progressDelegate, option);
}

bool RestStorageServiceAdaptor::sendsContentDigest(const std::string& applicationType) const {
    return UploadRequest::sendsContentDigest(applicationType);
}

// The short form is a copy with overwriteFlag false.
int64_t RestStorageServiceAdaptor::cp(const std::string& destination, const std::string& sourceFile,
                                      const std::string& applicationType, bool postOrPut, int64_t accessFlag,
                                      const CommandOptions& option) {
    return cp(destination, sourceFile, applicationType, postOrPut, accessFlag, false, option);
}

int64_t RestStorageServiceAdaptor::cp(const std::string& destination, const std::string& sourceFile,
                                      const std::string& applicationType, bool, int64_t accessFlag,
                                      bool overwriteFlag, const CommandOptions& option) {
    return FileOperationRequests(*this).cp(destination, sourceFile, applicationType, accessFlag, overwriteFlag,
                                           option);
}

int64_t RestStorageServiceAdaptor::change(const std::string& newPath, const std::string& sourceFile,
                                          const std::string& applicationType, bool, const CommandOptions& option) {
    return FileOperationRequests(*this).change(newPath, sourceFile, applicationType, option);
}

int64_t RestStorageServiceAdaptor::update(const std::string& path, const std::string& applicationType, bool,
                                          const CommandOptions& option) {
    return FileOperationRequests(*this).update(path, applicationType, option);
}

int64_t RestStorageServiceAdaptor::chmod(const std::string& path, const std::string& applicationType, bool,
                                         int64_t accessFlag) {
    return FileOperationRequests(*this).chmod(path, applicationType, accessFlag);
}

int64_t RestStorageServiceAdaptor::rm(const std::string& path, const std::string& applicationType,
                                      const CommandOptions& option) {
    return FileOperationRequests(*this).rm(path, applicationType, option);
}

int64_t RestStorageServiceAdaptor::publish(const std::string& path, const std::string& applicationType,
                                           const CommandOptions& option, const Buffer& resData) {
    return PublishingRequests(*this).publish(path, applicationType, option, resData);
}

int64_t RestStorageServiceAdaptor::netPrint(const std::string& path, const std::string& password,
                                            const std::string& day, std::string& outputMessage,
                                            std::string& outputMessage2) {
    return PublishingRequests(*this).netPrint(path, password, day, outputMessage, outputMessage2);
}

int64_t RestStorageServiceAdaptor::regist(const std::string& token, const CommandOptions& inputOption) {
    return PublishingRequests(*this).regist(token, inputOption);
}

int64_t RestStorageServiceAdaptor::unregist(const std::optional<std::string>& token,
                                            const CommandOptions& inputOption) {
    return PublishingRequests(*this).unregist(token, inputOption);
}

// Fetches a small answer only to learn whether the server responds properly; connect uses it. The
// body is checked and then dropped.
int64_t RestStorageServiceAdaptor::simpleGet(const std::string& escapedPath, const std::string& applicationType) {
    auto request = storageRequest(escapedPath);
    makeHeader(*request, applicationType);
    // Without the "bytes=" unit, as the servers have always been sent it.
    request->setHeader("range", "0-" + std::to_string(config()->maxDownloadSize.load()));
    const int64_t verdict = perform(*request, "simpleGet", __LINE__, RequestWait::kLongSliceSeconds);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    checkNotificationWithVersion(informationSequence(*request));
    // The body must be XML whatever the status: a 200 with plain text fails, and a 409 counts as
    // kRefused only if its body can be parsed.
    if (!XmlDocument::parse(request->responseString())) return ResultCode::kFailed;
    if (request->responseStatusCode() == 409) return ResultCode::kRefused;
    if (request->error() || !StatusMap::isSuccessStatus(request->responseStatusCode())) return ResultCode::kFailed;
    // The added "isConnect" entry marks this posting as coming from the connection check.
    auto option = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"isConnect", pf::Value("1")}});
    postNotification(*request, option);
    return ResultCode::kSuccess;
}

// ---- the transport

std::shared_ptr<pf::HttpRequest> RestStorageServiceAdaptor::storageRequest(const std::string& escapedPath,
                                                                           const std::string& method) const {
    // The two parts are joined as they are, so the path must already be escaped and begin with its
    // own slash.
    auto request = pf::HttpRequest::create(config()->connectUrl.get() + escapedPath);
    request->setMethod(method);
    return request;
}

// Kept apart from makeHeader so that a request with saved headers, as in the replayed token
// removal, can have these settings without the current sign-in.
void RestStorageServiceAdaptor::applyConnectionSettings(pf::HttpRequest& request) const {
    const auto& settings = *config();
    request.setValidatesSecureCertificate(true);
    const std::string trusted = settings.trustedCertificateFile.get();
    // An empty name leaves the client's own choice of certificate authorities in place.
    if (!trusted.empty()) request.setCaFile(trusted);
    if (settings.useProxy) {
        request.setProxy(pf::HttpProxy{settings.proxyHost.get(), static_cast<int>(settings.proxyPort.load()),
                                       settings.proxyUser.get(), settings.proxyPass.get()});
    }
}

// Adds what the storage requests have in common and also applies the connection settings, so it
// has to be called before perform.
void RestStorageServiceAdaptor::makeHeader(pf::HttpRequest& request,
                                           const std::optional<std::string>& applicationType) const {
    const auto& settings = *config();
    const auto info = headerInfo();
    // Taken when the headers are built, so a request prepared early carries that earlier time.
    request.setHeader("Date", Rfc1123Date::rfc1123String(pf::Date(pf::Clock::currentTime())));
    // Without a type the header is left out altogether, as the token requests do, instead of being
    // sent empty.
    if (applicationType) request.setHeader("x-xqs-app-type", *applicationType);
    request.setHeader("Authorization", info->acountInfo()->authorization());
    request.setHeader("X-Device-Id", info->theNewDeviceId.get());
    const std::string language = settings.osLanguage.get();
    if (!language.empty()) request.setHeader("x-locale", language);
    applyConnectionSettings(request);
    const std::string userAgent = settings.oemUserAgent.get();
    if (!isEmptyString(userAgent)) request.setHeader("User-Agent", userAgent);
    // Each call makes a new identifier, and only in debug mode.
    if (settings.isDebugMode) request.setHeader("x-xqs-crid", makeShortRequestId());
}

// Sends the request and waits for its end. A result of kNoVerdict leaves the answer to the caller;
// any other value is final and should be returned as it is.
int64_t RestStorageServiceAdaptor::perform(pf::HttpRequest& request, std::string_view operation, int line,
                                           double sliceSeconds, const std::atomic<bool>* stopFlag,
                                           RequestWait::CancelFlag cancelFlag) {
    // This has to come before the start, since a redirect would be followed during the wait and
    // could carry the password to another address.
    if (carriesSignInHeader(request)) request.setFollowsRedirects(false);
    const auto outcome = RequestWait::startAndWait(request, sliceSeconds, stopFlag, cancelFlag);
    // Posted for a cancelled request too, so listeners learn that the access is over however it
    // ended.
    postServerAccessCompleted();
    // A cancelled request is neither logged as failed nor judged by its status, as it may have no
    // complete answer.
    if (outcome == RequestWait::Outcome::cancelled) return ResultCode::kCancelled;
    (void)FailedRequestLog::writeFailedRequestLog(operation, line, request, config()->isDebugMode);
    return StatusMap::checkResponseStatusCode(request.responseStatusCode(), answerBody(request), this);
}

// The common ending for callers to whom perform gave no verdict. The notice number is looked at
// for failures as well, while the policy headers are posted only after a success.
int64_t RestStorageServiceAdaptor::finishUsually(const pf::HttpRequest& request, StatusMap::ConflictReading reading,
                                                 const CommandOptions& option) {
    checkNotificationWithVersion(informationSequence(request));
    const int64_t result =
        StatusMap::usualEnding(request.responseStatusCode(), request.error().has_value(), reading, answerBody(request));
    if (result == ResultCode::kSuccess) postNotification(request, option);
    return result;
}

void RestStorageServiceAdaptor::postNotification(const pf::HttpRequest& answered, const CommandOptions& option,
                                                 bool isLogin) {
    ServerPolicyHeaders::postNotification(answered.responseHeaders(), option, config()->isPressButtonLogin, isLogin, this);
}

// Gives a view of the request's own bytes, without a copy. It is valid only while the request
// lives and its data stays unchanged, and it has no terminating zero to rely on.
std::string_view RestStorageServiceAdaptor::answerBody(const pf::HttpRequest& answered) {
    const pf::Bytes& body = answered.responseData();
    return {reinterpret_cast<const char*>(body.data()), body.size()};
}

void RestStorageServiceAdaptor::postServerAccessCompleted() {
    // Without a network nothing is posted, so a request that failed for that reason is not
    // announced as a completed access.
    if (!CurrentNetworkStatus::reachable()) return;
    pf::NotificationCenter::defaultCenter().post(std::string(kNotificationServerAccessCompleted));
}

// ---- notice

std::optional<std::string> RestStorageServiceAdaptor::informationSequence(const pf::HttpRequest& answered) {
    // An answer without this header gives nothing, and checkNotificationWithVersion then returns
    // without doing any work.
    return answered.responseHeaders().value("X-Xqs-Informationseq");
}

bool RestStorageServiceAdaptor::checkNotificationWithVersion(const std::optional<std::string>& number) {
    // Before a sign-in the notice request could only be refused.
    if (!number || !headerInfo()->acountInfo()->validateCheck()) return true;
    const std::string file = noticeNumberFile();
    // Any difference counts as new, a lower number too. With 41 stored and 42 in the answer, the
    // text is fetched and announced and 42 is written; the next answer with 42 ends here.
    if (noticeNumbers().read(file) == *number) return true;
    const auto text = getNotificationTextWithVersion(*number);
    // The number is not stored when no text came, so a later answer with the same number tries
    // again.
    if (!text) return true;
    // Announced before the number is written, so a failed write cannot keep the notice from the
    // listeners.
    pf::NotificationCenter::defaultCenter().post(std::string(kNotificationNotificationChanged), this,
                                                 pf::Value::dictionary({{std::string(kInformationKey), pf::Value(*text)}}));
    Path::createIfNotExistDir(pf::FileUtil::parentFolder(file));
    // Crash-safe: a notice seen again after a power cut is no loss.
    (void)pf::FileUtil::writeCrashSafe(file, *number);
    // Makes the next look read the file again, so the remembered number is the one really stored,
    // even if the write failed.
    noticeNumbers().forget();
    return true;
}

std::optional<std::string> RestStorageServiceAdaptor::getNotificationTextWithVersion(const std::string& number) {
    // An empty number names no notice, so no request is made for it.
    if (number.empty()) return std::nullopt;
    return AuthenticationServer(*this).noticeText(number);
}

}  // namespace qv
