/*
 * Creates a uniquely named folder on construction and deletes it recursively on destruction, so
 * files made through path() and write() last only as long as the object.
 */
#pragma once
// A private temporary folder for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Types.h"

namespace pftest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pf-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and it
        // creates the folder for the owner only.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (path_ / name).string(); }

    // Subfolders in the name must already exist, because opening a stream does not create them.
    std::string write(const std::string& name, const pf::Bytes& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

private:
    std::filesystem::path path_;
};

}  // namespace pftest
