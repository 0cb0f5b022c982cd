#pragma once
// The call history of each user:
//   POST /CALLOUT          an outgoing call (root "event1") under a new key
//   PUT  /CALLOUT/<key>    replaces it (404 unknown key or one of an incoming call)
//   POST /CALLIN           an incoming call
//   GET  /LOG/CALL         one "Log" per call in the order recorded: "Type" ("callout" or
//                          "callin"), the stored children, "keyid"
// A body that is not XML or has another root is 400 InvalidArgument. Each call is noted in
// the activity log (Type and act "callout" or "callin"; a replaced call act "mod").
// Thread-safe.

#include <string>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/RecordShelf.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class CallRecords {
public:
    explicit CallRecords(ServiceContext& context) : context_(context), shelf_("C") {}

    // False when the path is not of this family.
    bool handle(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    // Demo data: a call of the user ("callout" or "callin"); false when the body is not a call.
    bool seed(const std::string& companyId, const std::string& userId, const std::string& direction,
              const std::string& body);

private:
    void record(const HttpRequest& request, const std::string& direction, const std::string& key,
                const WirePaths& paths, HttpResponse& response);
    void history(const WirePaths& paths, HttpResponse& response);

    ServiceContext& context_;
    RecordShelf shelf_;
};

}  // namespace qvserver
