#pragma once
// A test in a temporary sandbox (documents, library, caches and defaults of its own) with a
// fixed string table in which every key shows as itself.

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// Every file below the folder (the sandbox's home by default) with its text, read whole.
inline std::vector<std::pair<std::string, std::string>> filesWithText(const std::string& root = pf::Sandbox::home()) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
        if (!entry.is_regular_file()) continue;
        files.emplace_back(entry.path().string(), pf::FileUtil::readText(entry.path().string()).value_or(""));
    }
    return files;
}

class SandboxTest : public ::testing::Test {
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

}  // namespace qvtest
