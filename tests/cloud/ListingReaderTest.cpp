// The listing reader fills records from the parser's events in one pass. Here its records are
// compared with a reading of the document's tree kept in this test only (every field looked up
// among the entry's children by its name, as the reader once did) on the listing corpus of the
// fuzz target, on the emulator's own answers and on generated shapes: nested, repeated,
// missing, foreign and confidential entries.
#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/ListingDigest.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "ClientEmulatorTest.h"
#include "common/XmlDocument.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/NumberText.h"
#include "platform/net/HttpRequest.h"
#include "server/FaultInjector.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace listing_reader_test {

// isEntry compares this with the element's namespace by exact text, including the final slash.
constexpr const char* kNs = "http://s3.quorvane.local/doc/2006-03-01/";

using Record = fileInformation;
using Fill = std::function<void(Record&, const std::string&)>;

// Maps each child name to the member it fills; names are matched with their case, so "Name" and
// "name" differ. The table is a function-level static and is never changed, so pointers to its
// rows stay valid and readElement can use them as identities. The null function of isConfidential
// means that its text is kept aside rather than written into the record.
const std::vector<std::pair<std::string_view, Fill>>& fieldsAsBefore() {
    static const std::vector<std::pair<std::string_view, Fill>> fields = {
        {"Name", [](Record& r, const std::string& t) { r.displayName = t; }},
        {"resourcename", [](Record& r, const std::string& t) { r.uk = t; }},
        {"folderid", [](Record& r, const std::string& t) { r.folderid = t; }},
        {"fatherid", [](Record& r, const std::string& t) { r.fatherid = t; }},
        {"author", [](Record& r, const std::string& t) { r.author = t; }},
        {"deviceid", [](Record& r, const std::string& t) { r.deviceid = t; }},
        {"Type", [](Record& r, const std::string& t) { r.fileType = ProtocolText::fileTypeValue(t); }},
        {"Size", [](Record& r, const std::string& t) { r.fileSize = static_cast<uint64_t>(pf::integerValue(t)); }},
        {"LastModified", [](Record& r, const std::string& t) { r.lastModifiedTime = t; }},
        {"isEmpty", [](Record& r, const std::string& t) { r.isEmpty = pf::boolValue(t); }},
        {"isowner", [](Record& r, const std::string& t) { r.canEdit = ProtocolText::int32Value(t); }},
        {"editpermission", [](Record& r, const std::string& t) { r.editpermission = ProtocolText::int32Value(t); }},
        {"timestamp", [](Record& r, const std::string& t) { r.timestamp = t; }},
        {"fullpath", [](Record& r, const std::string& t) { r.fullPath = t; }},
        {"ownername", [](Record& r, const std::string& t) { r.ownername = t; }},
        {"creationdate", [](Record& r, const std::string& t) { r.creationdate = t; }},
        {"owner", [](Record& r, const std::string& t) { r.owner = t; }},
        {"authorname", [](Record& r, const std::string& t) { r.authorname = t; }},
        {"offlineflg", [](Record& r, const std::string& t) { r.offlineflg = ProtocolText::int32Value(t); }},
        {"expiretime", [](Record& r, const std::string& t) { r.expiretime = ProtocolText::int32Value(t); }},
        {"isReadOnly", [](Record& r, const std::string& t) { r.isReadOnly = pf::boolValue(t); }},
        {"lockUserId", [](Record& r, const std::string& t) { r.lockUserId = t; }},
        {"lockUserName", [](Record& r, const std::string& t) { r.lockUserName = t; }},
        {"lockStartTime", [](Record& r, const std::string& t) { r.lockStartTime = t; }},
        {"actionType", [](Record& r, const std::string& t) { r.actionType = t; }},
        {"actionFileType", [](Record& r, const std::string& t) { r.actionFileType = t; }},
        {"actionProgress", [](Record& r, const std::string& t) { r.actionProgress = t; }},
        {"actionSrc", [](Record& r, const std::string& t) { r.actionSrc = t; }},
        {"actionDest", [](Record& r, const std::string& t) { r.actionDest = t; }},
        {"OriginalPath", [](Record& r, const std::string& t) { r.originalPath = t; }},
        {"PreAuthorname", [](Record& r, const std::string& t) { r.preAuthorname = t; }},
        {"PreAuthor", [](Record& r, const std::string& t) { r.preAuthor = t; }},
        {"PreModified", [](Record& r, const std::string& t) { r.preModified = t; }},
        {"isConfidential", nullptr},
    };
    return fields;
}

