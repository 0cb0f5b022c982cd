/*
 * Chooses the contacts to list and derives their texts. The group filter is resolved once per run;
 * then each contact passes the tab and group tests before a name is built for the search, so the
 * costlier work is done for the remaining ones only. Absent texts are treated as empty throughout.
 */
#include "phonebook/PhoneBookRows.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace qv {

namespace {

// A field's text, empty when it has none.
std::string_view fieldView(const CalendarLogInfo::Text& text) { return text ? std::string_view(*text) : std::string_view(); }

// Keeps the order of the arguments: an empty first number and a filled second and third give a
// list of two, second first.
std::vector<std::string> nonEmpty(std::initializer_list<const CalendarLogInfo::Text*> fields) {
    std::vector<std::string> found;
    for (const auto* field : fields) {
        // A non-empty view proves the text is present, so the double dereference never meets an
        // absent one.
        if (!fieldView(*field).empty()) found.push_back(**field);
    }
    return found;
}

// The display name (see displayName) written over `name`, whose room is kept from contact to
// contact.
void writeDisplayName(const PhoneBookItem& contact, std::string& name) {
    const std::string_view sei = fieldView(contact.name_sei);
    const std::string_view mei = fieldView(contact.name_mei);
    name.assign(sei);
    if (!sei.empty() && !mei.empty()) name += ' ';
    name += mei;
}

}  // namespace

// The order matters: a title's position is compared with kanaIndex / 100, so tab 3 takes 300 to
// 399.
std::vector<std::string> PhoneBookRows::tabTitles(bool latin) {
    if (!latin) return {"全", "あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "他"};
    std::vector<std::string> titles{"All"};
    for (char letter = 'A'; letter <= 'Z'; ++letter) titles.emplace_back(1, letter);
    titles.emplace_back("#");
    return titles;
}

const PhoneGroupItem* PhoneBookRows::filterGroup(const Groups& groups, int64_t currentGroupIndex) {
    // The size is cast to signed so that a negative index compares correctly. Index 1 gives the
    // first group; an empty list gives null for every index. The pointer is owned by the list's
    // entry, so the caller must keep that alive.
    if (currentGroupIndex < 1 || currentGroupIndex > static_cast<int64_t>(groups.size())) return nullptr;
    return groups[static_cast<size_t>(currentGroupIndex - 1)].get();
}

bool PhoneBookRows::passes(const PhoneBookItem& contact, const PhoneGroupItem* group, const Filter& filter) {
    // The tab first: most contacts stop there, before their group's fields are read.
    if (filter.tab != 0 && contact.kanaIndex / 100 != filter.tab) return false;
    if (group == nullptr) return true;
    if (filter.hasGroup) return fieldView(contact.groupIndex) == fieldView(group->keyid);
    // Without groups the share range decides, and range 1 also needs the same department: 2
    // against 2 passes at once, 1 against 1 only with equal shareTarget1.
    if (contact.shareRange != group->shareRange) return false;
    return contact.shareRange != 1 || fieldView(contact.shareTarget1) == fieldView(group->shareTarget1);
}

PhoneBookRows::Contacts PhoneBookRows::rows(const Contacts& contacts, const Groups& groups, const Filter& filter) {
    const PhoneGroupItem* group = filter.currentGroupIndex == 0 ? nullptr : filterGroup(groups, filter.currentGroupIndex);
    Contacts shown;
    std::string name;
    for (const auto& contact : contacts) {
        if (!contact || !passes(*contact, group, filter)) continue;
        if (filter.searchedText) {
            const std::string& text = *filter.searchedText;
            writeDisplayName(*contact, name);
            // The joining blank is part of the name, so "da Ta" finds "Yamada Taro". An empty
            // search text is found everywhere and filters nothing.
            if (name.find(text) == std::string::npos && fieldView(contact->name_kana).find(text) == std::string_view::npos) {
                continue;
            }
        }
        shown.push_back(contact);
    }
    return shown;
}

std::string PhoneBookRows::displayName(const PhoneBookItem& contact) {
    std::string name;
    writeDisplayName(contact, name);
    return name;
}

std::string PhoneBookRows::firstNumber(const PhoneBookItem& contact) {
    const auto found = nonEmpty({&contact.phonenumber1, &contact.phonenumber2, &contact.phonenumber3});
    return found.empty() ? std::string(" ") : found.front();
}

std::vector<std::string> PhoneBookRows::numbers(const PhoneBookItem& contact) {
    auto found = nonEmpty({&contact.phonenumber1, &contact.phonenumber2, &contact.phonenumber3});
    // Changes the copies only: "090 1234" becomes "0901234" here while the contact keeps its
    // blanks.
    for (auto& number : found) std::erase(number, ' ');
    return found;
}

std::vector<std::string> PhoneBookRows::mailAddresses(const PhoneBookItem& contact) {
    return nonEmpty({&contact.mailaddres1, &contact.mailaddres2, &contact.mailaddres3});
}

}  // namespace qv
