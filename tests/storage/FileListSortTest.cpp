// The order of the folder lists under every sort code, over one list of special rows, folders,
// the trash and files: a total order, stable for rows that compare equal.
#include "storage/files/FileListSort.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "support/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// The row gets no size, date or owner, so under the size, date and owner codes only the names are
// left to tell "Alpha" and "beta" apart.
std::shared_ptr<fileInformation> folderRow(const std::string& uk, const std::string& name) {
    auto row = std::make_shared<fileInformation>();
    row->fileType = 1;
    row->fileExt = 15;
    row->uk = uk;
    row->displayName = name;
    return row;
}

// The area prefix goes only into uk, so the same names can stand for own files under "/FILE/" or
// for share-area files. The date stays plain text, which lets a row carry one that cannot be
// parsed, and an owner of nullopt means the row has none.
std::shared_ptr<fileInformation> fileRow(const std::string& area, const std::string& name, uint64_t size,
                                         const std::string& date, std::optional<std::string> owner) {
    auto row = std::make_shared<fileInformation>();
    row->uk = area + name;
    row->displayName = name;
    row->fileExt = 1;
    row->fileSize = size;
    row->lastModifiedTime = date;
    row->ownername = std::move(owner);
    return row;
}

// Listed in this order on purpose: the sort must move every row but keep "A.txt" before
// "a.txt" wherever the two compare equal.
FileInfoList listing(const std::string& fileArea = "/FILE/") {
    // The values hold the ties and gaps the cases need: "a.txt" and "c.txt" share size 20, "a.txt"
    // has an unreadable date and "A.txt" has no owner. The fixed rows stand between and after the
    // ordinary ones, so none is in place before the sort.
    return {
        fileRow(fileArea, "b.txt", 30, "Mon, 05 Jan 2026 10:00:00 GMT", "Zed"),
        folderRow("/FOLDER/beta", "beta"),
        fileRow(fileArea, "A.txt", 10, "Sun, 01 Mar 2026 10:00:00 GMT", std::nullopt),
        folderRow("/FOLDER/.Trash.", ".Trash."),
        fileRow(fileArea, "a.txt", 20, "not a date", "Amy"),
        folderRow("/FOLDER/Photos", "Photos"),
        folderRow("/FOLDER/Alpha", "Alpha"),
        fileRow(fileArea, "c.txt", 20, "Sun, 01 Feb 2026 10:00:00 GMT", "Bob"),
        folderRow("/FOLDER/BackupFolder", "BackupFolder"),
        folderRow("UK_FRONTFOLDER", ".."),
    };
}

// The list is taken by value, so a caller can sort the same rows under several codes and start
// from the same order each time. Each row must have a display name, as it is dereferenced without
// a check.
std::vector<std::string> sortedNames(FileInfoList rows, int64_t code) {
    FileListSort::sortRows(rows, code);
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(*row->displayName);
    return names;
}

class FileListOrder : public SessionTest {};

TEST_F(FileListOrder, EveryCodeOverSpecialRowsFoldersTrashAndFiles) {
    const std::vector<std::string> head = {"..", "BackupFolder", "Photos"};
    // Only the ordinary folders and the files vary with the code. The head stays on top and the
    // trash stays between the last folder and the first file, also under the descending codes.
    auto expect = [&](std::vector<std::string> folders, std::vector<std::string> files) {
        std::vector<std::string> all = head;
        all.insert(all.end(), folders.begin(), folders.end());
        all.push_back(".Trash.");
        all.insert(all.end(), files.begin(), files.end());
        return all;
    };
    const std::vector<std::string> up = {"Alpha", "beta"};
    const std::vector<std::string> byName = {"A.txt", "a.txt", "b.txt", "c.txt"};
    struct Case {
        int64_t code;
        std::vector<std::string> expected;
    };
    // Code 1 reverses the names but leaves "A.txt" before "a.txt", because equal rows keep their
    // listed order instead of being flipped. Codes 2 and 3 run the sizes 10, 20, 20, 30 up and
    // down, and the tie at 20 gives "a.txt" before "c.txt" both ways. Code 7 leaves the files as
    // listed while the folders are still ordered by name.
    const Case cases[] = {
        {0, expect(up, byName)},
        {1, expect({"beta", "Alpha"}, {"c.txt", "b.txt", "A.txt", "a.txt"})},
        {2, expect(up, {"A.txt", "a.txt", "c.txt", "b.txt"})},
        {3, expect(up, {"b.txt", "a.txt", "c.txt", "A.txt"})},
        {4, expect(up, {"a.txt", "b.txt", "c.txt", "A.txt"})},  // an unreadable date is the earliest
        {5, expect(up, {"A.txt", "c.txt", "b.txt", "a.txt"})},
        {10, expect(up, byName)},  // no share-area rows: by name
        {11, expect(up, byName)},
        {7, expect(up, {"b.txt", "A.txt", "a.txt", "c.txt"})},  // not offered: files keep their order
    };
    for (const auto& c : cases) EXPECT_EQ(sortedNames(listing(), c.code), c.expected) << "code " << c.code;
}

