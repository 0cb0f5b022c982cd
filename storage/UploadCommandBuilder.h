#pragma once
// Builds the put commands of the storage facade's uploads: the command with its display name,
// application type "file", upload type and POST/PUT choice, and the options the server reads
// as headers (owner, author, dates, version stamp, edit permission, and the "for_post_" values
// the command service needs when it has to create the file anew).
//
//   upload type  what                                      how it runs
//   1            a photo from the camera or album saver    queued
//   3            a voice recording                         queued
//   5            a photo or movie chosen in the picker     queued
//   9            an edited text document written back      queued
//
// The owner and author come from the per-user record; without one they are left out.
// Stateless; any thread.

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class CloudServiceCommand;

class UploadCommandBuilder {
public:
    UploadCommandBuilder() = delete;

    // Option that marks a chat picture ("1"); any other value changes nothing.
    static constexpr std::string_view kChatPictureOption = "isChatUploadPic";

    struct FileUpload {
        std::string localPath;  // the file the upload reads
        std::string datePath;   // the server path, escaped for a URL
        int64_t uploadType = 0;
        std::string displayName;
        bool newFlag = true;  // a new file (POST), else a replacement (PUT)
        std::optional<std::string> timestamp;
        std::optional<pf::Date> createDate;
        std::optional<std::string> editpermission;
        pf::StringMap options;  // only kChatPictureOption is read
    };

    // The put command of a file upload, with `now` as the current time.
    static std::shared_ptr<CloudServiceCommand> fileUpload(const FileUpload& upload, pf::Date now);
};

}  // namespace qv
