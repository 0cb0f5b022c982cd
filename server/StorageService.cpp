/*
 * Answers the storage server's requests: it checks the caller, then sends each request to chat,
 * records, reading or the changing operations. handle() is the entry; its WirePaths, bound to the
 * signed-in caller, goes along to the handlers, which resolve wire paths to stored objects through
 * it. Reads are dispatched by the path's root to listings, searches, access lists, downloads and
 * page pictures. Chat requests are first rewritten to ordinary paths and then reuse the same
 * handlers, while chatDelta_ remembers deleted posts for later listings. A handler that finds no
 * object answers through answerMissing and must return at once.
 */
#include "server/StorageService.h"


#include "server/ChatAreas.h"
#include "server/ChatRooms.h"
#include "server/ChatSearch.h"
#include "server/ErrorAnswers.h"
#include "server/FileHandle.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace fs = std::filesystem;

namespace {

// Cuts by length without comparing, so the caller must know that the path begins with the prefix.
// "/OBJECT/Docs/a.txt" with "/OBJECT" and "/FILE" becomes "/FILE/Docs/a.txt".
std::string replacePrefix(const std::string& path, std::string_view from, std::string_view to) {
    return std::string(to) + path.substr(from.size());
}

bool isImageName(const std::string& name) {
    // The last dot counts, and case does not: "trip.day1.JPG" is an image, a name without a dot is
    // not.
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : wire::toLower(name.substr(dot + 1));
    return extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "gif" ||
           extension == "heic" || extension == "bmp";
}

// Looks at the first four bytes, not at the name. Whatever is not PNG, or cannot be read, is
// announced as JPEG.
std::string imageTypeOf(const FileHandle& file) {
    const auto head = file.read(0, 4);
    return head && *head == "\x89PNG" ? "image/png" : "image/jpeg";
}

// A file of the store opened for an answer; nothing (and the refusal answered) when it cannot be.
std::optional<FileHandle> openStored(const fs::path& path, HttpResponse& response) {
    FileHandle::Failure failure = FileHandle::Failure::none;
    FileHandle file = FileHandle::openForReading(path, failure);
    if (!file) {
        ErrorAnswers::fileFailure(response, failure, path);
        return std::nullopt;
    }
    return file;
}

// A numeric "x-xqs-timestamp" names the version the client expects; another version is
// answered 409 with a code the client has no special meaning for (the document changed).
bool staleVersion(const HttpRequest& request, const StoredObject& object, HttpResponse& response) {
    const auto expected = wire::parseInteger(request.header("x-xqs-timestamp"));
    // A missing or non-numeric header states no expectation, so the request goes on. Otherwise the
    // milliseconds must match exactly.
    if (!expected || *expected == object.modifiedMs) return false;
    ErrorAnswers::conflict(response, "VersionMismatch", "The object changed since the version named");
    return true;
}

// 304 when the object has not changed since the client's copy.
bool notModified(const HttpRequest& request, const StoredObject& object, HttpResponse& response) {
    const auto since = wire::parseHttpDate(request.header("If-Modified-Since"));
    // HTTP dates carry whole seconds, so the milliseconds are dropped before comparing. An object
    // changed at 5,999 ms counts as second 5 and is unmodified for a copy dated 5; undivided, it
    // would look newer each time.
    if (!since || object.modifiedMs / 1000 > *since) return false;
    response.status = 304;
    return true;
}

// Serves a file's bytes from the file, honouring a "bytes=" range.
void serveFile(const HttpRequest& request, const fs::path& path, HttpResponse& response,
               std::optional<std::string_view> type = std::nullopt) {
    auto file = openStored(path, response);
    if (!file) return;
    const int64_t size = file->size();
    const auto range = wire::parseByteRange(request.header("Range"), size);
    // Distinguishes a range that lies outside the file, answered with the size alone, from no
    // range at all, which serves the whole file.
    if (range.present && !range.satisfiable) {
        response.status = 416;
        response.setHeader("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    const int64_t first = range.present ? range.first : 0;
    // Both ends of a range are included: first 0 and last 99 make 100 bytes, reported as "bytes
    // 0-99/1000" for a file of 1,000.
    const int64_t count = range.present ? range.last - range.first + 1 : size;
    // Has to come before the next line, which moves the file handle into the response.
    const std::string contentType = type ? std::string(*type) : imageTypeOf(*file);
    response.setFileBody(std::move(*file), first, count, contentType);
    if (range.present) {
        response.status = 206;
        response.setHeader("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(first + count - 1) +
                                                "/" + std::to_string(size));
    }
}

// Texts that a request names or stores and that listings show later: the path's names, the
// device, the author and owner fields, a lock's user name.
bool listableTexts(const HttpRequest& request) {
    const std::string path = request.decodedPath();
    const bool nameless = path.find('\0') != std::string::npos;  // names nothing that can exist: 404 later
    if ((!nameless && !wire::isXmlText(path)) || !wire::isXmlText(request.header("X-Device-Id"))) return false;
    for (const char* name :
         {"x-xqs-author", "x-xqs-authorname", "x-xqs-owner", "x-xqs-ownername", "x-xqs-lock-username"}) {
        // The headers are percent-encoded, so they are tested after decoding: "%01" looks harmless
        // as sent but decodes to a control character.
        if (!wire::isXmlText(wire::percentDecode(request.header(name)))) return false;
    }
    return true;
}

}  // namespace

// operations_ is constructed from uploads_, so uploads_ must stay declared before it in the class;
// members are initialised in declaration order.
StorageService::StorageService(ServiceContext& context)
    : context_(context), uploads_(context), operations_(context, uploads_), records_(context), organize_(context) {}

// The order of the tests matters. The version, preview and organisation requests return before the
// sign-in check and so carry no storage header. After sign-in, chat aliases go first, then
// records, then plain reads, and the operations take what is left.
void StorageService::handle(const HttpRequest& request, HttpResponse& response) {
    if (request.path == "/Version" && request.method == "GET") {
        response.setBody(
            XmlAnswers::document("Version", context_.config.xmlNamespace, {{"Version", context_.config.versionText}}),
            XmlAnswers::kContentType);
        return;
    }
    // The print service's previews are fetched as plain pictures, without a session.
    if (wire::startsWith(request.path, ExtraServices::kPreviewPrefix)) return operations_.extras().preview(request, response);
    // The organisation service is asked with its own credential, without a session.
    if (wire::startsWith(request.path, OrganizeService::kPrefix)) return organize_.handle(request, response);
    AccountDirectory::Caller caller;
    const Refusal refusal =
        context_.accounts.authorize(request.header("Authorization"), request.header("X-Device-Id"), caller);
    // The caller is used only after this test; from here on it names the signed-in user and
    // company.
    if (refusal != Refusal::none) return ErrorAnswers::refuse(response, refusal);
    // Names and the texts stored with them are answered in XML: bytes it cannot carry are refused.
    if (!listableTexts(request)) {
        return ErrorAnswers::badRequest(response, "A name or text is not UTF-8 or holds a control character");
    }
    const WirePaths paths(context_, caller);
    if (const auto alias = ChatAreas::aliasOf(request)) {
        // Taken before the answer is made: a post written meanwhile is in the next delta.
        const int64_t accessTime = context_.activity.now();
        answerChat(*alias, paths, response);
        // The record handler returns true when it has answered, which ends the chain; on false the
        // request is tried further below.
        ChatAreas::stampAccessTime(request, accessTime, response);
    } else if (records_.handle(request, paths, response)) {
        // answered
    } else if (request.method == "GET" && request.path != "/NETPRINT") {
        read(request, paths, response);
    } else {
        operations_.handle(request, paths, response);
    }
    // The user's storage as "used/quota", after the request; a configured value replaces it.
    response.setHeader("X-Xqs-Storage", storageText(context_, caller));
}

// Works on the rewritten request. Deletions are checked for ownership before anything changes, and
// other methods than GET go to the operations. Only a GET of a shared folder gets the special
// listing; the rest is read like any other path.
void StorageService::answerChat(const HttpRequest& alias, const WirePaths& paths, HttpResponse& response) {
    const std::string path = alias.decodedPath();
    if (alias.method == "DELETE" && !mayDeletePost(path, paths)) {
        return ErrorAnswers::refuse(response, 403, "AccessDenied", "The post belongs to another user");
    }
    if (alias.method == "DELETE") return deletePost(alias, path, paths, response);
    if (alias.method != "GET") return operations_.handle(alias, paths, response);
    if (!wire::hasRoot(path, "/SHAREFOLDER")) return read(alias, paths, response);
    // A room's listing: the posts in it carry the keys of the "/CHATPLAIN" family.
    const ChatDelta::Ask ask = ChatDelta::askOf(alias);
    // Refused before the path is resolved, so a malformed time gets 400 even for a room that does
    // not exist.
    if (!ask.valid) return ErrorAnswers::badRequest(response, "x-xqs-last-access-time is not a number");
    const WireTarget target = paths.resolve(path);
    if (answerMissing(target, response)) return;
    if (!target.object->folder) return read(alias, paths, response);
    std::vector<XmlFields> records;
    for (const auto& child : context_.store.children(target.object->id)) {
        // Leaves out the children that the request's ask does not cover.
        if (!ChatDelta::lists(ask, child)) continue;
        XmlFields record = paths.recordOf(child);
        // Folders keep their normal names in the record; for posts the "resourcename" is replaced
        // by the key that chat clients use.
        if (!child.folder) {
            for (auto& [name, value] : record) {
                if (name == "resourcename") value = ChatAreas::postKeyOf(paths.pathFormOf(child));
            }
        }
        records.push_back(std::move(record));
    }
    // Deleted posts no longer appear among the children, so a client asking for changes since a
    // time learns of them through these extra records.
    if (ask.sinceMs) {
        for (auto& entry : chatDelta_.deletedSince(target.object->id, *ask.sinceMs)) records.push_back(std::move(entry));
    }
    response.setBody(XmlAnswers::listing(context_.config.xmlNamespace, target.object->name, records),
                     XmlAnswers::kContentType);
}

void StorageService::deletePost(const HttpRequest& alias, const std::string& path, const WirePaths& paths,
                                HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    const bool post = target.object && !target.object->folder;
    // The key and the parent's id are taken before the deletion, because afterwards the path no
    // longer leads to the object. A folder or a missing object gets no key and is not noted.
    const std::string key = post ? ChatAreas::postKeyOf(paths.pathFormOf(*target.object)) : std::string();
    operations_.handle(alias, paths, response);
    // Noted only if the answer is a 2xx status and the path really resolves to nothing any more. A
    // refused deletion therefore never shows up as a deleted post.
    if (post && response.status / 100 == 2 && !paths.resolve(path).object) {
        chatDelta_.noteDeleted(target.object->parentId, key, context_.activity.now());
    }
}

bool StorageService::mayDeletePost(const std::string& path, const WirePaths& paths) const {
    // Only its owner deletes a post; anything else is answered as the shared folders answer it.
    const WireTarget target = paths.resolve(path);
    // True here does not promise a deletion: a missing object or a folder is passed on, and the
    // later handlers give the answer.
    if (!target.object || target.object->folder) return true;
    return target.object->owner == paths.caller().user.id;
}

std::string StorageService::storageText(ServiceContext& context, const AccountDirectory::Caller& caller) {
    // The area key joins company and user, as in "my:K000001/alice". With 1,500 bytes used and the
    // default quota the result is "1500/10737418240".
    const int64_t used = context.store.usedBytes("my:" + caller.companyId + "/" + caller.user.id);
    return std::to_string(used) + "/" + std::to_string(caller.user.quotaBytes);
}

void StorageService::read(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
    // Memo roots are rewritten before the dispatch, so the tests below see one form of path.
    const std::string path = WirePaths::withMemoRoots(request.decodedPath());
    if (wire::hasRoot(path, "/SEARCH") || wire::hasRoot(path, "/SHARESEARCH") || wire::hasRoot(path, "/MEMOSEARCH")) {
        return search(request, path, paths, response);
    }
    if (path == "/CHATROOMLIST") return ChatRooms::answerList(context_.store, paths, response);
    // Cutting four characters keeps the slash: "/ACL/Team" is passed on as "/Team".
    if (wire::startsWith(path, "/ACL/")) return accessList(ChatRooms::accessListPath(path.substr(4)), paths, response);
    if (wire::hasRoot(path, ChatSearch::kRoot)) return ChatSearch::answer(request, path, paths, context_.store, response);
    if (wire::hasRoot(path, "/LOG")) {
        // The activity log returns false when it has no answer for the path, and the 404 is given
        // here.
        if (!context_.activity.answer(request, path, paths, context_.config.xmlNamespace, response)) {
            ErrorAnswers::notFound(response);
        }
        return;
    }
    if (wire::hasRoot(path, "/OBJECT")) return objectLookup(replacePrefix(path, "/OBJECT", "/FILE"), paths, response);
    if (wire::hasRoot(path, "/SHAREOBJECT")) {
        return objectLookup(replacePrefix(path, "/SHAREOBJECT", "/SHAREFILE"), paths, response);
    }
    // The cut removes the root and keeps the following slash; four characters for "/PDF", nine for
    // "/SHAREPDF" in the next line.
    if (wire::hasRoot(path, "/PDF")) return pageImage(request, path.substr(4), paths, response);
    if (wire::hasRoot(path, "/SHAREPDF")) return pageImage(request, path.substr(9), paths, response);
    if (wire::hasRoot(path, "/FOLDER") || wire::hasRoot(path, "/SHAREFOLDER")) return listing(path, paths, response);
    if (wire::hasRoot(path, "/FILE") || wire::hasRoot(path, "/SHAREFILE")) {
        // With an "md5" query the same path asks for the state of an upload, not for the file's
        // bytes.
        if (request.hasQueryValue("md5")) return uploads_.statusQuery(request, path, paths, response);
        return download(request, path, paths, response);
    }
    ErrorAnswers::notFound(response);
}

// Returns true when the refusal has been written, and the caller must then stop. After false,
// target.object is set and may be dereferenced. A share folder that is gone gets its own answer
// instead of the plain 404.
bool StorageService::answerMissing(const WireTarget& target, HttpResponse& response) {
    if (target.object) return false;
    if (target.gone) {
        ErrorAnswers::shareFolderGone(response);
    } else {
        ErrorAnswers::notFound(response);
    }
    return true;
}

void StorageService::listing(const std::string& path, const WirePaths& paths, HttpResponse& response) {
    std::vector<XmlFields> records;
    // The top of the share folders is no stored object, so it cannot be resolved; its entries are
    // the roots open to the caller.
    if (path == "/SHAREFOLDER" || path == "/SHAREFOLDER/") {
        for (const auto& root : paths.shareRoots()) records.push_back(paths.recordOf(root));
        response.setBody(XmlAnswers::listing(context_.config.xmlNamespace, "SHAREFOLDER", records),
                         XmlAnswers::kContentType);
        return;
    }
    const WireTarget target = paths.resolve(path);
    if (answerMissing(target, response)) return;
    // A path that names a file gives a listing with that one record; a folder lists its direct
    // children only.
    if (!target.object->folder) {
        records.push_back(paths.recordOf(*target.object));
    } else {
        for (const auto& child : context_.store.children(target.object->id)) records.push_back(paths.recordOf(child));
    }
    response.setBody(XmlAnswers::listing(context_.config.xmlNamespace, target.object->name, records),
                     XmlAnswers::kContentType);
}

void StorageService::objectLookup(const std::string& path, const WirePaths& paths, HttpResponse& response) {
    // "/OBJECT/…" stands for both "/FILE/…" and "/FOLDER/…": try the folder form too.
    WireTarget target = paths.resolve(path);
    // The second result replaces the first, so when both forms fail, the folder form decides
    // between "gone" and "not found".
    if (!target.object) {
        const bool share = wire::startsWith(path, "/SHAREFILE");
        target = paths.resolve(share ? replacePrefix(path, "/SHAREFILE", "/SHAREFOLDER")
                                     : replacePrefix(path, "/FILE", "/FOLDER"));
    }
    if (answerMissing(target, response)) return;
    response.setBody(
        XmlAnswers::listing(context_.config.xmlNamespace, target.object->name, {paths.recordOf(*target.object)}),
        XmlAnswers::kContentType);
}

void StorageService::accessList(const std::string& path, const WirePaths& paths, HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (answerMissing(target, response)) return;
    const auto folder = paths.shareConfig(target.object->area);
    // The area of a personal folder has no share configuration, so its access list is answered
    // 404.
    if (!folder) return ErrorAnswers::notFound(response);
    std::vector<std::string> members = folder->members;
    // The configuration may name the owner without listing it as a member; it is then put first.
    // This is a copy, so the configured list stays unchanged.
    if (std::find(members.begin(), members.end(), folder->owner) == members.end()) {
        members.insert(members.begin(), folder->owner);
    }
    std::vector<XmlFields> users;
    for (const auto& member : members) {
        const auto account = context_.accounts.user(paths.caller().companyId, member);
        // The owner may write even when missing from the editors. For the demo folder "Team" alice
        // and bob get "1" and carol gets "0"; a member without an account is listed under the id.
        const bool editor = member == folder->owner ||
                            std::find(folder->editors.begin(), folder->editors.end(), member) != folder->editors.end();
        users.push_back({{"id", member}, {"name", account ? account->name : member}, {"flg", editor ? "1" : "0"}});
    }
    response.setBody(XmlAnswers::listing(context_.config.xmlNamespace, folder->name, users, "user"),
                     XmlAnswers::kContentType);
}

void StorageService::search(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                            HttpResponse& response) {
    const bool share = wire::startsWith(path, "/SHARESEARCH");
    // A binder's search: memo files by their stored names, in the memo area only.
    const bool memo = wire::hasRoot(path, "/MEMOSEARCH");
    const std::string folderPath = share ? replacePrefix(path, "/SHARESEARCH", "/SHAREFOLDER")
                                   : memo ? replacePrefix(path, "/MEMOSEARCH", "/FOLDER")
                                          : replacePrefix(path, "/SEARCH", "/FOLDER");
    if (memo && !WirePaths::isMemoAreaPath(folderPath)) return ErrorAnswers::notFound(response);
    // Without a "filename" value the search goes by author. Binder searches go by name in any
    // case.
    const bool byName = memo || request.hasQueryValue("filename");
    const std::string keyword = wire::toLower(request.queryValue(byName ? "filename" : "authname"));
    std::vector<StoredObject> scope;
    // The bare share root has no object of its own, so the descendants of each root open to the
    // caller are gathered. Below it, one resolved folder sets the scope.
    if (folderPath == "/SHAREFOLDER") {
        for (const auto& root : paths.shareRoots()) {
            auto below = context_.store.descendants(root.id);
            scope.insert(scope.end(), below.begin(), below.end());
        }
    } else {
        const WireTarget target = paths.resolve(folderPath);
        if (answerMissing(target, response)) return;
        scope = context_.store.descendants(target.object->id);
    }
    std::string csv;
    for (const auto& object : scope) {
        if (memo && object.folder) continue;
        // The line break keeps the author's name and id apart, so a keyword cannot match the end
        // of one joined to the start of the other.
        const std::string haystack = wire::toLower(byName ? object.name : object.authorname + "\n" + object.author);
        // Both sides are lower-cased, so case does not matter. An empty keyword lists the whole
        // scope.
        if (keyword.empty() || haystack.find(keyword) != std::string::npos) csv += paths.csvLineOf(object);
    }
    response.setBody(csv, "text/csv; charset=UTF-8");
}

// The steps run from cheap to costly: folder and thumbnail requests branch off, a version mismatch
// ends in 409, an unchanged copy in 304, and only then is the file opened.
void StorageService::download(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                              HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (answerMissing(target, response)) return;
    const StoredObject& object = *target.object;
    if (object.folder) return listing(path, paths, response);   // "/FILE/Docs" lists like "/FOLDER/Docs"
    if (request.hasQueryValue("thumbnail")) return thumbnail(object, response);
    if (staleVersion(request, object, response)) return;
    // Set before the test for changes, so a 304 answer carries the version headers as well.
    response.setHeader("Last-Modified", wire::rfc1123(object.modifiedMs));
    response.setHeader("x-xqs-timestamp", std::to_string(object.modifiedMs));
    if (notModified(request, object, response)) return;
    serveFile(request, context_.store.contentPath(object.id), response, "application/octet-stream");
    // Only answers that carry bytes enter the activity log; a 304 has returned already, and a 416
    // or a failed opening is not counted.
    if (response.status == 200 || response.status == 206) context_.activity.note(paths, "download", object);
}

void StorageService::thumbnail(const StoredObject& object, HttpResponse& response) {
    fs::path source = context_.store.thumbnailPath(object.id);
    std::error_code error;
    // symlink_status does not follow links, so a link counts as present even if its target is
    // missing; opening it then decides the answer. The error_code form keeps a failed lookup from
    // throwing.
    if (!fs::exists(fs::symlink_status(source, error))) {
        // Without a stored thumbnail an image is its own thumbnail; the client scales it.
        if (!isImageName(object.name)) return ErrorAnswers::notFound(response);
        source = context_.store.contentPath(object.id);
    }
    auto file = openStored(source, response);
    if (!file) return;
    const int64_t size = file->size();
    // Thumbnails come chunked: the client takes their length from this header instead.
    response.setHeader("X-Xqs-Thumbnail-Length", std::to_string(size));
    // Read while the handle is still here; the next line moves the file into the response.
    const std::string type = imageTypeOf(*file);
    response.setFileBody(std::move(*file), 0, size, type);
    response.chunked = true;
}

void StorageService::pageImage(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                               HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (answerMissing(target, response)) return;
    const StoredObject& object = *target.object;
    const auto page = wire::parseInteger(request.queryValue("pageno"));
    // Pages count from 1: with a pageCount of 3, the values 0 and 4 are both answered 404. The
    // bound also has to hold before the number is narrowed to int below.
    if (object.folder || !page || *page < 1 || *page > object.pageCount) return ErrorAnswers::notFound(response);
    if (staleVersion(request, object, response)) return;
    const fs::path picture = context_.store.pagePath(object.id, static_cast<int>(*page));
    std::error_code error;
    // The page count alone does not prove that a picture is stored for this page, so its absence
    // is answered 404 as well.
    if (!fs::exists(fs::symlink_status(picture, error))) return ErrorAnswers::notFound(response);
    // Set before the test for changes, so that a client with an unchanged picture still learns the
    // page count.
    response.setHeader("x-xqs-pdf-page-count", std::to_string(object.pageCount));
    if (notModified(request, object, response)) return;
    // No type is passed, so serveFile finds it from the picture's first bytes.
    serveFile(request, picture, response);
}

}  // namespace qvserver
