#pragma once
// Kind codes of file records and the icon names of list rows: online, offline with the marks
// of files changed or deleted on the server since they were kept, folders, the briefcase root
// and access rights. Class operations without server or file access, called for every visible
// row on the main thread; they read the edition, the per-user record, the run-time settings
// and the offline engine's lists (taken under the engine's locks).
// The storage facade offers them as its own operations.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class fileInformation;
class PhoneBookItem;
class PhoneGroupItem;

class FileKindIcons {
public:
    FileKindIcons() = delete;

    // Where a two-line row puts a file's icon of that height: flat pictures (30, 31, 60 or 62
    // high) lower and flatter, the others square.
    [[nodiscard]] static pf::Rect rowIconFrame(double imageHeight);

    static constexpr int64_t kKindOther = 0;
    static constexpr int64_t kKindPicture = 2;
    static constexpr int64_t kKindMovie = 3;
    static constexpr int64_t kKindMemo = 5;
    static constexpr int64_t kKindAudio = 6;
    static constexpr int64_t kKindWord = 7;
    static constexpr int64_t kKindPdf = 8;
    static constexpr int64_t kKindSpreadsheet = 9;
    static constexpr int64_t kKindXbd = 12;
    static constexpr int64_t kKindXdw = 13;
    static constexpr int64_t kKindPresentation = 14;
    static constexpr int64_t kKindFolder = 15;
    static constexpr int64_t kKindUploadEntry = 16;  // a row of the upload-queue view
    static constexpr int64_t kKindShortCut = 21;
    static constexpr int64_t kKindWebPage = 22;
    static constexpr int64_t kKindEHtml = 23;
    static constexpr int64_t kKindCsv = 24;
    static constexpr int64_t kKindSlideList = 25;

    // Marks drawn over offline rows.
    static constexpr const char* kChangedMark = "icon_folder_offline_upd.png";
    static constexpr const char* kDeletedMark = "icon_folder_offline_del.png";

    // The kind code of the name's extension (any case); "fvrt" only in an edition with
    // shortcuts, else 0 like every unknown extension.
    static int64_t getFileTypeByFileName(const std::string& name);
    // 15 for a folder, 21 for the offline favourites entry, else the display name's code.
    static int64_t getFileTypeByFileInfo(const fileInformation& record);
    // Sets fileExt: 15 for a folder, else the display name's code.
    static void setFileType(fileInformation& record);
    // True for kinds 11 to 13 when the edition forces handing files to other applications.
    static bool fileCanSendFileToOtherApp(int64_t kind);

    // "icon_null.png" when useOption, else the icon of the name's kind.
    static std::string getFileImageByFileName(const std::string& name, bool useOption);
    // The offline icon for an offline copy, else the online icon ("" when none applies).
    static std::string getFileImageByFileInfo(const fileInformation& record);
    static std::string getFileImageByFileInfoOnLine(const fileInformation& record);
    // Nothing for a record that is not an offline copy.
    static std::optional<std::string> getFileImageByFileInfoOffLine(const fileInformation& record);
    // A file shows a mark through its own icon ("icon_pdf_upd.png"); a folder, or another
    // text, keeps the mark as it is.
    static std::string getIconHaveOrFile(const fileInformation& record, const std::string& mark);
    // The briefcase root: offline folder, or the changed or deleted mark after comparing the
    // server's briefcase with the one kept on the device.
    static std::string getIconNameBriefCase();
    static std::string getFolderImageByFileInfo(const fileInformation& record);
    // The favourites folder shows the plain folder in the path bar while it is the upload folder.
    static std::string getFolderImageByFileInfoIphoneInfoPath(const fileInformation& record);
    // A folder record at or below "/FOLDER/BackupFolder".
    static bool isBackupFolder(const fileInformation& record);

    // The access icon of a file row (lock forms for locked rows that are not read-only).
    static std::optional<std::string> getAccessImageName(const fileInformation* record);
    // The access icon of a contact or group.
    static std::optional<std::string> getAccessImageAccess(int64_t accessType, int64_t shareRange,
                                                           int64_t editpermission);
    static std::optional<std::string> getAccessImageNamePhoneBook(const PhoneBookItem& contact);
    static std::optional<std::string> getAccessImageNamePhoneGroup(const PhoneGroupItem& group);
};

}  // namespace qv
