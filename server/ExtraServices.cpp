/*
 * Answers the requests that go with stored files without changing them: web links, print
 * registrations and push tokens. handle picks the service from the decoded path and the method,
 * and its false return lets FileOperations::handle go on with the request. New registrations pass
 * through addPrint into prints_, where the listing, the deletion and the previews find them again;
 * tokens_ maps a device's token to the user who registered it last. Requests share both
 * containers, so they are read and changed under mutex_. std::mutex is not recursive, so a helper
 * called with it held, such as addPrint, must not lock it again.
 */
#include "server/ExtraServices.h"

#include <algorithm>

#include "server/ErrorAnswers.h"
#include "server/PageDocuments.h"
#include "server/ServerCrypto.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

// "/TOKENREGIST/iPhone/<token>" → "iPhone/<token>"; empty when the kind is unknown.
std::string tokenKey(const std::string& path, std::string_view prefix) {
    // The caller has matched the prefix already; substr would throw on a path shorter than it.
    const std::string rest = path.substr(prefix.size());
    if (!wire::startsWith(rest, "iPhone/") && !wire::startsWith(rest, "iPad/")) return {};
    // The kind alone is not enough: in "iPhone/" the slash is at 6 and 7 < 7 fails, so the result
    // is empty, while "iPhone/a" has 8 characters and is returned whole.
    return rest.find('/') + 1 < rest.size() ? rest : std::string();
}

// The port of the Host header ("127.0.0.1:8080"); 80 without one.
std::string hostPort(const HttpRequest& request) {
    const std::string host = request.header("Host");
    const auto colon = host.rfind(':');
    const std::string port = colon == std::string::npos ? std::string() : host.substr(colon + 1);
    const auto number = wire::parseInteger(port);
    // Ports from 1 to 65535 pass, and anything else becomes 80. The number is printed afresh
    // instead of passing on the header's text, because it goes into the preview addresses.
    return number && *number > 0 && *number < 65536 ? std::to_string(*number) : std::string("80");
}

}  // namespace

ExtraServices::ExtraServices(ServiceContext& context) : context_(context) {
    if (!context_.config.demoNetPrints) return;
    const int64_t now = wire::nowMillis();
    // Taken before the loops because addPrint changes prints_ and relies on its caller for the
    // lock.
    std::lock_guard lock(mutex_);
    for (const auto& company : context_.config.companies) {
        for (const auto& user : company.users) {
            // The values follow the order of PrintEntry's fields. The two empty ones are key and
            // printId, which addPrint fills in. The end date lies 7 * 86400000 ms, a week, after
            // the upload date.
            addPrint({user.id, "", "Quarterly report.pdf", "", wire::rfc1123(now), wire::rfc1123(now + 7 * 86400000LL),
                      kDemoPreviewPages});
        }
    }
}

// Overwrites whatever key and printId the entry came with. The key is what deletion and preview
// addresses look for; printId is just shown in the listing.
void ExtraServices::addPrint(PrintEntry entry) {
    entry.key = ServerCrypto::randomHex(8);
    entry.printId = ServerCrypto::randomHex(8);
    prints_.push_back(std::move(entry));
}

