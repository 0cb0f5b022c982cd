/*
 * Queues local photo and movie files for upload into the album's folder. doUploadTaskInBackground
 * puts a whole pick on one serial queue, where doUploadTask reads each dictionary and calls
 * handOverFile, which builds the upload command, gives command and file to the batch store and
 * then starts the batch. handOverFile can also be called directly for a single file.
 */
#include "media/PickedMediaUpload.h"

#include "CloudServiceSDK/CloudService/BatchQueue.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "media/PhotoFileNames.h"
#include "media/VeskImagePickerController.h"
#include "platform/foundation/FileUtil.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/files/UploadCommandBuilder.h"

namespace qv {

namespace {

// The album upload folder as a file path ("/FOLDER…" becomes "/FILE…"); empty without settings.
std::string albumUploadFilePath() {
    auto settings = commonAppDelegate::settings();
    const std::string folder = settings ? settings->uploadFolderOfAlbum() : std::string();
    return folder.empty() ? std::string() : Path::filePathFromPath(folder);
}

const std::shared_ptr<pf::DispatchQueue>& handOverQueue() {
    // Leaked on purpose: a hand-over may still run while the process ends.
    static auto* queue = new std::shared_ptr<pf::DispatchQueue>(pf::DispatchQueue::createSerial("picked-media"));
    return *queue;
}

}  // namespace

void PickedMediaUpload::doUploadTaskInBackground(std::vector<pf::Value> finishInfo) {
    // The items are moved into the block, so they live as long as it does. Picks run one after
    // another in the order they were handed in.
    handOverQueue()->async([items = std::move(finishInfo)] { doUploadTask(items); });
}

// The queue is serial, so this empty block runs only after the blocks queued before it have ended.
void PickedMediaUpload::waitForBackgroundTasks() { handOverQueue()->sync([] {}); }

bool PickedMediaUpload::handOverFile(const std::string& localFile, const std::string& extension,
                                     const std::optional<pf::Date>& createDate) {
    // Tested first, so a missing file uses up no name and queues no command.
    if (localFile.empty() || !pf::FileUtil::isRegularFile(localFile)) return false;
    const std::string folder = albumUploadFilePath();
    auto service = commonAppDelegate::cloudSrv();
    if (folder.empty() || !service) return false;
    const std::string name = PhotoFileNames::next() + "." + extension;
    UploadCommandBuilder::FileUpload upload;
    // The folder and name are joined as a file path first and converted to a URL path as a whole.
    upload.datePath = Path::urlPathFromPath(folder + "/" + name);
    upload.uploadType = kFileUploadType;
    upload.displayName = name;
    upload.newFlag = true;
    upload.createDate = createDate;
    upload.localPath = localFile;
    auto put = UploadCommandBuilder::fileUpload(upload, pf::Date(pf::Clock::currentTime()));
    put->executeMode = CloudService::kRunBatch;
    // On a refusal the function returns before startBatch, so the batch is started only after a
    // command has been accepted.
    if (!service->batchStore().addCommandMovingFile(*put, localFile)) return false;
    (void)StorageServiceLogic::startBatch(false);
    // The result of startBatch is ignored, because the command is already stored by then.
    return true;
}

void PickedMediaUpload::doUploadTask(const std::vector<pf::Value>& finishInfo) {
    // One item's failure does not stop the rest, as the result of handOverFile is dropped.
    for (const auto& item : finishInfo) {
        const std::string localFile = item.get(std::string(VeskImagePickerController::kMediaURL)).toString();
        const bool photo = item.get(std::string(VeskImagePickerController::kMediaType)).toString() ==
                           VeskImagePickerController::kTypePhoto;
        // Null when the entry holds no date; the upload then carries no creation date.
        const pf::Date* created = item.get(std::string(VeskImagePickerController::kCreateDate)).asDate();
        (void)handOverFile(localFile, photo ? "jpg" : "mov", created ? std::optional<pf::Date>(*created) : std::nullopt);
    }
}

}  // namespace qv
