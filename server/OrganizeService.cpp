/*
 * Answers who belongs to a share folder as one XML document. The request passes through method,
 * credential, type and path checks before the folder is looked up, so a caller without the
 * credential learns nothing about which ids exist. A single pass over the members then builds the
 * user part and the membership part side by side.
 */
#include "server/OrganizeService.h"

#include <algorithm>
#include <string>
#include <vector>

#include "server/ErrorAnswers.h"
#include "server/WirePaths.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

bool listed(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void OrganizeService::handle(const HttpRequest& request, HttpResponse& response) const {
    if (request.method != "GET") {
        return ErrorAnswers::refuse(response, 405, "MethodNotAllowed", "The department users are only read");
    }
    const std::string& credential = context_.config.departmentListCredential;
    // An empty configured credential refuses each request, so leaving it unset turns the service
    // off instead of opening it.
    if (credential.empty() || request.header("Authorization") != credential) {
        return ErrorAnswers::refuse(response, 401, "InvalidApplication", "The application is not allowed");
    }
    if (request.header("Organize-Type") != kOrganizeType) {
        return ErrorAnswers::badRequest(response, "Organize-Type is missing or unknown");
    }
    // The path must begin with kPrefix, as substr() would otherwise cut in the wrong place or
    // throw. Splitting comes before decoding, so an encoded slash inside an id does not count as a
    // separator.
    const auto parts = wire::split(std::string_view(request.path).substr(kPrefix.size()), '/');
    if (parts.size() != 2) return ErrorAnswers::notFound(response);
    const std::string companyId = wire::percentDecode(parts[0]);
    const std::string folderId = wire::percentDecode(parts[1]);
    const Company* company = context_.config.companyById(companyId);
    if (company == nullptr) return ErrorAnswers::notFound(response);
    const ShareFolderConfig* found = nullptr;
    for (const auto& folder : company->shareFolders) {
        if (WirePaths::shareRootOf(context_.store, company->id, folder).id == folderId) found = &folder;
    }
    if (found == nullptr) return ErrorAnswers::notFound(response);
    // A copy, so that applying the flags leaves the configuration itself as it is.
    ShareFolderConfig folder = *found;
    context_.shareFlags.apply(folder);
    std::vector<std::string> members = folder.members;
    if (!listed(members, folder.owner)) members.insert(members.begin(), folder.owner);

    std::string users;
    std::string memberships;
    for (const auto& member : members) {
        // A member without an account is still listed, with the id standing in for the name and an
        // empty key.
        const auto account = context_.accounts.user(company->id, member);
        users += "<ResultInfo>" +
                 XmlAnswers::elements({{"user_id", member},
                                       {"user_nm", account ? account->name : member},
                                       {"user_key", account ? account->userKey : std::string()}}) +
                 "</ResultInfo>";
        const bool editor = member == folder.owner || listed(folder.editors, member);
        // Collected apart from users because the answer puts the whole user list ahead of the
        // memberships.
        memberships += "<ResultGroupInfo>" + XmlAnswers::elements({{"user_id", editor ? member + "|editor" : member}}) +
                       "</ResultGroupInfo>";
    }
    response.setBody(std::string(XmlAnswers::kDeclaration) + "<OrganizeResult xmlns=\"" +
                         wire::xmlEscape(context_.config.xmlNamespace) + "\">" + users + memberships + "</OrganizeResult>",
                     XmlAnswers::kContentType);
}

}  // namespace qvserver
