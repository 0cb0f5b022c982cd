/*
 * Carries out the requests that change stored objects: copying, moving, deleting, locking, new
 * folders, permissions, dates and page notes, with uploads passed on to uploads_. handle tries the
 * extra services first and then decides by path, method and headers, in an order that matters
 * because the tests overlap. Copies and page notes run through copyTo while move has its own
 * steps, but both get their destination from placeFor, which also settles name clashes. Helpers
 * that report a refusal have already filled the response, so their callers just return.
 */
#include "server/FileOperations.h"

#include "server/ErrorAnswers.h"
#include "server/FileHandle.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTrash = ".Trash.";
// A chat room's folder of attached files: a copy into it when it is missing makes it first,
// never a file of that name.
constexpr const char* kAttachmentFolder = "Attachment_Folder";

// Walks up the parents from id. The object itself counts, so isInside(x, x) is true for a stored
// object. The walk ends at a root, whose parentId is empty, or where the store finds nothing.
bool isInside(const ObjectStore& store, const std::string& id, const std::string& ancestorId) {
    for (auto current = store.get(id); current; current = store.get(current->parentId)) {
        if (current->id == ancestorId) return true;
        if (current->parentId.empty()) break;
    }
    return false;
}

}  // namespace

void FileOperations::handle(const HttpRequest& request, const WirePaths& paths, HttpResponse& response) {
    // Held for the whole request, so that another request coming through here cannot change the
    // objects between a check, such as for a lock or a free name, and the change that relies on
    // it.
    std::lock_guard oneWrite(writes_);
    if (extras_.handle(request, paths, response)) return;
    const std::string path = WirePaths::withMemoRoots(request.decodedPath());
    if (wire::hasRoot(path, "/LOCKFILE") || wire::hasRoot(path, "/LOCKSHAREFILE")) {
        return lock(request, path, paths, response);
    }
    // Without "srcid" a "/PDF" path is none of the roots known below and ends in a 404.
    if ((wire::hasRoot(path, "/PDF") || wire::hasRoot(path, "/SHAREPDF")) && request.method == "POST" &&
        request.hasQueryValue("srcid")) {
        return pageNotes(request, path, paths, response);
    }
    const bool known = wire::hasRoot(path, "/FILE") || wire::hasRoot(path, "/SHAREFILE") ||
                       wire::hasRoot(path, "/FOLDER") || wire::hasRoot(path, "/SHAREFOLDER");
    if (!known) return ErrorAnswers::notFound(response);
    if (request.method == "DELETE") return remove(path, paths, response);
    if (request.method != "PUT" && request.method != "POST") {
        return ErrorAnswers::refuse(response, 405, "MethodNotAllowed", "The method is not allowed here");
    }
    // A request with both a copy and a move header is a copy. The headers are tested before the
    // body and the upload forms, since a copy or move uses the same methods as an upload.
    if (request.hasHeader("x-xqs-copy-src")) return copy(request, path, paths, response);
    if (request.hasHeader("x-xqs-move-src") || request.hasHeader("x-xqs-folder-rename-src")) {
        return move(request, path, paths, response);
    }
    if (request.hasQueryValue("md5")) return uploads_.piece(request, path, paths, response);
    const WireTarget target = paths.resolve(path);
    const bool emptyBody = request.body.empty();
    if (request.method == "POST" && request.header("x-xqs-app-type") == "folder" && emptyBody) {
        return makeFolder(request, path, paths, response);
    }
    // Applies to an object that exists. For a missing one the request goes on and may end up as an
    // upload.
    if (target.object && emptyBody && request.hasHeader("x-modify-datetype")) {
        return updateDate(request, *target.object, response);
    }
    // A permission change carries no "x-xqs-modifydate"; an upload of an empty body always does.
    const bool permissionChange = emptyBody && request.method == "PUT" && request.hasHeader("x-xqs-editpermission") &&
                                  !request.hasHeader("x-xqs-uptype") && !request.hasHeader("x-xqs-modifydate");
    if (permissionChange && !target.object) {
        // Nothing to change: missing like any other object (410 is for a replacing upload).
        if (target.gone) return ErrorAnswers::shareFolderGone(response);
        return ErrorAnswers::notFound(response);
    }
    if (permissionChange) {
        changePermission(request, *target.object, response);
        // target.object still holds the state before the change, so the object is read again for
        // the activity note.
        if (const auto changed = context_.store.get(target.object->id)) context_.activity.note(paths, "mode", *changed);
        return;
    }
    uploads_.whole(request, path, paths, response);
}

