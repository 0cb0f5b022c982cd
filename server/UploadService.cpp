/*
 * Receives files either in resumable pieces or in one request, and puts them into the store.
 * Pieces gather in a staging file named from the user, path and digest; its size on disk is the
 * upload's progress, so a status query and the next piece agree without a separate counter. Both
 * ways check the destination and quota first and end in the same commit, which makes missing
 * folders and moves on to the store. One mutex guards the staging files, the commits and the table
 * of users currently replacing a file.
 */
#include "server/UploadService.h"


#include "server/ErrorAnswers.h"
#include "server/FileHandle.h"
#include "server/ServerCrypto.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace fs = std::filesystem;

namespace {

// The bytes held in a staging file: 0 when there is none, nothing when it cannot be used
// (a symbolic link planted there, …), with the refusal answered.
std::optional<int64_t> heldBytes(const fs::path& staged, HttpResponse& response) {
    FileHandle::Failure failure = FileHandle::Failure::none;
    const FileHandle file = FileHandle::openForReading(staged, failure);
    // Tested before the handle, because a missing file also gives no handle but simply means that
    // nothing has arrived yet.
    if (failure == FileHandle::Failure::missing) return 0;
    if (!file) {
        ErrorAnswers::fileFailure(response, failure, staged);
        return std::nullopt;
    }
    return file.size();
}

// False means that the refusal has already been answered, so the caller just returns.
bool appendTo(const fs::path& staged, const RequestBody& body, HttpResponse& response) {
    FileHandle::Failure failure = FileHandle::Failure::none;
    const FileHandle file = FileHandle::openForAppending(staged, failure);
    if (!file) {
        ErrorAnswers::fileFailure(response, failure, staged);
        return false;
    }
    if (body.writeTo(file)) return true;
    ErrorAnswers::refuse(response, 500, "InternalError", "The piece could not be stored");
    return false;
}

// Both ends are inclusive, so the default 0 to -1 is the empty range, the same one piece computes
// for an empty body.
struct WriteRange {
    int64_t first = 0;
    int64_t last = -1;
};

// "first-last", both positions, last not before first.
std::optional<WriteRange> parseWriteRange(const std::string& text) {
    // "100-199" gives 100 and 199, a piece of 100 bytes. As last may not precede first, an empty
    // piece cannot be written as a range and has to come without the header.
    const auto dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    const auto first = wire::parseInteger(text.substr(0, dash));
    const auto last = wire::parseInteger(text.substr(dash + 1));
    if (!first || !last || *first < 0 || *last < *first) return std::nullopt;
    return WriteRange{*first, *last};
}

}  // namespace

// The same user, path and digest lead back to the same file, which is what makes an upload
// resumable. Hashing the key gives a name of fixed length without the path's separators. The
// digest must already be in lower case, or the same upload would get a second name.
fs::path UploadService::stagingFile(const std::string& user, const std::string& path, const std::string& md5) const {
    const std::string key = user + "\n" + path + "\n" + md5;
    return context_.store.stagingDir() / (ServerCrypto::md5Hex(key) + ".part");
}

void UploadService::statusQuery(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                                HttpResponse& response) {
    // An upload the server has never seen starts at 0 (the client fails every upload on a 404 here).
    const std::string md5 = wire::toLower(request.queryValue("md5"));
    std::optional<int64_t> offset;
    {
        // Keeps the size from being read while a piece is being appended; the lock ends before the
        // answer is built.
        std::lock_guard lock(mutex_);
        offset = heldBytes(stagingFile(paths.myArea(), path, md5), response);
    }
    if (!offset) return;
    response.setBody(
        XmlAnswers::document("UploadStatus", context_.config.xmlNamespace, {{"offset", std::to_string(*offset)}}),
        XmlAnswers::kContentType);
}

