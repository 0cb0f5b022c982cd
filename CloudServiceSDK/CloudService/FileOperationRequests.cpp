/*
 * Builds and sends the requests that copy, move, rename, re-date, re-permission or delete a stored
 * item. Each method follows one path: create the request for a server path, set its headers from
 * arguments and options, perform it, and turn the outcome into a result code. A verdict from
 * perform is returned as it is; only without one is the answer interpreted, with a conflict
 * reading chosen for the operation. The methods share no state beyond the adaptor, and the helpers
 * ahead of them decide which option entries become headers and how their text is escaped.
 */
#include "CloudServiceSDK/CloudService/FileOperationRequests.h"

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "CloudServiceSDK/CloudService/HeaderValueText.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/ShareFolderMaps.h"
#include "CloudServiceSDK/CloudService/UploadRequest.h"
#include "common/QVCommon.h"
#include "common/TextHelpers.h"
#include "platform/foundation/NumberText.h"
#include "platform/net/HttpRequest.h"
#include "platform/time/Clock.h"

#include <initializer_list>

namespace qv {

namespace {

using Reading = StatusMap::ConflictReading;

// Missing options count as holding no key, so callers need no check of their own. A key with an
// empty value still counts as present.
bool has(const CommandOptions& option, const std::string& key) { return option && option->contains(key); }

// Encodes with the same escape set as uploads first, then escapes the control characters left in
// the result.
std::string encoded(const std::string& name) {
    return HeaderValueText::withControlsEscaped(QVCommon::stringEncoded(name, UploadRequest::kNameEscapes));
}

// A name or key as a header value: its control characters escaped.
void setNameHeader(pf::HttpRequest& request, const std::string& header, const std::string& value) {
    request.setHeader(header, HeaderValueText::withControlsEscaped(value));
}

// Option entries named after name headers go onto the request with their controls escaped.
void copyNameOptions(pf::HttpRequest& request, const CommandOptions& option, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (has(option, name)) setNameHeader(request, name, optionText(option, name));
    }
}

std::string now() { return Rfc1123Date::rfc1123String(pf::Date(pf::Clock::currentTime())); }

void setIfPresent(pf::HttpRequest& request, const std::string& header, const CommandOptions& option,
                  const std::string& key) {
    if (has(option, key)) request.setHeader(header, optionText(option, key));
}

// The author goes out as given, while the author's name is encoded, since it is a name and not a
// key.
void setAuthor(pf::HttpRequest& request, const CommandOptions& option) {
    if (!option) return;
    setIfPresent(request, "x-xqs-author", option, "author");
    if (has(option, "authorname")) request.setHeader("x-xqs-authorname", encoded(optionText(option, "authorname")));
}

void setApiVersion(pf::HttpRequest& request, const CommandOptions& option) {
    // An empty version sends no header at all, unlike setIfPresent, which sends an empty value
    // when the key exists.
    if (const std::string version = optionText(option, "x-xqs-api-version"); !version.empty()) {
        request.setHeader("x-xqs-api-version", version);
    }
}

// Option entries named after headers go onto the request as they are.
void copyHeaderOptions(pf::HttpRequest& request, const CommandOptions& option, std::initializer_list<const char*> names) {
    for (const char* name : names) setIfPresent(request, name, option, name);
}

// Cuts from the last slash on, count times: "/a/b/c/d" with 2 gives "/a/b". A trailing slash uses
// up one cut, and a path with no slash left is returned as it stands.
std::string withoutLastComponents(std::string path, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos) break;
        path.erase(slash);
    }
    return path;
}

}  // namespace

int64_t FileOperationRequests::cp(const std::string& destination, const std::string& source,
                                  const std::string& applicationType, int64_t accessFlag, bool overwrite,
                                  const CommandOptions& option) {
    const std::string standardized = standardizePathIfShort(destination);
    // A destination found in the share folder map is addressed by the path two components up, and
    // the map's entry can supply the owner headers below. Any other destination is used whole.
    const auto virtualOwner = ShareFolderMaps::userIDWithVirtualPath(standardized);
    auto request = adaptor_.storageRequest(virtualOwner ? withoutLastComponents(standardized, 2) : standardized, "PUT");
    adaptor_.makeHeader(*request, applicationType);
    setNameHeader(*request, "x-xqs-copy-src", source);
    request->setHeader("x-xqs-editpermission", std::to_string(accessFlag));
    // Overwriting is "0" and keeping an existing item is "1"; an option entry of the same header
    // name is applied further down.
    request->setHeader("x-xqs-uptype", overwrite ? "0" : "1");
    if (option) {
        // The map's value wins over the option's, but only for keys the options also hold: without
        // "owner" in the options no owner is sent from here, even if the map knows one.
        auto ownerValue = [&](const std::string& key) {
            if (virtualOwner && virtualOwner->contains(key)) return virtualOwner->at(key).toString();
            return optionText(option, key);
        };
        if (has(option, "ownername")) request->setHeader("x-xqs-ownername", encoded(ownerValue("ownername")));
        setIfPresent(*request, "x-xqs-creationdate", option, "creationdate");
        if (has(option, "owner")) request->setHeader("x-xqs-owner", ownerValue("owner"));
        setAuthor(*request, option);
        // These repeat headers set above, such as x-xqs-uptype and x-xqs-owner, under their
        // literal names, so this step has to stay after the computed values.
        copyHeaderOptions(*request, option, {"x-xqs-userid", "x-xqs-owner", "x-xqs-uptype"});
        copyNameOptions(*request, option, {"x-xqs-username", "x-xqs-ownername"});
    }
    request->setHeader("x-xqs-modifydate", now());
    const int64_t verdict = adaptor_.perform(*request, "cp", __LINE__);
    // Anything but kNoVerdict means the outcome is already decided, and the answer must not be
    // interpreted again.
    if (verdict != ResultCode::kNoVerdict) return verdict;
    return adaptor_.finishUsually(*request, Reading::renameCopyMove, option);
}

