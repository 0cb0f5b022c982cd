#pragma once
// The rows of the upload-queue view: one per entry of the command service's persisted upload
// queue, in queue order, read from one snapshot of the queue taken under its batch lock.
// A row carries its entry (option "TaskInfo"), so that a swipe can cancel exactly that
// upload. Main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qv {

class TaskInfo;
class fileInformation;

class UploadQueueRows {
public:
    UploadQueueRows() = delete;

    static constexpr std::string_view kTaskInfoKey = "TaskInfo";
    static constexpr std::string_view kIsUploadFileKey = "isUploadFile";

    // One row per queued command; none without a command service.
    static FileInfoList queueRows();
    // The entry's row: its name, "<size>  <progress>％" as second line, its size.
    static std::shared_ptr<fileInformation> queueRow(const std::shared_ptr<TaskInfo>& entry);
    // The entry a queue row carries; nothing for any other row.
    static std::shared_ptr<TaskInfo> entryOf(const fileInformation& row);
    // A swipe: the row's upload is taken off the queue (the worker stops for it), then the
    // queue is started again without force, so the other uploads go on unless the user
    // stopped them. False, and nothing done, for a row without an entry.
    static bool cancelUpload(const fileInformation& row);
};

}  // namespace qv
