/*
 * Chooses a reader by the listed path and appends what it finds to the caller's records. Chat-room
 * lists go to the CSV reader, access lists to a small walk over the XML tree, and the rest to
 * ContentsXmlReader. Only that last route has a second pass, which drops chat folders for offline
 * use, marks confidential records and feeds the share-folder maps. A reader that fails midway
 * leaves the records it had already appended.
 */
#include "CloudServiceSDK/CloudService/ListingAnswers.h"

#include "CloudServiceSDK/CloudService/ContentsXmlReader.h"
#include "CloudServiceSDK/CloudService/CsvReader.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/NumberText.h"

#include <libxml/tree.h>

#include <array>
#include <memory>

namespace qv {

namespace {

using Record = fileInformation;

std::string_view nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string textOf(const xmlNode* node) {
    // The usual element holds one text node: read it in place.
    const xmlNode* only = node->children;
    // An element without children, such as an empty tag, gives an empty string.
    if (!only) return {};
    if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        return only->content ? reinterpret_cast<const char*>(only->content) : "";
    }
    // With several children libxml2 joins their text into a newly allocated string, which has to
    // be given back with xmlFree after the copy.
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

// Compares the namespace URI, not the prefix, so the server may choose any prefix. An element
// without a namespace does not match.
bool inNamespace(const xmlNode* node, const std::string& uri) {
    return node->ns && node->ns->href && uri == reinterpret_cast<const char*>(node->ns->href);
}

// Every element of that name in the namespace, in document order ("//foo:name").
void forEachElement(const xmlNode* node, std::string_view name, const std::string& uri,
                    const std::function<void(const xmlNode*)>& visit) {
    // Walks the siblings in a loop and recurses only into children, so the call depth follows the
    // nesting of the document and not the number of entries. A matching element is searched inside
    // as well.
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (nameOf(node) == name && inNamespace(node, uri)) visit(node);
        forEachElement(node->children, name, uri, visit);
    }
}

// Records with file type 0 are left alone. For the others the maps are filled from the record: by
// folder ID when the listing calls it confidential or the ID has the confidential ending, by owner
// when there is no ID.
void noteShareFolders(fileInformation& record, const std::string* confidential, const std::string& listedPath,
                      bool listedInSharedFolder) {
    if (record.fileType == 0) return;
    const std::string& fullPath = fileInformation::textOf(record.fullPath);
    const std::string& folderId = fileInformation::textOf(record.folderid);
    if (listedInSharedFolder) {
        // The listed path arrives escaped and is decoded before the name is added:
        // "/SHAREFOLDER/a%20b" with the name "c" gives "/SHAREFOLDER/a b/c".
        record.uk = Path::pathFromUrlPath(listedPath) + "/" + fileInformation::textOf(record.displayName);
    }
    if (confidential && pf::integerValue(*confidential) == 1) ShareFolderMaps::setID(folderId, fullPath);
    if (folderId.ends_with("_confidential_distribution")) ShareFolderMaps::setID(folderId, fullPath);
    if (folderId.empty()) {
        ShareFolderMaps::setUserID({{"owner", fileInformation::textOf(record.owner)},
                                    {"ownername", fileInformation::textOf(record.ownername)}},
                                   fullPath);
    }
}

// The user's id lands in displayName and the name in ownername, since access lists share the
// record type of file listings. An answer without users is still a success.
int64_t readAccessList(const xmlNode* root, const std::string& serverNamespace, FileInfoList& records) {
    forEachElement(root, "user", serverNamespace, [&](const xmlNode* user) {
        auto record = std::make_shared<Record>();
        ListingAnswers::processXmlNode(user, "id", [&](const std::string& text) { record->displayName = text; });
        ListingAnswers::processXmlNode(user, "name", [&](const std::string& text) { record->ownername = text; });
        ListingAnswers::processXmlNode(user, "flg", [&](const std::string& text) {
            // The option map is made as soon as the element exists, even if its text is empty; the
            // key is set only for real text.
            if (!record->option) record->option = std::make_shared<fileInformation::RowOptions>();
            if (!text.empty()) (*record->option)["flg"] = text;
        });
        records.push_back(std::move(record));
    });
    return ResultCode::kSuccess;
}

// Needs at least 15 fields, which readCsvRecords checks, because indexes 0 to 13 are read without
// a test. The strings are moved out, so the line is used up afterwards.
std::shared_ptr<Record> csvRecord(CsvReader::Record& fields) {
    auto record = std::make_shared<Record>();
    record->editpermission = ProtocolText::int32Value(fields[0]);
    record->lastModifiedTime = std::move(fields[1]);
    record->displayName = std::move(fields[2]);
    // A negative number becomes 0 before the cast; otherwise -1 would turn into an enormous
    // unsigned size.
    record->fileSize = static_cast<uint64_t>(std::max<int64_t>(0, ProtocolText::int32Value(fields[3])));
    record->fileType = ProtocolText::fileTypeValue(fields[4]);
    record->author = std::move(fields[5]);
    record->authorname = std::move(fields[6]);
    record->creationdate = std::move(fields[7]);
    record->fullPath = std::move(fields[8]);
    record->owner = std::move(fields[9]);
    record->ownername = std::move(fields[10]);
    record->timestamp = std::move(fields[11]);
    record->uk = std::move(fields[12]);
    record->isEmpty = fields[13] == "1";
    // Index 17 is the last one read here, so a line of 15 to 17 fields leaves the lock fields
    // unset.
    if (fields.size() > 17) {
        record->lockUserId = std::move(fields[15]);
        record->lockUserName = std::move(fields[16]);
        record->lockStartTime = std::move(fields[17]);
    }
    // Index 22 is the last one read here: a line of 18 to 22 fields gets its lock fields but no
    // action fields.
    if (fields.size() > 22) {
        record->actionType = std::move(fields[18]);
        record->actionProgress = std::move(fields[19]);
        record->actionFileType = std::move(fields[20]);
        record->actionSrc = std::move(fields[21]);
        record->actionDest = std::move(fields[22]);
    }
    return record;
}

int64_t notXml(std::optional<pf::Error>& error) {
    error = pf::Error{ListingAnswers::kXmlErrorDomain, 1, "the answer is not XML", nullptr};
    return ResultCode::kFailed;
}

}  // namespace

