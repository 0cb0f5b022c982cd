/*
 * Copies, prints and archives one entry of the upload queue. encodeFields and initWithCoder have
 * to agree on the four field names, and both they and copy() handle the progress in its already
 * scaled form.
 */
#include "CloudServiceSDK/CloudService/TaskInfo.h"

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/Path.h"

#include <sstream>

namespace qv {

std::string TaskInfo::realFileName() const { return Path::rebasedOnTemporaryDirectory(fileName); }

std::shared_ptr<TaskInfo> TaskInfo::copy() const {
    // Built field by field because the atomic member rules out the implicit copy constructor; a
    // new field has to be added here as well as to the archive methods.
    auto entry = std::make_shared<TaskInfo>();
    entry->displayName = displayName;
    entry->fileName = fileName;
    entry->filesize = filesize;
    entry->progress_.store(progress());
    return entry;
}

std::string TaskInfo::description() const {
    std::ostringstream out;
    out << "<TaskInfo displayName=\"" << displayName << "\" fileName=\"" << fileName << "\" filesize=" << filesize
        << " progress=" << progress() << '>';
    return out.str();
}

std::string TaskInfo::archiveClassName() const { return std::string(CloudArchive::kTaskInfo); }

void TaskInfo::encodeFields(pf::Value::Dictionary& fields) const {
    fields["displayName"] = displayName;
    fields["fileName"] = fileName;
    fields["progress"] = static_cast<double>(progress());
    fields["filesize"] = filesize;
}

std::shared_ptr<TaskInfo> TaskInfo::initWithCoder(const pf::Value& archived) {
    const auto* fields = CloudArchive::fieldsOf(archived, CloudArchive::kTaskInfo);
    if (!fields) return nullptr;
    auto entry = std::make_shared<TaskInfo>();
    entry->displayName = CloudArchive::text(*fields, "displayName").value_or("");
    entry->fileName = CloudArchive::text(*fields, "fileName").value_or("");
    // Stored directly rather than through setProgress, which would scale again: half an upload is
    // archived as 0.475 and would come back as about 0.451.
    entry->progress_.store(static_cast<float>(CloudArchive::real(*fields, "progress")));
    entry->filesize = static_cast<uint64_t>(CloudArchive::integer(*fields, "filesize"));
    return entry;
}

}  // namespace qv
