#pragma once
// A private temporary folder for one test, removed with everything in it afterwards.
// Tests never build temporary paths themselves: every file a test makes lives in one of these
// (or in a pf::TemporarySandbox when the code under test writes into the sandbox).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/foundation/Types.h"

namespace qvtest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();  // no test can run without one
        root_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& name) const { return (root_ / name).string(); }

    // Writes the file (its folders made first) and answers its path.
    std::string write(const std::string& name, std::string_view text) const {
        const auto file = root_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
        return file.string();
    }
    std::string write(const std::string& name, const pf::Bytes& bytes) const {
        return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    std::string read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A path no one can write, not even root: a plain file stands where its folder must be.
    std::string blockedPath(const std::string& leaf = "blocked") const {
        write("plain-file", std::string_view("not a folder"));
        return path("plain-file/" + leaf);
    }

private:
    std::filesystem::path root_;
};

}  // namespace qvtest
