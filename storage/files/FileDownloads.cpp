/*
 * Fetches file content either with a get command to the server or from the offline copy, and
 * reports the outcome in a CloudResponse. A Download record carries the request; downloadFile
 * turns it into command options, runs the command synchronously and then collects result, bytes
 * and moved file name from it. The file and memory variants build on that method, while images
 * have a path of their own. Shared state lies outside: the application's current command, and a
 * one-shot cache switch in the settings.
 */
#include "storage/files/FileDownloads.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/offline/OfflineCopyTransfer.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/opening/TemporaryFileDownload.h"

#include <memory>
#include <utility>

namespace qv {

namespace {

using CommandPtr = CommandFactory::CommandPtr;

// The API version a download of a memo or chat path asks for; empty for others.
std::string downloadApiVersion(const std::string& serverPath) {
    if (serverPath.starts_with("/MEMOFILE/")) return "2.0";
    if (serverPath.starts_with("/CHATPLAIN/")) return "2.1";
    return {};
}

// The page number has to close the path: "pageno=1" matches, "pageno=12" and "pageno=21" do not.
bool isFirstPageImagePath(const std::string& serverPath) {
    return Path::isPdfPath(serverPath) && serverPath.ends_with("pageno=1");
}

// The one-shot switch is used up only by the first page image of a document.
void takeFirstPageSwitch(CloudServiceCommand& command, const std::string& serverPath) {
    const auto settings = commonAppDelegate::settings();
    if (!settings || !isFirstPageImagePath(serverPath)) return;
    // The path is tested before this line so that other downloads leave the switch on. The
    // exchange reads and clears it in one step, so the next first page finds it off.
    if (!settings->isNotUseCacheForPDFFirst.exchange(false)) return;
    command.setInputOptionValue("1", "isNotUseCacheForPDFFirst");
}

std::string outputText(const CloudServiceCommand& command, std::string_view key) {
    return command.outputParameter ? command.outputParameter->optionText(std::string(key)) : std::string();
}

// When the copy cannot be read, `data` keeps its old content and the result is kFailed. A null
// `data` is allowed and just tells whether the copy is readable.
CloudResponse offlineRead(pf::Bytes* data, const FileDownloads::Download& download) {
    CloudResponse response;
    auto content = CloudServiceCommand::read2CmdFromOffLineFile(download.serverPath, download.isBriefCaseFile);
    response.res = content ? ResultCode::kSuccess : ResultCode::kFailed;
    if (content && data) *data = std::move(*content);
    return response;
}

bool isSlideFirstPageMiss(int64_t result, const pf::StringMap& option) {
    return result == ResultCode::kNotFound && pf::optionIsOn(&option, FileDownloads::kIsOpenSlideFirstPage);
}

}  // namespace

// Fields not set here keep their defaults: the path counts as unescaped, no page viewer is asking
// and there are no extra options, so a failed server download shows its alert.
FileDownloads::Download FileDownloads::downloadOf(const fileInformation& record) {
    Download download;
    download.serverPath = fileInformation::textOf(record.uk);
    download.targetFileSize = static_cast<int64_t>(record.fileSize);
    download.timestamp = record.timestamp;
    download.offlineFile = record.isOffLineMode;
    download.isBriefCaseFile = record.isBriefCaseFile;
    return download;
}

CloudResponse FileDownloads::downloadFile(pf::Bytes* data, const Download& download,
                                          const std::optional<std::string>& localFile) {
    if (download.offlineFile) return offlineRead(data, download);

    // The buffer is shared with the command, which fills it during the run; it is emptied into
    // `data` at the end.
    auto bytes = std::make_shared<pf::Bytes>();
    const std::string urlPath =
        download.serverPathEscaped ? download.serverPath : Path::requestPathFromPath(download.serverPath);
    CommandPtr get = CommandFactory::makeGetCommand(localFile.value_or(std::string()), urlPath, bytes);
    get->applicationType = "file";
    // The caller's options go in first, so for a key that is also set below, the value from here
    // on is written last.
    for (const auto& [key, value] : download.option) get->setInputOptionValue(value, key);
    get->setInputOptionValue(pf::format("%ld", download.targetFileSize), "totalSize");
    if (download.timestamp) get->setInputOptionValue(*download.timestamp, "timestamp");
    takeFirstPageSwitch(*get, download.serverPath);
    if (!download.isPDFView) commonAppDelegate::setCurrentCmd(get);
    // Set for every server download, with an empty value outside the memo and chat paths. The
    // prefix is tested on the path as given, not on urlPath.
    get->setInputOptionValue(downloadApiVersion(download.serverPath), "x-xqs-api-version");
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);

