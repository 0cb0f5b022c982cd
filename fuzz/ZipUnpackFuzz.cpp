// Zip archive bytes unpacked by ZipCodec: any bytes unpack (or fail) without a crash, and
// nothing is ever written outside the destination folder, nor any link made.

#include "fuzz/FuzzInput.h"
#include "viewer/ZipCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of its own for the run, removed when the process exits (libFuzzer ends a timed
// run with exit()).
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "zip-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& workFolder() {
    static const WorkFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& work = workFolder();
    const fs::path archive = work / "in.zip";
    const fs::path out = work / "out";
    std::error_code ignored;
    fs::remove_all(out, ignored);
    fs::create_directories(out / "doc");
    std::ofstream(archive, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    (void)qv::ZipCodec::decodezipFromPath(archive.string(), (out / "doc").string());
    (void)qv::ZipCodec::decodezipFromPath(archive.string(), (out / "doc").string(), "form");
    size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        qvfuzz::require(entry.path() == archive || entry.path() == out, "nothing is written beside the folder");
        ++entries;
    }
    for (const auto& entry : fs::directory_iterator(out)) {
        qvfuzz::require(entry.path() == out / "doc", "nothing is written beside the destination");
    }
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        qvfuzz::require(!entry.is_symlink(), "no link is made");
    }
    qvfuzz::require(entries == 2, "the archive and the output folder stay");
    return 0;
}
