/*
 * Moves a net-print record between its members, XML, the keyed archive and a property description.
 * All four conversions loop over the single table in fields(), so a field added there takes part
 * in each of them. The base class adds its own share to the XML and the description, and the calls
 * to it are placed accordingly.
 */
#include "storage/files/NetPrintInfo.h"

#include "common/QVCommon.h"

namespace qv {

// The row order is the order of the XML children and of the described properties. The names in a
// row are not interchangeable: the first member uses "Key" in XML but "key" in the description.
// Changing an archive key would leave records archived under the old one without that field.
const std::array<NetPrintInfo::Field, 10>& NetPrintInfo::fields() {
    static const std::array<Field, 10> table{{
        {&NetPrintInfo::key, "Key", "kKey", "key"},
        {&NetPrintInfo::resultCode, "resultCode", "kResultCodeKey", "resultCode"},
        {&NetPrintInfo::fileName, "fileName", "kFileNameKey", "fileName"},
        {&NetPrintInfo::printID, "printID", "kPrintIDKey", "printID"},
        {&NetPrintInfo::uploadDate, "uploadDate", "kUploadDateKey", "uploadDate"},
        {&NetPrintInfo::endDate, "endDate", "kEndDateKey", "endDate"},
        {&NetPrintInfo::thumbnail, "thumbnail", "kThumbnailKey", "thumbnail"},
        {&NetPrintInfo::accessKey, "accessKey", "kAccessKeyKey", "accessKey"},
        {&NetPrintInfo::printableCount, "printableCount", "kPrintableCountKey", "printableCount"},
        {&NetPrintInfo::printFinishCount, "printFinishCount", "kPrintFinishCountKey", "printFinishCount"},
    }};
    return table;
}

NetPrintInfo::NetPrintInfo() { setEntityName(std::string(kEntityName)); }

std::unique_ptr<XmlDocument> NetPrintInfo::entity2XmlElement() const {
    // The base class has to go first, because it creates the document whose root receives the
    // children.
    auto document = QuorvaneEntity::entity2XmlElement();
    for (const Field& field : fields()) {
        const std::optional<std::string>& value = this->*field.member;
        QVCommon::addChildElementString(document->rootElement(), field.xmlName,
                                        value ? std::optional<std::string_view>(*value) : std::nullopt);
    }
    return document;
}

void NetPrintInfo::xmlElement2Entity(const XmlElement* element) {
    for (const Field& field : fields()) {
        std::optional<std::string>& value = this->*field.member;
        // The current value is the fallback, so a missing child keeps what the member held, and an
        // unset member becomes an empty string.
        value = QVCommon::parserElementString(element, field.xmlName, value.value_or(std::string()));
    }
    QuorvaneEntity::xmlElement2Entity(element);
}

void NetPrintInfo::encodeFields(pf::Value::Dictionary& encoded) const {
    for (const Field& field : fields()) {
        const std::optional<std::string>& value = this->*field.member;
        // Unset members are left out of the archive, so they come back unset rather than empty.
        if (value) encoded[std::string(field.archiveKey)] = *value;
    }
}

std::shared_ptr<NetPrintInfo> NetPrintInfo::initWithCoder(const pf::Value& archived) {
    if (pf::KeyedArchive::classNameOf(archived) != kArchiveClassName) return nullptr;
    auto record = std::make_shared<NetPrintInfo>();
    for (const Field& field : fields()) {
        // An entry that is absent or not a string is skipped and its member stays unset; the rest
        // of the record is still restored.
        if (const std::string* text = archived.get(std::string(field.archiveKey)).asString()) {
            record.get()->*field.member = *text;
        }
    }
    return record;
}

QuorvaneEntity::Properties NetPrintInfo::describedProperties() const {
    Properties properties = QuorvaneEntity::describedProperties();
    for (const Field& field : fields()) {
        const std::optional<std::string>& value = this->*field.member;
        properties.emplace_back(std::string(field.propertyName), value.value_or("(null)"));
    }
    return properties;
}

}  // namespace qv
