/*
 * Moves a user reference between its three optional texts and XML. One table pairs each child name
 * with its member, and the document writer, the appender, the reader and the description all walk
 * it, so they agree on names and order. The element name is taken from the entity name at the
 * moment of writing, so a caller that renames the record must do so before it writes.
 */
#include "storage/schedule/CompanionInfo.h"

#include "common/QVCommon.h"

#include <libxml/tree.h>

#include <array>
#include <utility>

namespace qv {

namespace {

using CompanionMember = std::optional<std::string> CompanionInfo::*;

// A row added here reaches writing, reading and the description, but isEmpty and
// isEqualToCompanionInfo name their fields by hand and need the same change.
constexpr std::array<std::pair<std::string_view, CompanionMember>, 3> kCompanionChildren{{
    {"user_id", &CompanionInfo::user_id},
    {"user_nm", &CompanionInfo::user_nm},
    {"user_key", &CompanionInfo::user_key},
}};

}  // namespace

CompanionInfo::CompanionInfo() { setEntityName(std::string(kEntityName)); }

std::unique_ptr<XmlDocument> CompanionInfo::entity2XmlElement() const {
    auto document = QuorvaneEntity::entity2XmlElement();
    for (const auto& [name, member] : kCompanionChildren) {
        QVCommon::addChildElementString(document->rootElement(), name, this->*member);
    }
    return document;
}

void CompanionInfo::appendElementTo(XmlElement* parent) const {
    if (parent == nullptr) return;
    const std::string name = entityName();
    // The new element belongs to the parent's tree, and with no namespace given it takes over the
    // parent's.
    XmlElement* element = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name.c_str()), nullptr);
    for (const auto& [child, member] : kCompanionChildren) QVCommon::addChildElementString(element, child, this->*member);
}

bool CompanionInfo::isEmpty() const {
    // An unset field gives false, so a freshly constructed record does not count as empty.
    const auto blank = [](const std::optional<std::string>& field) { return field && field->empty(); };
    return blank(user_nm) && blank(user_id) && blank(user_key);
}

bool CompanionInfo::isEqualToCompanionInfo(const CompanionInfo& other) const {
    return user_id == other.user_id && user_nm == other.user_nm && user_key == other.user_key;
}

void CompanionInfo::xmlElement2Entity(const XmlElement* element) {
    if (element == nullptr) return;
    for (const auto& [name, member] : kCompanionChildren) {
        this->*member = QVCommon::parserElementString(element, name, (this->*member).value_or(std::string()));
    }
    QuorvaneEntity::xmlElement2Entity(element);
}

QuorvaneEntity::Properties CompanionInfo::describedProperties() const {
    Properties properties = QuorvaneEntity::describedProperties();
    for (const auto& [name, member] : kCompanionChildren) properties.emplace_back(std::string(name), (this->*member).value_or("(null)"));
    return properties;
}

}  // namespace qv