// True means that the response is settled, be it with a result or a refusal. A known path with
// another method, such as PUT on "/NETPRINT", gives false like an unknown path.
bool ExtraServices::handle(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
    const std::string path = request.decodedPath();
    if (path == "/MAKEURL" && request.method == "POST") {
        publish(request, paths, response);
    } else if (path == "/NETPRINT" && request.method == "POST") {
        netPrint(request, paths, response);
    } else if (path == "/NETPRINT" && request.method == "GET") {
        netPrintList(request, paths, response);
    } else if (wire::startsWith(path, "/NETPRINT/") && request.method == "DELETE") {
        netPrintDelete(path.substr(std::string_view("/NETPRINT/").size()), paths, response);
    } else if (wire::startsWith(path, "/TOKENREGIST/") && request.method == "POST") {
        const std::string key = tokenKey(path, "/TOKENREGIST/");
        // The comma expression sends the refusal and then returns true, so that the request counts
        // as handled and is not tried as a file operation.
        if (key.empty()) return ErrorAnswers::badRequest(response, "Unknown device kind or empty token"), true;
        std::lock_guard lock(mutex_);
        // Registering a token again replaces its user, so a device passed on to someone else
        // belongs to the later one.
        tokens_[key] = paths.caller().user.id;
    } else if (wire::startsWith(path, "/UNTOKENREGIST/") && request.method == "DELETE") {
        // Only the user who registered a token may remove it; another user's token is not found.
        std::lock_guard lock(mutex_);
        // For an unknown kind tokenKey gives an empty key. Registration refuses that key, so it is
        // not in the map and the request ends in the 404 below.
        const auto found = tokens_.find(tokenKey(path, "/UNTOKENREGIST/"));
        if (found == tokens_.end() || found->second != paths.caller().user.id) {
            ErrorAnswers::notFound(response);
        } else {
            tokens_.erase(found);
        }
    } else {
        return false;
    }
    return true;
}

// The map is keyed by token, so finding a user's tokens takes a scan of the whole map. They come
// out in key order, "iPad/…" before "iPhone/…".
std::vector<std::string> ExtraServices::tokensOf(const std::string& userId) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [key, user] : tokens_) {
        if (user == userId) out.push_back(key);
    }
    return out;
}

void ExtraServices::publish(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
    const auto days = wire::parseInteger(request.header("x-xqs-makeurl-valid-day"));
    const auto limit = wire::parseInteger(request.header("x-xqs-makeurl-download-limit"));
    // A header that is missing or not a number leaves its optional empty and is refused just like
    // 0.
    if (!days || *days < 1 || !limit || *limit < 1) {
        return ErrorAnswers::refuse(response, 400, "InvalidArgument",
                                    "Give a number of days and of downloads of at least 1");
    }
    const WireTarget target = paths.resolve(wire::percentDecode(request.header("x-xqs-makeurl-file")));
    if (!target.object || target.object->folder) {
        return ErrorAnswers::refuse(response, 404, "NoSuchKey", "The file to publish does not exist");
    }
    // The client shows "valid-day" as the link's expiry date and appends "download-key" to
    // its own web-link address, so the key goes out bare.
    const int64_t expiresMs = wire::nowMillis() + *days * 86400000;
    // Without the exact value "1" the password stays empty, and the answer still carries the
    // "download-password" element.
    const std::string password = request.header("x-xqs-makeurl-needpass") == "1" ? ServerCrypto::randomHex(8) : "";
    response.setBody(XmlAnswers::document("MakeUrlResult", context_.config.xmlNamespace,
                                          {{"valid-day", wire::rfc1123(expiresMs)},
                                           {"download-key", ServerCrypto::randomHex(24)},
                                           {"download-password", password}}),
                     XmlAnswers::kContentType);
    context_.activity.note(paths, "weblink", *target.object);
}

// Refuses in two ways: a bad number of days gets a 400, but a missing file or a folder leaves the
// status as it is and reports detail "-1" with a fault text in the body.
void ExtraServices::netPrint(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
    const WireTarget target = paths.resolve(wire::percentDecode(request.header("x-xqs-netprint-file")));
    const auto keepDays = wire::parseInteger(request.header("x-xqs-netprint-keepday"));
    // 0 keeps the registration for today only.
    if (!keepDays || *keepDays < 0 || *keepDays > 7) {
        return ErrorAnswers::refuse(response, 400, "InvalidArgument", "Keep a registration for 0 to 7 days");
    }
    // Texts picked as pointers: GCC 12 at -O3 takes assignments of short literals to a
    // std::string for reads of uninitialised bytes.
    const char* detail = "0";
    const char* fault = "";
    if (!target.object || target.object->folder) {
        detail = "-1";
        fault = "The file does not exist";
    } else {
        const int64_t now = wire::nowMillis();
        // With 3 days the end is 259200000 ms after now; with 0 both dates are the same moment.
        const int64_t end = now + *keepDays * 86400000LL;
        std::lock_guard lock(mutex_);
        // At least one page is registered even when the object's page count is 0, so that the
        // listing has a preview address to show.
        addPrint({paths.caller().user.id, "", target.object->name, "", wire::rfc1123(now), wire::rfc1123(end),
                  std::max(1, target.object->pageCount)});
        context_.activity.note(paths, "netprint", *target.object);
    }
    response.setBody(std::string(XmlAnswers::kDeclaration) + "<NetPrintResult><ResultInfo>" +
                         XmlAnswers::elements({{"detail", detail}, {"faultdetail", fault}}) +
                         "</ResultInfo></NetPrintResult>\n",
                     XmlAnswers::kContentType);
}