// Takes the next piece of an upload, where md5 and size describe the whole file and not the piece.
// The piece must start exactly where the staging file ends. An unfinished upload answers with its
// new offset; the last piece leads to the digest check and the commit in the same request.
void UploadService::piece(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                          HttpResponse& response) {
    const std::string md5 = wire::toLower(request.queryValue("md5"));
    const auto size = wire::parseInteger(request.queryValue("size"));
    if (md5.size() != 32 || !size || *size < 0) return ErrorAnswers::badRequest(response, "md5 and size are required");
    if (*size > context_.config.maxUploadBytes) {
        return ErrorAnswers::refuse(response, 413, "EntityTooLarge", "The file is larger than this server accepts");
    }
    const WireTarget target = paths.resolve(path);
    // Both checks run again for every piece, so a lock or change made during the upload stops it
    // at the next piece. The quota is tested with the full size, refusing a file that will not fit
    // before its bytes are sent.
    if (!checkDestination(request, target, paths, response)) return;
    if (!withinQuota(target, paths, *size, response)) return;
    // Held to the end, so that measuring, appending, checking the digest and committing are one
    // step with regard to other uploads.
    std::lock_guard lock(mutex_);
    const fs::path staged = stagingFile(paths.myArea(), path, md5);
    const auto heldNow = heldBytes(staged, response);
    if (!heldNow) return;
    const int64_t held = *heldNow;
    if (held > *size) {  // a staging of another size with the same digest cannot be continued
        fs::remove(staged);
        return ErrorAnswers::badRequest(response, "The size does not match the upload begun earlier");
    }
    const auto bodySize = static_cast<int64_t>(request.body.size());
    // Without the header the piece counts from the start of the file: a body of 1000 bytes is 0 to
    // 999.
    WriteRange range{0, bodySize - 1};
    if (request.hasHeader("x-xqs-file-write-range")) {
        const auto given = parseWriteRange(request.header("x-xqs-file-write-range"));
        if (!given) return ErrorAnswers::badRequest(response, "x-xqs-file-write-range is not first-last");
        range = *given;
    }
    // A repeated or skipped piece is not appended. With 4096 bytes held, a piece starting at 0
    // gets 416 and the header 4096, from which the client can resume.
    if (range.first != held) {
        response.status = 416;
        response.setHeader("X-Xqs-Offset-In-Database", std::to_string(held));
        return;
    }
    // Both ends lie within the file (size is at most maxUploadBytes), so no sum below can overflow.
    if (range.last - range.first != bodySize - 1 || range.last >= *size) {
        return ErrorAnswers::badRequest(response, "The piece does not match its write range");
    }
    if (!request.body.empty() && !appendTo(staged, request.body, response)) return;
    // With a size of 10, 4 bytes held and a body of 3, the answer is offset 7; a further 3 bytes
    // reach 10 and fall through to completion. Only a replacement is noted in updaters_, since a
    // new file has no object id yet.
    if (held + bodySize < *size) {
        if (target.object) updaters_[target.object->id] = {paths.caller().user.id, paths.caller().user.name};
        response.setBody(XmlAnswers::document("UploadStatus", context_.config.xmlNamespace,
                                              {{"offset", std::to_string(range.last + 1)}}),
                         XmlAnswers::kContentType);
        return;
    }
    if (target.object) updaters_.erase(target.object->id);
    FileHandle::Failure failure = FileHandle::Failure::none;
    const FileHandle whole = FileHandle::openForAppending(staged, failure);  // made here for an empty file
    if (!whole) return ErrorAnswers::fileFailure(response, failure, staged);
    // A digest that cannot be computed counts as a mismatch, as md5 has 32 characters here. The
    // staging file is removed because it is already full: kept, it would leave no room for a
    // corrected piece.
    if (ServerCrypto::md5HexOfFile(whole).value_or("") != md5) {
        fs::remove(staged);
        return ErrorAnswers::refuse(response, 406, "BadDigest", "The MD5 of the upload does not match");
    }
    commit(request, target, paths, staged, response);
}

// Takes the whole file from one request body. There is no digest to check and nothing to resume,
// so the staging name is random and no later request looks for it.
void UploadService::whole(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                          HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (!checkDestination(request, target, paths, response)) return;
    if (!withinQuota(target, paths, static_cast<int64_t>(request.body.size()), response)) return;
    const fs::path staged = context_.store.stagingDir() / (ServerCrypto::randomHex(32) + ".whole");
    // The commit changes the store under the same mutex as in piece.
    std::lock_guard lock(mutex_);
    FileHandle::Failure failure = FileHandle::Failure::none;
    const FileHandle file = FileHandle::create(staged, failure);
    if (!file) return ErrorAnswers::fileFailure(response, failure, staged);
    if (!request.body.writeTo(file)) {
        return ErrorAnswers::refuse(response, 500, "InternalError", "The file could not be stored");
    }
    commit(request, target, paths, staged, response);
}

// Tells who is partway through replacing an object. The entry is set by an unfinished piece and
// removed by the one that completes the size; the result is a copy, usable after the lock is
// released.
std::optional<UploadService::Updater> UploadService::updaterOf(const std::string& objectId) {
    std::lock_guard lock(mutex_);
    const auto found = updaters_.find(objectId);
    if (found == updaters_.end()) return std::nullopt;
    return found->second;
}

bool UploadService::withinQuota(const WireTarget& target, const WirePaths& paths, int64_t size,
                                HttpResponse& response) const {
    if (target.area != paths.myArea()) return true;  // shared folders count against no one's quota
    // The replaced file's bytes are given back first. With a quota of 100 and 90 used, replacing
    // 30 bytes by 35 makes 95 and passes, while a new file of 35 makes 125 and is refused.
    const int64_t replaced = target.object ? target.object->size : 0;
    if (context_.store.usedBytes(target.area) - replaced + size <= paths.caller().user.quotaBytes) return true;
    ErrorAnswers::refuse(response, 507, "QuotaExceeded", "The storage is full");
    return false;
}

