#pragma once
// The alerts of the facade's file operations, by result code (the shared rows are
// FacadeAlerts'):
//
//   result  delete                  copy                       move                     rights             new folder
//   5       warning/delete failed   (the question)             (the question)           warning/share      "message_have_file"
//   8       warning/delete failed   "menu_file_copy"/space     warning/share            warning/share      "message_capacity_lack"
//   9       alert/not exist         item no longer located     (by the move's steps)    see below          warning/download
//   12      warning/delete failed   alert/not exist            warning/share            warning/share      warning/download
//   22      warning/delete failed   warning/share              "message_sharefolder_gone" warning/share    warning/download
//   23      "…can_not_delete"       "FileCopyDestErrorMessage" "…moved_to_trash" (trash) or "…can_not_rename"
//                                                                                        "…change_authority" warning/download
//   24      "FileCopyDestErrorMessage" for all but the new folder (warning/download)
//
// A change of rights whose command's error names a missing object (detail 12) shows
// "alert"/"file_not_exist" unless the result is 23 or 24. The item-no-longer-located alert
// names the source's parent folder as the user sees it. Main thread.

#include <cstdint>
#include <memory>
#include <optional>

namespace qv {

class fileInformation;

class FileOperationAlerts {
public:
    FileOperationAlerts() = delete;

    static void showDelete(int64_t result);
    // copyOverDeal:srcFileInfo: — the alert of a copy's result (5 shows nothing).
    static void copyOverDeal(int64_t result, const std::shared_ptr<fileInformation>& srcFileInfo);
    // The alert of a move's result outside the name clash and not-found steps.
    static void showMove(int64_t result, bool isMoveToTrash);
    static void showChmod(int64_t result, std::optional<int64_t> errorDetail);
    static void showMakeFolder(int64_t result);
    // "alert" / "message_item_no_longer_located" with the parent folder and the shown name.
    static void showItemNoLongerLocated(const fileInformation& source);
};

}  // namespace qv