TEST_F(FileListOrder, OwnerCodesInTheShareArea) {
    const auto rows = listing("/SHAREFILE/7/Team/");
    // The folders keep their "/FOLDER/" keys and have no owner, so both owner codes leave them in
    // rising name order, even code 11, which turns the files round.
    const std::vector<std::string> head = {"..", "BackupFolder", "Photos", "Alpha", "beta", ".Trash."};
    auto withHead = [&](const std::vector<std::string>& tail) {
        std::vector<std::string> all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    EXPECT_EQ(sortedNames(rows, 10), withHead({"A.txt", "a.txt", "c.txt", "b.txt"})) << "no owner first";
    EXPECT_EQ(sortedNames(rows, 11), withHead({"b.txt", "c.txt", "a.txt", "A.txt"})) << "no owner last";
}

TEST_F(FileListOrder, AComparisonIsATotalOrder) {
    const auto rows = listing("/SHAREFILE/7/Team/");
    for (const int64_t code : {0, 1, 2, 3, 4, 5, 10, 11, 7}) {
        for (const auto& a : rows) {
            for (const auto& b : rows) {
                // Swapping the two rows must give the exact negative. The loops also pair each row
                // with itself, where only 0 equals its own negative. Without this a sort could be
                // told that both rows come first.
                EXPECT_EQ(FileListSort::compareFileListEntries(*a, *b, code),
                          -FileListSort::compareFileListEntries(*b, *a, code))
                    << code << ": " << *a->displayName << " / " << *b->displayName;
            }
        }
    }
}

TEST_F(FileListOrder, DateCodesOrderUploadRowsByNameAndRootRowsStayFirst) {
    // The empty date gives the date codes nothing to compare, so the name has to decide between
    // two upload rows.
    auto upload = [](const std::string& name) {
        auto row = fileRow("", name, 1, "", std::nullopt);
        row->fileExt = 16;
        row->addOptionValue("1", "isUploadFile");
        return row;
    };
    // The front folder is listed last and has no date either, yet it must come out ahead of the
    // uploads.
    EXPECT_EQ(sortedNames({upload("b.jpg"), upload("a.jpg"), folderRow("UK_FRONTFOLDER", "..")}, 4),
              (std::vector<std::string>{"..", "a.jpg", "b.jpg"}));
    EXPECT_EQ(sortedNames({upload("a.jpg"), upload("b.jpg")}, 5), (std::vector<std::string>{"b.jpg", "a.jpg"}));
    // The three root rows are listed in exactly the reverse of the expected order. Their place
    // follows from their keys, so the descending codes 1, 3, 5 and 11 must give the same result as
    // code 0.
    const FileInfoList memoRoot = {folderRow("UK_UPLOADFOLDER", "up"), folderRow("UK_MYMEMO", "home"),
                                   folderRow("UK_TODAYMEMO", "today")};
    for (const int64_t code : {0, 1, 3, 5, 11}) {
        EXPECT_EQ(sortedNames(memoRoot, code), (std::vector<std::string>{"today", "home", "up"})) << code;
    }
    EXPECT_TRUE(sortedNames({}, 0).empty());
}

}  // namespace
}  // namespace qv::test