// Both the key and the timestamp come from the object passed in, so callers hand over the object
// as it is after their change.
void FileOperations::answerDone(const StoredObject& object, const WirePaths& paths, HttpResponse& response) {
    response.setBody(
        XmlAnswers::document("Result", context_.config.xmlNamespace,
                             {{"resourcename", paths.keyOf(object)}, {"timestamp", std::to_string(object.modifiedMs)}}),
        XmlAnswers::kContentType);
}

// True means the 409 is already in the response. An object without a lock, or locked by the
// caller, passes.
bool FileOperations::refuseIfLockedByOther(const StoredObject& object, const WirePaths& paths, HttpResponse& response) {
    if (object.lockUserId.empty() || object.lockUserId == paths.caller().user.id) return false;
    ErrorAnswers::lockedByOther(response, object);
    return true;
}

void FileOperations::makeFolder(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                                HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (target.gone) return ErrorAnswers::shareFolderGone(response);
    if (target.object) return ErrorAnswers::conflict(response, "FileAlreadyExists", "The name is in use");
    if (!target.deepestFolder) return ErrorAnswers::notFound(response);
    const StoredObject meta = uploads_.metadataOf(request, paths);
    StoredObject folder = *target.deepestFolder;
    // Goes down one level per name, as folder becomes the parent of the next: with b and c missing
    // below a, b is made in a and c in b. The last one made is the one answered and noted. They
    // share the same metadata.
    for (const auto& name : target.missing) folder = context_.store.makeFolder(folder.id, name, meta);
    context_.activity.note(paths, "add", folder);
    answerDone(folder, paths, response);
}

std::optional<FileOperations::Placement> FileOperations::placeFor(const HttpRequest& request, const std::string& path,
                                                                  const StoredObject& source, const WirePaths& paths,
                                                                  Destination kind, HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (target.gone) {
        ErrorAnswers::shareFolderGone(response);
        return std::nullopt;
    }
    Placement placement;
    // A copy aimed at an existing folder goes into it under the source's name: "a.pdf" copied to
    // folder "Archive" becomes "Archive/a.pdf", and an "a.pdf" already in there is the clash. With
    // Destination::newPath the folder itself is the clash.
    if (target.object && target.object->folder && kind == Destination::folderOrNewPath &&
        target.object->id != source.id) {
        placement = {target.object->id, source.name, context_.store.child(target.object->id, source.name)};
    } else if (target.object) {
        placement = {target.object->parentId, target.object->name, target.object};
    } else {
        // The parent must exist. Made on the way: a trash folder, and the folders an item
        // came from when it is restored out of the trash.
        const bool intoNewTrash = target.missing.size() == 2 && target.missing[0] == kTrash;
        // A memo moves into the folder of its binder and month, made when it is the first one there.
        const bool intoMemoArea = WirePaths::isMemoAreaPath(path);
        // A single missing name is the item's own, so its parent exists. With "x" and "a.pdf" both
        // missing the request gets a 404, unless one of the exceptions lets the folders be made.
        if (!target.deepestFolder ||
            (target.missing.size() != 1 && !intoNewTrash && !intoMemoArea && !isInTrash(source))) {
            ErrorAnswers::notFound(response);
            return std::nullopt;
        }
        StoredObject parent = *target.deepestFolder;
        const StoredObject meta = uploads_.metadataOf(request, paths);
        // Stops before the last name, which belongs to the item: for ".Trash." and "a.pdf" the
        // trash folder is made and "a.pdf" becomes the placement's name.
        for (std::size_t i = 0; i + 1 < target.missing.size(); ++i) {
            parent = context_.store.makeFolder(parent.id, target.missing[i], meta);
        }
        placement = {parent.id, target.missing.back(), std::nullopt};
    }
    // May change the name and drop existing, so callers must use the placement and not the path
    // they asked for.
    if (placement.existing && !resolveNameClash(request, placement, source, paths, response)) return std::nullopt;
    // Putting a folder below itself would cut it off from its root in a loop of parents. Moving
    // "a" into "a/b" is caught because the walk up from b meets a.
    if (source.folder && (placement.parentId == source.id || isInside(context_.store, placement.parentId, source.id))) {
        ErrorAnswers::badRequest(response, "A folder cannot go inside itself");
        return std::nullopt;
    }
    return placement;
}

