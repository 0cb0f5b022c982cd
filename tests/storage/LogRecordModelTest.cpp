/*
 * Checks the record classes of log entries: the XML they write, what they read from a server
 * element, and the values they derive from their fields. Reading tests parse a small element, pass
 * its root to xmlElement2Entity and look at the fields; writing tests flatten the output of
 * entity2XmlElement into one line for each child. The two directions are not mirror images, since
 * they use different element names and field sets. The fixture installs a configuration because
 * one of the action texts comes from there.
 */
#include "storage/schedule/BinderLogDirectoryInfo.h"
#include "storage/schedule/CalendarEventInfo.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/schedule/CalendarLogInfo.h"
#include "storage/schedule/CalendarLogKindInfo.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/schedule/CalendarLogPicInfo.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/XmlDocument.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "support/SandboxTest.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qv {
namespace {

using Text = CalendarLogInfo::Text;

// "name type=… text" of each child of the root, in order.
std::vector<std::string> childrenOf(const XmlDocument& document) {
    std::vector<std::string> out;
    for (const xmlNode* child = document.rootElement()->children; child != nullptr; child = child->next) {
        // Text and other nodes between the elements are skipped, so layout does not affect the
        // result.
        if (child->type != XML_ELEMENT_NODE) continue;
        // libxml2 returns copies here, which have to be released with xmlFree once the strings are
        // built. A child without a type attribute would give null, so this helper suits documents
        // from the writer, not those from element().
        xmlChar* type = xmlGetProp(child, reinterpret_cast<const xmlChar*>("type"));
        xmlChar* text = xmlNodeGetContent(child);
        out.push_back(std::string(reinterpret_cast<const char*>(child->name)) + " " +
                      reinterpret_cast<const char*>(type) + " " + reinterpret_cast<const char*>(text));
        xmlFree(type);
        xmlFree(text);
    }
    return out;
}

std::unique_ptr<XmlDocument> element(const std::string& children) {
    // The returned document owns the node tree: a root taken from it is valid only as long as the
    // document lives.
    auto document = XmlDocument::parse("<Log>" + children + "</Log>");
    EXPECT_TRUE(document) << children;
    return document;
}

std::string rootName(const XmlDocument& document) {
    return reinterpret_cast<const char*>(document.rootElement()->name);
}

class LogRecordModelTest : public qvtest::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        auto config = AppConfig::create();
        // The text that the action "weblink" is expected to show; the other actions give "log_"
        // names.
        config->logShareLink = "shared a link";
        commonAppDelegate::setConfig(config);
    }
    void TearDown() override {
        // The configuration is global state, so it is taken out again before the sandbox goes, and
        // the next test does not inherit it.
        commonAppDelegate::setConfig(nullptr);
        SandboxTest::TearDown();
    }
};

TEST_F(LogRecordModelTest, TheWriterGivesTheFifteenBaseChildrenInOrder) {
    CalendarLogPicInfo picture;
    picture.fileName = "a.jpg";
    picture.fileSize = 2048;
    picture.setEditpermission(1);
    picture.canedit = 0;          // not written
    picture.author = "ann";       // not written
    // The root is named after the concrete class, while the children are those of the base. Fields
    // never set are still written, as empty text or 0, so the number and order of children stay
    // fixed.
    const auto document = picture.entity2XmlElement();
    EXPECT_EQ(rootName(*document), "CalendarLogPicInfo");
    EXPECT_EQ(childrenOf(*document),
              (std::vector<std::string>{"fileName string a.jpg", "resourcename string ", "fullpath string ",
                                        "fileSize integer 2048", "accessHour integer 0", "accessMin integer 0",
                                        "accessTime string ", "displayTime string ", "shareRange integer 0",
                                        "shareTarget1 string ", "shareTarget2 string ", "shareTarget3 string ",
                                        "shareedit integer 0", "editpermission integer 1", "timestamp string "}));
}

