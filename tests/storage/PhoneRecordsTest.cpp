/*
 * Fills contact, group and call records in memory and checks what they turn into, with no server
 * involved. Most checks follow one path: fields go through entity2XmlElement to serialized text,
 * or parsed XML goes through xmlElement2Entity into a record. The writers put the children shared
 * by the records first and each record's own after them, so the expected texts depend on exact
 * order. Further checks cover the call's keyed archive, the icon chosen from the access fields,
 * the Base64 form of the photo and the masking of personal fields in descriptions.
 */
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"
#include "storage/facade/StorageServiceLogic.h"

#include "common/Base64EncDec.h"
#include "common/XmlDocument.h"
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using Text = CalendarLogInfo::Text;

// Uses EXPECT because the ASSERT macros of GoogleTest need a function that returns void. The
// returned document owns its tree, so a rootElement() taken from the temporary is valid only until
// the end of the calling statement.
std::unique_ptr<XmlDocument> element(const std::string& root, const std::string& children) {
    auto document = XmlDocument::parse("<" + root + ">" + children + "</" + root + ">");
    EXPECT_TRUE(document) << children;
    return document;
}

// The serialized element without the declaration.
std::string xmlOf(const CalendarLogInfo& record) {
    // Skips the two characters of the closing mark and the line break after it, so that the text
    // starts at the root element. The checks for position 0 rely on that.
    const std::string text = record.entity2XmlElement()->serialized();
    return text.substr(text.find("?>") + 3);
}

// The shared children of a record whose base fields are all untouched: empty texts become
// self-closed elements and integers are written as 0. The order is part of the expectation. The
// last child, timestamp, serves the tests below as the anchor after which a record's own children
// begin.
constexpr const char* kBaseChildren =
    "<fileName type=\"string\"/><resourcename type=\"string\"/><fullpath type=\"string\"/>"
    "<fileSize type=\"integer\">0</fileSize><accessHour type=\"integer\">0</accessHour>"
    "<accessMin type=\"integer\">0</accessMin><accessTime type=\"string\"/><displayTime type=\"string\"/>"
    "<shareRange type=\"integer\">0</shareRange><shareTarget1 type=\"string\"/>"
    "<shareTarget2 type=\"string\"/><shareTarget3 type=\"string\"/>"
    "<shareedit type=\"integer\">0</shareedit><editpermission type=\"integer\">0</editpermission>"
    "<timestamp type=\"string\"/>";

TEST(PhoneRecordsTest, ANewContactIsWrittenWithEveryChildAndAnEmptyKey) {
    PhoneBookItem contact;
    EXPECT_EQ(contact.logType, 17);
    const std::string xml = xmlOf(contact);
    ASSERT_EQ(xml.find(std::string("<PhoneBookItem>") + kBaseChildren), 0u) << xml;
    EXPECT_NE(xml.find("<timestamp type=\"string\"/><keyid type=\"string\"/><name_sei type=\"string\"/>"),
              std::string::npos)
        << xml;
    // The defaults of a new contact are written out too: 11 as an integer, but the group index as
    // the text -1.
    EXPECT_NE(xml.find("<kanaIndex type=\"integer\">11</kanaIndex><groupIndex type=\"string\">-1</groupIndex>"
                       "<image type=\"string\"/></PhoneBookItem>"),
              std::string::npos)
        << xml;
}

TEST(PhoneRecordsTest, AContactReadsItsChildrenByTheRecordRules) {
    PhoneBookItem contact;
    contact.xmlElement2Entity(element("PhoneBookItem",
                                      "<keyid>k9</keyid><name_sei>Sato</name_sei><name_sei>second</name_sei>"
                                      "<name_mei></name_mei><memo/><kanaIndex></kanaIndex><Name>ignored by own</Name>"
                                      "<isowner>0</isowner><editpermission>1</editpermission>")
                                  ->rootElement());
    EXPECT_EQ(contact.keyid, Text("k9"));
    EXPECT_EQ(contact.name_sei, Text("Sato"));  // the first child of a name counts
    EXPECT_EQ(contact.name_mei, Text(""));
    // An empty integer element reads as 0, while a missing one leaves the default 11 in place, as
    // the fresh contact below shows.
    EXPECT_EQ(contact.kanaIndex, 0);           // present but empty
    EXPECT_EQ(contact.groupIndex, Text("-1"));  // missing: kept
    // The image had no value and no element in the input, and reading still turns it into the
    // empty text. A default such as -1 in groupIndex is kept instead.
    EXPECT_EQ(contact.image, Text(""));
    // Name is not a child of the contact's own. The shared part of the reader takes it and stores
    // it as the file name.
    EXPECT_EQ(contact.fileName, Text("ignored by own"));
    // Not the owner, but with edit permission 1: together these give access type 2.
    EXPECT_EQ(contact.accessType(), 2);

    PhoneBookItem fresh;
    fresh.xmlElement2Entity(element("PhoneBookItem", "")->rootElement());
    EXPECT_EQ(fresh.kanaIndex, 11);
    EXPECT_EQ(fresh.keyid, Text(""));  // no value at all becomes the empty text
}

