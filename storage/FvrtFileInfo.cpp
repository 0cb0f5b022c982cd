#include "storage/FvrtFileInfo.h"

#include "common/QVCommon.h"
#include "common/XmlDocument.h"

#include <string_view>

namespace qv {

std::shared_ptr<FvrtFileInfo> FvrtFileInfo::createFileInfoFromNSData(const std::optional<pf::Bytes>& data) {
    if (!data) return nullptr;
    auto record = std::make_shared<FvrtFileInfo>();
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
