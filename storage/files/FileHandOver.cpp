/*
 * Copies a stored file into a local temporary file and passes that copy on, either to the open-in
 * menu or as the attachment of a new mail. Both ways put up a waiting overlay, run copyToDevice,
 * which takes the overlay down again, and stop when it yields nothing. From then on they use the
 * path copyToDevice returned, since the content may lie elsewhere than asked. The open-in way also
 * leaves the path and the record in the shared settings.
 */
#include "storage/files/FileHandOver.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/MailComposeViewController.h"
#include "storage/files/FileDownloads.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/offline/OfflineReadNote.h"
#include "storage/files/OpenInHandOver.h"

#include <map>

namespace qv {

namespace {

constexpr int64_t kPictureKind = 2;
constexpr int64_t kMovieKind = 3;

// Its counterpart is the hideActivitor in copyToDevice: a path that shows the overlay and returns
// before that call would leave it on the screen.
void showOverlayFor(const fileInformation& record) {
    if (record.isOffLineMode) {
        commonAppDelegate::showActivitorLoadingWithCancelButton();
    } else {
        commonAppDelegate::showActivitorWithCancelButton();
    }
}

// The record's content in `localFile`; the file that holds it, or nothing after a failure
// (the download has shown its alert).
std::optional<std::string> copyToDevice(const fileInformation& record, const std::string& localFile) {
    const CloudResponse response = FileDownloads::downloadFileToFile(localFile, FileDownloads::downloadOf(record));
    // Taken down before the result is looked at, so a failed download does not leave the overlay
    // up.
    commonAppDelegate::hideActivitor();
    if (response.res != ResultCode::kSuccess) return std::nullopt;
    // A non-empty localFileMoved wins over the requested path, so callers must go on with the
    // returned path and not with their own.
    return response.localFileMoved.empty() ? localFile : response.localFileMoved;
}

// The setting does not stop every file: with it on, FileKindIcons decides by the record's kind.
// With it off, or without a configuration, every kind may go.
bool mayGoToOtherApps(const fileInformation& record) {
    const auto settings = commonAppDelegate::configDefine();
    return !settings || !settings->disableSendFileToOtherApp.load() ||
           FileKindIcons::fileCanSendFileToOtherApp(record.fileExt);
}

}  // namespace

void FileHandOver::openWithOtherApp(const std::shared_ptr<fileInformation>& record, pf::View* /*view*/) {
    if (!record) return;
    if (!mayGoToOtherApps(*record)) {
        AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
        return;
    }
    const std::string exportFile = Path::fullPathOfTempFile(
        LocalPath::safeComponent(fileInformation::textOf(record->displayName)), std::string(kExportCategory));
    // Leaves before the overlay is shown and before the settings are touched.
    if (exportFile.empty()) return;
    const auto settings = commonAppDelegate::settings();
    if (settings) {
        settings->exportTmpFileName.set(exportFile);
        settings->exportFileInfo.set(record);
    }
    showOverlayFor(*record);
    const auto content = copyToDevice(*record, exportFile);
    if (!content) return;
    // Replaces the requested path stored before the download with the one that really holds the
    // content, before the menu opens.
    if (settings) settings->exportTmpFileName.set(*content);
    OfflineReadNote::noteRead(*record);
    (void)OpenInHandOver::presentOpenInMenu(*content, fileInformation::textOf(record->displayName));
}

void FileHandOver::sendFileByMail(const fileInformation& record,
                                  const std::weak_ptr<pf::MailComposeViewControllerDelegate>& delegate,
                                  const std::shared_ptr<pf::ViewController>& presenter) {
    commonAppDelegate::showActivitorWithCancelButton();
    // The name is the same for every mail; the recipient sees the display name, which is passed
    // with the attachment below.
    const std::string mailFile = Path::fullPathOfTempFile(std::string(kMailFileName), std::string(kMailCategory));
    const auto content = copyToDevice(record, mailFile);
    if (!content) return;
    const std::string mimeType = mimeTypeForFile(record);
    // Without a composer nothing is presented, but the cleanup at the end still runs.
    if (const auto composer = pf::MailComposeViewController::create()) {
        const std::string name = fileInformation::textOf(record.displayName);
        composer->setMailComposeDelegate(delegate);
        composer->setSubject(pf::localized("word_file_send"));
        // The display name fills the text's place; it is never read as a format.
        composer->setMessageBody(pf::format(pf::localized("custom_send"), name), false);
        composer->addAttachmentData(pf::FileUtil::read(*content).value_or(pf::Bytes()), mimeType, name);
        // Both pointers are captured by value, which keeps the composer alive until the main queue
        // gets to the block.
        pf::DispatchQueue::main()->async([presenter, composer] {
            if (presenter) presenter->presentViewController(composer, true, nullptr);
        });
    }
    const auto settings = commonAppDelegate::configDefine();
    // Has to stay after the read of the attachment, which needs the file. Without a configuration
    // the copy is kept.
    if (settings && settings->cacheOn.load() == 0) Path::deleteFile(*content);
}

// Kind 2 with extension "gif" gives "image/gif" and with an unlisted extension "image/jpeg"; kind
// 8 gives "application/pdf" whatever the extension; a kind outside the table, such as 4, gives
// "application/octet-stream".
std::string FileHandOver::mimeTypeForFile(const fileInformation& record) {
    static const std::map<int64_t, std::string> byKind{
        {5, "text/plain"},          {6, "audio/x-caf"},          {7, "application/msword"},
        {8, "application/pdf"},     {9, "application/msexcel"},  {14, "application/mspowerpoint"},
        {21, "application/fvrt"},   {22, "application/html"},    {23, "application/ehtml"},
        {24, "application/csv"}};
    const std::string extension = Path::pathExtension(fileInformation::textOf(record.displayName));
    if (record.fileExt == kPictureKind) {
        if (extension == "png") return "image/png";
        if (extension == "gif") return "image/gif";
        return "image/jpeg";
    }
    if (record.fileExt == kMovieKind) return extension == "3gp" ? "video/3gpp" : "video/quicktime";
    const auto found = byKind.find(record.fileExt);
    return found == byKind.end() ? "application/octet-stream" : found->second;
}

}  // namespace qv