TEST(PhoneRecordsTest, AGroupFlagReadsAnyNonzeroNumberAndIsWrittenAsOne) {
    PhoneGroupItem group;
    EXPECT_EQ(group.logType, 18);
    // The 2 shows that the flag does not keep its number: it reads as true and is written back as
    // 1.
    group.xmlElement2Entity(
        element("PhoneGroupItem", "<groupName>Sales</groupName><keyid>g1</keyid><noDelete>2</noDelete>")->rootElement());
    EXPECT_TRUE(group.noDelete);
    EXPECT_EQ(group.groupDetail, Text(""));
    const std::string xml = xmlOf(group);
    EXPECT_NE(xml.find("<timestamp type=\"string\"/><groupDetail type=\"string\"/><groupName type=\"string\">Sales"
                       "</groupName><keyid type=\"string\">g1</keyid><noDelete type=\"integer\">1</noDelete>"
                       "</PhoneGroupItem>"),
              std::string::npos)
        << xml;

    // These two fields belong to the shared part of the record, so the copy has to cover them as
    // well as the group's own fields.
    group.shareRange = 1;
    group.shareTarget1 = "dept-7";
    PhoneGroupItem copy;
    copy.copyObjectDeep(group);
    EXPECT_EQ(copy.groupName, Text("Sales"));
    EXPECT_EQ(copy.keyid, Text("g1"));
    EXPECT_TRUE(copy.noDelete);
    EXPECT_EQ(copy.shareRange, 1);
    EXPECT_EQ(copy.shareTarget1, Text("dept-7"));
}

