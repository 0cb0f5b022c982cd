/*
 * Names the sandbox fixture for the storage tests and builds minimal file and folder records in
 * memory.
 */
#pragma once
// Shared fixtures of the storage client's tests: the sandbox fixture, and record builders.

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "support/SandboxTest.h"

#include <memory>
#include <string>

namespace qv::test {

using CloudSandboxTest = qvtest::SandboxTest;

// A fileType of 1 is what marks the record as a folder.
inline std::shared_ptr<fileInformation> folderRecord(const std::string& uk) {
    auto record = std::make_shared<fileInformation>();
    record->fileType = 1;
    record->uk = uk;
    return record;
}

// Leaves fileType at its default, and with an empty displayName keeps the record's own default
// name.
inline std::shared_ptr<fileInformation> fileRecord(const std::string& uk, const std::string& fullPath,
                                                   const std::string& displayName = {}) {
    auto record = std::make_shared<fileInformation>();
    record->uk = uk;
    record->fullPath = fullPath;
    if (!displayName.empty()) record->displayName = displayName;
    return record;
}

}  // namespace qv::test