// Lists the caller's own registrations. The preview addresses use the port the client itself
// connected to, taken from its Host header.
void ExtraServices::netPrintList(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
    const std::string origin = "http://127.0.0.1:" + hostPort(request);
    std::vector<XmlFields> records;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : prints_) {
            if (entry.user != paths.caller().user.id) continue;
            std::string previews;
            // Pages count from 1 and their addresses are joined with "|", without one at the end:
            // two pages give "…/1.jpg|…/2.jpg".
            for (int page = 1; page <= entry.pages; ++page) {
                if (page > 1) previews += "|";
                previews += origin + std::string(kPreviewPrefix) + entry.key + "/" + std::to_string(page) + ".jpg";
            }
            records.push_back({{"Key", entry.key},
                               {"fileName", entry.fileName},
                               {"resultCode", "0"},
                               {"printID", entry.printId},
                               {"uploadDate", entry.uploadDate},
                               {"endDate", entry.endDate},
                               {"thumbnail", previews},
                               {"accessKey", entry.key},
                               {"printableCount", "1"},
                               {"printFinishCount", "0"}});
        }
    }
    // The records hold their own copies of the texts, so the XML is built after the lock is
    // released.
    response.setBody(XmlAnswers::listing(context_.config.xmlNamespace, "NETPRINT", records, "FileInfo"),
                     XmlAnswers::kContentType);
}

void ExtraServices::netPrintDelete(const std::string& key, const WirePaths& paths, HttpResponse& response) {
    std::lock_guard lock(mutex_);
    // Key and user must both match, so another user's registration gets the same 404 as an unknown
    // key.
    const auto found = std::find_if(prints_.begin(), prints_.end(), [&](const PrintEntry& entry) {
        return entry.key == key && entry.user == paths.caller().user.id;
    });
    if (found == prints_.end()) return ErrorAnswers::notFound(response);
    prints_.erase(found);
}

// Expects a path that starts with kPreviewPrefix. No caller is known here, so the key in the
// address is what selects the registration.
void ExtraServices::preview(const HttpRequest& request, HttpResponse& response) const {
    const std::string rest = request.decodedPath().substr(kPreviewPrefix.size());
    const auto slash = rest.find('/');
    // Without a slash the whole rest is the key and the page name stays empty, which leads to page
    // 0 and a 404.
    const std::string key = rest.substr(0, slash);
    const std::string pageName = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    const bool jpeg = pageName.size() > 4 && pageName.compare(pageName.size() - 4, 4, ".jpg") == 0;
    // "2.jpg" gives page 2. A bare ".jpg", another ending or a text that is no number gives 0,
    // which the search below does not accept since pages start at 1.
    const int64_t page = jpeg ? wire::parseInteger(pageName.substr(0, pageName.size() - 4)).value_or(0) : 0;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : prints_) found = found || (entry.key == key && page >= 1 && page <= entry.pages);
    }
    // The picture depends on the page number and the fixed size alone, so it is drawn without the
    // lock and without the entry.
    if (request.method != "GET" || !found) return ErrorAnswers::notFound(response);
    response.setBody(PageDocuments::pagePicture(kPreviewWidth, kPreviewHeight, static_cast<int>(page), "jpeg"),
                     "image/jpeg");
}

}  // namespace qvserver