// "x-xqs-uptype": "0" replaces the object of that name, "2" keeps both under a free name,
// anything else ("1", the default) refuses.
bool FileOperations::resolveNameClash(const HttpRequest& request, Placement& placement, const StoredObject& source,
                                      const WirePaths& paths, HttpResponse& response) {
    const std::string uptype = request.header("x-xqs-uptype");
    if (uptype == "2") {
        placement.name = freeName(placement.parentId, placement.name, source.folder);
        // The object in the way keeps its name and must not be removed, so it is no longer part of
        // the placement.
        placement.existing.reset();
        return true;
    }
    if (uptype != "0") {
        ErrorAnswers::conflict(response, "FileAlreadyExists", "The destination name is in use");
        return false;
    }
    // Callers remove the replaced object before they copy or move, so replacing an object with
    // itself would destroy the source first.
    if (placement.existing->id == source.id) {
        ErrorAnswers::badRequest(response, "Source and destination are the same");
        return false;
    }
    // The meaning turns round here: a refusal gives false, and true lets the caller go on.
    return !refuseIfLockedByOther(*placement.existing, paths, response);
}

// "name (2).ext", "name (3).ext", … the first one not in use.
std::string FileOperations::freeName(const std::string& parentId, const std::string& name, bool folder) const {
    // Only the last dot of a file name starts an extension: "a.tar.gz" becomes "a.tar (2).gz". A
    // folder "v1.2" becomes "v1.2 (2)", and ".profile", with its dot at 0, becomes ".profile (2)".
    const auto dot = folder ? std::string::npos : name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    for (int number = 2;; ++number) {
        std::string candidate = stem + " (" + std::to_string(number) + ")" + extension;
        if (!context_.store.child(parentId, candidate)) return candidate;
    }
}

// Starts at the parent, so the trash folder does not count as lying in the trash, while items at
// any depth below it do.
bool FileOperations::isInTrash(const StoredObject& object) const {
    for (auto current = context_.store.get(object.parentId); current; current = context_.store.get(current->parentId)) {
        if (current->name == kTrash) return true;
        if (current->parentId.empty()) break;
    }
    return false;
}

// A folder weighs as much as its own size and that of everything below it; for an object with
// nothing below, the loop adds nothing.
int64_t FileOperations::bytesOf(const StoredObject& object) const {
    int64_t bytes = object.size;
    for (const auto& below : context_.store.descendants(object.id)) bytes += below.size;
    return bytes;
}

bool FileOperations::refuseOverQuota(const StoredObject& source, const Placement& placement, const WirePaths& paths,
                                     HttpResponse& response) const {
    const auto parent = context_.store.get(placement.parentId);
    if (!parent || parent->area != paths.myArea()) return false;  // shared folders count against no one's quota
    const int64_t replaced = placement.existing ? bytesOf(*placement.existing) : 0;
    // What is replaced makes room before the source is counted. With 90 bytes used, 20 replaced
    // and 40 coming in, the sum is 110: a quota of 110 accepts it, one of 100 refuses.
    const int64_t used = context_.store.usedBytes(parent->area) - replaced + bytesOf(source);
    if (used <= paths.caller().user.quotaBytes) return false;
    ErrorAnswers::refuse(response, 507, "QuotaExceeded", "The storage is full");
    return true;
}