const XmlElement* ListingAnswers::firstChildElement(const XmlElement* element, std::string_view nodeName) {
    // A null element is treated as one without children, so lookups can be chained. Only the local
    // name is compared, not the namespace.
    for (const xmlNode* child = element ? element->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && nameOf(child) == nodeName) return child;
    }
    return nullptr;
}

void ListingAnswers::processXmlNode(const XmlElement* element, std::string_view nodeName,
                                    const std::function<void(const std::string&)>& process) {
    if (const XmlElement* child = firstChildElement(element, nodeName)) process(textOf(child));
}

int64_t ListingAnswers::readCsvRecords(std::string_view answer, FileInfoList& records,
                                       std::optional<pf::Error>& error) {
    pf::Error readerError;
    auto lines = CsvReader::parse(answer, &readerError);
    if (!lines) {
        error = readerError;
        return ResultCode::kFailed;
    }
    for (auto& fields : *lines) {
        // A line with fewer than two fields, such as a blank one, is passed over. One with 2 to 14
        // fields ends the reading with a failure but no error detail.
        if (fields.size() < 2) continue;
        if (fields.size() < kCsvMinimumFields) return ResultCode::kFailed;
        records.push_back(csvRecord(fields));
    }
    return ResultCode::kSuccess;
}

int64_t ListingAnswers::readListing(std::string_view answer, const std::string& listedPath,
                                    const std::string& serverNamespace, bool isOfflineGet, FileInfoList& records,
                                    std::optional<pf::Error>& error) {
    // The suffix is tested first, so a path that has both the access-list prefix and this suffix
    // is read as CSV.
    if (listedPath.ends_with(kChatRoomListSuffix)) return readCsvRecords(answer, records, error);
    if (listedPath.starts_with(kAccessListPrefix)) {
        const auto document = XmlDocument::parse(answer);
        if (!document) return notXml(error);
        return readAccessList(document->rootElement(), serverNamespace, records);
    }
    // Records before this index belong to the caller and are neither filtered nor marked.
    const size_t first = records.size();
    std::vector<ContentsXmlReader::Confidential> confidential;
    if (!ContentsXmlReader::read(answer, serverNamespace, records, confidential)) return notXml(error);
    // Asked once for the listed folder, before the records below add their own entries to the
    // maps.
    const bool listedInSharedFolder =
        ShareFolderMaps::idWithACLPath(listedPath) || ShareFolderMaps::userIDWithVirtualPath(listedPath);
    // The records were appended where they stand: those left out close up behind the kept.
    auto noted = confidential.begin();
    size_t kept = first;
    for (size_t entry = first; entry < records.size(); ++entry) {
        const std::string* confidentialText = nullptr;
        // The notes count from the first appended record and are walked in step with the records,
        // which needs them in ascending order. This comes before the chat folder is skipped: a
        // note left behind would match no later index and block those after it.
        if (noted != confidential.end() && noted->entry == entry - first) confidentialText = &(noted++)->text;
        auto& record = *records[entry];
        if (isOfflineGet && record.fileType != 0 && record.displayName == ".CHAT.") continue;
        if (confidentialText) record.addOptionValue(std::string("1"), "isConfidential");
        noteShareFolders(record, confidentialText, listedPath, listedInSharedFolder);
        // With first 2 and three new records, dropping the one at 3 leaves kept at 3 when entry is
        // 4; the last record moves to 3 and the list is cut to 4.
        if (kept != entry) records[kept] = std::move(records[entry]);
        ++kept;
    }
    records.resize(kept);
    return ResultCode::kSuccess;
}

}  // namespace qv
