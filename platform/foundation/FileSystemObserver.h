#pragma once
// What a test injects into pf::FileUtil to see the file system's work as it happens: every
// write of the write policy (after its rename, with its kind), every folder made and every
// sync, of a file, a folder or a whole file system. Tests count the syncs of a launch or of
// opening a file and check that a batch syncs the data before it writes the records naming it.
//
// Threads: called on the writing thread, with no FileUtil lock held; an implementation guards
// its own state.

#include "platform/foundation/FileUtil.h"

#include <string>

namespace pf {

class FileSystemObserver {
public:
    virtual ~FileSystemObserver() = default;
    // A write of the policy put new content at `path`.
    virtual void wrote(const std::string& path, FileUtil::Durability durability) {
        (void)path;
        (void)durability;
    }
    // `folder` did not exist and was made (FileUtil::createDirectories).
    virtual void madeFolder(const std::string& folder) { (void)folder; }
    // A file already in place was handed to a WriteBatch as data, to be made durable.
    virtual void batched(const std::string& path) { (void)path; }
    // `path`'s data is on disk.
    virtual void syncedFile(const std::string& path) { (void)path; }
    // `folder`'s entries are on disk.
    virtual void syncedFolder(const std::string& folder) { (void)folder; }
    // Everything written before, on the file system holding `path`, is on disk.
    virtual void syncedFileSystem(const std::string& path) { (void)path; }
};

}  // namespace pf
