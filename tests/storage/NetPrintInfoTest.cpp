/*
 * Checks how a record of optional strings is read from XML, written back, and carried through a
 * keyed archive. One helper fills a record and another flattens it to a vector, so two records
 * compare in one assertion. The round trips start from the same filled record, and their results
 * are compared with it field by field.
 */
#include "storage/files/NetPrintInfo.h"

#include "common/XmlDocument.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::NetPrintInfo;

// The expected vectors below depend on this order: file name is third, print ID fourth. An unset
// field shows as "<unset>", which keeps it apart from an empty one.
std::vector<std::string> valuesOf(const NetPrintInfo& record) {
    return {record.key.value_or("<unset>"),        record.resultCode.value_or("<unset>"),
            record.fileName.value_or("<unset>"),   record.printID.value_or("<unset>"),
            record.uploadDate.value_or("<unset>"), record.endDate.value_or("<unset>"),
            record.thumbnail.value_or("<unset>"),  record.accessKey.value_or("<unset>"),
            record.printableCount.value_or("<unset>"), record.printFinishCount.value_or("<unset>")};
}

void fill(NetPrintInfo& record) {
    record.key = "k1";
    record.resultCode = "0";
    // The angle brackets make the round trip fail if the XML writer does not escape text.
    record.fileName = "a <b>.pdf";
    record.printID = "PR-12";
    record.uploadDate = "2026/12/14";
    record.endDate = "2026/12/21";
    record.thumbnail = "http://127.0.0.1/1.jpg|http://127.0.0.1/2.jpg";
    record.accessKey = "ak";
    record.printableCount = "3";
    record.printFinishCount = "1";
}

TEST(NetPrintInfoRecord, ReadsFirstChildOfEachNameAndEmptiesMissingOnes) {
    auto document = qv::XmlDocument::parse(
        "<Other><printID>first</printID><printID>second</printID><fileName>f.pdf</fileName>"
        "<unknown>x</unknown></Other>");
    ASSERT_TRUE(document);
    NetPrintInfo record;
    record.xmlElement2Entity(document->rootElement());
    // The root's name, Other, does not matter. Eight fields have no child and become empty, not
    // unset.
    EXPECT_EQ(valuesOf(record), (std::vector<std::string>{"", "", "f.pdf", "first", "", "", "", "", "", ""}));
}

TEST(NetPrintInfoRecord, XmlAndArchiveRoundTrips) {
    NetPrintInfo original;
    fill(original);
    auto document = original.entity2XmlElement();
    const std::string xml = document->serialized();
    // A round trip alone would still pass if writer and reader changed together, so the element
    // names and their order are checked as text.
    EXPECT_NE(xml.find("<FileInfo><Key type=\"string\">k1</Key><resultCode type=\"string\">0</resultCode>"),
              std::string::npos)
        << xml;
    NetPrintInfo fromXml;
    fromXml.xmlElement2Entity(qv::XmlDocument::parse(xml)->rootElement());
    EXPECT_EQ(valuesOf(fromXml), valuesOf(original));

    const pf::Bytes archive = pf::KeyedArchive::encode(original.archived());
    auto decoded = pf::KeyedArchive::decode(archive, {"NetPrintInfo"});
    ASSERT_TRUE(decoded);
    auto fromArchive = NetPrintInfo::initWithCoder(*decoded);
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(valuesOf(*fromArchive), valuesOf(original));
    // An object of another class name gives null, not a record with empty fields.
    EXPECT_EQ(NetPrintInfo::initWithCoder(pf::KeyedArchive::object("Other")), nullptr);
}

}  // namespace
