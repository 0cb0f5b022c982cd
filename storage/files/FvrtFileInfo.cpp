/*
 * Converts a favourite shortcut between its record and its small XML file. Writing builds the text
 * by hand and reading goes through the XML parser; the element names are spelled out in both, so
 * they have to be changed together.
 */
#include "storage/files/FvrtFileInfo.h"

#include "common/QVCommon.h"
#include "common/XmlDocument.h"
#include "common/XmlMarkup.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"

#include <string_view>

namespace qv {

pf::Bytes FvrtFileInfo::xmlDataWithOwner(const std::string& owner) const {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><FavoriteInfo>)";
    xml += "<linkType>" + std::to_string(linkType) + "</linkType>";
    xml += "<linkFullPath>";
    XmlMarkup::appendCdata(xml, linkFullPath);
    xml += "</linkFullPath><owner>";
    XmlMarkup::appendEscaped(xml, owner);
    xml += "</owner>";
    // Link types 1 and 3 get this element. A folder shortcut is written without its key and
    // therefore reads back with an empty uk.
    if (isFileLink()) {
        xml += "<resourceUrl>";
        XmlMarkup::appendEscaped(xml, uk);
        xml += "</resourceUrl>";
    }
    xml += "</FavoriteInfo>";
    return pf::Bytes(xml.begin(), xml.end());
}

pf::Bytes FvrtFileInfo::createXMLDataFromSelf2() const {
    const auto record = commonAppDelegate::configDefine();
    return xmlDataWithOwner(record ? record->userName.get() : std::string());
}

std::shared_ptr<FvrtFileInfo> FvrtFileInfo::createFileInfoFromNSData(const std::optional<pf::Bytes>& data) {
    if (!data) return nullptr;
    auto record = std::make_shared<FvrtFileInfo>();
    // The size is checked before parsing, so an oversized file costs no parser work. Callers
    // cannot tell it from unreadable XML: both give an empty record, and null means only that
    // there was no data.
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
