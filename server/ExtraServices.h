#pragma once
// Publishing ("/MAKEURL"), net print ("/NETPRINT") and push tokens ("/TOKENREGIST/…",
// "/UNTOKENREGIST/…"). Registrations are kept in memory.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class ExtraServices {
public:
    explicit ExtraServices(ServiceContext& context) : context_(context) {}

    // False when the request is none of these services.
    bool handle(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);

    [[nodiscard]] std::vector<std::string> tokensOf(const std::string& userId) const;

private:
    void publish(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    void netPrint(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    void netPrintList(const WirePaths& paths, HttpResponse& response);

    struct PrintEntry {
        std::string user, key, fileName, printId, uploadDate, endDate;
    };

    ServiceContext& context_;
    mutable std::mutex mutex_;                   // guards tokens_ and prints_
    std::map<std::string, std::string> tokens_;  // "<kind>/<token>" → user id
    std::vector<PrintEntry> prints_;
};

}  // namespace qvserver
