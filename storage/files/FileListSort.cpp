/*
 * Orders the rows of a folder list by a chain of steps in which the first difference decides.
 * sortRows turns each row into a SortFacts once, sorts indices over those facts and rebuilds the
 * list from them. compareFileListEntries builds the facts of two rows and uses the same
 * compareFacts, so both ways agree. The SortFacts constructor fills only what the given sort code
 * can ask for, so a new comparison needs its facts filled there as well.
 */
#include "storage/files/FileListSort.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/FileKindIcons.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

namespace {

// The rows a screen builds itself (type code 15 with these keys), one group per step.
constexpr std::array<std::string_view, 3> kTodayRows = {"UK_TODAYALBUM", "UK_TODAYMEMO", "UK_TODAYRECORDER"};
constexpr std::array<std::string_view, 3> kHomeRows = {"UK_MYALBUM", "UK_MYMEMO", "UK_MYRECORDER"};
constexpr std::array<std::string_view, 3> kParentRows = {"UK_FRONTFOLDER", "UK_TOPFOLDER", "UK_UPLOADFOLDER"};
// Then these keys alone, one step each.
constexpr std::array<std::string_view, 14> kSpecialKeys = {
    "UK_MYFOLDER",          "UK_SHAREFOLDER",      "UK_FVRTFOLDER",      "UK_OFFLINEFOLDER",
    "UK_OFFLINE_BRIEFCASEFOLDER", "UK_OFFLINE_MYFOLDER", "UK_OFFLINE_SHAREFOLDER", "UK_OFFLINE_FVRTFOLDER",
    "/FOLDER/BackupFolder", "/FOLDER/.Favorite.",  "/FOLDER/.MySlide.",  "/FOLDER/Memo",
    "/FOLDER/Photos",       "/FOLDER/Recorder",
};
// Ranks 0 to 2 are the three groups, 3 to 16 the 14 special keys by their place in the array, and
// 17 is every other row. The sum follows the array when keys are added.
constexpr size_t kOrdinaryRank = 3 + kSpecialKeys.size();

template <size_t N>
bool among(const std::array<std::string_view, N>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Which step picks the row out; kOrdinaryRank for none.
size_t rankOf(const fileInformation& record) {
    const std::string& key = fileInformation::textOf(record.uk);
    // The group keys count only with the folder type code; a row of another type with such a key
    // ends at kOrdinaryRank.
    if (record.fileExt == FileKindIcons::kKindFolder) {
        if (among(kTodayRows, key)) return 0;
        if (among(kHomeRows, key)) return 1;
        if (among(kParentRows, key)) return 2;
    }
    // These keys count whatever the type code. "UK_FVRTFOLDER" stands at index 2 and so gets rank
    // 5, which makes the array's order the order on the screen.
    const auto special = std::find(kSpecialKeys.begin(), kSpecialKeys.end(), key);
    return special == kSpecialKeys.end() ? kOrdinaryRank : 3 + static_cast<size_t>(special - kSpecialKeys.begin());
}

// Needs only "<", so it serves numbers, dates and optional dates alike. The result is exactly -1,
// 0 or 1, which lets the descending codes simply negate it.
int sign(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool usesName(int64_t code) { return code == FileListSort::kSortByName || code == FileListSort::kSortByNameDown; }
bool usesDate(int64_t code) { return code == FileListSort::kSortByDate || code == FileListSort::kSortByDateDown; }
bool usesOwner(int64_t code) { return code == FileListSort::kSortByOwner || code == FileListSort::kSortByOwnerDown; }

// What every row's facts are worked out with, looked up once per sort.
struct SortSetting {
    std::string locale = pf::Locale::currentIdentifier();
    // Must stay declared before `names`, which is initialised from it, and is held so that the
    // AppConfig outlives that pointer.
    std::shared_ptr<AppConfig> config = commonAppDelegate::config();
    const std::map<std::string, std::string>* names =
        config && config->displaynameShowDic ? &*config->displaynameShowDic : nullptr;
};

// What the comparison reads of a row, worked out once per row.
struct SortFacts {
    // Borrowed, not owned: the row must live as long as its facts.
    const fileInformation* record = nullptr;
    size_t rank = kOrdinaryRank;
    bool folderCode = false;  // type code 15
    bool trash = false;       // a trash folder (record kind 1)
    bool share = false;
    std::string name;         // the shown name, lower-cased
    std::string nameKey;      // its collation key, where the name ascending may be asked
    // Stays empty for upload rows, for codes other than the date codes and for a text that does
    // not parse.
    std::optional<pf::Date> date;
    bool uploadRow = false;
    // Filled under the date codes only, in its own letter case and without the name dictionary.
    std::string uploadName;

    SortFacts(const fileInformation& row, int64_t code, const SortSetting& setting) : record(&row) {
        rank = rankOf(row);
        folderCode = row.fileExt == FileKindIcons::kKindFolder;
        trash = row.isFolder() && row.isTrashFolder();
        share = row.isShareFileOrFolder();
        // Lower-casing cannot change how a name compares with an empty one, so every name is.
        if (folderCode || usesName(code) || usesOwner(code)) name = pf::toLower(row.displayNameShow(setting.names));
        // Folders need the key under nearly every code because they go by name among themselves,
        // and the owner codes need it because compareFacts may fall back to the name.
        if (folderCode || code == FileListSort::kSortByName || usesOwner(code)) {
            nameKey = pf::collationKey(name, setting.locale);
        }
        uploadRow = row.optionText("isUploadFile") == "1";
        if (usesDate(code) && uploadRow) uploadName = row.displayNameShow();
        if (usesDate(code) && !uploadRow) date = pf::DateFormatter::parseHttpDate(fileInformation::textOf(row.lastModifiedTime));
    }
};

// The collation keys order as the locale-aware comparison of the names.
int byNameUp(const SortFacts& a, const SortFacts& b) { return sign(a.nameKey.compare(b.nameKey), 0); }
// Compares the lower-cased names themselves, not their collation keys, so it is not simply
// byNameUp reversed. For "b" against "a" the inner sign is 1 and the result -1: "b" comes first.
int byNameDown(const SortFacts& a, const SortFacts& b) { return -sign(a.name.compare(b.name), 0); }

// An unparseable date (nothing) is the earliest.
int byDateUp(const SortFacts& a, const SortFacts& b) {
    // Pairs with type code 15 are settled by name before this; the tie is for rows that isFolder
    // reports under another type code.
    if (a.record->isFolder() && b.record->isFolder()) return 0;
    if (a.uploadRow && b.uploadRow) return sign(a.uploadName.compare(b.uploadName), 0);
    // An upload row has no date, so against a dated row it comes first ascending and, negated,
    // last descending.
    return sign(a.date, b.date);
}

// A row without an owner comes before those with one, and after them under the descending code.
// Owner names are compared as they are, so letter case counts.
int byOwnerUp(const fileInformation& a, const fileInformation& b) {
    if (a.ownername && b.ownername) return sign(a.ownername->compare(*b.ownername), 0);
    if (a.ownername) return 1;
    if (b.ownername) return -1;
    return 0;
}

// A tie stays 0 when negated, so equal rows keep their listed order under the descending codes
// too.
int bySortCode(const SortFacts& a, const SortFacts& b, int64_t code) {
    switch (code) {
        case FileListSort::kSortByName: return byNameUp(a, b);
        case FileListSort::kSortByNameDown: return byNameDown(a, b);
        case FileListSort::kSortBySize: return sign(a.record->fileSize, b.record->fileSize);
        case FileListSort::kSortBySizeDown: return -sign(a.record->fileSize, b.record->fileSize);
        case FileListSort::kSortByDate: return byDateUp(a, b);
        case FileListSort::kSortByDateDown: return -byDateUp(a, b);
        case FileListSort::kSortByOwner: return byOwnerUp(*a.record, *b.record);
        case FileListSort::kSortByOwnerDown: return -byOwnerUp(*a.record, *b.record);
        default: return 0;
    }
}

// `code` is a copy, so the owner fallback below changes it for this pair only.
int compareFacts(const SortFacts& a, const SortFacts& b, int64_t code) {
    // Rows of one group tie here: "UK_MYALBUM" and "UK_MYMEMO" both have rank 1 and go on to the
    // later steps, where their names decide.
    if (const int rank = sign(a.rank, b.rank); rank != 0) return rank;
    if (a.folderCode != b.folderCode) return a.folderCode ? -1 : 1;
    if (a.record->isFolder() && b.record->isFolder() && a.trash != b.trash) return a.trash ? 1 : -1;
    // The owner codes order by name where neither row lies in the share area.
    if (usesOwner(code) && !a.share && !b.share) code = FileListSort::kSortByName;
    // Code 3 or 5 turns the files around while the folders stay A to Z. Under code 11 a pair
    // outside the share area has already become code 0, so it ascends as well.
    if (a.folderCode && b.folderCode) return code == FileListSort::kSortByNameDown ? byNameDown(a, b) : byNameUp(a, b);
    return bySortCode(a, b, code);
}

}  // namespace

// Looks up the locale and the configuration and works out both rows' facts on every call; for a
// whole list sortRows does this once.
int FileListSort::compareFileListEntries(const fileInformation& a, const fileInformation& b, int64_t sortKey) {
    const SortSetting setting;
    return compareFacts(SortFacts(a, sortKey, setting), SortFacts(b, sortKey, setting), sortKey);
}

int FileListSort::compareFileListEntriesForPanel(const fileInformation& a, const fileInformation& b, int64_t sortKey) {
    return compareFileListEntries(a, b, sortKey);
}

// Every row must be non-null, since each is dereferenced for its facts.
void FileListSort::sortRows(FileInfoList& rows, int64_t sortKey) {
    std::vector<SortFacts> facts;
    facts.reserve(rows.size());
    const SortSetting setting;
    for (const auto& row : rows) facts.emplace_back(*row, sortKey, setting);
    // Indices are sorted instead of the facts, whose strings would otherwise be moved about. Sizes
    // 30, 10, 30 under code 2 give the order 1, 0, 2: the two equal rows stay as listed.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return compareFacts(facts[a], facts[b], sortKey) < 0; });
    FileInfoList sorted;
    sorted.reserve(rows.size());
    for (const size_t index : order) sorted.push_back(rows[index]);
    // Replaced only now, because the facts point into the records that `rows` keeps alive during
    // the sort.
    rows = std::move(sorted);
}

}  // namespace qv
