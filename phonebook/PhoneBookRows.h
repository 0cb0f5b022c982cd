#pragma once
// Which contacts the phone book shows, and the texts of a row: the tab (0 all, else the
// contact's kanaIndex / 100), the group filter (the currentGroupIndex-th group, counted from 1;
// an index past the end of the list works as no filter), and in search mode the searched text
// as a plain, case-sensitive substring of the display name or the reading. No state; any
// thread.

#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class PhoneBookRows {
public:
    PhoneBookRows() = delete;

    using Contacts = std::vector<std::shared_ptr<PhoneBookItem>>;
    using Groups = std::vector<std::shared_ptr<PhoneGroupItem>>;

    struct Filter {
        int64_t tab = 0;
        int64_t currentGroupIndex = 0;  // the hub's: 0 all groups
        bool hasGroup = true;           // the edition files contacts in groups
        std::optional<std::string> searchedText;  // search mode when set
    };

    // The tab texts: the kana rows (12) or, in the Latin form, "All", "A"–"Z" and "#" (28).
    static std::vector<std::string> tabTitles(bool latin);

    // refreshData's rows, in the contacts' order.
    static Contacts rows(const Contacts& contacts, const Groups& groups, const Filter& filter);
    // phoneBookFilterWithItem:AndGroupInfo: with the group filter found (null: none).
    static bool passes(const PhoneBookItem& contact, const PhoneGroupItem* group, const Filter& filter);
    // The group the filter names, or null.
    static const PhoneGroupItem* filterGroup(const Groups& groups, int64_t currentGroupIndex);

    // Family and given name joined by one blank, or whichever is not empty.
    static std::string displayName(const PhoneBookItem& contact);
    // The first non-empty of the three numbers as written, or a single blank.
    static std::string firstNumber(const PhoneBookItem& contact);
    // The non-empty numbers, each without its blanks (U+0020).
    static std::vector<std::string> numbers(const PhoneBookItem& contact);
    // The non-empty mail addresses.
    static std::vector<std::string> mailAddresses(const PhoneBookItem& contact);
};

}  // namespace qv
