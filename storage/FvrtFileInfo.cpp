/*
 * Turns a favourite shortcut into a small XML document and back. Writing builds the text by hand,
 * with the path in a CDATA section and the owner and key escaped; createXMLDataFromSelf2()
 * supplies the signed-in user's name as owner. Reading checks the size, parses, and takes the
 * children by name.
 */
#include "storage/FvrtFileInfo.h"

#include "common/QVCommon.h"
#include "common/XmlDocument.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"

#include <string_view>

namespace qv {

namespace {

// The text of "owner" and "resourceUrl".
std::string escapedText(const std::string& text) {
    // One pass over the input, so the ampersands it adds are not escaped again: "a<b&c" becomes
    // "a&lt;b&amp;c".
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A CDATA section cannot hold "]]>": each one ends the section after its "]]" and opens a
// new one before its ">".
std::string cdata(const std::string& text) {
    std::string section = "<![CDATA[";
    size_t start = 0;
    for (size_t end = text.find("]]>"); end != std::string::npos; end = text.find("]]>", start)) {
        // For "a]]>b" the match is at 1: "a]]" is copied, the section is closed and reopened, and
        // the search resumes at 3 with ">b". The result is "<![CDATA[a]]]]><![CDATA[>b]]>", which
        // reads back as the original text.
        section.append(text, start, end + 2 - start);
        section += "]]><![CDATA[";
        start = end + 2;
    }
    section.append(text, start, std::string::npos);
    return section + "]]>";
}

}  // namespace

pf::Bytes FvrtFileInfo::xmlDataWithOwner(const std::string& owner) const {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><FavoriteInfo>)";
    xml += "<linkType>" + std::to_string(linkType) + "</linkType>";
    xml += "<linkFullPath>" + cdata(linkFullPath) + "</linkFullPath>";
    xml += "<owner>" + escapedText(owner) + "</owner>";
    // Other links are written without a key, so reading them back leaves uk empty.
    if (isFileLink()) xml += "<resourceUrl>" + escapedText(uk) + "</resourceUrl>";
    xml += "</FavoriteInfo>";
    return pf::Bytes(xml.begin(), xml.end());
}

pf::Bytes FvrtFileInfo::createXMLDataFromSelf2() const {
    const auto record = commonAppDelegate::configDefine();
    // Without a configuration record the owner element is written empty.
    return xmlDataWithOwner(record ? record->userName.get() : std::string());
}

std::shared_ptr<FvrtFileInfo> FvrtFileInfo::createFileInfoFromNSData(const std::optional<pf::Bytes>& data) {
    if (!data) return nullptr;
    auto record = std::make_shared<FvrtFileInfo>();
    // Checked before parsing, so oversized content never reaches the parser; exactly 65536 bytes
    // is still parsed. Callers get a null pointer only for absent data, so they must look at the
    // fields to tell an unreadable file.
    if (data->size() > kMaximumFileBytes) return record;
    const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
    const auto document = XmlDocument::parse(text);
    if (!document) return record;
    const XmlElement* root = document->rootElement();
    record->linkType = QVCommon::parserElementInteger(root, "linkType", 0);
    record->linkFullPath = QVCommon::parserElementString(root, "linkFullPath", "");
    record->uk = QVCommon::parserElementString(root, "resourceUrl", "");
    record->linkOwner = QVCommon::parserElementString(root, "owner", "");
    return record;
}

}  // namespace qv
