#include "CloudServiceSDK/CloudService/ListingAnswers.h"

#include "CloudServiceSDK/CloudService/CsvReader.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/NumberText.h"

#include <libxml/tree.h>

#include <array>
#include <bitset>
#include <climits>
#include <memory>
#include <unordered_map>

namespace qv {

namespace {

using Record = fileInformation;
using Setter = void (*)(Record&, std::string);

int64_t int32Value(std::string_view text) {
    const int64_t value = pf::integerValue(text);
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : value);
}

uint64_t folderType(std::string_view text) { return text == "folder" ? 1 : 0; }

// The "Contents" children a record reads, each with how it fills its field. "isConfidential"
// is handled apart: its mere presence counts.
constexpr std::string_view kConfidential = "isConfidential";
const std::vector<std::pair<std::string_view, Setter>>& contentsFields() {
    static const std::vector<std::pair<std::string_view, Setter>> fields = {
        {"Name", [](Record& r, std::string t) { r.displayName = std::move(t); }},
        {"resourcename", [](Record& r, std::string t) { r.uk = std::move(t); }},
        {"folderid", [](Record& r, std::string t) { r.folderid = std::move(t); }},
        {"fatherid", [](Record& r, std::string t) { r.fatherid = std::move(t); }},
        {"author", [](Record& r, std::string t) { r.author = std::move(t); }},
        {"deviceid", [](Record& r, std::string t) { r.deviceid = std::move(t); }},
        {"Type", [](Record& r, std::string t) { r.fileType = folderType(t); }},
        {"Size", [](Record& r, std::string t) { r.fileSize = static_cast<uint64_t>(pf::integerValue(t)); }},
        {"LastModified", [](Record& r, std::string t) { r.lastModifiedTime = std::move(t); }},
        {"isEmpty", [](Record& r, std::string t) { r.isEmpty = pf::boolValue(t); }},
        {"isowner", [](Record& r, std::string t) { r.canEdit = int32Value(t); }},
        {"editpermission", [](Record& r, std::string t) { r.editpermission = int32Value(t); }},
        {"timestamp", [](Record& r, std::string t) { r.timestamp = std::move(t); }},
        {"fullpath", [](Record& r, std::string t) { r.fullPath = std::move(t); }},
        {"ownername", [](Record& r, std::string t) { r.ownername = std::move(t); }},
        {"creationdate", [](Record& r, std::string t) { r.creationdate = std::move(t); }},
        {"owner", [](Record& r, std::string t) { r.owner = std::move(t); }},
        {"authorname", [](Record& r, std::string t) { r.authorname = std::move(t); }},
        {"offlineflg", [](Record& r, std::string t) { r.offlineflg = int32Value(t); }},
        {"expiretime", [](Record& r, std::string t) { r.expiretime = int32Value(t); }},
        {"isReadOnly", [](Record& r, std::string t) { r.isReadOnly = pf::boolValue(t); }},
        {"lockUserId", [](Record& r, std::string t) { r.lockUserId = std::move(t); }},
        {"lockUserName", [](Record& r, std::string t) { r.lockUserName = std::move(t); }},
        {"lockStartTime", [](Record& r, std::string t) { r.lockStartTime = std::move(t); }},
        {"actionType", [](Record& r, std::string t) { r.actionType = std::move(t); }},
        {"actionFileType", [](Record& r, std::string t) { r.actionFileType = std::move(t); }},
        {"actionProgress", [](Record& r, std::string t) { r.actionProgress = std::move(t); }},
        {"actionSrc", [](Record& r, std::string t) { r.actionSrc = std::move(t); }},
        {"actionDest", [](Record& r, std::string t) { r.actionDest = std::move(t); }},
        {"OriginalPath", [](Record& r, std::string t) { r.originalPath = std::move(t); }},
        {"PreAuthorname", [](Record& r, std::string t) { r.preAuthorname = std::move(t); }},
        {"PreAuthor", [](Record& r, std::string t) { r.preAuthor = std::move(t); }},
        {"PreModified", [](Record& r, std::string t) { r.preModified = std::move(t); }},
        {kConfidential, nullptr},
    };
    return fields;
}

const std::unordered_map<std::string_view, size_t>& contentsFieldIndex() {
    static const auto index = [] {
        std::unordered_map<std::string_view, size_t> byName;
        for (size_t i = 0; i < contentsFields().size(); ++i) byName.emplace(contentsFields()[i].first, i);
        return byName;
    }();
    return index;
}

std::string_view nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string textOf(const xmlNode* node) {
    // The usual element holds one text node: read it in place.
    const xmlNode* only = node->children;
    if (!only) return {};
    if (!only->next && (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        return only->content ? reinterpret_cast<const char*>(only->content) : "";
    }
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool inNamespace(const xmlNode* node, const std::string& uri) {
    return node->ns && node->ns->href && uri == reinterpret_cast<const char*>(node->ns->href);
}

// Every element of that name in the namespace, in document order ("//foo:name").
void forEachElement(const xmlNode* node, std::string_view name, const std::string& uri,
                    const std::function<void(const xmlNode*)>& visit) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (nameOf(node) == name && inNamespace(node, uri)) visit(node);
        forEachElement(node->children, name, uri, visit);
    }
}

struct ContentsRecord {
    std::shared_ptr<Record> record = std::make_shared<Record>();
    std::optional<std::string> confidential;  // the text of "isConfidential" when present
};

// One pass over the children: the first child of each name fills its field.
ContentsRecord readContents(const xmlNode* contents) {
    ContentsRecord read;
    std::bitset<64> seen;
    for (const xmlNode* child = contents->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        const auto found = contentsFieldIndex().find(nameOf(child));
        if (found == contentsFieldIndex().end() || seen.test(found->second)) continue;
        seen.set(found->second);
        const Setter setter = contentsFields()[found->second].second;
        if (setter) {
            setter(*read.record, textOf(child));
        } else {
            read.confidential = textOf(child);
        }
    }
    return read;
}

void noteShareFolders(const ContentsRecord& read, const std::string& listedPath, bool listedInSharedFolder) {
    auto& record = *read.record;
    if (record.fileType == 0) return;
    const std::string& fullPath = fileInformation::textOf(record.fullPath);
    const std::string& folderId = fileInformation::textOf(record.folderid);
    if (listedInSharedFolder) {
        record.uk = Path::pathFromUrlPath(listedPath) + "/" + fileInformation::textOf(record.displayName);
    }
    if (read.confidential && pf::integerValue(*read.confidential) == 1) ShareFolderMaps::setID(folderId, fullPath);
    if (folderId.ends_with("_confidential_distribution")) ShareFolderMaps::setID(folderId, fullPath);
    if (folderId.empty()) {
        ShareFolderMaps::setUserID({{"owner", fileInformation::textOf(record.owner)},
                                    {"ownername", fileInformation::textOf(record.ownername)}},
                                   fullPath);
    }
}

int64_t readAccessList(const xmlNode* root, const std::string& serverNamespace, FileInfoList& records) {
    forEachElement(root, "user", serverNamespace, [&](const xmlNode* user) {
        auto record = std::make_shared<Record>();
        ListingAnswers::processXmlNode(user, "id", [&](const std::string& text) { record->displayName = text; });
        ListingAnswers::processXmlNode(user, "name", [&](const std::string& text) { record->ownername = text; });
        ListingAnswers::processXmlNode(user, "flg", [&](const std::string& text) {
            if (!record->option) record->option = std::make_shared<fileInformation::RowOptions>();
            if (!text.empty()) (*record->option)["flg"] = text;
        });
        records.push_back(std::move(record));
    });
    return ResultCode::kSuccess;
}

std::shared_ptr<Record> csvRecord(CsvReader::Record& fields) {
    auto record = std::make_shared<Record>();
    record->editpermission = int32Value(fields[0]);
    record->lastModifiedTime = std::move(fields[1]);
    record->displayName = std::move(fields[2]);
    record->fileSize = static_cast<uint64_t>(std::max<int64_t>(0, int32Value(fields[3])));
    record->fileType = folderType(fields[4]);
    record->author = std::move(fields[5]);
    record->authorname = std::move(fields[6]);
    record->creationdate = std::move(fields[7]);
    record->fullPath = std::move(fields[8]);
    record->owner = std::move(fields[9]);
    record->ownername = std::move(fields[10]);
    record->timestamp = std::move(fields[11]);
    record->uk = std::move(fields[12]);
    record->isEmpty = fields[13] == "1";
    if (fields.size() > 17) {
        record->lockUserId = std::move(fields[15]);
        record->lockUserName = std::move(fields[16]);
        record->lockStartTime = std::move(fields[17]);
    }
    if (fields.size() > 22) {
        record->actionType = std::move(fields[18]);
        record->actionProgress = std::move(fields[19]);
        record->actionFileType = std::move(fields[20]);
        record->actionSrc = std::move(fields[21]);
        record->actionDest = std::move(fields[22]);
    }
    return record;
}

}  // namespace

