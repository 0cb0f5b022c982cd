#pragma once
// The items of the sort picker and the sort codes behind them: which items a list offers, the
// code an item's title stores, and the item that carries the check mark. Titles are the
// localised texts. No state; main thread (it reads the string table).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class SortMenuItems {
public:
    SortMenuItems() = delete;

    struct Offer {
        bool hasFiles = false;     // the list holds a row that is not a folder
        bool inTrash = false;      // the folder shown is a trash folder: deleted-date items
        bool ownerItems = false;   // the owner items are offered
    };

    // In display order.
    static std::vector<std::string> items(const Offer& offer);
    // The code a title stores; nothing for a title that is no item.
    static std::optional<int64_t> codeOfTitle(const std::string& title);
    // The code whose item carries the check mark: the stored one, or 0 (name up) when the list
    // does not offer its item. A code that has no item stays, and no row is checked.
    static int64_t checkedCode(int64_t storedCode, const std::vector<std::string>& items);
    // Whether a row's title is the item of a code (4 and 5: the update or the deleted item).
    static bool isItemOfCode(const std::string& title, int64_t code);
};

}  // namespace qv