// Decides whether the target may be written; on false the answer is already set. When it returns
// true without an existing object, deepestFolder is present, which commit relies on.
bool UploadService::checkDestination(const HttpRequest& request, const WireTarget& target, const WirePaths& paths,
                                     HttpResponse& response) const {
    if (target.gone) {
        ErrorAnswers::shareFolderGone(response);
        return false;
    }
    if (!target.valid) {
        ErrorAnswers::notFound(response);
        return false;
    }
    if (!target.object) {
        if (request.method == "PUT") {
            // A replacement of a file that is gone; the client then sends the file anew by POST.
            ErrorAnswers::refuse(response, 410, "Gone", "The file to replace no longer exists");
            return false;
        }
        if (!target.deepestFolder) ErrorAnswers::notFound(response);
        return target.deepestFolder.has_value();
    }
    const StoredObject& existing = *target.object;
    // Comes before the folder and lock tests, so a client with an outdated view is told of the
    // change first.
    if (refuseIfChanged(request, target, response)) return false;
    if (existing.folder) {
        ErrorAnswers::conflict(response, "FolderAlreadyExists", "A folder of that name exists");
        return false;
    }
    // A lock held by the caller does not stand in the way.
    if (!existing.lockUserId.empty() && existing.lockUserId != paths.caller().user.id) {
        ErrorAnswers::lockedByOther(response, existing);
        return false;
    }
    // With this header value a POST may only create; otherwise it replaces the existing file.
    if (request.method == "POST" && request.header("x-xqs-uptype") == "1") {
        ErrorAnswers::conflict(response, "FileAlreadyExists", "A file of that name exists");
        return false;
    }
    return true;
}

// True when refused. The client's timestamp must equal the stored one exactly: 1000 against 2000
// is a conflict. Without a readable timestamp only the name is compared, and without a name in the
// key only the timestamp.
bool UploadService::refuseIfChanged(const HttpRequest& request, const WireTarget& target, HttpResponse& response) {
    if (!target.object) return false;
    const auto stamp = wire::parseInteger(request.header("x-xqs-timestamp"));
    const bool renamed = !target.nameInKey.empty() && target.nameInKey != target.object->name;
    if (!renamed && (!stamp || *stamp == target.object->modifiedMs)) return false;
    ErrorAnswers::conflict(response, "ResourceChanged", "The file was renamed or changed meanwhile");
    return true;
}

StoredObject UploadService::metadataOf(const HttpRequest& request, const WirePaths& paths) const {
    const auto& user = paths.caller().user;
    // Header values arrive percent-encoded; an empty one falls back to the caller's own id or
    // name.
    const auto headerOr = [&](const char* name, const std::string& fallback) {
        const std::string value = wire::percentDecode(request.header(name));
        return value.empty() ? fallback : value;
    };
    StoredObject meta;
    meta.owner = headerOr("x-xqs-owner", user.id);
    meta.ownername = headerOr("x-xqs-ownername", user.name);
    meta.author = headerOr("x-xqs-author", user.id);
    meta.authorname = headerOr("x-xqs-authorname", user.name);
    meta.deviceid = request.header("X-Device-Id");
    meta.editpermission = request.header("x-xqs-editpermission") == "1" ? 1 : 0;
    meta.modifiedMs = wire::nowMillis();
    const auto created = wire::parseHttpDate(request.header("x-xqs-creationdate"));
    // The parsed date is in seconds, the store's times in milliseconds. Without a usable date the
    // file counts as created now.
    meta.createdMs = created ? *created * 1000 : meta.modifiedMs;
    return meta;
}

// Expects mutex_ to be held, the staging file to be complete and the target to have passed
// checkDestination.
void UploadService::commit(const HttpRequest& request, const WireTarget& target, const WirePaths& paths,
                           const fs::path& staged, HttpResponse& response) {
    const StoredObject meta = metadataOf(request, paths);
    std::string parentId;
    std::string name;
    // A replacement keeps the object's present folder and name.
    if (target.object) {
        parentId = target.object->parentId;
        name = target.object->name;
    } else {
        StoredObject folder = *target.deepestFolder;
        // The last missing part is the file's name, the others are folders. For "a", "b", "c.txt"
        // it makes a, then b inside a, and the file goes into b.
        for (std::size_t i = 0; i + 1 < target.missing.size(); ++i) {
            folder = context_.store.makeFolder(folder.id, target.missing[i], meta);
        }
        parentId = folder.id;
        name = target.missing.back();
    }
    // The answer uses the stored object, so its timestamp is the one refuseIfChanged compares with
    // when the client sends it back.
    const StoredObject stored = context_.store.putFile(parentId, name, staged, meta);
    context_.activity.note(paths, "upload", stored);
    response.setBody(
        XmlAnswers::document("PutObjectResult", context_.config.xmlNamespace,
                             {{"resourcename", paths.keyOf(stored)}, {"timestamp", std::to_string(stored.modifiedMs)}}),
        XmlAnswers::kContentType);
}

}  // namespace qvserver