int64_t FileOperationRequests::mv(const std::string& destination, const std::string& source,
                                  const std::string& applicationType, const CommandOptions& option) {
    auto request = adaptor_.storageRequest(destination, "PUT");
    setAuthor(*request, option);
    // The caller may choose the type through the options; otherwise it is "1", the value cp sends
    // when it does not overwrite.
    request->setHeader("x-xqs-uptype", has(option, "x-xqs-uptype") ? optionText(option, "x-xqs-uptype") : "1");
    request->setHeader("x-xqs-modifydate", now());
    adaptor_.makeHeader(*request, applicationType);
    // Exactly one source header is sent. When the options name a folder rename source, that one is
    // used and the source argument is ignored.
    if (has(option, "x-xqs-folder-rename-src")) {
        setNameHeader(*request, "x-xqs-folder-rename-src", optionText(option, "x-xqs-folder-rename-src"));
    } else {
        setNameHeader(*request, "x-xqs-move-src", source);
    }
    setApiVersion(*request, option);
    // Comes after the current time and the author were set, because the options may carry their
    // own values for the same headers. Here x-xqs-authorname is taken without encoding, whereas
    // the "authorname" entry handled by setAuthor is encoded.
    copyHeaderOptions(*request, option, {"x-xqs-modifydate", "x-xqs-author", "x-xqs-authorname",
                                         "x-xqs-editpermission", "x-xqs-userid"});
    copyNameOptions(*request, option, {"x-xqs-username"});
    const int64_t verdict = adaptor_.perform(*request, "mv", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    return adaptor_.finishUsually(*request, Reading::renameCopyMove, option);
}

// A folder rename with the old path given as an argument. Unlike mv, it takes only the author
// entries and the API version from the options as headers; the type and the date are fixed here.
int64_t FileOperationRequests::change(const std::string& newPath, const std::string& oldPath,
                                      const std::string& applicationType, const CommandOptions& option) {
    auto request = adaptor_.storageRequest(newPath, "PUT");
    setAuthor(*request, option);
    request->setHeader("x-xqs-uptype", "1");
    request->setHeader("x-xqs-modifydate", now());
    adaptor_.makeHeader(*request, applicationType);
    setNameHeader(*request, "x-xqs-folder-rename-src", oldPath);
    setApiVersion(*request, option);
    const int64_t verdict = adaptor_.perform(*request, "change", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    return adaptor_.finishUsually(*request, Reading::renameCopyMove, option);
}

int64_t FileOperationRequests::update(const std::string& path, const std::string& applicationType,
                                      const CommandOptions& option) {
    auto request = adaptor_.storageRequest(path, "POST");
    setAuthor(*request, option);
    if (option) {
        const int64_t dateType = pf::integerValue(optionText(option, "dateType"));
        // Only 1, 2 and 3 are passed on. A value such as 7 leaves the header out, and the request
        // is still sent.
        if (dateType >= 1 && dateType <= 3) request->setHeader("x-modify-datetype", std::to_string(dateType));
    }
    request->setHeader("x-xqs-uptype", "1");
    request->setHeader("x-xqs-modifydate", now());
    adaptor_.makeHeader(*request, applicationType);
    const int64_t verdict = adaptor_.perform(*request, "update", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    // A 409 is read here as a date or token conflict, not as the name conflict of a copy or move.
    return adaptor_.finishUsually(*request, Reading::dateOrToken, option);
}

// Takes no options, so it ends without finishUsually: it passes on the notification data itself
// and derives the code from the status, the client error and the body.
int64_t FileOperationRequests::chmod(const std::string& path, const std::string& applicationType, int64_t accessFlag) {
    auto request = adaptor_.storageRequest(path, "PUT");
    adaptor_.makeHeader(*request, applicationType);
    request->setHeader("x-xqs-editpermission", std::to_string(accessFlag));
    const int64_t verdict = adaptor_.perform(*request, "chmod", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    // No policy headers from this answer.
    adaptor_.checkNotificationWithVersion(RestStorageServiceAdaptor::informationSequence(*request));
    return StatusMap::usualEnding(request->responseStatusCode(), request->error().has_value(), Reading::deleteOrChmod,
                                  RestStorageServiceAdaptor::answerBody(*request));
}

int64_t FileOperationRequests::rm(const std::string& path, const std::string& applicationType,
                                  const CommandOptions& option) {
    auto request = adaptor_.storageRequest(path, "DELETE");
    adaptor_.makeHeader(*request, applicationType);
    setApiVersion(*request, option);
    const int64_t verdict = adaptor_.perform(*request, "rm", __LINE__);
    if (verdict != ResultCode::kNoVerdict) return verdict;
    // Shares its conflict reading with chmod, so a change to that reading affects both operations.
    return adaptor_.finishUsually(*request, Reading::deleteOrChmod, option);
}

}  // namespace qv
