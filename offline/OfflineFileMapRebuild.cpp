/*
 * Walks a folder tree depth first through stored listings and download commands, adding what it
 * finds to the job's map. The map is not emptied first: entries already there stay unless the walk
 * finds the same key.
 */
#include "offline/OfflineFileMapRebuild.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "storage/files/FolderListing.h"
#include "storage/offline/OffLineCMDConfig.h"
#include "storage/offline/OffLineData.h"

#include <cstdio>
#include <set>
#include <string>

namespace qv {

namespace {

void walkStored(const std::shared_ptr<fileInformation>& record, OffLineData& data, OffLineCMDConfig& store,
                std::set<std::string>& seen, int depth) {
    if (!record) return;
    const std::string key = fileInformation::textOf(record->uk);
    if (!record->isFolder()) {
        if (auto command = CloudServiceCommand::read2CmdFromOffLine(key)) data.fileMapData[key] = std::move(command);
        return;
    }
    const std::string path = Path::urlPathFromPath(key);
    // The set covers the whole walk, not just the folders above this one, so a folder listed under
    // two parents is walked once.
    if (depth >= OfflineFileMapRebuild::kMaxDepth || !seen.insert(path).second) {
        std::fprintf(stderr, "offline: stored listing skipped (repeated or too deep): %s\n", path.c_str());
        return;
    }
    const auto listing = store.getCMDFromLocal(path);
    // A folder without a stored listing gets no map entry and ends only its own branch; its
    // siblings are still walked.
    if (!listing) return;
    data.fileMapData[path] = listing;
    FileInfoList records;
    (void)FolderListing::getFolderInfoFromCmd(listing.get(), records);
    for (const auto& child : records) walkStored(child, data, store, seen, depth + 1);
}

}  // namespace

void OfflineFileMapRebuild::getElementALLFromLocalPath(const std::shared_ptr<fileInformation>& record,
                                                       OffLineData& data, OffLineCMDConfig& store) {
    std::set<std::string> seen;
    walkStored(record, data, store, seen, 0);
}

}  // namespace qv
