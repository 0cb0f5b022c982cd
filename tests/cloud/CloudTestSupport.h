#pragma once
// Shared fixtures of the storage client's tests: a temporary sandbox with a fixed string
// table (keys shown as themselves), and record builders.

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qv::test {

class CloudSandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Localization::setTable({});
        pf::UserDefaults::standard().reload();
    }
    void TearDown() override { pf::Localization::clearTable(); }

    std::string documents() const { return pf::Sandbox::documents(); }
    std::string tmp() const { return pf::Sandbox::documents() + "/tmp"; }

    pf::TemporarySandbox sandbox_;
};

inline std::shared_ptr<fileInformation> folderRecord(const std::string& uk) {
    auto record = std::make_shared<fileInformation>();
    record->fileType = 1;
    record->uk = uk;
    return record;
}

inline std::shared_ptr<fileInformation> fileRecord(const std::string& uk, const std::string& fullPath,
                                                   const std::string& displayName = {}) {
    auto record = std::make_shared<fileInformation>();
    record->uk = uk;
    record->fullPath = fullPath;
    if (!displayName.empty()) record->displayName = displayName;
    return record;
}

}  // namespace qv::test
