// The record reader walks an element's children once. Here its records are compared with the
// reader as it was (kept in this test only: every field looked up by a walk of the element's
// children of its own) on every element of the fuzz corpora of the record answers and on
// generated shapes: repeated, missing, empty, nested and reordered children.
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"

#include "common/QVCommon.h"
#include "common/XmlDocument.h"
#include "platform/foundation/FileUtil.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace qv {
namespace {

using Text = CalendarLogInfo::Text;

void textAsBefore(const XmlElement* element, std::string_view name, Text& field) {
    field = QVCommon::parserElementString(element, name, field.value_or(std::string()));
}

void integerAsBefore(const XmlElement* element, std::string_view name, int64_t& field) {
    field = QVCommon::parserElementInteger(element, name, field);
}

// The base record's reader as it was.
void baseAsBefore(CalendarLogInfo& record, const XmlElement* element) {
    Text act;
    textAsBefore(element, "act", act);
    record.actType = CalendarLogInfo::actionCodeOf(*act);
    textAsBefore(element, "acttime", record.accessTime);
    textAsBefore(element, "Name", record.fileName);
    textAsBefore(element, "resourcename", record.resourcename);
    textAsBefore(element, "fullpath", record.fullpath);
    integerAsBefore(element, "Size", record.fileSize);
    textAsBefore(element, "LastModified", record.displayTime);
    integerAsBefore(element, "shareRange", record.shareRange);
    textAsBefore(element, "shareTarget1", record.shareTarget1);
    textAsBefore(element, "shareTarget2", record.shareTarget2);
    textAsBefore(element, "shareTarget3", record.shareTarget3);
    integerAsBefore(element, "isowner", record.canedit);
    textAsBefore(element, "sharerangedetail", record.sharerangedetail);
    textAsBefore(element, "author", record.author);
    textAsBefore(element, "authorname", record.authorname);
    textAsBefore(element, "owner", record.owner);
    textAsBefore(element, "ownername", record.ownername);
    record.setEditpermission(QVCommon::parserElementInteger(element, "editpermission", record.editpermission()));
    textAsBefore(element, "timestamp", record.timestamp);
}

// A table record's reader as it was: its own rows first, then the base.
template <class Record>
void tableAsBefore(Record& record, const XmlElement* element) {
    for (const auto& child : Record::ownChildren()) {
        std::visit(
            [&](auto member) {
                auto& field = record.*member;
                if constexpr (std::is_same_v<std::decay_t<decltype(field)>, bool>) {
                    field = QVCommon::parserElementInteger(element, child.name, field ? 1 : 0) != 0;
                } else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int64_t>) {
                    integerAsBefore(element, child.name, field);
                } else {
                    textAsBefore(element, child.name, field);
                }
            },
            child.member);
    }
    baseAsBefore(record, element);
}

template <class Record>
void expectSameRecord(const XmlElement* element, const std::string& where) {
    Record now;
    now.xmlElement2Entity(element);
    Record before;
    tableAsBefore(before, element);
    EXPECT_EQ(now.description(), before.description()) << where;
    // The description shows personal fields by their length: the written record shows them whole.
    EXPECT_EQ(now.entity2XmlElement()->serialized(), before.entity2XmlElement()->serialized()) << where;
}

void expectSameRecords(const XmlElement* element, const std::string& where) {
    CalendarLogInfo plain;
    plain.xmlElement2Entity(element);
    CalendarLogInfo plainBefore;
    baseAsBefore(plainBefore, element);
    EXPECT_EQ(plain.description(), plainBefore.description()) << where;
    expectSameRecord<PhoneBookItem>(element, where);
    expectSameRecord<PhoneGroupItem>(element, where);
    expectSameRecord<PhoneOutItem>(element, where);
    expectSameRecord<CalendarEventInfo>(element, where);
}

// Every element of the document, each read as every kind of record.
size_t compareEveryElement(const std::string& text, const std::string& where) {
    const auto document = XmlDocument::parse(text);
    if (!document) return 0;
    size_t compared = 0;
    std::function<void(const xmlNode*)> visit = [&](const xmlNode* node) {
        for (; node != nullptr; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            expectSameRecords(node, where + " <" + reinterpret_cast<const char*>(node->name) + ">");
            ++compared;
            visit(node->children);
        }
    };
    visit(document->rootElement());
    return compared;
}

std::filesystem::path recordCorpusFolder() {
    const char* resources = std::getenv("QUORVANE_RESOURCES");
    return std::filesystem::path(resources ? resources : "resources") / ".." / "fuzz" / "corpus";
}

TEST(RecordReaderTest, TheOneWalkReadsTheCorporaAsTheReaderOfAWalkPerField) {
    size_t compared = 0;
    for (const char* corpus : {"PhoneBookAnswer", "PhoneGroupAnswer", "CallHistoryAnswer", "ScheduleAnswer",
                               "ActivityLog", "EntityFile", "NetPrintAnswer", "XmlDocument"}) {
        const auto folder = recordCorpusFolder() / corpus;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto text = pf::FileUtil::readText(entry.path().string());
            ASSERT_TRUE(text) << entry.path();
            compared += compareEveryElement(*text, entry.path().filename().string());
        }
    }
    EXPECT_GT(compared, 20u);
}

TEST(RecordReaderTest, TheOneWalkReadsEveryShapeOfChildrenAsBefore) {
    const std::vector<std::string> shapes = {
        // nothing, empty children, repeated children (the first wins), unknown ones
        "<r/>",
        "<r><keyid/><name_sei></name_sei><Name/><act/><editpermission/><Size/></r>",
        "<r><keyid>k1</keyid><keyid>k2</keyid><Name>a</Name><Name>b</Name><act>del</act><act>add</act></r>",
        "<r><unknown>x</unknown><name_kana>かな</name_kana><other/><isowner>0</isowner><editpermission>1</editpermission></r>",
        // text split by comments, CDATA and nested elements; entity references are left out
        "<r><name_sei>Sa<!-- c -->to</name_sei><memo><![CDATA[<b>]]> and <i>more</i></memo><title>a&amp;b</title></r>",
        "<!DOCTYPE r [<!ENTITY e \"x\">]><r><company>&e;Acme</company><groupIndex>-1</groupIndex></r>",
        // numbers and flags in every form the reader meets
        "<r><Size> 42 </Size><shareRange>-3</shareRange><kanaIndex>x</kanaIndex><noDelete>7</noDelete>"
        "<isAllday>0</isAllday><beginHour>25</beginHour></r>",
        // children in another namespace count by their local name; a child's children do not
        "<r xmlns:o=\"urn:o\"><o:keyid>ns</o:keyid><wrap><phonenumber1>deep</phonenumber1></wrap></r>",
        // children in reverse order of the table
        "<r><image>i</image><groupIndex>g</groupIndex><url>u</url><title>t</title><timestamp>1</timestamp>"
        "<editpermission>1</editpermission><ownername>o</ownername><acttime>Mon, 14 Dec 2026 10:00:00 GMT</acttime></r>",
    };
    for (const auto& shape : shapes) EXPECT_GT(compareEveryElement(shape, shape), 0u);
}

}  // namespace
}  // namespace qv
