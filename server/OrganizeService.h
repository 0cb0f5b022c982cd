#pragma once
// The organisation service's department users:
//   GET /Quorvane/MoxServlet/Manager/Organize/<company id>/<folder id>
// answered in the server namespace, <OrganizeResult> holding one <ResultInfo> per member of that
// share folder ("user_id", "user_nm", "user_key"; the owner first when not listed), then one
// <ResultGroupInfo> per membership ("user_id", written "id|editor" for the owner and editors).
// It needs no session: "Authorization" must be the department-list credential (another value
// is 401 InvalidApplication) and "Organize-Type" "SVACE-YXXDVL" (missing or another: 400). An
// unknown company or folder id, or another path below the prefix, is 404; another method 405.
// Stateless; thread-safe.

#include <string_view>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ServiceContext.h"

namespace qvserver {

class OrganizeService {
public:
    static constexpr std::string_view kPrefix = "/Quorvane/MoxServlet/Manager/Organize/";
    static constexpr std::string_view kOrganizeType = "SVACE-YXXDVL";

    explicit OrganizeService(ServiceContext& context) : context_(context) {}

    void handle(const HttpRequest& request, HttpResponse& response) const;

private:
    ServiceContext& context_;
};

}  // namespace qvserver
