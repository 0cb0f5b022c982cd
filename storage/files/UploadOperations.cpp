/*
 * Runs the uploads of bytes held in memory. Each operation has UploadCommandBuilder make the
 * command, adds the options that depend on the upload type or path, and then either runs it at
 * once through runNow() or hands it to queue(). The memory and memo uploads first set a
 * ReplacedFileMark, so a replaced file is listed as uploading before its command exists.
 */
#include "storage/files/UploadOperations.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "common/ApplicationShell.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/time/Clock.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

namespace {

constexpr int64_t kShortcutType = 7;
constexpr int64_t kAnnotationType = 8;
constexpr int64_t kSlideListType = 12;

pf::Date uploadNow() { return pf::Date(pf::Clock::currentTime()); }

std::string shortcutUptype() {
    const auto config = commonAppDelegate::config();
    // Missing settings count as not forced and give "1".
    return config && config->isForceUploadFvrt.load() ? "0" : "1";
}

// The uploads in progress, for a replaced file while its upload runs now.
class ReplacedFileMark {
public:
    // A new file leaves shell_ empty, which turns release() into a no-op.
    explicit ReplacedFileMark(const UploadCommandBuilder::MemoryUpload& upload) : path_(upload.datePath) {
        if (upload.newFlag) return;
        shell_ = commonAppDelegate::object();
        if (shell_) shell_->addUploadingFile(path_);
    }
    // Must be called explicitly, as the class has no destructor of its own: a queued upload leaves
    // its path listed when the operation returns. The reset makes a second call harmless.
    void release() {
        if (shell_) shell_->removeUploadingFile(path_);
        shell_.reset();
    }

private:
    std::string path_;
    std::shared_ptr<ApplicationShell> shell_;
};

int64_t runNow(const std::shared_ptr<CloudServiceCommand>& command, ReplacedFileMark& mark) {
    StorageServiceLogic::runCommand(command, StorageServiceLogic::kRunNow);
    mark.release();
    // Read after the run, so the caller gets the result of this very command.
    return command->commandRes;
}

int64_t queue(const std::shared_ptr<CloudServiceCommand>& command) {
    StorageServiceLogic::runCommand(command, CloudService::kRunBatch);
    return StorageServiceLogic::startBatch(false);
}

}  // namespace

int64_t UploadOperations::uploadImage(const pf::Bytes& data, const std::string& imagePath, pf::Date createDate,
                                      const pf::StringMap& options) {
    return queue(UploadCommandBuilder::imageUpload(data, imagePath, createDate, options));
}

int64_t UploadOperations::uploadFile(const UploadCommandBuilder::MemoryUpload& upload) {
    ReplacedFileMark mark(upload);
    auto command = UploadCommandBuilder::memoryUpload(upload, uploadNow());
    if (upload.uploadType == kShortcutType) {
        command->setInputOptionValue(shortcutUptype(), "uptype");
        return runNow(command, mark);
    }
    // Comes before the general test below, because a replaced slide list needs "uptype" and a new
    // one does not.
    if (upload.uploadType == kSlideListType && !upload.newFlag) {
        command->setInputOptionValue("0", "uptype");
        return runNow(command, mark);
    }
    // True for types 8 and 12 alone: 8 | 4 is 12 and 12 | 4 is 12, while 9 | 4 gives 13 and goes
    // to the queue.
    if ((upload.uploadType | 4) == kSlideListType) return runNow(command, mark);
    return queue(command);
}

int64_t UploadOperations::uploadFileNewMemoApi(const UploadCommandBuilder::MemoryUpload& upload) {
    ReplacedFileMark mark(upload);
    auto command = UploadCommandBuilder::memoryUpload(upload, uploadNow());
    const bool chatText = upload.datePath.starts_with("/CHATPLAIN/");
    command->setInputOptionValue(chatText ? "2.1" : "2.0", "x-xqs-api-version");
    if (upload.uploadType == kShortcutType) command->setInputOptionValue(shortcutUptype(), "uptype");
    // The path can decide as well as the type. Type 12 is not named here, so outside the two path
    // roots it is queued, unlike in uploadFile().
    const bool now = chatText || upload.datePath.starts_with("/MEMOFILE/") || upload.uploadType == kShortcutType ||
                     upload.uploadType == kAnnotationType;
    return now ? runNow(command, mark) : queue(command);
}

}  // namespace qv
