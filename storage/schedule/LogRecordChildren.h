#pragma once
// A log record subclass whose own children are one table, Record::ownChildren(): each row
// names the child element and the member it carries (text, integer, or a flag written as 0 or
// 1 and read as set for any nonzero number). The writer appends every row after the base
// children, also an empty or absent text; the reader takes the first child of each name by the
// record rules (a missing child keeps the field, a text left absent becomes "") before the base
// reader runs; the description lists each row by name and value (a personal row by its length).

#include "common/QVCommon.h"
#include "storage/schedule/CalendarLogInfo.h"

#include "platform/foundation/TextUtil.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv {

template <class Record>
class LogRecordChildren : public CalendarLogInfo {
public:
    struct Child {
        std::string_view name;
        std::variant<Text Record::*, int64_t Record::*, bool Record::*> member;
        // A personal field (a number, an address, a note, a photo): the description shows its
        // length only.
        bool personal = false;
    };

    std::unique_ptr<XmlDocument> entity2XmlElement() const override {
        auto document = CalendarLogInfo::entity2XmlElement();
        for (const Child& child : Record::ownChildren()) {
            std::visit([&](auto member) { writeOne(*document, child.name, self().*member); }, child.member);
        }
        return document;
    }

    // One walk over the element's children fills the own fields and the base's.
    void xmlElement2Entity(const XmlElement* element) override {
        if (element == nullptr) return;
        const Reading& reading = Reading::table();
        const XmlChildIndex children(element, reading.names);
        size_t row = 0;
        for (const Child& child : Record::ownChildren()) {
            const XmlElement* found = children.child(reading.ownSlots[row++]);
            std::visit([&](auto member) { readOne(found, self().*member); }, child.member);
        }
        readBaseChildren(element, children);
    }

protected:
    LogRecordChildren() = default;

    Properties describedProperties() const override {
        Properties properties = CalendarLogInfo::describedProperties();
        for (const Child& child : Record::ownChildren()) {
            std::visit(
                [&](auto member) {
                    properties.emplace_back(std::string(child.name),
                                            child.personal ? lengthOf(self().*member) : textOf(self().*member));
                },
                child.member);
        }
        return properties;
    }

private:
    const Record& self() const { return static_cast<const Record&>(*this); }
    Record& self() { return static_cast<Record&>(*this); }

    static void writeOne(XmlDocument& document, std::string_view name, const Text& value) {
        writeText(document, name, value);
    }
    static void writeOne(XmlDocument& document, std::string_view name, int64_t value) {
        writeInteger(document, name, value);
    }
    static void writeOne(XmlDocument& document, std::string_view name, bool value) {
        writeInteger(document, name, value ? 1 : 0);
    }
    // The names the reader looks for (the base's first, then the own rows') and each own
    // row's slot among them, made once per kind of record.
    struct Reading {
        XmlChildNames names;
        std::vector<size_t> ownSlots;

        static const Reading& table() {
            static const Reading reading = [] {
                std::vector<std::string_view> all = baseChildNames();
                for (const Child& child : Record::ownChildren()) all.push_back(child.name);
                XmlChildNames allNames(all);
                std::vector<size_t> slots;
                for (const Child& child : Record::ownChildren()) slots.push_back(allNames.slotOf(child.name));
                return Reading{std::move(allNames), std::move(slots)};
            }();
            return reading;
        }
    };

    static void readOne(const XmlElement* child, Text& value) { readChildText(child, value); }
    static void readOne(const XmlElement* child, int64_t& value) { readChildInteger(child, value); }
    static void readOne(const XmlElement* child, bool& value) {
        int64_t number = value ? 1 : 0;
        readChildInteger(child, number);
        value = number != 0;
    }
    static std::string textOf(const Text& value) { return value.value_or("(null)"); }
    static std::string lengthOf(const Text& value) {
        return value ? "(" + std::to_string(pf::utf16Length(*value)) + " characters)" : std::string("(null)");
    }
    template <class Value>
    static std::string lengthOf(const Value& value) {
        return textOf(value);
    }
    static std::string textOf(int64_t value) { return std::to_string(value); }
    static std::string textOf(bool value) { return value ? "1" : "0"; }
};

}  // namespace qv