// Shared by plain copies and page notes, which differ in their destination kind and in what adjust
// sets from the request's metadata. Nothing is returned when the response already holds a refusal.
std::optional<StoredObject> FileOperations::copyTo(
    const HttpRequest& request, const std::string& path, const StoredObject& source, const WirePaths& paths,
    Destination kind, HttpResponse& response, const std::function<void(StoredObject&, const StoredObject&)>& adjust) {
    const auto placement = placeFor(request, path, source, paths, kind, response);
    if (!placement || refuseOverQuota(source, *placement, paths, response)) return std::nullopt;
    // Comes after the name and quota checks, so a refused copy leaves the existing object in
    // place, and before the copy, which takes over its name.
    if (placement->existing) context_.store.remove(placement->existing->id);
    const StoredObject meta = uploads_.metadataOf(request, paths);
    return context_.store.copy(source.id, placement->parentId, placement->name,
                               [&](StoredObject& object) { adjust(object, meta); });
}

void FileOperations::copy(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                          HttpResponse& response) {
    const WireTarget source = paths.resolve(WirePaths::withMemoRoots(wire::percentDecode(request.header("x-xqs-copy-src"))));
    // An empty parentId marks a root folder, which cannot be copied and is answered like a missing
    // source.
    if (!source.object || source.object->parentId.empty()) return ErrorAnswers::notFound(response);
    // Must run before copyTo resolves the path: once the folder exists, placeFor puts the copy
    // into it instead of giving the copy the folder's name.
    makeMissingAttachmentFolder(request, path, paths);
    // The destination is the folder to copy into (or, when no such folder exists, the new path).
    const auto copied = copyTo(request, path, *source.object, paths, Destination::folderOrNewPath, response,
                               [](StoredObject& object, const StoredObject& meta) {
                                   // The copy belongs to whoever made it and starts with equal
                                   // creation and modification times. Its original path is
                                   // cleared, so a copy of something in the trash does not carry
                                   // the path for a restore.
                                   object.owner = meta.owner;
                                   object.ownername = meta.ownername;
                                   object.author = meta.author;
                                   object.authorname = meta.authorname;
                                   object.editpermission = meta.editpermission;
                                   object.createdMs = object.modifiedMs = meta.modifiedMs;
                                   object.originalPath.clear();
                               });
    if (!copied) return;
    context_.activity.note(paths, "copy", *copied);
    answerDone(*copied, paths, response);
}

void FileOperations::makeMissingAttachmentFolder(const HttpRequest& request, const std::string& path,
                                                 const WirePaths& paths) {
    const WireTarget target = paths.resolve(path);
    const bool missingBelowFolder = !target.object && target.deepestFolder && target.missing.size() == 1;
    // Acts just when the folder's own name is the one thing missing from the path; otherwise the
    // copy goes on with the path as it is.
    if (!missingBelowFolder || target.missing.front() != kAttachmentFolder) return;
    (void)context_.store.makeFolder(target.deepestFolder->id, kAttachmentFolder, uploads_.metadataOf(request, paths));
}

