#pragma once
// The record of one item in any file list: a server file or folder, a shortcut, a binder,
// a briefcase or offline item, an access-list user, a handed-over document or a queue row.

#include "platform/foundation/KeyedArchive.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace pf {
class Image;
}

namespace qv {

class fileInformation : public pf::Archivable {
public:
    using Text = std::optional<std::string>;  // nil and "" differ in comparisons
    // A thumbnail by its size key ("50"): the picture itself, or the path of a picture file.
    using Thumbnail = std::variant<std::shared_ptr<pf::Image>, std::string>;
    using Thumbnails = std::map<std::string, Thumbnail>;
    using RowOptions = std::map<std::string, std::any>;

    static constexpr int64_t kFileExtShortCut = 21;

    // The text, or "" for nil.
    static const std::string& textOf(const Text& text);

    // Fields in the order the archive writes them; unarchived ones are marked.
    Text fileId;
    uint64_t fileType = 0;  // 1 folder, 0 file
    uint64_t fileSize = 0;
    Text displayName;
    Text lastModifiedTime;
    Text accessiBility;
    Text fullPath;
    bool isEmpty = false;
    int64_t fileExt = 0;
    Text uk;
    Text folderid;
    Text fatherid;
    Text author;
    Text deviceid;
    Text cryptoFileName;
    int64_t canEdit = 0;
    int64_t editpermission = 0;
    Text timestamp;
    Text ownername;
    Text creationdate;
    Text owner;
    Text authorname;
    bool isStartDownloadThumbnail = false;  // not archived
    bool isReadOnly = false;                // not archived
    bool copyFromOtherApp = false;          // not archived
    Text url;                               // not archived: local file of a handed-over document
    bool isSearchResult = false;            // not archived
    int64_t offlineflg = -1;
    int64_t expiretime = -1;
    bool isOffLineMode = false;
    Text lockUserId;
    Text lockUserName;
    Text lockStartTime;
    Text actionType;
    Text actionFileType;
    Text actionProgress;
    Text actionSrc;
    Text actionDest;
    Text originalPath;
    Text preAuthorname;
    Text preAuthor;
    Text preModified;
    std::shared_ptr<RowOptions> option;  // not archived
    bool isBinder = false;
    bool isBriefCaseFile = false;
    bool isBriefCaseFileDownloaded = false;
    int64_t indexThumnail = 0;  // not archived

    fileInformation();

    // Keyed archiving under the field names. A decoded record starts from zero values
    // (offlineflg and expiretime 0 when the archive lacks them), not from the constructor;
    // nullptr for a value that is not an archived record.
    std::string archiveClassName() const override;
    void encodeFields(pf::Value::Dictionary& fields) const override;
    static std::shared_ptr<fileInformation> initWithCoder(const pf::Value& archived);

    // A new record with the archived fields and isReadOnly.
    std::shared_ptr<fileInformation> copy() const;
    // Takes over what copy() takes plus the row state, sharing the thumbnail and option maps.
    void copyObjectDeep(const fileInformation& other);
    // True when every archived field is equal (nil text never equals a text).
    bool compareFileInformation(const fileInformation& other) const;
    std::string description() const;

    // Creates option on first use; a nil value removes the key.
    void addOptionValue(const Text& value, const std::string& key);
    // The text under an option key, or "" when absent or not a text.
    std::string optionText(const std::string& key) const;

    Thumbnails& imgThumnails();
    const Thumbnails& imgThumnails() const;

    bool isFile() const { return fileType == 0; }
    bool isFolder() const { return fileType == 1; }
    int64_t accessType() const;
    bool isRedIconFileForPS() const { return accessType() == 3; }
    bool isShortCutOfFolder() const;
    bool isShortCutOfFile() const;
    bool isLocking() const;
    bool isNullFileInfo() const;
    bool isOffLineFvrtFile() const;
    bool isCopyingStatus() const;
    bool isShareFileOrFolder() const;
    bool isTrashFolder() const;
    bool isACLFolder() const;
    std::string displayNameShow(const std::map<std::string, std::string>* names = nullptr) const;

private:
    struct ZeroTag {};
    explicit fileInformation(ZeroTag);
    void copyArchivedFields(const fileInformation& other);

    mutable std::shared_ptr<Thumbnails> imgThumnails_;  // shared by deep copies, made on first use
};

}  // namespace qv