// libxml2 keeps the prefix out of node->name, so the comparison is by local name and o:Name fills
// the same field as Name. Null means the child is no field, and the caller then searches it for
// nested entries.
const std::pair<std::string_view, Fill>* fieldNamed(const xmlNode* node) {
    for (const auto& field : fieldsAsBefore()) {
        if (field.first == reinterpret_cast<const char*>(node->name)) return &field;
    }
    return nullptr;
}

// Text and CDATA below the element, joined; entity references left out.
void appendText(const xmlNode* element, std::string& out) {
    // Comments and entity reference nodes match neither branch and add nothing. The name "Sa<!-- c
    // -->to<![CDATA[<b>]]><i>x</i> &amp; &#x41;" from the shapes below therefore reads as
    // "Sato<b>x & A".
    for (const xmlNode* child = element->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
            out += reinterpret_cast<const char*>(child->content);
        } else if (child->type == XML_ELEMENT_NODE) {
            // Descending at the child's own position keeps the text in document order.
            appendText(child, out);
        }
    }
}

// Unlike a field, an entry must match in both name and namespace. An element without a namespace
// has a null ns, which has to be tested before href is read.
bool isEntry(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE && std::string_view(reinterpret_cast<const char*>(node->name)) == "Contents" &&
           node->ns && node->ns->href && std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kNs;
}

// An entry while it is being read. The optional separates an isConfidential child that is absent
// from one that is empty, because the empty one still marks the record.
struct ReadBefore {
    std::shared_ptr<Record> record;
    std::optional<std::string> confidential;
};

// Declared ahead because readElement and readEntries call each other.
void readEntries(const xmlNode* node, std::vector<ReadBefore>& entries);

// The entries at and below one element, in document order; a field's element (the first child
// of its name) holds text only, so an entry inside a field is none.
void readElement(const xmlNode* node, std::vector<ReadBefore>& entries) {
    // Any element that is not an entry, the root included, is only a container: nothing is taken
    // from it, and its children are searched.
    if (!isEntry(node)) {
        readEntries(node->children, entries);
        return;
    }
    // The entry is held by its index and not by reference, because nested entries are pushed onto
    // the same vector during the loop and may move its elements. Pushing it before its children
    // are visited puts an outer entry ahead of the inner ones.
    const size_t at = entries.size();
    entries.push_back({std::make_shared<Record>(), std::nullopt});
    // Rows of the field table already met in this entry. The list is local to the call, so a
    // nested entry starts with none and its fields do not use up those of the outer one.
    std::vector<const void*> seen;
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const auto* field = fieldNamed(child);
        // An unknown child and a repeated field are treated alike: their text is ignored, but
        // entries inside them count. In "<Name>n</Name><Name><Contents>..." the first Name gives
        // the text n and the second is searched, which yields a further record.
        if (!field || std::find(seen.begin(), seen.end(), field) != seen.end()) {
            readElement(child, entries);
            continue;
        }
        // The first child of a field's name gives its text and is not searched. A Contents inside
        // fullpath thus adds only its characters, as in "in a field/p".
        seen.push_back(field);
        std::string text;
        appendText(child, text);
        // A std::function made from nullptr tests false, which leads isConfidential to the other
        // branch.
        if (field->second) {
            field->second(*entries[at].record, text);
        } else {
            entries[at].confidential = text;
        }
    }
}

void readEntries(const xmlNode* node, std::vector<ReadBefore>& entries) {
    // A null node is simply an empty list, so childless elements need no check by the callers.
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) readElement(node, entries);
    }
}

// The records as the tree reading gives them, the offline listing's chat folder left out and
// a confidential entry marked.
FileInfoList recordsAsBefore(const std::string& answer, bool offline) {
    FileInfoList records;
    const auto document = XmlDocument::parse(answer);
    // An answer that does not parse gives no records, which is also what the reader must leave in
    // a list that was empty before.
    if (!document) return records;
    std::vector<ReadBefore> entries;
    readEntries(document->rootElement(), entries);
    for (auto& entry : entries) {
        // The folder is recognised by type and name together, after all its fields are known, so
        // the order of Name and Type in the entry does not matter.
        if (offline && entry.record->fileType != 0 && entry.record->displayName == ".CHAT.") continue;
        // The mark is "1" whatever the element said, so 0, 2 and an empty text all give the same
        // option.
        if (entry.confidential) entry.record->addOptionValue(std::string("1"), "isConfidential");
        records.push_back(entry.record);
    }
    return records;
}

