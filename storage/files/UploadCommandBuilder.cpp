/*
 * Turns the description of an upload into a put command that is ready to run. The three builders
 * share one path: the factory makes the command, describe() sets its general fields, an
 * UploadFields value collects what differs between the uploads, and fillOptions() writes it out as
 * options. File and image uploads then pass through setChatPicture(). Nothing is sent here, and
 * the file and memory builders get the current time from the caller, so one moment serves all the
 * dates of a command.
 */
#include "storage/files/UploadCommandBuilder.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"

namespace qv {

namespace {

struct Identity {
    std::string fullName;
    std::string userName;
};

// Without a per-user record both names are empty texts.
Identity currentIdentity() {
    auto record = commonAppDelegate::configDefine();
    if (!record) return {};
    return Identity{record->fullName.get(), record->userName.get()};
}

// The prefix chooses the set of options: "" writes "ownername" and "owner", "for_post_" writes
// "for_post_ownername" and "for_post_owner".
void setOwner(CloudServiceCommand& command, const Identity& who, const char* prefix) {
    command.setInputOptionValue(who.fullName, std::string(prefix) + "ownername");
    command.setInputOptionValue(who.userName, std::string(prefix) + "owner");
}

void setChatPicture(CloudServiceCommand& command, const pf::StringMap& options) {
    const auto mark = options.find(std::string(UploadCommandBuilder::kChatPictureOption));
    // Just the exact text "1" counts, so a missing mark and "0" both leave the command as it is.
    if (mark == options.end() || mark->second != "1") return;
    command.setInputOptionValue("2", "x-xqs-uptype");
    command.setInputOptionValue("2.1", "x-xqs-api-version");
}


// What one upload puts into the command's options.
struct UploadFields {
    // Set for new files; a replacement does not send an owner in the plain options.
    bool owner = false;                    // "ownername" and "owner"
    std::optional<std::string> created;   // "creationdate"
    std::optional<std::string> modified;  // "modifydate"
    std::optional<std::string> editpermission;
    std::optional<std::string> timestamp;
    // The "for_post_" values are plain texts, not optionals, because they are written for
    // replacements too.
    std::string forPostPath;
    std::string forPostCreated;
};

// The author goes with each upload, the plain owner with new files. The "for_post_" owner is
// written in both cases, since a replacement may have to be made as a new file and then needs one.
void fillOptions(CloudServiceCommand& command, const UploadFields& fields) {
    const Identity who = currentIdentity();
    if (fields.owner) setOwner(command, who, "");
    if (fields.created) command.setInputOptionValue(*fields.created, "creationdate");
    command.setInputOptionValue(who.fullName, "authorname");
    command.setInputOptionValue(who.userName, "author");
    if (fields.modified) command.setInputOptionValue(*fields.modified, "modifydate");
    // An empty text is still sent: only a missing one is left out.
    if (fields.editpermission) command.setInputOptionObject(pf::Value(*fields.editpermission), "editpermission");
    if (fields.timestamp) command.setInputOptionObject(pf::Value(*fields.timestamp), "timestamp");
    command.setInputOptionValue(fields.forPostPath, "for_post_remoteFileName");
    command.setInputOptionValue(fields.forPostCreated, "for_post_creationdate");
    setOwner(command, who, "for_post_");
}

void describe(CloudServiceCommand& command, const std::string& displayName, int64_t uploadType, bool newFlag) {
    command.input().displayName = displayName;
    command.applicationType = "file";
    command.userInfo = uploadType;
    // 1 selects POST for a new file, 0 selects PUT for a replacement.
    command.postOrPut = newFlag ? 1 : 0;
}

}  // namespace

std::shared_ptr<CloudServiceCommand> UploadCommandBuilder::fileUpload(const FileUpload& upload, pf::Date now) {
    // A file upload names its local path and passes no bytes; the two builders below do the
    // reverse.
    auto command = CommandFactory::makePutCommand(upload.localPath, upload.datePath, nullptr);
    describe(*command, upload.displayName, upload.uploadType, upload.newFlag);
    const std::string nowText = Rfc1123Date::rfc1123String(now);
    const std::optional<std::string> given =
        upload.createDate ? std::optional(Rfc1123Date::rfc1123String(*upload.createDate)) : std::nullopt;
    UploadFields fields;
    fields.owner = upload.newFlag;
    // A given date wins. Without one, a new file is dated now, and a replacement sends no creation
    // date at all.
    fields.created = given ? given : (upload.newFlag ? std::optional(nowText) : std::nullopt);
    // Follows the given date alone, so a new file without one carries "creationdate" but no
    // "modifydate".
    fields.modified = given;
    fields.editpermission = upload.editpermission;
    fields.timestamp = upload.timestamp;
    fields.forPostPath = upload.datePath;
    // Needs a value even when "creationdate" is left out, hence the fall back to the current time.
    fields.forPostCreated = given.value_or(nowText);
    fillOptions(*command, fields);
    setChatPicture(*command, upload.options);
    return command;
}

std::shared_ptr<CloudServiceCommand> UploadCommandBuilder::memoryUpload(const MemoryUpload& upload, pf::Date now) {
    // The command owns its own copy of the bytes, so the caller's buffer may go away while the
    // command waits in the queue.
    auto command = CommandFactory::makePutCommand({}, upload.datePath, std::make_shared<pf::Bytes>(upload.data));
    describe(*command, upload.displayName, upload.uploadType, upload.newFlag);
    const std::string nowText = Rfc1123Date::rfc1123String(now);
    UploadFields fields;
    fields.owner = upload.newFlag;
    if (upload.newFlag) fields.created = nowText;
    fields.editpermission = upload.editpermission;
    fields.timestamp = upload.timestamp;
    // Differs from the file upload: the path for making the file anew is urlPath, which need not
    // equal the path being written.
    fields.forPostPath = upload.urlPath;
    fields.forPostCreated = nowText;
    fillOptions(*command, fields);
    return command;
}

std::shared_ptr<CloudServiceCommand> UploadCommandBuilder::imageUpload(const pf::Bytes& data, const std::string& imagePath,
                                                                       pf::Date createDate, const pf::StringMap& options) {
    constexpr int64_t kPhotoType = 1;
    auto command = CommandFactory::makePutCommand({}, imagePath, std::make_shared<pf::Bytes>(data));
    describe(*command, pf::FileUtil::lastComponent(imagePath), kPhotoType, true);
    // The time the photo was taken serves as creation, modification and "for_post_" date, so no
    // current time is needed.
    const std::string taken = Rfc1123Date::rfc1123String(createDate);
    UploadFields fields;
    fields.owner = true;
    fields.created = taken;
    fields.modified = taken;
    fields.forPostPath = imagePath;
    fields.forPostCreated = taken;
    fillOptions(*command, fields);
    setChatPicture(*command, options);
    return command;
}

}  // namespace qv
