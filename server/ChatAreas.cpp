/*
 * Lets requests under the two chat roots be served as requests on the share-file and share-folder
 * roots. aliasOf builds the rewritten request, postKeyOf maps a share-file path back to the post
 * root, and stampAccessTime adds a header to listing answers.
 */
#include "server/ChatAreas.h"

#include "server/WireText.h"

#include <limits>

namespace qvserver {

namespace {

constexpr std::string_view kShareFileRoot = "/SHAREFILE";
constexpr std::string_view kShareFolderRoot = "/SHAREFOLDER";

}  // namespace

bool ChatAreas::isPostPath(std::string_view path) { return wire::hasRoot(path, kPostRoot); }

bool ChatAreas::isListingPath(std::string_view path) { return wire::hasRoot(path, kListingRoot); }

std::optional<HttpRequest> ChatAreas::aliasOf(const HttpRequest& request) {
    std::string_view root;
    std::string_view alias;
    if (isPostPath(request.path)) {
        root = kPostRoot;
        alias = kShareFileRoot;
    } else if (isListingPath(request.path)) {
        root = kListingRoot;
        alias = kShareFolderRoot;
    } else {
        return std::nullopt;
    }
    HttpRequest aliased;
    aliased.method = request.method;
    aliased.version = request.version;
    aliased.headers = request.headers;
    // The root is replaced in the target, not the path, so whatever follows it, such as a query,
    // is kept: the post root plus "/a?x=1" becomes "/SHAREFILE/a?x=1".
    aliased.setTarget(std::string(alias) + request.target.substr(root.size()));
    if (!request.body.empty()) {
        // The listener has already bounded the body; a post's body is small.
        aliased.body = RequestBody(request.body.text(std::numeric_limits<std::size_t>::max()).value_or(""));
    }
    return aliased;
}

// Undoes the alias for posts: "/SHAREFILE/a" becomes the post root plus "/a". Other paths come
// back unchanged.
std::string ChatAreas::postKeyOf(const std::string& shareFilePath) {
    if (!wire::hasRoot(shareFilePath, kShareFileRoot)) return shareFilePath;
    return std::string(kPostRoot) + shareFilePath.substr(kShareFileRoot.size());
}

// Needs the request from before aliasOf, since the rewritten path no longer has the listing root.
void ChatAreas::stampAccessTime(const HttpRequest& original, int64_t nowMs, HttpResponse& response) {
    if (isListingPath(original.path)) response.setHeader("x-xqs-access-time", std::to_string(nowMs));
}

}  // namespace qvserver
