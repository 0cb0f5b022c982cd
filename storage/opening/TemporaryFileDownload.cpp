/*
 * Works out which server content a screen needs for a record, copies it to a freshly named local
 * file and publishes that file's path. planFor settles the target and the server paths,
 * localFileFor turns the target into the local name, and download carries both out. Plan holds all
 * the path decisions, so the copying code has only its flags to look at. The current path goes
 * into the settings before the caller's block runs, so the block can already read it there.
 */
#include "storage/opening/TemporaryFileDownload.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/files/FileDownloads.h"
#include "storage/files/ObjectLookup.h"
#include "storage/opening/PageImageFile.h"
#include "storage/opening/PdfInfoModel.h"
#include "storage/opening/PageRequestPath.h"

namespace qv {

namespace {

constexpr int64_t kPdfFileType = 8;
constexpr double kPageImageQuality = 1.0;

struct Plan {
    std::string target;       // the file the caller asked for
    std::string serverPath;   // where the content comes from, unescaped (its key in the maps)
    std::string requestPath;  // the same escaped for the request, a page query after it
    bool pageImage = false;
    bool slidePage = false;
    bool refused = false;  // a slide outside the user's file spaces: nothing is sent
};

bool pdfViewerEnabled() {
    const auto record = commonAppDelegate::configDefine();
    return record && record->enablePDFViewer.load();
}

std::string firstPageImage(const fileInformation& record) {
    return PageImageFile::imageFileForPage(0, fileInformation::textOf(record.displayName),
                                           std::string(PageImageFile::kPdfImageCategory));
}

// Later cases override earlier ones: page image, then briefcase, then picture page, and last the
// slide's first page, which replaces the target and both paths outright. The query is held apart
// from the path until the end, so a case can change one without cutting up the other.
Plan planFor(const fileInformation& record, const pf::StringMap& option, const PdfInfoModel* slidePage) {
    Plan plan;
    plan.target = Path::fullPathOfTempFile(LocalPath::safeComponent(fileInformation::textOf(record.displayName)));
    std::string path = fileInformation::textOf(record.uk);
    std::string query;
    // With the viewer off, or for an offline copy, the record's own file is the content and the
    // target keeps the display name.
    if (record.fileExt == kPdfFileType && pdfViewerEnabled() && !record.isOffLineMode) {
        path = Path::pdfPathFromFilePath(path);
        query = PageRequestPath::pageQuery(0);
        plan.target = firstPageImage(record);
        plan.pageImage = true;
    }
    // Only the last component survives: "/x/y/a.doc" becomes "/BRIEFCASE/a.doc". A page query set
    // above still follows it.
    if (record.isBriefCaseFile) path = "/BRIEFCASE/" + pf::FileUtil::lastComponent(path);
    if (slidePage && slidePage->isImagePIC) {
        path = slidePage->fullPathPDF;
        query.clear();
    }
    plan.serverPath = path + query;
    // Only the path is escaped; the query is joined afterwards so that its own delimiters stay as
    // they are.
    plan.requestPath = Path::requestPathFromPath(path) + query;
    if (pf::optionIsOn(&option, FileDownloads::kIsOpenSlideFirstPage) && slidePage) {
        const auto key = PageRequestPath::ofSlide(*slidePage);
        // Without a key both paths are empty and the plan is refused. The target is still set
        // below, because download needs a local name for the refused page too.
        plan.serverPath = key.value_or(std::string());
        plan.requestPath = PageRequestPath::escapedOfSlide(*slidePage).value_or(std::string());
        plan.refused = !key;
        plan.slidePage = true;
        plan.target = firstPageImage(record);
        plan.pageImage = true;
    }
    return plan;
}

// The target's folder, a random name the service has not handed out, the page indexes and the
// target's extension; "" when the name is refused.
std::string localFileFor(const std::string& target, const pf::StringMap& option) {
    if (target.empty()) return {};
    std::string name = ObjectLookup::createNewPathUKValue();
    for (const std::string_view key : {TemporaryFileDownload::kIndexPdfOption, TemporaryFileDownload::kIndexSlideOption}) {
        // With the random name "abc", index "3" and target "/t/x.jpg" the result is
        // "/t/abc_p3.jpg". The slide viewer later cuts the path at "_p" to get its stem, so the
        // mark must stay in step with slideStem in ViewerOpeners.
        if (const auto found = option.find(std::string(key)); found != option.end()) name += "_p" + found->second;
    }
    const std::string extension = Path::pathExtension(target);
    if (!extension.empty()) name += "." + extension;
    // The index texts come straight from the option map, so the finished name is tested as one
    // component before it joins the folder.
    if (!LocalPath::isSafeComponent(name)) return {};
    const std::string folder = target.substr(0, target.rfind('/'));
    return LocalPath::resolve(folder, name).value_or(std::string());
}

// Halving each side leaves a quarter of the area: 4000 x 3000 is 12e6, over the limit, and becomes
// 2000 x 1500. When reading, decoding or encoding fails, the file stays as it came.
void halveLargePageImage(const std::string& file) {
    const auto stored = pf::FileUtil::read(file);
    if (!stored) return;
    // The header tells whether the page is small enough to keep as it came, without decoding.
    const auto pixels = pf::Image::pixelSizeOf(*stored);
    if (pixels && pixels->width * pixels->height <= TemporaryFileDownload::kLargestPageImagePoints) return;
    const pf::Image image = pf::Image::decode(*stored);
    if (!image) return;
    const pf::Size size = image.size();
    // Covers an image whose header gave no size, and one whose decoded size differs from the
    // header's.
    if (size.width * size.height <= TemporaryFileDownload::kLargestPageImagePoints) return;
    const pf::Image half = image.resized({size.width / 2, size.height / 2});
    const pf::Bytes jpeg = half.jpegData(kPageImageQuality);
    if (!jpeg.empty()) (void)pf::FileUtil::writeCrashSafe(file, jpeg);
}

}  // namespace

CloudResponse TemporaryFileDownload::download(const fileInformation& record, const pf::StringMap& option,
                                              const std::shared_ptr<PdfInfoModel>& slidePage,
                                              const std::function<void(bool movedFile)>& successProcess) {
    const Plan plan = planFor(record, option, slidePage.get());
    const std::string localFile = localFileFor(plan.target, option);
    // Nothing has been shown, stored or set yet, so this return needs no clean-up; the block does
    // not run.
    if (localFile.empty()) {
        CloudResponse refused;
        refused.res = ResultCode::kFailed;
        return refused;
    }
    if (plan.refused) {
        // The viewer opens on the list and shows the first page as one it cannot have.
        CloudResponse missing;
        missing.res = ResultCode::kNotFound;
        if (const auto settings = commonAppDelegate::settings()) settings->localPathOfCurrentFile.set(localFile);
        if (successProcess) successProcess(false);
        return missing;
    }
    if (record.isOffLineMode) {
        commonAppDelegate::showActivitorLoadingWithCancelButton();
    } else {
        commonAppDelegate::showActivitorWithCancelButton();
    }
    if (plan.pageImage) commonAppDelegate::stopTimer();
    if (const auto service = commonAppDelegate::cloudSrv()) {
        // Both entries are keyed by the local name, whose random part says nothing about the file
        // behind it, and are made before the copy starts.
        service->setDicLocalFileUK1Value(localFile, plan.target);
        service->setDicLocalFileUK2Value(localFile, plan.serverPath);
    }

    FileDownloads::Download download = FileDownloads::downloadOf(record);
    // Online, the escaped request path goes out with its flag, so that it is not escaped again.
    // Offline, the unescaped plan path is used.
    if (!record.isOffLineMode) {
        download.serverPath = plan.requestPath;
        download.serverPathEscaped = true;
    } else if (!record.isBriefCaseFile) {
        download.serverPath = plan.serverPath;  // an offline briefcase copy is found by the record's own key
    }
    // A slide's page is another file than the list: the list's version stamp does not name it.
    if (plan.slidePage) download.timestamp.reset();
    download.option = option;
    const CloudResponse response = FileDownloads::downloadFileToFile(localFile, download);
    commonAppDelegate::hideActivitor();

    // A missing slide page takes the success path below: the setting is written and the block
    // runs, yet the caller still gets kNotFound in the response.
    const bool slideMiss =
        response.res == ResultCode::kNotFound && pf::optionIsOn(&option, FileDownloads::kIsOpenSlideFirstPage);
    if (response.res != ResultCode::kSuccess && !slideMiss) {
        Path::deleteFile(localFile);
        if (plan.pageImage && response.res == ResultCode::kRefused) {
            AlertView::alertWithTitle(pf::localized(std::string(DownloadAlerts::kUpdatingTitle)));
            DownloadAlerts::postFolderNeedRefresh();
        }
        return response;
    }
    // When the response names another file, the content is there and not under the local name, so
    // halving and the setting must both use that path.
    const bool moved = !response.localFileMoved.empty();
    const std::string content = moved ? response.localFileMoved : localFile;
    if (plan.pageImage) halveLargePageImage(content);
    if (const auto settings = commonAppDelegate::settings()) settings->localPathOfCurrentFile.set(content);
    if (successProcess) successProcess(moved);
    return response;
}

}  // namespace qv
