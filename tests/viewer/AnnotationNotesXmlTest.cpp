/*
 * Checks the XML form of page annotations in both directions: records with shapes are written to a
 * document, and documents are read back into one record per page. Small helpers build empty
 * records, write one shape as an XML item and sum up the shape kinds of each record in a short
 * string. Writing cuts coordinates to whole numbers and makes colours opaque, so the tests compare
 * against those reduced values. The font type is written only when the configured server versions
 * include one that takes it.
 */
#include "AnnotationShapeFixtures.h"

#include "viewer/annotation/AnnotationNotesXml.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"

#include <gtest/gtest.h>

namespace {

using qv::AnnotationNotesXml;
using qv::PSXMLDataObject;
using Records = std::vector<std::shared_ptr<PSXMLDataObject>>;

Records emptyRecords(size_t count) {
    Records records;
    // Each record is a new object; filling the vector with copies of one pointer would make a
    // shape added to one page appear on all of them.
    for (size_t i = 0; i < count; ++i) records.push_back(std::make_shared<PSXMLDataObject>());
    return records;
}

std::string itemOf(const qv::PSDrawBaseView& shape) {
    std::string xml;
    // Two shapes with the same item text are the same as far as the file goes, which allows
    // comparing an original with its read-back copy.
    shape.writeXMLString(&xml);
    return xml;
}

// Shape kinds of each record, "-" for an empty one: "- - line - -".
std::string kinds(const Records& records) {
    std::string text;
    for (const auto& record : records) {
        std::string kind;
        for (const auto& item : record->psImageArray()->items()) {
            // Several shapes in one record are joined with a plus sign in list order, as in
            // "line+rect".
            kind += kind.empty() ? "" : "+";
            // The casts run in turn, and whatever is none of the first three counts as text, so a
            // new shape kind needs its own branch here.
            kind += dynamic_cast<qv::PSStraightLineView*>(item.get())  ? "line"
                    : dynamic_cast<qv::PSCurveView*>(item.get())       ? "curve"
                    : dynamic_cast<qv::PSStraightRectView*>(item.get()) ? "rect"
                                                                         : "text";
        }
        text += (text.empty() ? "" : " ") + (kind.empty() ? "-" : kind);
    }
    return text;
}

class AnnotationNotesXmlTest : public ::testing::Test {
protected:
    // The configuration is shared, so a server version left behind would decide in the next test
    // whether fonts are written.
    void TearDown() override { qv::commonAppDelegate::setConfig(nullptr); }
    // An edition that reports a server of these API versions.
    static void serverVersions(const std::string& versions) {
        auto config = qv::AppConfig::create();
        config->currentServerVersion.set(versions);
        qv::commonAppDelegate::setConfig(config);
    }
};

TEST_F(AnnotationNotesXmlTest, OnePageWithALineIsWrittenExactlyAndReadBackInPlace) {
    Records records = emptyRecords(5);
    auto line = qvtest::makeLine({10.9, 20.2}, {-3.7, 40.0});
    line->setDrawColor(pf::Color(1, 0, 0, 0.5));
    // Index 2 is written as pageno 3: page numbers start at 1, and the empty records around it
    // produce no page element.
    records[2]->psImageArray()->items().push_back(line);
    records[2]->setImgSize({1240.7, 1753.9});
    const std::string xml = AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
    // Decimals are dropped towards zero, so 10.9 becomes 10 and -3.7 becomes -3, not -4. A colour
    // lists alpha first, and the half-transparent red is written with 255 there.
    EXPECT_EQ(xml,
              R"(<?xml version="1.0" encoding="utf-8"?><pdf><page pageno="3" width="1240" height="1753">)"
              R"(<item type="line"><color>255,255,0,0</color><weight>8</weight><start>10,20</start><end>-3,40</end></item>)"
              R"(</page></pdf>)");
    EXPECT_FALSE(AnnotationNotesXml::isNullContentInXML(xml));

    // The page count is passed in because the document names only the page with shapes; the other
    // four records come back empty.
    const Records back = AnnotationNotesXml::recordsFromXml(xml, 5);
    EXPECT_EQ(kinds(back), "- - line - -");
    EXPECT_EQ(back[2]->imgSize(), (pf::Size{1240, 1753}));
    // The items match although the original still holds 10.9 and -3.7, since writing reduces both
    // lines to the same whole numbers.
    EXPECT_EQ(itemOf(*std::static_pointer_cast<qv::PSDrawBaseView>(back[2]->psImageArray()->items()[0])), itemOf(*line));
    const auto& readLine = static_cast<const qv::PSStraightLineView&>(*back[2]->psImageArray()->items()[0]);
    EXPECT_EQ(readLine.drawColor(), pf::Color(1, 0, 0, 1));  // written opaque
}

TEST_F(AnnotationNotesXmlTest, NoShapesIsTheEmptyDocument) {
    Records records = emptyRecords(3);
    records[1]->psImageArray()->items().push_back(qvtest::makeLine({1, 1}, {2, 2}));
    // Leaves a record whose list exists but is empty; it must count as no annotation and not as an
    // empty page element.
    records[1]->psImageArray()->items().clear();  // its last shape deleted
    const std::string xml = AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"utf-8\"?><pdf></pdf>");
    // No records at all must give the same document as records without shapes.
    EXPECT_EQ(AnnotationNotesXml::createUploadXmlDataFromXmlDataArray({}), xml);
    EXPECT_TRUE(AnnotationNotesXml::isNullContentInXML(xml));
    EXPECT_TRUE(AnnotationNotesXml::isNullContentInXML(std::string()));
    EXPECT_TRUE(AnnotationNotesXml::isNullContentInXML(std::nullopt));
}