TEST(PhoneRecordsTest, ACallRecordTravelsAsEvent1AndArchivesItsFourTexts) {
    PhoneOutItem call;
    // This and the phoneType of 4 are set to nonzero values on purpose. The zeros after decoding
    // then prove that the archive leaves both out.
    call.logType = 20;
    call.phoneTime = "Mon, 14 Dec 2026 09:30:00 GMT";
    call.phoneName = "Ann";
    call.phoneNumber = "+81 3 1234";
    call.phoneType = 4;
    const std::string xml = xmlOf(call);
    // The call's fields travel under numbered names: time, name, number and type are element1 to
    // element4, with the key between the third and the fourth. The type is thus in the XML
    // although the archive lacks it.
    EXPECT_NE(xml.find("<timestamp type=\"string\"/><element1 type=\"string\">Mon, 14 Dec 2026 09:30:00 GMT</element1>"
                       "<element2 type=\"string\">Ann</element2><element3 type=\"string\">+81 3 1234</element3>"
                       "<keyid type=\"string\"/><element4 type=\"integer\">4</element4></event1>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("<event1>"), 0u);

    // Set only now, because the XML check above expects an empty key.
    call.keyid = "c1";
    const pf::Bytes archive = pf::KeyedArchive::encode(call.archived());
    const auto decoded = pf::KeyedArchive::decode(archive, {"PhoneOutItem"});
    ASSERT_TRUE(decoded);
    const auto restored = PhoneOutItem::initWithCoder(*decoded);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->phoneTime, call.phoneTime);
    EXPECT_EQ(restored->phoneName, Text("Ann"));
    EXPECT_EQ(restored->phoneNumber, call.phoneNumber);
    EXPECT_EQ(restored->keyid, Text("c1"));
    EXPECT_EQ(restored->phoneType, 0);  // not archived
    EXPECT_EQ(restored->logType, 0);
    // An archived object of another class gives null, not a call with empty fields.
    EXPECT_EQ(PhoneOutItem::initWithCoder(pf::KeyedArchive::object("NetPrintInfo")), nullptr);
}

TEST(PhoneRecordsTest, ContactAndGroupAccessIcons) {
    struct Case {
        int64_t canedit, shareRange, editpermission;
        std::string icon;
    };
    // The icon name has up to two parts. A canedit of 1 gives CanEdit, and a nonzero shareRange
    // adds a part chosen by editpermission. So 1, 2, 0 becomes CanEdit plus ReadOnly, while 0, 1,
    // 1 leaves CanEditPartially alone.
    const std::vector<Case> cases = {
        {1, 0, 0, "CanEdit.png"},
        {1, 1, 1, "CanEdit_CanEditPartially.png"},
        {1, 2, 0, "CanEdit_ReadOnly.png"},
        {0, 1, 1, "CanEditPartially.png"},
        {0, 1, 0, "ReadOnly.png"},
    };
    for (const auto& c : cases) {
        PhoneBookItem contact;
        contact.canedit = c.canedit;
        contact.shareRange = c.shareRange;
        contact.setEditpermission(c.editpermission);
        EXPECT_EQ(StorageServiceLogic::getAccessImageNamePhoneBook(contact), Text(c.icon)) << c.icon;
        PhoneGroupItem group;
        group.canedit = c.canedit;
        group.shareRange = c.shareRange;
        group.setEditpermission(c.editpermission);
        EXPECT_EQ(StorageServiceLogic::getAccessImageNamePhoneGroup(group), Text(c.icon)) << c.icon;
    }
}

TEST(PhoneRecordsTest, TheCardPhotoTravelsAsBase64LinesAndComesBackWhole) {
    // The sizes sit around a line's limit: 57 bytes make exactly 76 characters, 58 begin a second
    // line, and 1000 fill many.
    for (const size_t size : {size_t{57}, size_t{58}, size_t{1000}}) {
        pf::Bytes photo(size);
        // The factor 37 is odd, so the pattern passes through all 256 byte values before it
        // repeats, and the largest size contains each of them.
        for (size_t i = 0; i < size; ++i) photo[i] = static_cast<uint8_t>(i * 37 + 11);
        const std::string text = Base64EncDec::stringEncodedWithBase64(photo);
        EXPECT_EQ(text.find("\r\n"), size_t{76}) << size << ": the first line is 76 characters";
        // 57 divides by 3, so its text has no padding and ends with the line break. 58 and 1000
        // leave a remainder of 1 and end with the equals sign.
        EXPECT_EQ(text.back() == '=', size % 3 != 0) << size << ": no line break after the padding";
        PhoneBookItem sent;
        sent.image = text;
        // Goes through real XML text, since a parser may return the line breaks as plain line
        // feeds. That is why the decoded bytes are compared and not the Base64 text.
        const auto document = XmlDocument::parse(sent.entity2XmlElement()->serialized());
        ASSERT_TRUE(document);
        PhoneBookItem read;
        read.xmlElement2Entity(document->rootElement());
        ASSERT_TRUE(read.image) << size;
        EXPECT_EQ(Base64EncDec::dataWithBase64String(*read.image), photo) << size;
    }
}

TEST(PhoneRecordsTest, DescriptionsShowPersonalFieldsByTheirLengthOnly) {
    PhoneBookItem contact;
    contact.name_sei = "Yamada";
    contact.phonenumber1 = "0311112222";
    contact.mailaddres2 = "taro@example.com";
    contact.mailnumber = "100-0001";
    contact.address = "Chiyoda 1-1";
    contact.memo = "allergic to cats";
    contact.image = Base64EncDec::stringEncodedWithBase64(pf::Bytes(200, 7));
    const std::string described = contact.description();
    // For the image a prefix of 12 characters is searched, which also catches a description that
    // prints only the beginning of the data.
    for (const std::string& secret : {*contact.phonenumber1, *contact.mailaddres2, *contact.mailnumber,
                                      *contact.address, *contact.memo, contact.image->substr(0, 12)}) {
        EXPECT_EQ(described.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(described.find("phonenumber1 = (10 characters)"), std::string::npos) << described;
    EXPECT_NE(described.find("Yamada"), std::string::npos) << "the name stays";

    PhoneOutItem call;
    call.phoneNumber = "0311112222";
    EXPECT_EQ(call.description().find("0311112222"), std::string::npos);
}

}  // namespace
}  // namespace qv
