/*
 * Turns a failed HTTP exchange into one text file and hands back its path, or nothing when no file
 * was made. The entry point first decides whether the exchange counts, then builds the whole text
 * in memory with secrets already replaced, and only then touches the disk. The path cut from the
 * URL steers both the decision to log and whether the answer's body may be written.
 */
#include "CloudServiceSDK/CloudService/FailedRequestLog.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "common/TextHelpers.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/Clock.h"

#include <array>

namespace qv {

namespace {

// Header text is masked by this list alone, so a new credential header must be added here and the
// array size raised with it.
constexpr std::array<std::string_view, 7> kSecretHeaders = {
    "Authorization",     "Proxy-Authorization", "UserPassWord",           "x-zvn-password",
    "x-zvn-newpassword", "x-xqs-netprint-password", "KigyoCode"};
constexpr std::string_view kAuthenticationPrefix = "/Storage9/TEVPrivateStorage/";
constexpr std::string_view kChangePasswordPath = "/changepassword/";

// The URL without the UserKey that ends a password change's path.
std::string maskedURL(const std::string& url) {
    const auto at = url.find(kChangePasswordPath);
    if (at == std::string::npos) return url;
    return url.substr(0, at + kChangePasswordPath.size()) + std::string(FailedRequestLog::kMask);
}

std::string headerText(const pf::HttpHeaders& headers) {
    std::string text = "{";
    for (const auto& field : headers.fields()) {
        const bool secret = FailedRequestLog::isSecretHeader(field.name);
        text += "\n    \"" + field.name + "\" = \"" + (secret ? std::string(FailedRequestLog::kMask) : field.value) + "\";";
    }
    return text + "\n}";
}

std::string answerText(const pf::HttpRequest& request, const std::string& path) {
    // Tested before the response is read, so the body of such an answer never enters the text.
    if (path.starts_with(kAuthenticationPrefix)) return "(not kept: an answer of the authentication server)";
    return truncateWithEllipsis(request.responseString(), FailedRequestLog::kMaxAnswerCharacters);
}

std::string logFileName(const pf::HttpRequest& request) {
    // Calendar year and 24-hour clock; the slashes make year/month/day folders.
    pf::DateFormatter formatter("yyyy/MM/dd/yyyy-MM-dd-HH-mm-ss-SSS");
    const std::string time = formatter.stringFromDate(pf::Date(pf::Clock::currentTime()));
    const std::string crid = request.requestHeaders().value("x-xqs-crid").value_or("");
    // The slashes in the time make this a relative path with folders, not a bare name, so the
    // caller has to create the parent folders.
    return pf::format("%@-%@-ErrorCode-%ld.txt", time, crid.empty() ? std::string("NoCridValue") : crid,
                      static_cast<long>(request.responseStatusCode()));
}

}  // namespace

bool FailedRequestLog::isSecretHeader(std::string_view name) {
    for (const auto secret : kSecretHeaders) {
        if (pf::HttpHeaders::sameName(name, secret)) return true;
    }
    return false;
}

std::string FailedRequestLog::serverPath(const std::string& url) {
    const auto scheme = url.find("://");
    const auto pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (pathStart == std::string::npos) return "/";
    // Without a query or fragment the end is npos, and the still huge difference makes substr take
    // the rest.
    return url.substr(pathStart, url.find_first_of("?#", pathStart) - pathStart);
}

bool FailedRequestLog::shouldLogFailedRequest(const pf::HttpRequest& request) {
    const int status = request.responseStatusCode();
    if (status == 200 || status == 206) return false;
    const std::string path = serverPath(request.url());
    // Both conditions must hold: a 404 for "/LOG/a" is skipped, a 500 for it is logged.
    if (status == 404 && (path.starts_with("/SCHEDULE/") || path.starts_with("/LOG/"))) return false;
    if (status == 409 && Path::isPdfPath(path)) return false;
    return true;
}

std::optional<std::string> FailedRequestLog::writeFailedRequestLog(std::string_view operation, int line,
                                                                   const pf::HttpRequest& request, bool debug) {
    // The 304 test stands here because shouldLogFailedRequest itself answers true for 304.
    if (!debug || request.responseStatusCode() == 304 || !shouldLogFailedRequest(request)) return std::nullopt;
    const std::string path = serverPath(request.url());
    const std::string error = request.error() ? request.error()->message : std::string("(null)");
    const std::string text =
        pf::format("<%@:(%ld) %@>", std::string("RestStorageServiceAdaptor.cpp"), static_cast<long>(line),
                   std::string(operation)) +
        "\nurl = " + maskedURL(request.url()) + "\nrequestHeaders = " + headerText(request.requestHeaders()) +
        pf::format("\nresponseStatusCode = %ld", static_cast<long>(request.responseStatusCode())) +
        "\nresponseString = " + answerText(request, path) + "\nerror = " + error;
    const auto folder = LocalPath::resolve(Path::temporaryDirectory(), Path::keepCategory("debugLog"));
    if (!folder) return std::nullopt;
    const std::string file = pf::FileUtil::join(*folder, logFileName(request));
    // Creates the day folder named by the time. Its outcome is not looked at; the write below
    // decides whether a path is returned.
    Path::createIfNotExistDir(pf::FileUtil::parentFolder(file));
    if (!pf::FileUtil::writePrivately(file, text, pf::FileUtil::Durability::crashSafe)) return std::nullopt;
    return file;
}

}  // namespace qv