TEST_F(AnnotationNotesXmlTest, ACurveOfNPointsHasOneStartNMinusTwoMiddlesAndOneEnd) {
    const std::pair<size_t, const char*> cases[] = {
        {1, "<start>0,0</start></item>"},
        {2, "<start>0,0</start><end>1,1</end></item>"},
        {4, "<start>0,0</start><middle>1,1</middle><middle>2,2</middle><end>3,3</end></item>"},
    };
    for (const auto& [count, tail] : cases) {
        std::vector<pf::Point> points;
        for (size_t i = 0; i < count; ++i) points.push_back({static_cast<double>(i), static_cast<double>(i)});
        const std::string item = itemOf(*qvtest::makeCurve(points));
        // Compares from the first start tag onwards, which skips the colour and weight written
        // before the points.
        EXPECT_EQ(item.substr(item.find("<start>")), tail) << count;
    }
    // Read in document order, whatever the elements' names.
    const Records back = AnnotationNotesXml::recordsFromXml(
        R"(<pdf><page pageno="1" width="10" height="10"><item type="curvilinear"><color>255,0,0,0</color>)"
        R"(<start>1,1</start><end>3,3</end><middle>2,2</middle></item></page></pdf>)",
        1);
    const auto& curve = static_cast<const qv::PSCurveView&>(*back[0]->psImageArray()->items()[0]);
    // The end element stands before the middle one in the input, and the points keep that order
    // instead of being sorted by role.
    EXPECT_EQ(curve.pointArray(), (std::vector<pf::Point>{{1, 1}, {3, 3}, {2, 2}}));
}

