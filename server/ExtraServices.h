#pragma once
// Publishing ("/MAKEURL"), net print ("/NETPRINT", "/NETPRINT/<key>") and push tokens
// ("/TOKENREGIST/…", "/UNTOKENREGIST/…"). Registrations are kept in memory; each lists its
// pages' previews as absolute "http://127.0.0.1:<port>/NETPRINTPREVIEW/<key>/<n>.jpg"
// addresses, which the print service's previews answer without a session.

#include <map>
#include <string_view>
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
    static constexpr std::string_view kPreviewPrefix = "/NETPRINTPREVIEW/";
    static constexpr int kPreviewWidth = 300;
    static constexpr int kPreviewHeight = 424;
    static constexpr int kDemoPreviewPages = 2;

    // With the configuration's demo registrations: one per user of every company.
    explicit ExtraServices(ServiceContext& context);

    // False when the request is none of these services.
    bool handle(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    // GET "/NETPRINTPREVIEW/<key>/<n>.jpg": page n (from 1) of a registration; 404 for anything else.
    void preview(const HttpRequest& request, HttpResponse& response) const;

    [[nodiscard]] std::vector<std::string> tokensOf(const std::string& userId) const;

private:
    void publish(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    void netPrint(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    void netPrintList(const HttpRequest& request, const WirePaths& paths, HttpResponse& response);
    void netPrintDelete(const std::string& key, const WirePaths& paths, HttpResponse& response);

    struct PrintEntry {
        std::string user, key, fileName, printId, uploadDate, endDate;
        int pages = 1;
    };
    void addPrint(PrintEntry entry);  // mutex_ held

    ServiceContext& context_;
    mutable std::mutex mutex_;                   // guards tokens_ and prints_
    std::map<std::string, std::string> tokens_;  // "<kind>/<token>" → user id
    std::vector<PrintEntry> prints_;
};

}  // namespace qvserver
