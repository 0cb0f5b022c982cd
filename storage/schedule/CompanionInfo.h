#pragma once
// A user reference of a schedule event: a companion who takes part, or the substitute owner.
// Written as an element named by its entity name ("CompanionInfo" until the event's writer
// renames it "UserInfo" or "SubstitutionInfo") with the string children "user_id",
// "user_nm" and "user_key"; read from the same children (a missing one keeps its value, an
// absent text becomes ""). No lock: one thread fills a record and hands it over.

#include "config/QuorvaneEntity.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CompanionInfo final : public QuorvaneEntity {
public:
    static constexpr std::string_view kEntityName = "CompanionInfo";

    CompanionInfo();

    std::optional<std::string> user_id;
    std::optional<std::string> user_nm;
    std::optional<std::string> user_key;

    std::unique_ptr<XmlDocument> entity2XmlElement() const override;
    void xmlElement2Entity(const XmlElement* element) override;
    // The record's element appended to the parent.
    void appendElementTo(XmlElement* parent) const;

    // The blank record (three empty texts) stands for nobody; an unset field is not blank.
    bool isEmpty() const;
    // Same user_id, user_nm and user_key, compared exactly (unset equals only unset).
    bool isEqualToCompanionInfo(const CompanionInfo& other) const;

protected:
    Properties describedProperties() const override;
};

}  // namespace qv
