/*
 * Sends the process's standard error to a log file and back, prints a line in each state, and then
 * searches the files in the sandbox's log folder for those lines.
 */
#include "common/LogRedirection.h"

#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

std::vector<std::filesystem::path> logFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path(pf::Sandbox::documents()) / "tmp" / "do_not_delete_log";
    // Without the folder the list stays empty; directory_iterator would throw on a missing path.
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
    }
    return files;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogRedirection, StandardErrorGoesToDatedFileUntilRestored) {
    pf::TemporarySandbox sandbox;
    qv::restoreLogOutput();  // nothing kept: does nothing

    qv::redirectLogToFile();
    std::fprintf(stderr, "first line\n");
    qv::redirectLogToFile();  // the original standard error is kept only once
    std::fprintf(stderr, "second line\n");
    // Restored before the first assertion, so an early return cannot leave later tests writing to
    // the log file.
    qv::restoreLogOutput();
    std::fprintf(stderr, "after restore\n");

    // The test accepts one file or several, as file names differ by the second. Directory order is
    // unspecified, so the lines are searched for in the joined text.
    const auto files = logFiles();
    ASSERT_FALSE(files.empty());
    std::string all;
    for (const auto& file : files) {
        EXPECT_TRUE(std::regex_match(file.filename().string(),
                                     std::regex(R"(\d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.log)")))
            << file;
        all += contentOf(file);
    }
    EXPECT_NE(all.find("first line"), std::string::npos);
    EXPECT_NE(all.find("second line"), std::string::npos);
    EXPECT_EQ(all.find("after restore"), std::string::npos);
}

}  // namespace
