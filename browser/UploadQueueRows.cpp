/*
 * Turns the upload queue into list rows and leads a swiped row back to its upload. The row's
 * option map holds the shared entry itself, so cancelling acts on that entry and not on a row
 * position, which may have shifted since the list was built.
 */
#include "browser/UploadQueueRows.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/TaskInfo.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/Format.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

constexpr double kPercent = 100.0;

}  // namespace

FileInfoList UploadQueueRows::queueRows() {
    FileInfoList rows;
    const auto service = commonAppDelegate::cloudSrv();
    if (!service) return rows;
    for (const auto& entry : service->batchQueue()) {
        // queueRow() dereferences its entry unchecked, so null entries are dropped here.
        if (entry) rows.push_back(queueRow(entry));
    }
    return rows;
}

std::shared_ptr<fileInformation> UploadQueueRows::queueRow(const std::shared_ptr<TaskInfo>& entry) {
    auto row = std::make_shared<fileInformation>();
    row->fileExt = StorageServiceLogic::kKindUploadEntry;
    row->displayName = entry->displayName;
    // The progress is a fraction: 0.256 is shown as 25.60％. The full-width ％ is plain text to the
    // formatter and needs no escaping.
    row->accessiBility = pf::format("%@  %.2f％", StorageServiceLogic::formatFileSize(static_cast<int64_t>(entry->filesize)),
                                    static_cast<double>(entry->progress()) * kPercent);
    row->option = std::make_shared<fileInformation::RowOptions>();
    (*row->option)[std::string(kTaskInfoKey)] = entry;
    row->addOptionValue(std::string("1"), std::string(kIsUploadFileKey));
    row->canEdit = 1;
    row->fileSize = entry->filesize;
    return row;
}

std::shared_ptr<TaskInfo> UploadQueueRows::entryOf(const fileInformation& row) {
    if (!row.option) return nullptr;
    const auto found = row.option->find(std::string(kTaskInfoKey));
    if (found == row.option->end()) return nullptr;
    // The pointer form of any_cast yields null for a value of another type instead of throwing.
    const auto* entry = std::any_cast<std::shared_ptr<TaskInfo>>(&found->second);
    return entry ? *entry : nullptr;
}

bool UploadQueueRows::cancelUpload(const fileInformation& row) {
    const auto entry = entryOf(row);
    if (!entry) return false;
    StorageServiceLogic::cancelCommand(entry);
    (void)StorageServiceLogic::startBatch(false);
    return true;
}

}  // namespace qv
