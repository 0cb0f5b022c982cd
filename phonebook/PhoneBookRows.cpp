#include "phonebook/PhoneBookRows.h"

#include <algorithm>

namespace qv {

namespace {

const std::string& textOrEmpty(const CalendarLogInfo::Text& text) {
    static const std::string empty;
    return text ? *text : empty;
}

std::vector<std::string> nonEmpty(std::initializer_list<const CalendarLogInfo::Text*> fields) {
    std::vector<std::string> found;
    for (const auto* field : fields) {
        if (!textOrEmpty(*field).empty()) found.push_back(**field);
    }
    return found;
}

}  // namespace

std::vector<std::string> PhoneBookRows::tabTitles(bool latin) {
    if (!latin) return {"全", "あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "他"};
    std::vector<std::string> titles{"All"};
    for (char letter = 'A'; letter <= 'Z'; ++letter) titles.emplace_back(1, letter);
    titles.emplace_back("#");
    return titles;
}

const PhoneGroupItem* PhoneBookRows::filterGroup(const Groups& groups, int64_t currentGroupIndex) {
    if (currentGroupIndex < 1 || currentGroupIndex > static_cast<int64_t>(groups.size())) return nullptr;
    return groups[static_cast<size_t>(currentGroupIndex - 1)].get();
}

bool PhoneBookRows::passes(const PhoneBookItem& contact, const PhoneGroupItem* group, const Filter& filter) {
    // The tab first: most contacts stop there, before their group's fields are read.
    if (filter.tab != 0 && contact.kanaIndex / 100 != filter.tab) return false;
    if (group == nullptr) return true;
    if (filter.hasGroup) return textOrEmpty(contact.groupIndex) == textOrEmpty(group->keyid);
    if (contact.shareRange != group->shareRange) return false;
    return contact.shareRange != 1 || textOrEmpty(contact.shareTarget1) == textOrEmpty(group->shareTarget1);
}

PhoneBookRows::Contacts PhoneBookRows::rows(const Contacts& contacts, const Groups& groups, const Filter& filter) {
    const PhoneGroupItem* group = filter.currentGroupIndex == 0 ? nullptr : filterGroup(groups, filter.currentGroupIndex);
    Contacts shown;
    for (const auto& contact : contacts) {
        if (!contact || !passes(*contact, group, filter)) continue;
        if (filter.searchedText) {
            const std::string& text = *filter.searchedText;
            if (displayName(*contact).find(text) == std::string::npos &&
                textOrEmpty(contact->name_kana).find(text) == std::string::npos) {
                continue;
            }
        }
        shown.push_back(contact);
    }
    return shown;
}

std::string PhoneBookRows::displayName(const PhoneBookItem& contact) {
    const std::string& sei = textOrEmpty(contact.name_sei);
    const std::string& mei = textOrEmpty(contact.name_mei);
    if (sei.empty()) return mei;
    if (mei.empty()) return sei;
    return sei + " " + mei;
}

std::string PhoneBookRows::firstNumber(const PhoneBookItem& contact) {
    const auto found = nonEmpty({&contact.phonenumber1, &contact.phonenumber2, &contact.phonenumber3});
    return found.empty() ? std::string(" ") : found.front();
}

std::vector<std::string> PhoneBookRows::numbers(const PhoneBookItem& contact) {
    auto found = nonEmpty({&contact.phonenumber1, &contact.phonenumber2, &contact.phonenumber3});
    for (auto& number : found) std::erase(number, ' ');
    return found;
}

std::vector<std::string> PhoneBookRows::mailAddresses(const PhoneBookItem& contact) {
    return nonEmpty({&contact.mailaddres1, &contact.mailaddres2, &contact.mailaddres3});
}

}  // namespace qv
