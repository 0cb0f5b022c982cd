#pragma once
// Zip archives for the viewer's tests, written and read with minizip itself (not ZipCodec):
// entries with their names' bytes as given, dates, and link entries.

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qv::test {

struct ZipEntry {
    std::string rawName;
    std::string content;
    bool link = false;
    tm_zip stamp{0, 30, 9, 14, 4, 2024};  // 2024-05-14 09:30:00
};

// An archive written entry by entry with the names' bytes as given.
inline void writeArchive(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = entry.stamp;
        uLong madeBy = 0;
        if (entry.link) {
            madeBy = (3u << 8) | 20u;
            info.external_fa = 0120777ul << 16;
        }
        ASSERT_EQ(zipOpenNewFileInZip4_64(archive, entry.rawName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0),
                  ZIP_OK);
        if (!entry.content.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(archive, entry.content.data(), static_cast<unsigned>(entry.content.size())),
                      ZIP_OK);
        }
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
}

// The entries' names and contents, in archive order.
inline std::vector<std::pair<std::string, std::string>> readArchive(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile archive = unzOpen64(path.c_str());
    if (!archive) return entries;
    for (int step = unzGoToFirstFile(archive); step == UNZ_OK; step = unzGoToNextFile(archive)) {
        char name[512] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string content(info.uncompressed_size, '\0');
        unzOpenCurrentFile(archive);
        if (!content.empty()) unzReadCurrentFile(archive, content.data(), static_cast<unsigned>(content.size()));
        unzCloseCurrentFile(archive);
        entries.emplace_back(name, content);
    }
    unzClose(archive);
    return entries;
}

}  // namespace qv::test