TEST_F(AnnotationNotesXmlTest, TextRoundTripsAndCarriesFontOnlyForServersThatTakeIt) {
    auto box = std::make_shared<qv::PSTextShowLayer>();
    // The angle brackets and "]]>", which closes a CDATA section in XML, would break the document
    // if written raw; the line breaks must survive too.
    box->setText("first <line>\n]]> and ]]]]>\nlast");
    box->setTextFontSize(24.6);
    box->setTextFontType(1);
    box->setStartPt({100.8, 200.5});
    box->setCurrentSize({300.9, 90.9});
    box->setTextColor(pf::Color(0, 0, 1));
    box->setBackColor(pf::Color(1, 1, 0, 0.4));
    Records records = emptyRecords(1);
    records[0]->psImageArray()->items().push_back(box);

    serverVersions("2.4");
    std::string xml = AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
    EXPECT_EQ(xml.find("<font>"), std::string::npos);
    // The start element's y is the top edge, already cut to 200, plus the font's ascender, and the
    // sum is cut again. It is computed here because the ascender depends on the font.
    const int ascender = static_cast<int>(pf::Font::systemFont(24.6).ascender() + 200);
    EXPECT_NE(xml.find("<weight>24</weight>"), std::string::npos);
    // Position and size are each cut before they are added: 100 + 300 gives 400, whereas 100.8 +
    // 300.9 cut afterwards would give 401. The bottom edge is 200 + 90 = 290 in the same way.
    EXPECT_NE(xml.find("<start>100," + std::to_string(ascender) + "</start><lefttop>100,200</lefttop>"
                       "<righttop>400,200</righttop><rightbottom>400,290</rightbottom><leftbottom>100,290</leftbottom>"
                       "<bgcolor>255,255,255,0</bgcolor></item>"),
              std::string::npos)
        << xml;
    Records back = AnnotationNotesXml::recordsFromXml(xml, 1);
    auto readBox = std::static_pointer_cast<qv::PSTextShowLayer>(back[0]->psImageArray()->items()[0]);
    EXPECT_EQ(readBox->text(), box->text());
    // The box had type 1, but no font element was written for this server, so the reader falls
    // back to 0.
    EXPECT_EQ(readBox->textFontType(), 0);
    // The position comes back from the top left corner, not from the start element, whose y lies
    // lower by the ascender.
    EXPECT_EQ(readBox->startPt(), (pf::Point{100, 200}));
    EXPECT_EQ(readBox->currentSize(), (pf::Size{300, 90}));
    EXPECT_EQ(readBox->backColor(), pf::Color(1, 1, 0, 1));

    // The configured value can list several versions; one that takes the font is enough.
    serverVersions("2.4,2.5");
    xml = AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(records);
    EXPECT_NE(xml.find("<bgcolor>255,255,255,0</bgcolor><font>1</font></item>"), std::string::npos) << xml;
    back = AnnotationNotesXml::recordsFromXml(xml, 1);
    EXPECT_EQ(std::static_pointer_cast<qv::PSTextShowLayer>(back[0]->psImageArray()->items()[0])->textFontType(), 1);
}

TEST_F(AnnotationNotesXmlTest, TheReaderEndsForAnyPageOrder) {
    const std::string item = R"(<item type="line"><color>255,0,0,0</color><start>0,0</start><end>5,5</end></item>)";
    // The page number is passed as text so that the cases can include one that is not a number.
    const auto page = [&](const std::string& number) { return "<page pageno=\"" + number + "\">" + item + "</page>"; };
    struct Case {
        const char* what;
        std::string xml;
        int64_t pageCount;
        const char* kinds;
    };
    // The result has as many records as the page count in each case. A repeated page 2 yields one
    // line, not two, and numbers that are zero, negative, not numeric or too high add nothing. A
    // foreign element uses up the first record, so page 1 is lost there, while text and comments
    // use up none. Input that cannot be parsed gives empty records.
    const Case cases[] = {
        {"pages 1 and 3", "<pdf>" + page("1") + page("3") + "</pdf>", 4, "line - line -"},
        {"repeated", "<pdf>" + page("2") + page("2") + "</pdf>", 3, "- line -"},
        {"descending", "<pdf>" + page("3") + page("1") + "</pdf>", 3, "- - line"},
        {"zero and negative", "<pdf>" + page("0") + page("-4") + page("x") + "</pdf>", 2, "- -"},
        {"past the document", "<pdf>" + page("9") + "</pdf>", 2, "- -"},
        {"text and comments between pages", "<pdf>\n  " + page("1") + "<!-- c -->text" + page("2") + "</pdf>", 2, "line line"},
        {"another element takes a record", "<pdf><other/>" + page("1") + page("2") + "</pdf>", 2, "- line"},
        {"unknown and missing types",
         R"(<pdf><page pageno="1"><item type="circle"/><item/><item type="rect"/></page></pdf>)", 1, "rect"},
        {"not XML", "<pdf><page", 2, "- -"},
        {"a pageno after the size", R"(<pdf><page width="5" pageno="1">)" + item + "</page></pdf>", 1, "line"},
    };
    // The description is added to a failure message, as the compared strings alone do not tell
    // which case failed.
    for (const Case& c : cases) EXPECT_EQ(kinds(AnnotationNotesXml::recordsFromXml(c.xml, c.pageCount)), c.kinds) << c.what;
}

}  // namespace