// Reads one answer with both readers, once online and once offline, and returns the number of
// record pairs compared over both passes. Callers reading outside data check that sum, since two
// empty lists also agree and would let a test pass without having compared anything.
size_t expectSameAsBefore(const std::string& answer, const std::string& where) {
    size_t compared = 0;
    for (const bool offline : {false, true}) {
        FileInfoList records;
        std::optional<pf::Error> error;
        const int64_t result = ListingAnswers::readListing(answer, "/FOLDER", kNs, offline, records, error);
        const bool wellFormed = XmlDocument::parse(answer) != nullptr;
        // The result code depends on well-formedness alone: a document that parses but holds no
        // entries still gives 1.
        EXPECT_EQ(result, wellFormed ? 1 : 2) << where;
        const FileInfoList before = recordsAsBefore(answer, offline);
        EXPECT_EQ(records.size(), before.size()) << where;
        // A differing size is reported above without ending the function, so the loop stops at the
        // shorter list and still shows which entries differ.
        for (size_t i = 0; i < std::min(records.size(), before.size()); ++i) {
            EXPECT_EQ(records[i]->description(), before[i]->description()) << where << " entry " << i;
            EXPECT_EQ(records[i]->optionText("isConfidential"), before[i]->optionText("isConfidential"))
                << where << " entry " << i;
            ++compared;
        }
    }
    return compared;
}

// The corpora lie beside the resource folder, not in it: with the variable unset the path is
// resources/../fuzz/corpus and the name, relative to the working directory.
std::filesystem::path corpusFolder(const char* corpus) {
    const char* resources = std::getenv("QUORVANE_RESOURCES");
    return std::filesystem::path(resources ? resources : "resources") / ".." / "fuzz" / "corpus" / corpus;
}

using ListingReaderTest = test::ClientEmulatorTest;

// The emulator answers every listing of the folder with this body.
void serveListing(qvserver::FaultInjector& faults, const std::string& folder, std::string body) {
    // The rule stays in the injector after this call, so a test that serves a second body for the
    // same folder clears the old rule first.
    qvserver::FaultRule canned;
    canned.method = "GET";
    canned.pathPattern = folder;
    canned.status = 200;
    canned.body = std::move(body);
    faults.add(canned);
}

TEST_F(ListingReaderTest, TheCorporaReadAsTheTreeReadsThem) {
    size_t compared = 0;
    for (const char* corpus : {"ListingAnswers", "XmlDocument", "ActivityLog"}) {
        const auto folder = corpusFolder(corpus);
        // This has to stop the test, because directory_iterator throws on a folder that does not
        // exist.
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            const auto text = pf::FileUtil::readText(file.path().string());
            ASSERT_TRUE(text) << file.path();
            // Whole, and as the fuzz targets read it (a first byte choosing how).
            compared += expectSameAsBefore(*text, file.path().filename().string());
            // substr(1) throws on an empty string, hence the test for an empty file.
            if (!text->empty()) compared += expectSameAsBefore(text->substr(1), file.path().filename().string() + " +1");
        }
    }
    EXPECT_GT(compared, 0u);
}

TEST_F(ListingReaderTest, TheEmulatorsAnswersReadAsTheTreeReadsThem) {
    ASSERT_EQ(signIn(), 1);
    size_t compared = 0;
    for (const char* path : {"/FOLDER", "/SHAREFOLDER", "/SHAREFOLDER/Team", "/SHAREFOLDER/Board", "/FOLDER/.Trash."}) {
        // The request is sent directly and not through adaptor->ls, because the comparison needs
        // the raw body and ls hands back finished records. Signing in comes first, as the
        // authorization header is taken from the adaptor.
        const auto request = pf::HttpRequest::create(config->connectUrl.get() + path);
        request->setHeader("Authorization", adaptor->getHTTPAuthorization());
        request->setHeader("X-Device-Id", test::kTestDevice);
        ASSERT_TRUE(request->runSync()) << path;
        // A path that does not answer 200 is passed over without failing; the count after the loop
        // makes sure that enough was read all the same.
        if (request->responseStatusCode() != 200) continue;
        compared += expectSameAsBefore(request->responseString(), path);
    }
    // An entry counts at most twice, once for each offline setting, so more than 4 needs at least
    // three entries.
    EXPECT_GT(compared, 4u) << "the share folders and the user's root hold entries";
}

