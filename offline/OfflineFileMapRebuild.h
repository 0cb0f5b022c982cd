#pragma once
// Rebuilds a job's file map from the command store without the server
// (getElementALLFromLocalPath): a folder's stored listing goes into the map under its escaped
// path and each of its records is walked; a file's stored download command goes in under the
// file's key. The walk keeps the folders it has seen and stops at a depth of 64: a listing
// that names a folder above it again is skipped and logged.
//
// Threads: the caller holds the engine's jobLock (for the map); each look-up takes the
// store's lock.

#include <memory>

namespace qv {

class OffLineCMDConfig;
class OffLineData;
class fileInformation;

class OfflineFileMapRebuild {
public:
    static constexpr int kMaxDepth = 64;

    OfflineFileMapRebuild() = delete;

    static void getElementALLFromLocalPath(const std::shared_ptr<fileInformation>& record, OffLineData& data,
                                           OffLineCMDConfig& store);
};

}  // namespace qv