TEST_F(LogRecordModelTest, TheReaderTakesTheServersNamesAndKeepsWhatIsMissing) {
    CalendarLogInfo record;
    // fileSize and owner get values first because the element below has neither, which shows that
    // reading does not reset what is missing.
    record.fileSize = 5;
    record.owner.emplace("kept owner");
    const auto document = element(
        "<act>upload</act><acttime>Mon, 14 Dec 2026 09:30:00 GMT</acttime><Name>a.pdf</Name><Name>second</Name>"
        "<resourcename>/FILE/1/a.pdf</resourcename><fullpath>/Docs/<b>a</b>.pdf</fullpath>"
        "<LastModified>Sun, 13 Dec 2026 08:00:00 GMT</LastModified><shareRange>2</shareRange>"
        "<authorname>Ann</authorname><editpermission>1</editpermission><timestamp>42</timestamp>"
        "<accessHour>9</accessHour><shareedit>1</shareedit><fileName>not read</fileName>");
    // The server's names differ from the fields: acttime fills accessTime, Name fills fileName and
    // LastModified fills displayTime. Of two Name elements the first counts, and nested elements
    // in a path are flattened to their text.
    record.xmlElement2Entity(document->rootElement());
    EXPECT_EQ(record.actType, 1);
    EXPECT_EQ(record.accessTime, Text("Mon, 14 Dec 2026 09:30:00 GMT"));
    EXPECT_EQ(record.fileName, Text("a.pdf"));
    EXPECT_EQ(record.fullpath, Text("/Docs/a.pdf"));
    EXPECT_EQ(record.displayTime, Text("Sun, 13 Dec 2026 08:00:00 GMT"));
    EXPECT_EQ(record.fileSize, 5);  // no "Size"
    EXPECT_EQ(record.canedit, 1);   // no "isowner"
    EXPECT_EQ(record.shareRange, 2);
    EXPECT_EQ(record.editpermission(), 1);
    EXPECT_EQ(record.timestamp, Text("42"));
    EXPECT_EQ(record.owner, Text("kept owner"));
    EXPECT_EQ(record.ownername, Text(""));  // absent before and after: the empty text
    EXPECT_EQ(record.accessHour, 0);        // written, never read
    EXPECT_EQ(record.shareedit, 0);
}

TEST_F(LogRecordModelTest, ActionWordsGiveTheirLogTexts) {
    struct Case {
        std::string act;
        int64_t logType;
        int64_t code;
        std::string text;
    };
    // Whole words are matched with case: "Upload" is unknown, and "mode" is 10 while "mod" is 7.
    // The log type changes only the text: "del" keeps code 3 but reads log_delete for type 0,
    // log_del_event for 1 and log_del_card for 17.
    const std::vector<Case> cases = {
        {"<act>upload</act>", 0, 1, "log_upload"},
        {"<act>Upload</act>", 0, 0, "log_unknown"},
        {"", 0, 0, "log_unknown"},
        {"<act>del</act>", 17, 3, "log_del_card"},
        {"<act>del</act>", 0, 3, "log_delete"},
        {"<act>del</act>", 1, 3, "log_del_event"},
        {"<act>add</act>", 18, 6, "log_add_group"},
        {"<act>add</act>", 15, 6, "log_create"},
        {"<act>mod</act>", 1, 7, "log_mod_event"},
        {"<act>mod</act>", 20, 7, "log_modify"},
        {"<act>callin</act>", 19, 9, "log_incoming_call"},
        {"<act>mode</act>", 0, 10, "log_change_permission"},
        {"<act>weblink</act>", 0, 13, "shared a link"},
        {"<act>webdownload</act>", 0, 18, "log_webdownload"},
        {"<act>trash</act>", 0, 19, "log_mv_trash"},
    };
    for (const auto& c : cases) {
        CalendarLogInfo record;
        record.logType = c.logType;
        // The temporary document lives until the end of this full expression, so its root stays
        // valid during the call. The record must not be expected to hold on to the node.
        record.xmlElement2Entity(element(c.act)->rootElement());
        EXPECT_EQ(record.actType, c.code) << c.act;
        EXPECT_EQ(CalendarLogInfo::getActionName(record), c.text) << c.act << " log type " << c.logType;
    }
}