const XmlElement* ListingAnswers::firstChildElement(const XmlElement* element, std::string_view nodeName) {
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
        if (fields.size() < 2) continue;
        if (fields.size() < kCsvMinimumFields) return ResultCode::kFailed;
        records.push_back(csvRecord(fields));
    }
    return ResultCode::kSuccess;
}

int64_t ListingAnswers::readListing(std::string_view answer, const std::string& listedPath,
                                    const std::string& serverNamespace, bool isOfflineGet, FileInfoList& records,
                                    std::optional<pf::Error>& error) {
    if (listedPath.ends_with(kChatRoomListSuffix)) return readCsvRecords(answer, records, error);
    const auto document = XmlDocument::parse(answer);
    if (!document) {
        error = pf::Error{kXmlErrorDomain, 1, "the answer is not XML", nullptr};
        return ResultCode::kFailed;
    }
    const xmlNode* root = document->rootElement();
    if (listedPath.starts_with(kAccessListPrefix)) return readAccessList(root, serverNamespace, records);

    const bool listedInSharedFolder =
        ShareFolderMaps::idWithACLPath(listedPath) || ShareFolderMaps::userIDWithVirtualPath(listedPath);
    forEachElement(root, "Contents", serverNamespace, [&](const xmlNode* contents) {
        ContentsRecord read = readContents(contents);
        if (isOfflineGet && read.record->fileType != 0 && read.record->displayName == ".CHAT.") return;
        records.push_back(read.record);
        if (read.confidential) read.record->addOptionValue(std::string("1"), "isConfidential");
        noteShareFolders(read, listedPath, listedInSharedFolder);
    });
    return ResultCode::kSuccess;
}

}  // namespace qv
