#pragma once
// The own children of a log record subclass as one table: each row names the child element
// and the member it carries (text, integer, or a flag written as 0 or 1 and read as true for
// any nonzero number). Writing appends every row, also an empty or absent text; reading takes
// the first child of each name by the record rules (a missing child keeps the field, a text
// left absent becomes ""). Describing lists each row by name and value.

#include "common/QVCommon.h"
#include "config/QuorvaneEntity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace qv {

template <class Record>
class LogRecordChildren {
public:
    LogRecordChildren() = delete;

    using Text = std::optional<std::string>;
    struct Child {
        std::string_view name;
        std::variant<Text Record::*, int64_t Record::*, bool Record::*> member;
    };

    template <std::size_t N>
    static void write(const Record& record, XmlDocument& document, const std::array<Child, N>& children) {
        for (const Child& child : children) {
            std::visit([&](auto member) { writeOne(document, child.name, record.*member); }, child.member);
        }
    }

    template <std::size_t N>
    static void read(Record& record, const XmlElement* element, const std::array<Child, N>& children) {
        for (const Child& child : children) {
            std::visit([&](auto member) { readOne(element, child.name, record.*member); }, child.member);
        }
    }

    template <std::size_t N>
    static void describe(const Record& record, std::vector<std::pair<std::string, std::string>>& properties,
                         const std::array<Child, N>& children) {
        for (const Child& child : children) {
            std::visit([&](auto member) { properties.emplace_back(std::string(child.name), textOf(record.*member)); },
                       child.member);
        }
    }

private:
    static void writeOne(XmlDocument& document, std::string_view name, const Text& value) {
        QVCommon::addChildElementString(document.rootElement(), name,
                                        value ? std::optional<std::string_view>(*value) : std::nullopt);
    }
    static void writeOne(XmlDocument& document, std::string_view name, int64_t value) {
        QVCommon::addChildElementInteger(document.rootElement(), name, value);
    }
    static void writeOne(XmlDocument& document, std::string_view name, bool value) {
        QVCommon::addChildElementInteger(document.rootElement(), name, value ? 1 : 0);
    }
    static void readOne(const XmlElement* element, std::string_view name, Text& value) {
        value = QVCommon::parserElementString(element, name, value.value_or(std::string()));
    }
    static void readOne(const XmlElement* element, std::string_view name, int64_t& value) {
        value = QVCommon::parserElementInteger(element, name, value);
    }
    static void readOne(const XmlElement* element, std::string_view name, bool& value) {
        value = QVCommon::parserElementInteger(element, name, value ? 1 : 0) != 0;
    }
    static std::string textOf(const Text& value) { return value.value_or("(null)"); }
    static std::string textOf(int64_t value) { return std::to_string(value); }
    static std::string textOf(bool value) { return value ? "1" : "0"; }
};

}  // namespace qv