TEST_F(ListingReaderTest, EveryShapeOfEntryReadsAsTheTreeReadsIt) {
    const auto listing = [](const std::string& contents) {
        return std::string("<ListBucketResult xmlns=\"") + kNs + "\"><Name>x</Name>" + contents + "</ListBucketResult>";
    };
    // The nested shape shows the order expected: outer, inner, n, "in second" and the entry with
    // only a fullpath, five records in all. In the shape after it three entries lie within each
    // other, and only the outermost and the innermost carry the confidential mark.
    const std::vector<std::string> shapes = {
        // nothing; an empty entry; every child empty; repeated children (the first wins)
        listing(""),
        listing("<Contents/>"),
        listing("<Contents><Name/><Type/><Size/><isEmpty/><offlineflg/><isConfidential/></Contents>"),
        listing("<Contents><Name>a</Name><Name>b</Name><Size>1</Size><Size>2</Size><isConfidential>1</isConfidential>"
                "<isConfidential>0</isConfidential></Contents>"),
        // an entry inside an unknown child of another, inside a second child of a name, and
        // inside a field (which holds text only); the confidential notes of nested entries
        listing("<Contents><Name>outer</Name><wrap><Contents><Name>inner</Name><isConfidential>1</isConfidential>"
                "</Contents></wrap><isConfidential>2</isConfidential><Type>folder</Type></Contents>"
                "<Contents><Name>n</Name><Name><Contents><Name>in second</Name></Contents></Name></Contents>"
                "<Contents><fullpath><Contents><Name>in a field</Name></Contents>/p</fullpath></Contents>"),
        listing("<Contents><Contents><Contents><isConfidential>3</isConfidential></Contents></Contents>"
                "<isConfidential>1</isConfidential><Type>folder</Type><folderid>f</folderid></Contents>"),
        // foreign and missing namespaces; fields of another namespace count by their local name
        "<ListBucketResult><Contents><Name>no namespace</Name></Contents></ListBucketResult>",
        listing("<o:Contents xmlns:o=\"urn:o\"><Name>foreign</Name></o:Contents>"
                "<Contents xmlns:o=\"urn:o\"><o:Name>local name</o:Name><o:Type>folder</o:Type></Contents>"),
        // text split by comments, CDATA and elements; entities; numbers in every form
        listing("<Contents><Name>Sa<!-- c -->to<![CDATA[<b>]]><i>x</i> &amp; &#x41;</Name>"
                "<Size> 42 </Size><isowner>99999999999</isowner><editpermission>-1</editpermission>"
                "<expiretime>x</expiretime><isReadOnly>YES</isReadOnly></Contents>"),
        "<!DOCTYPE r [<!ENTITY e \"x\">]><ListBucketResult xmlns=\"" + std::string(kNs) +
            "\"><Contents><Name>&e;Acme</Name></Contents></ListBucketResult>",
        // the offline listing's chat folder, a file of that name kept
        listing("<Contents><Name>.CHAT.</Name><Type>folder</Type></Contents>"
                "<Contents><Name>.CHAT.</Name><Type>file</Type></Contents>"),
        // damaged answers leave the list as it was
        listing("<Contents><Name>cut"),
        "",
    };
    // The shape serves as its own label in failures. The returned count is ignored, since several
    // shapes rightly yield no records.
    for (const auto& shape : shapes) expectSameAsBefore(shape, shape);
}

TEST_F(ListingReaderTest, AnAnswerOfManyPiecesIsReadWhole) {
    ASSERT_EQ(signIn(), 1);
    std::string entries;
    // The index goes into both name and size, so a lost or doubled piece would show in the count
    // or in the last record. The whole body is about 24,000 bytes, far above the 4096 set below.
    for (int i = 0; i < 300; ++i) {
        entries += "<Contents><Name>entry-" + std::to_string(i) + ".txt</Name><Type>file</Type><Size>" +
                   std::to_string(i) + "</Size></Contents>";
    }
    serveListing(server->faults(), "/FOLDER/Many",
                 std::string("<ListBucketResult xmlns=\"") + kNs + "\"><Name>Many</Name>" + entries + "</ListBucketResult>");
    config->maxDownloadSize = 4096;  // the answer comes in some twenty pieces

    FileInfoList records;
    ASSERT_EQ(adaptor->ls("/FOLDER/Many", records, nullptr), 1);
    ASSERT_EQ(records.size(), 300u);
    // The last record is checked because it lies at the very end of the body and so arrives last.
    EXPECT_EQ(records.back()->displayName, "entry-299.txt");
    EXPECT_EQ(records.back()->fileSize, 299u);
}

