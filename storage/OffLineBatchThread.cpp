#include "storage/OffLineBatchThread.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/JobObject.h"

namespace qv {

OffLineBatchThread::OffLineBatchThread() { loadBriefCase(); }

OffLineBatchThread::~OffLineBatchThread() { stopBatch(); }

void OffLineBatchThread::initThread(bool isAutoLogin) {
    startedByAutoLogin_.store(isAutoLogin);
    polling_.store(true);
}

void OffLineBatchThread::stopBatch() { polling_.store(false); }

void OffLineBatchThread::dropAllJobs() {
    std::lock_guard lock(jobLock);
    for (const auto& job : targetList) job->isDel = true;
    targetList = {};
}

std::optional<std::string> OffLineBatchThread::briefCaseArchivePath() {
    return Path::getOffLineLocalPath(kBriefCaseArchive, kBriefCaseArchiveExtension);
}

void OffLineBatchThread::loadBriefCase() {
    const auto path = briefCaseArchivePath();
    if (!path) return;
    const auto archived = CloudArchive::readFile(*path);
    const pf::Value::Array* entries = archived ? archived->asArray() : nullptr;
    if (entries == nullptr) return;
    std::lock_guard lock(briefCaseLock);
    for (const pf::Value& entry : *entries) {
        if (auto record = fileInformation::initWithCoder(entry)) arrayBriefCase.push_back(std::move(record));
    }
}

}  // namespace qv