void FileOperations::move(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                          HttpResponse& response) {
    // The rename header wins when a request carries both.
    const std::string sourcePath = request.hasHeader("x-xqs-folder-rename-src")
                                       ? request.header("x-xqs-folder-rename-src")
                                       : request.header("x-xqs-move-src");
    const WireTarget source = paths.resolve(WirePaths::withMemoRoots(wire::percentDecode(sourcePath)));
    if (!source.object || source.object->parentId.empty()) return ErrorAnswers::notFound(response);
    // The checks on the source come before placeFor, which may already make folders on the way to
    // the destination.
    if (UploadService::refuseIfChanged(request, source, response)) return;
    if (refuseIfLockedByOther(*source.object, paths, response)) return;
    const auto placement = placeFor(request, path, *source.object, paths, Destination::newPath, response);
    if (!placement) return;
    // A move within My Folder changes nothing of its use; one into it from a shared folder does.
    if (source.object->area != paths.myArea() && refuseOverQuota(*source.object, *placement, paths, response)) return;
    // The name has to be free before the item moves in. resolveNameClash has made sure that this
    // is not the source itself.
    if (placement->existing) context_.store.remove(placement->existing->id);
    // A working copy; source.object keeps the old parent, which is compared further down to tell a
    // rename from a move.
    StoredObject moved = *source.object;
    const auto parent = context_.store.get(placement->parentId);
    const bool intoTrash = parent && parent->name == kTrash;
    // A path remembered earlier is kept, so moving an item within the trash does not replace it
    // with one that lies in the trash.
    if (intoTrash && moved.originalPath.empty()) {
        // Remembered so that a restore can move it back and show who had it before.
        moved.originalPath = paths.pathFormOf(moved);
        // Author and date are saved here because both may be overwritten with the request's
        // metadata below.
        moved.preAuthor = moved.author;
        moved.preAuthorname = moved.authorname;
        moved.preModified = wire::rfc1123(moved.modifiedMs);
    } else if (!intoTrash) {
        // Out of the trash, or on a move that has nothing to do with it, there is nothing left to
        // restore.
        moved.originalPath.clear();
        moved.preAuthor.clear();
        moved.preAuthorname.clear();
        moved.preModified.clear();
    }
    const StoredObject meta = uploads_.metadataOf(request, paths);
    moved.author = meta.author;
    moved.authorname = meta.authorname;
    // A memo keeps its version stamp when it moves: its content follows under that stamp.
    const bool memoFile = !moved.folder && WirePaths::isMemoAreaPath(path);
    if (!memoFile) moved.modifiedMs = meta.modifiedMs;
    // A move without this header keeps the permission the item had.
    if (request.hasHeader("x-xqs-editpermission")) moved.editpermission = meta.editpermission;
    // moved still carries the old parent and name, so its other fields are written first and
    // store.move sets the new place afterwards.
    context_.store.update(moved);
    context_.store.move(moved.id, placement->parentId, placement->name);
    const StoredObject placed = *context_.store.get(moved.id);
    // From "a/x" to "a/y" the parent stays the same and the note says "rename"; to "b/x" it says
    // "move". Going into the trash is noted as "trash" in either case.
    const bool renamed = request.hasHeader("x-xqs-folder-rename-src") || placed.parentId == source.object->parentId;
    context_.activity.note(paths, intoTrash ? "trash" : renamed ? "rename" : "move", placed);
    answerDone(placed, paths, response);
}

void FileOperations::remove(const std::string& path, const WirePaths& paths, HttpResponse& response) {
    const WireTarget target = paths.resolve(path);
    if (target.gone) return ErrorAnswers::shareFolderGone(response);
    if (!target.object) return ErrorAnswers::notFound(response);
    if (target.object->parentId.empty()) return ErrorAnswers::badRequest(response, "A root folder cannot be deleted");
    if (refuseIfLockedByOther(*target.object, paths, response)) return;
    // Noted while the object is still in the store, since the next step removes it.
    context_.activity.note(paths, "del", *target.object);
    context_.store.remove(target.object->id);
    response.status = 200;
}

void FileOperations::lock(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                          HttpResponse& response) {
    const bool share = wire::hasRoot(path, "/LOCKSHAREFILE");
    // "/LOCKSHAREFILE" has 14 characters and "/LOCKFILE" 9, so "/LOCKFILE/a.pdf" becomes
    // "/FILE/a.pdf" and resolves like an ordinary file path.
    const std::string filePath = (share ? "/SHAREFILE" : "/FILE") + path.substr(share ? 14 : 9);
    const WireTarget target = paths.resolve(filePath);
    if (target.gone) return ErrorAnswers::shareFolderGone(response);
    if (!target.object || target.object->folder) return ErrorAnswers::notFound(response);
    StoredObject object = *target.object;
    const std::string flag = request.header("x-xqs-lock-flg");
    if (flag != "0" && flag != "1") return ErrorAnswers::badRequest(response, "x-xqs-lock-flg must be 0 or 1");
    // The lock belongs to the signed-in user: "x-xqs-lock-userid" is the client's copy of that
    // name and must not let one user take or release a lock in another's name.
    const std::string& userId = paths.caller().user.id;
    // Stands before the flag is acted on, so another user's lock can be neither taken over nor
    // released.
    if (!object.lockUserId.empty() && object.lockUserId != userId) return ErrorAnswers::lockedByOther(response, object);
    // Another user's running upload blocks taking a lock but not releasing one. The caller's own
    // upload does not stand in the way.
    if (const auto updater = uploads_.updaterOf(object.id); updater && updater->userId != userId && flag == "1") {
        // The uploader is entered as the lock holder in a copy made for the answer alone; the
        // stored object stays unlocked.
        StoredObject updating = object;
        updating.lockUserId = updater->userId;
        updating.lockUserName = updater->userName;
        response.status = 409;
        response.setBody(
            ErrorAnswers::lockFileResult("FileStatusError_updating", "The file is being updated", updating),
            XmlAnswers::kContentType);
        return;
    }
    if (flag == "1") {
        const std::string name = wire::percentDecode(request.header("x-xqs-lock-username"));
        object.lockUserId = userId;
        // The display name may come from the client. When it is empty, the account's name is used.
        object.lockUserName = name.empty() ? paths.caller().user.name : name;
        // Locking a file the caller has already locked succeeds and renews the start time.
        object.lockStartTime = wire::rfc1123(wire::nowMillis());
    } else {
        // Releasing a file that has no lock succeeds as well.
        object.lockUserId.clear();
        object.lockUserName.clear();
        object.lockStartTime.clear();
    }
    context_.store.update(object);
    context_.activity.note(paths, flag == "1" ? "lock" : "unlock", object);
    response.setBody(ErrorAnswers::lockFileResult("Success", flag == "1" ? "Locked" : "Unlocked", object),
                     XmlAnswers::kContentType);
}

