#pragma once
// One net-print registration as the storage server lists it ("FileInfo" elements of the
// "/NETPRINT" answer): its key, the print service's result, the file name, the print number,
// the dates, the preview addresses ("|"-joined URLs) and three counts the screens do not show.
// Every field is text, unset until assigned and never unset after reading from XML; numbers
// and dates stay as the server sent them.
//
// XML: an element named by the entity name ("FileInfo") with one typed string child per field
// in table order; reading takes the first child of each name and ignores the element's own
// name. Archive: "NetPrintInfo" with one string per field under its archive key.
// Main thread only.

#include "config/QuorvaneEntity.h"
#include "platform/foundation/KeyedArchive.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class NetPrintInfo : public QuorvaneEntity, public pf::Archivable {
public:
    static constexpr std::string_view kEntityName = "FileInfo";
    static constexpr std::string_view kArchiveClassName = "NetPrintInfo";

    NetPrintInfo();

    std::optional<std::string> key;
    std::optional<std::string> resultCode;
    std::optional<std::string> fileName;
    std::optional<std::string> printID;
    std::optional<std::string> uploadDate;
    std::optional<std::string> endDate;
    std::optional<std::string> thumbnail;
    std::optional<std::string> accessKey;
    std::optional<std::string> printableCount;
    std::optional<std::string> printFinishCount;

    std::unique_ptr<XmlDocument> entity2XmlElement() const override;
    void xmlElement2Entity(const XmlElement* element) override;

    std::string archiveClassName() const override { return std::string(kArchiveClassName); }
    void encodeFields(pf::Value::Dictionary& fields) const override;
    // nullptr for a value that is not an archived record of this class.
    static std::shared_ptr<NetPrintInfo> initWithCoder(const pf::Value& archived);

protected:
    Properties describedProperties() const override;

private:
    struct Field {
        std::optional<std::string> NetPrintInfo::*member;
        std::string_view xmlName;
        std::string_view archiveKey;
        std::string_view propertyName;
    };
    static const std::array<Field, 10>& fields();
};

}  // namespace qv