TEST_F(LogRecordModelTest, AccessTypeFollowsOwnershipThenEditPermission) {
    // Each row is canedit, edit permission and expected type. Ownership wins whatever the
    // permission is; without it only permission 1 gives 2, and other values, such as 0 and 2, give
    // 3.
    const std::vector<std::array<int64_t, 3>> cases = {{1, 0, 1}, {1, 1, 1}, {0, 1, 2}, {0, 0, 3}, {0, 2, 3}};
    for (const auto& [canedit, permission, expected] : cases) {
        CalendarLogInfo record;
        record.canedit = canedit;
        record.setEditpermission(permission);
        EXPECT_EQ(record.accessType(), expected) << canedit << "/" << permission;
    }
}

TEST_F(LogRecordModelTest, TheFileRecordFollowsAChangedEditPermissionAndGivesTheKey) {
    CalendarLogInfo record;
    record.fileInfo = std::make_shared<fileInformation>();
    record.fileInfo->uk = "/FILE/1/a.pdf";
    // 7 differs from the record's own 0, so it shows whether the setter touched the file record.
    // Setting 0 over 0 is no change and leaves the 7; setting 1 is a change and is passed on.
    record.fileInfo->editpermission = 7;
    record.setEditpermission(0);  // unchanged: the file record keeps its own value
    EXPECT_EQ(record.fileInfo->editpermission, 7);
    record.setEditpermission(1);
    EXPECT_EQ(record.fileInfo->editpermission, 1);
    // The first call takes the key from the file record and keeps it, so it has to come before the
    // key is changed below.
    EXPECT_EQ(record.ukXX(), Text("/FILE/1/a.pdf"));
    record.fileInfo->uk = "/FILE/2/b.pdf";  // once taken, the key is the record's own
    EXPECT_EQ(record.ukXX(), Text("/FILE/1/a.pdf"));
}

TEST_F(LogRecordModelTest, ADeepCopyTakesTheBaseFieldsAndANewFileRecord) {
    CalendarLogMemoInfo source;
    source.logType = 5;
    source.actType = 4;
    source.fileName = "memo.txt";
    source.fileSize = 12;
    source.accessHour = 9;
    source.canedit = 0;
    source.sharerangedetail = "dept";
    source.ownername = "Ann";
    source.setEditpermission(1);
    source.timestamp = "99";
    source.selectFilePath = "/MEMOCAT/x";  // own field: not copied
    source.fileInfo = std::make_shared<fileInformation>();
    source.fileInfo->uk = "/FILE/9/memo.txt";
    source.fileInfo->displayName = "memo.txt";
    // An arbitrary object for userInfo. The copy shares this pointer, whereas fileInfo becomes a
    // new object with the same contents.
    auto attachment = std::make_shared<int>(3);
    source.userInfo = attachment;
    source.isShortCut = true;
    source.targetPath = "/FOLDER/x";

    // The target is a different subclass on purpose: only fields of the common base can pass over,
    // and the copy keeps its own entity name.
    CalendarLogPicInfo copy;
    copy.copyObjectDeep(source);
    EXPECT_EQ(copy.entityName(), "CalendarLogPicInfo");
    EXPECT_EQ(copy.logType, 5);
    EXPECT_EQ(copy.actType, 4);
    EXPECT_EQ(copy.fileName, Text("memo.txt"));
    EXPECT_EQ(copy.fileSize, 12);
    EXPECT_EQ(copy.accessHour, 9);
    EXPECT_EQ(copy.canedit, 0);
    EXPECT_EQ(copy.sharerangedetail, Text("dept"));
    EXPECT_EQ(copy.ownername, Text("Ann"));
    EXPECT_EQ(copy.editpermission(), 1);
    EXPECT_EQ(copy.timestamp, Text("99"));
    ASSERT_TRUE(copy.fileInfo);
    EXPECT_NE(copy.fileInfo, source.fileInfo);
    EXPECT_EQ(copy.fileInfo->displayName, Text("memo.txt"));
    EXPECT_EQ(copy.userInfo, source.userInfo);
    // The source's key was never asked for, so the copy finds it through its own new file record.
    EXPECT_EQ(copy.ukXX(), Text("/FILE/9/memo.txt"));
    EXPECT_TRUE(copy.isShortCut);
    EXPECT_EQ(copy.targetPath, Text("/FOLDER/x"));

    // Even between two memo records the field that belongs to the subclass stays unset.
    CalendarLogMemoInfo memoCopy;
    memoCopy.copyObjectDeep(source);
    EXPECT_FALSE(memoCopy.selectFilePath);
}

