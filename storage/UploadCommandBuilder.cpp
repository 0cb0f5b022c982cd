/*
 * Builds the command that uploads one local file to a server path and fills in its options. Owner,
 * author and times come from the current settings, the given upload and the passed clock time. The
 * same facts are set twice, once under plain names that depend on whether the file is new, and
 * once under "for_post_" names that do not.
 */
#include "storage/UploadCommandBuilder.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"

namespace qv {

namespace {

struct Identity {
    std::string fullName;
    std::string userName;
};

Identity currentIdentity() {
    auto record = commonAppDelegate::configDefine();
    // Without a settings record both names are empty, and the owner and author options are still
    // set with them.
    if (!record) return {};
    return Identity{record->fullName.get(), record->userName.get()};
}

// The prefix selects the set of options: "" gives "owner", "for_post_" gives "for_post_owner".
void setOwner(CloudServiceCommand& command, const Identity& who, const char* prefix) {
    command.setInputOptionValue(who.fullName, std::string(prefix) + "ownername");
    command.setInputOptionValue(who.userName, std::string(prefix) + "owner");
}

void setChatPicture(CloudServiceCommand& command, const pf::StringMap& options) {
    const auto mark = options.find(std::string(UploadCommandBuilder::kChatPictureOption));
    // Only the exact mark "1" adds the two options; otherwise the command is left as it was.
    if (mark == options.end() || mark->second != "1") return;
    command.setInputOptionValue("2", "x-xqs-uptype");
    command.setInputOptionValue("2.1", "x-xqs-api-version");
}

}  // namespace

std::shared_ptr<CloudServiceCommand> UploadCommandBuilder::fileUpload(const FileUpload& upload, pf::Date now) {
    auto command = CommandFactory::makePutCommand(upload.localPath, upload.datePath, nullptr);
    command->input().displayName = upload.displayName;
    command->applicationType = "file";
    command->userInfo = upload.uploadType;
    command->postOrPut = upload.newFlag ? 1 : 0;

    const Identity who = currentIdentity();
    const std::string nowText = Rfc1123Date::rfc1123String(now);
    // Owner and creation time under the plain names are set for a new file only; author is set
    // either way.
    if (upload.newFlag) {
        setOwner(*command, who, "");
        command->setInputOptionValue(nowText, "creationdate");
    }
    command->setInputOptionValue(who.fullName, "authorname");
    command->setInputOptionValue(who.userName, "author");
    // Follows the new-file step so that a given creation time is set after the current time. It
    // also serves as the modification time.
    if (upload.createDate) {
        const std::string created = Rfc1123Date::rfc1123String(*upload.createDate);
        command->setInputOptionValue(created, "creationdate");
        command->setInputOptionValue(created, "modifydate");
    }
    // An empty text is still sent: only a missing one is left out.
    if (upload.editpermission) command->setInputOptionObject(pf::Value(*upload.editpermission), "editpermission");
    if (upload.timestamp) command->setInputOptionObject(pf::Value(*upload.timestamp), "timestamp");
    command->setInputOptionValue(upload.datePath, "for_post_remoteFileName");
    // Falls back to the passed time, so this option has a value for existing files too.
    command->setInputOptionValue(upload.createDate ? Rfc1123Date::rfc1123String(*upload.createDate) : nowText,
                                 "for_post_creationdate");
    setOwner(*command, who, "for_post_");
    setChatPicture(*command, upload.options);
    return command;
}

}  // namespace qv
