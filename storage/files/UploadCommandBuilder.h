#pragma once
// Builds the put commands of the storage facade's uploads: the command with its display name,
// application type "file", upload type and POST/PUT choice, and the options the server reads
// as headers (owner, author, dates, version stamp, edit permission, and the "for_post_" values
// the command service needs when it has to create the file anew).
//
//   upload type  what                                      builder   how it runs (UploadOperations)
//   0            a pasted file                             file      queued
//   1            a photo; an edited picture written back   image, memory   queued
//   2            memo and chat text                        memory, memo    queued, or now (memo paths)
//   3            a voice recording                         file      queued
//   5            a photo or movie chosen in the picker     file      queued
//   7            a favourite shortcut                      memory    now
//   8            a page viewer's annotations               memory    now
//   9            an edited text document written back      file      queued
//   12           a slide list                              memory    now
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

    struct MemoryUpload {
        pf::Bytes data;
        std::string datePath;  // the server path to write, escaped for a URL
        std::string urlPath;   // where the file is made instead when the server reports it gone
        int64_t uploadType = 0;
        std::string displayName;
        bool newFlag = true;
        std::optional<std::string> timestamp;
        std::optional<std::string> editpermission;
    };

    // The put command of a file upload, with `now` as the current time.
    static std::shared_ptr<CloudServiceCommand> fileUpload(const FileUpload& upload, pf::Date now);
    // The put command of bytes held in memory (a copy of them travels with the command).
    static std::shared_ptr<CloudServiceCommand> memoryUpload(const MemoryUpload& upload, pf::Date now);
    // A new photo (type 1, POST) taken at `createDate`; the owner is always set.
    static std::shared_ptr<CloudServiceCommand> imageUpload(const pf::Bytes& data, const std::string& imagePath,
                                                            pf::Date createDate, const pf::StringMap& options);
};

}  // namespace qv