    CloudResponse response;
    response.localFileMoved = outputText(*get, DownloadOperation::kLocalFileMovedKey);
    const int64_t result = get->commandRes;
    // A missing first slide page stays silent, but the response still carries kNotFound, so the
    // caller can react to it. Other failures with that option do alert.
    if (result != ResultCode::kSuccess && !download.isPDFView && !isSlideFirstPageMiss(result, download.option)) {
        DownloadAlerts::show(result, DownloadAlerts::Kind::file, download.serverPath);
    }
    // The bytes are handed over whatever the result was, so check `res` before using them. With a
    // local file, `data` is left untouched.
    if (data && !localFile) *data = std::move(*bytes);
    response.res = result;
    return response;
}

CloudResponse FileDownloads::downloadFileToFile(const std::string& localFile, const Download& download) {
    if (!download.offlineFile) return downloadFile(nullptr, download, localFile);

    CloudResponse response;
    // This command has no paths and no buffer and is not run. It stands in as the current command
    // while the copy goes on, and the transfer receives it too.
    CommandPtr progress = CommandFactory::makeGetCommand({}, {}, nullptr);
    commonAppDelegate::setCurrentCmd(progress);
    // The clamp must come before the cast: a size of -1 would otherwise become
    // 18446744073709551615.
    const uint64_t fileSize = static_cast<uint64_t>(std::max<int64_t>(0, download.targetFileSize));
    response.res = OfflineCopyTransfer::copy(download.serverPath, localFile, fileSize, download.isBriefCaseFile, progress);
    // The placeholder is taken back once the copy ends, whatever its result, so it does not linger
    // as the current command.
    commonAppDelegate::setCurrentCmd(nullptr);
    return response;
}

CloudResponse FileDownloads::downloadFileToFile(const fileInformation& record, const pf::StringMap& option,
                                               const std::shared_ptr<PdfInfoModel>& slidePage,
                                               const std::function<void(bool movedFile)>& successProcess) {
    return TemporaryFileDownload::download(record, option, slidePage, successProcess);
}

void FileDownloads::downloadFileToMemory(const fileInformation& record,
                                         const std::function<void(const pf::Bytes&)>& successProcess) {
    commonAppDelegate::showActivitorWithCancelButton();
    pf::Bytes data;
    const CloudResponse response = downloadFile(&data, downloadOf(record), std::nullopt);
    // The overlay is closed before the callback, so successProcess runs without it. The bytes live
    // in a local variable: a callback that needs them later must copy them. After a failure the
    // callback is not called.
    commonAppDelegate::hideActivitor();
    if (response.res == ResultCode::kSuccess && successProcess) successProcess(data);
}

// Offline there are three outcomes: no copy gives a response with kNotFound, an unreadable copy
// gives no response at all, and a readable one gives kSuccess with the bytes. None of them shows
// an alert.
std::optional<CloudResponse> FileDownloads::downloadImage(const std::string& serverPath, int64_t targetFileSize,
                                                          const std::optional<std::string>& timestamp,
                                                          bool offlineFile) {
    CloudResponse response;
    if (offlineFile) {
        const auto copy = Path::getOffLineLocalPath(serverPath);
        if (!copy || !Path::fileExistsAtPath(*copy)) {
            response.res = ResultCode::kNotFound;
            return response;
        }
        auto content = CloudServiceCommand::read2CmdFromOffLineFile(serverPath, false);
        if (!content) return std::nullopt;
        response.imageData = std::move(*content);
        response.res = ResultCode::kSuccess;
        return response;
    }
    auto bytes = std::make_shared<pf::Bytes>();
    CommandPtr get = CommandFactory::makeGetCommand({}, serverPath, bytes);
    get->applicationType = "file";
    get->setInputOptionValue(pf::format("%ld", targetFileSize), "totalSize");
    if (timestamp) get->setInputOptionValue(*timestamp, "timestamp");
    commonAppDelegate::setCurrentCmd(get);
    StorageServiceLogic::runCommand(get, StorageServiceLogic::kRunNow);
    response.res = get->commandRes;
    response.imageData = std::move(*bytes);
    // Success with no bytes also raises the alert, yet `res` stays kSuccess, so a caller has to
    // look at imageData as well.
    if (response.res != ResultCode::kSuccess || response.imageData.empty()) {
        DownloadAlerts::show(response.res, DownloadAlerts::Kind::image, serverPath);
    }
    return response;
}

}  // namespace qv
