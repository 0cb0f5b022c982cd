/*
 * Builds the titles of the sort picker and maps them back to sort codes. One table pairs each
 * string key with its code, and every lookup localises the keys again and compares the text, so a
 * title is recognised only while the string table still yields the same wording.
 */
#include "browser/SortMenuItems.h"

#include "platform/foundation/Localization.h"
#include "storage/files/FileListSort.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Every item key with its code, in the order a title is matched.
constexpr std::pair<const char*, int64_t> kItems[] = {
    {"menu_sort_file_name_up", FileListSort::kSortByName},
    {"menu_sort_file_name_down", FileListSort::kSortByNameDown},
    {"menu_sort_file_size_up", FileListSort::kSortBySize},
    {"menu_sort_file_size_down", FileListSort::kSortBySizeDown},
    {"menu_sort_file_update_date_up", FileListSort::kSortByDate},
    {"menu_sort_file_update_date_down", FileListSort::kSortByDateDown},
    {"menu_sort_file_deleted_ascend", FileListSort::kSortByDate},
    {"menu_sort_file_deleted_descend", FileListSort::kSortByDateDown},
    {"menu_sort_file_owner_up", FileListSort::kSortByOwner},
    {"menu_sort_file_owner_down", FileListSort::kSortByOwnerDown},
};

}  // namespace

// A list of folders alone gets the two name items. With files, inTrash picks the deleted-date pair
// in place of the update-date pair, and ownerItems adds two more, so a full offer has eight
// titles.
std::vector<std::string> SortMenuItems::items(const Offer& offer) {
    std::vector<std::string> keys = {"menu_sort_file_name_up", "menu_sort_file_name_down"};
    if (offer.hasFiles) {
        keys.insert(keys.end(), {"menu_sort_file_size_up", "menu_sort_file_size_down"});
        if (offer.inTrash) {
            keys.insert(keys.end(), {"menu_sort_file_deleted_ascend", "menu_sort_file_deleted_descend"});
        } else {
            keys.insert(keys.end(), {"menu_sort_file_update_date_up", "menu_sort_file_update_date_down"});
        }
        if (offer.ownerItems) keys.insert(keys.end(), {"menu_sort_file_owner_up", "menu_sort_file_owner_down"});
    }
    std::vector<std::string> titles;
    for (const auto& key : keys) titles.push_back(pf::localized(key));
    return titles;
}

// The first match in table order wins. The update-date and deleted-date items share codes, so both
// kinds of title store the same sort.
std::optional<int64_t> SortMenuItems::codeOfTitle(const std::string& title) {
    for (const auto& [key, code] : kItems) {
        if (pf::localized(key) == title) return code;
    }
    return std::nullopt;
}

bool SortMenuItems::isItemOfCode(const std::string& title, int64_t code) {
    return std::any_of(std::begin(kItems), std::end(kItems),
                       [&](const auto& item) { return item.second == code && pf::localized(item.first) == title; });
}

// Name codes return at once because items() puts both name items in each offer. Example: a stored
// kSortBySize with a folders-only list has a table entry but no offered title, so the result is
// kSortByName.
int64_t SortMenuItems::checkedCode(int64_t storedCode, const std::vector<std::string>& items) {
    if (storedCode == FileListSort::kSortByName || storedCode == FileListSort::kSortByNameDown) return storedCode;
    const bool offered = std::any_of(items.begin(), items.end(),
                                     [storedCode](const std::string& title) { return isItemOfCode(title, storedCode); });
    const bool hasItem = std::any_of(std::begin(kItems), std::end(kItems),
                                     [storedCode](const auto& item) { return item.second == storedCode; });
    return offered || !hasItem ? storedCode : FileListSort::kSortByName;
}

}  // namespace qv