TEST_F(LogRecordModelTest, FolderAndBinderRecordsReadTheirOwnChildrenFirst) {
    // One element serves both readers. The directory record takes Name as dirName and, through the
    // base reader, also as fileName; the binder record picks out its four own children.
    const auto document = element(
        "<Name>Plans</Name><resourcename>/FOLDER/Plans</resourcename><binderName>B1</binderName>"
        "<binderID>7</binderID><createTime>c</createTime><updateTime>u</updateTime>");
    CalendarLogDirectoryInfo folder;
    folder.xmlElement2Entity(document->rootElement());
    EXPECT_EQ(folder.dirName, Text("Plans"));
    EXPECT_EQ(folder.dirUrl, Text("/FOLDER/Plans"));
    EXPECT_EQ(folder.fileName, Text("Plans"));
    EXPECT_FALSE(folder.isEmpty);
    BinderLogDirectoryInfo binder;
    binder.xmlElement2Entity(document->rootElement());
    EXPECT_EQ(binder.binderName, Text("B1"));
    EXPECT_EQ(binder.binderID, Text("7"));
    EXPECT_EQ(binder.createTime, Text("c"));
    EXPECT_EQ(binder.updateTime, Text("u"));
    EXPECT_FALSE(binder.isSelected);
    EXPECT_EQ(rootName(*binder.entity2XmlElement()), "BinderLogDirectoryInfo");
    // The binder's own fields are read but not written: the output has just the fifteen base
    // children.
    EXPECT_EQ(childrenOf(*binder.entity2XmlElement()).size(), 15u);
}

TEST_F(LogRecordModelTest, EachFileKindHasItsRecordClass) {
    // Kinds without a class of their own, such as 0, 15 and 25, give a plain base record with an
    // empty entity name, not null.
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, ""},
        {2, "CalendarLogPicInfo"},
        {3, "CalendarLogVideoInfo"},
        {5, "CalendarLogMemoInfo"},
        {6, "CalendarLogRecordInfo"},
        {7, "CalendarLogDocInfo"},
        {8, "CalendarLogPdfInfo"},
        {9, "CalendarLogXlsInfo"},
        {12, "CalendarLogXbdInfo"},
        {13, "CalendarLogXdwInfo"},
        {14, "CalendarLogPptInfo"},
        {15, ""},
        {21, "CalendarLogFvrtInfo"},
        {22, "CalendarLogHtmlInfo"},
        {23, "CalendarLogEHtmlInfo"},
        {24, "CalendarLogCsvInfo"},
        {25, ""},
    };
    for (const auto& [kind, entity] : cases) {
        EXPECT_EQ(CalendarLogInfo::makeForFileType(kind)->entityName(), entity) << kind;
    }
    // The entity name is only text, so one kind is also checked for its real C++ type.
    EXPECT_NE(std::dynamic_pointer_cast<CalendarLogPdfInfo>(CalendarLogInfo::makeForFileType(8)), nullptr);
    // An event record starts with log type 1, the type for which "del" and "mod" gave the event
    // texts above.
    EXPECT_EQ(CalendarEventInfo().logType, 1);
    EXPECT_EQ(CalendarEventInfo().entityName(), "CalendarEventInfo");
}

}  // namespace
}  // namespace qv