// "POST /PDF/<folder path>/<new name>?srcid=<id>/<name>" with the notes as body: a new
// document beside the source, made from it and the notes. Notes are kept, not drawn.
void FileOperations::pageNotes(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                               HttpResponse& response) {
    const bool share = wire::hasRoot(path, "/SHAREPDF");
    const std::string root = share ? "/SHAREFILE" : "/FILE";
    // "srcid" is appended as the rest of a path below the same root as the request, so the source
    // of a "/SHAREPDF" request is looked up among the shared files.
    const WireTarget source = paths.resolve(root + "/" + request.queryValue("srcid"));
    if (!source.object || source.object->folder) return ErrorAnswers::notFound(response);
    // The root is exchanged: "/SHAREPDF" has 9 characters and "/PDF" 4, so "/PDF/f/new.pdf"
    // becomes "/FILE/f/new.pdf". If that name is in use, "x-xqs-uptype" decides as it does for a
    // copy.
    const auto made = copyTo(request, root + path.substr(share ? 9 : 4), *source.object, paths, Destination::newPath,
                             response, [](StoredObject& object, const StoredObject& meta) {
                                 object.author = meta.author;
                                 object.authorname = meta.authorname;
                                 object.createdMs = object.modifiedMs = meta.modifiedMs;
                             });
    if (!made) return;
    // The notes file is found by the new document's id, so the document has to be made first.
    const fs::path notes = context_.store.notesPath(made->id);
    FileHandle::Failure failure = FileHandle::Failure::none;
    const FileHandle file = FileHandle::create(notes, failure);
    if (!file) return ErrorAnswers::fileFailure(response, failure, notes);
    if (!request.body.writeTo(file)) {
        return ErrorAnswers::refuse(response, 500, "InternalError", "The notes could not be stored");
    }
    answerDone(*made, paths, response);
}

void FileOperations::changePermission(const HttpRequest& request, const StoredObject& object, HttpResponse& response) {
    StoredObject changed = object;
    // Any value other than "1" switches the permission off.
    changed.editpermission = request.header("x-xqs-editpermission") == "1" ? 1 : 0;
    context_.store.update(changed);
    response.status = 200;
}

void FileOperations::updateDate(const HttpRequest& request, const StoredObject& object, HttpResponse& response) {
    StoredObject changed = object;
    const auto date = wire::parseHttpDate(request.header("x-xqs-modifydate"));
    // The parsed date is in seconds and the store keeps milliseconds: one minute past the epoch,
    // 60, becomes 60000. A missing or unreadable date sets the current time instead of failing.
    changed.modifiedMs = date ? *date * 1000 : wire::nowMillis();
    context_.store.update(changed);
    response.status = 200;
}

}  // namespace qvserver
