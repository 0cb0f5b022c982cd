/*
 * Escapes the typed keyword, runs the search through the storage facade and shows an alert for two
 * of its results, which are still returned so that the caller can act on them.
 */
#include "browser/FolderSearchRequest.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/Localization.h"
#include "storage/facade/StorageServiceLogic.h"

namespace qv {

std::string FolderSearchRequest::escapedKeyword(std::string_view typed) {
    // Built on the first call and reused by later ones.
    static const pf::CharacterSet unreserved = pf::CharacterSet::alphanumerics().adding("-._~");
    return pf::percentEncode(typed, unreserved);
}

int64_t FolderSearchRequest::search(const std::string& folderPath, std::string_view typedKeyword, bool byFileName,
                                    FileInfoList& hits) {
    // The path and the keyword are encoded separately: a "/" typed in the keyword becomes %2F and
    // cannot act as a path separator.
    const int64_t result = StorageServiceLogic::searchFolder(Path::urlPathFromPath(folderPath),
                                                             escapedKeyword(typedKeyword), byFileName, hits);
    if (result == kSearchRefused) AlertView::alertWithTitle(pf::localized("message_network_error_ex_css"));
    if (result == kBadRequest) AlertView::alertWithTitle(pf::localized("message_error_bad_requst_400"));
    return result;
}

}  // namespace qv
