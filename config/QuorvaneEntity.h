#pragma once
// The base of every record written as XML, and the file format of records kept on the device.
//
// XML shape: one root element named entityName(), no attributes, no namespace; one child per
// persisted field in the subclass's order, each with exactly one attribute "type": "string"
// (escaped text; an empty element for no text) or "integer" (decimal "%ld"; booleans 1 and
// 0). Written as UTF-8 with its declaration, without indentation.
// Reading goes by element name among the root's direct children: the first of a name wins,
// others and unknown names are ignored, order does not matter, "type" is not consulted, and
// the root's own name is not compared with entityName().
//
// File: entityName() + ".xml" in Documents/tmp/do_not_delete_config (written atomically);
// read from there, else from the older location directly in Documents (never moved or
// deleted by a load). A missing or empty file leaves the record as it is. A damaged file also
// leaves the record as it is (its defaults), prints one line on standard error and, when it
// lies where the next save would write, is first kept aside under a new name.
//
// Threads: the base takes no lock; load() is meant to run before the record is shared.
// Subclasses that are saved from several threads guard their own save (ConfigInfo).

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "common/XmlDocument.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class QuorvaneEntity {
public:
    // Suffix of a damaged file kept aside: "<file>.damaged-<seconds since 1970>".
    static constexpr std::string_view kDamagedSuffix = ".damaged-";
    // Shown in place of a secret in descriptions.
    static constexpr std::string_view kMaskedText = "***";

    virtual ~QuorvaneEntity() = default;
    QuorvaneEntity(const QuorvaneEntity&) = delete;
    QuorvaneEntity& operator=(const QuorvaneEntity&) = delete;

    // A document whose root element is named entityName(), with no children. Subclasses call
    // this first and append their fields to its root.
    virtual std::unique_ptr<XmlDocument> entity2XmlElement() const;
    // Nothing in the base. Subclasses read their fields and end by calling the base.
    virtual void xmlElement2Entity(const XmlElement* element);
    // A diagnostic text: the class and each property by name and value; secrets masked.
    virtual std::string description() const;

    // Writes the record to its file. False when it could not be written (the old file stands).
    virtual bool save();
    // Reads the record from its file.
    virtual void load();

    std::string entityName() const { return entityName_.get(); }
    void setEntityName(std::string name) { entityName_.set(std::move(name)); }

    // Paths of the record's file: where a save writes, and where a load reads.
    std::string savePath() const;
    std::string loadPath() const;

    // True for the property names whose values descriptions never show.
    static bool isSecretProperty(std::string_view name);

protected:
    QuorvaneEntity() = default;

    using Properties = std::vector<std::pair<std::string, std::string>>;
    // The description's properties, in order; the base lists the entity name.
    virtual Properties describedProperties() const;

private:
    AtomicField<std::string> entityName_;
};

}  // namespace qv