// A caller holding an answer's records names its digest: the same answer is not read again,
// while a changed answer, or the share-folder maps changed since, is.
TEST_F(ListingReaderTest, AnAnswerTheCallerHoldsIsNotReadAgain) {
    ASSERT_EQ(signIn(), 1);
    // Two answers made here differ only in the timestamp of a.txt, so a change of a single
    // character has to be noticed.
    const auto answer = [](const std::string& stamp) {
        return std::string("<ListBucketResult xmlns=\"") + kNs + "\"><Name>Kept</Name>" +
               "<Contents><Name>a.txt</Name><Type>file</Type><timestamp>" + stamp + "</timestamp></Contents>" +
               "<Contents><Name>b.txt</Name><Type>file</Type></Contents></ListBucketResult>";
    };
    // Clearing first leaves the new body as the only rule, so no earlier answer can still be
    // served.
    const auto serve = [&](const std::string& body) {
        server->faults().clear();
        serveListing(server->faults(), "/FOLDER/Kept", body);
    };
    // The digest works both ways: known goes in with the value the caller holds, and received and
    // unchanged come out. An empty known stands for a caller that holds nothing yet.
    const auto list = [&](const std::string& known, FileInfoList& records) {
        ListingDigest digest;
        digest.known = known;
        EXPECT_EQ(adaptor->ls("/FOLDER/Kept", records, nullptr, &digest), 1);
        return digest;
    };
    serve(answer("1"));
    FileInfoList first;
    const ListingDigest read = list("", first);
    EXPECT_FALSE(read.unchanged);
    EXPECT_EQ(first.size(), 2u);
    ASSERT_FALSE(read.received.empty());

    FileInfoList again;
    const ListingDigest same = list(read.received, again);
    EXPECT_TRUE(same.unchanged);
    // With unchanged set, the list passed in is not filled, so a caller must look at the flag
    // before taking an empty list for an empty folder.
    EXPECT_TRUE(again.empty()) << "the caller's records stand";
    EXPECT_EQ(same.received, read.received);

    // This mapping has nothing to do with /FOLDER/Kept, and the served body is the same, yet the
    // digest from before it no longer counts as unchanged. The records are read again, and the
    // digest received then is the one to hold from here on.
    ShareFolderMaps::setID("0123", "/Elsewhere");
    FileInfoList afterMaps;
    const ListingDigest mapsChanged = list(read.received, afterMaps);
    EXPECT_FALSE(mapsChanged.unchanged);
    EXPECT_EQ(afterMaps.size(), 2u);
    FileInfoList settled;
    EXPECT_TRUE(list(mapsChanged.received, settled).unchanged) << "setting an entry to its value changes nothing";
    // Writing the same value again must not count as a change, or each repeated setID would force
    // listings to be read anew.
    ShareFolderMaps::setID("0123", "/Elsewhere");
    EXPECT_TRUE(list(mapsChanged.received, settled).unchanged);

    serve(answer("2"));
    FileInfoList changed;
    // The maps have stayed as they were since this digest was received, so the new body alone
    // causes the second reading.
    const ListingDigest other = list(mapsChanged.received, changed);
    EXPECT_FALSE(other.unchanged);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed.front()->timestamp, "2");
    EXPECT_NE(other.received, mapsChanged.received);
}

TEST_F(ListingReaderTest, ADamagedAnswerLeavesTheCallersRecordsAsTheyWere) {
    // Starting with one record tells "left alone" apart from "emptied", which an empty list could
    // not show.
    FileInfoList records{std::make_shared<Record>()};
    std::optional<pf::Error> error;
    // The first entry is complete and the second is cut off. The size stays 1, so the complete
    // entry is not added either: records reach the caller's list only once the whole answer has
    // been read.
    const std::string cut = std::string("<ListBucketResult xmlns=\"") + kNs + "\"><Contents><Name>a</Name></Contents><Contents>";
    EXPECT_EQ(ListingAnswers::readListing(cut, "/FOLDER", kNs, false, records, error), 2);
    EXPECT_EQ(records.size(), 1u);
    EXPECT_TRUE(error);
}

}  // namespace listing_reader_test
}  // namespace qv
