#pragma once
// The test harness's channel into a running emulator, under "/__control/":
//   POST   /__control/faults   {"method","path","status","body","delayMs","cutAfterBytes","drop","count"}
//   DELETE /__control/faults   clears every fault
//   PUT    /__control/policy   {"header name": "value" or null to remove}
//   DELETE /__control/policy   back to the configured policy headers
//   GET    /__control/requests the recorded requests as JSON (secret header values masked)
//   DELETE /__control/requests forgets them
//   GET    /__control/offline-log the offline read-log entries received, as JSON
//   PUT    /__control/pages    {"path","count","width","height","format","missing":[n…],"user"}
//                              a document of generated pages (PageDocuments)
//   PUT    /__control/share-folders/<name> {"offlineflg", "expiretime"} a Share Folder's offline flags
//   PUT    /__control/chat-rooms {"path"}  makes a chat room ("/Sales/R")
//   POST   /__control/chat-posts {"room","user","text","attach"} writes a post as a client would
// Off unless the emulator is started with it.

#include "server/FaultInjector.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ObjectStore.h"
#include "server/OfflineLogIntake.h"
#include "server/PolicyHeaders.h"
#include "server/RequestRecorder.h"
#include "server/ServerConfig.h"
#include "server/ShareFolderFlags.h"

namespace qvserver {

class ControlApi {
public:
    ControlApi(FaultInjector& faults, PolicyHeaders& policy, RequestRecorder& recorder,
               const OfflineLogIntake& offlineLog, ObjectStore& store, const ServerConfig& config,
               ShareFolderFlags& shareFlags)
        : faults_(faults),
          policy_(policy),
          recorder_(recorder),
          offlineLog_(offlineLog),
          store_(store),
          config_(config),
          shareFlags_(shareFlags) {}

    void handle(const HttpRequest& request, HttpResponse& response);

private:
    // The chat requests; false for another request.
    bool handleChat(const std::string& what, const HttpRequest& request, const std::string& body,
                    HttpResponse& response);
    [[nodiscard]] const Company& companyOfRoom(const std::string& roomPath) const;

    FaultInjector& faults_;
    PolicyHeaders& policy_;
    RequestRecorder& recorder_;
    const OfflineLogIntake& offlineLog_;
    ObjectStore& store_;
    const ServerConfig& config_;
    ShareFolderFlags& shareFlags_;
};

}  // namespace qvserver
