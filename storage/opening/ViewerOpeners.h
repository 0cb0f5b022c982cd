#pragma once
// The storage facade's viewer openers: a file record whose content is on the device (or in
// memory) becomes the screen that shows it. Each opener notes the file in the run-time
// settings where the screen expects it, has the screen made through the screen registry by
// kind (the screens live in rooms above), and pushes it with animation on the caller's
// navigation controller; the movie player is presented instead and starts playing when the
// presentation completes. No opener shows an alert, except the memo file's own opening (the
// lock question and the text limit). No state; main thread only.
//
//   text openers:  remotePathOfCurrentFile = the record's path in file form ─▶ the screen
//                  (a binder memo only for a binder record)
//   page viewers:  currentFileInfo = the record ─▶ "isOpenSlideFile" "1": slide viewer (the
//                  page-file stem from localPathOfCurrentFile before "_p") ; else page viewer
//                  with the slide modes switched on by the text "1"
//   openMemoFile:  locked by another (unless "isHiddenDialogWhenOpenLockedFile"): the question
//                  ─▶ readOnlyInfo; readOnlyInfo equal to the record: read-only ─▶ memory
//                  download ─▶ text within the limit ─▶ initialContentOfCurrentFile ─▶ the
//                  binder memo's remote path

#include <memory>
#include <optional>
#include <string>

namespace pf {
class NavigationController;
}

namespace qv {

struct OpenFileOption;
class fileInformation;

class ViewerOpeners {
public:
    ViewerOpeners() = delete;

    using Navigation = std::shared_ptr<pf::NavigationController>;
    using Record = std::shared_ptr<fileInformation>;

    // The read-only reader gets no text; the editor gets the text as loaded.
    static void openMemoViewer(const Record& record, const std::optional<std::string>& content, bool readonly,
                               const Navigation& navigationController);
    // Opens nothing for a record that is not a binder.
    static void openBinderMemoViewer(const Record& record, const std::optional<std::string>& content, bool readonly,
                                     const Navigation& navigationController);
    static void openChatMemoViewer(const Record& record, const std::optional<std::string>& content, bool readonly,
                                   const Navigation& navigationController);
    static void openPicViewer(const Record& record, const Navigation& navigationController);
    static void openRecordViewer(const Record& record, const std::string& recordFilePath,
                                 const Navigation& navigationController);
    static void openPdfViewer(const Record& record, const Navigation& navigationController);
    static void openPdfImageViewer(const Record& record, bool isUseCache, const Navigation& navigationController,
                                   const OpenFileOption& option);
    static void openMoviePlayer(const Record& record, const Navigation& navigationController);
    static void openWebViewer(const Record& record, bool isEHTML, const Navigation& navigationController);
    // Records the remote path only.
    static void openBinderMemoViewer(const Record& record, bool offline, bool readonly);
    // The memo file opened by itself (nothing in the application calls it); the favourites
    // delegate and the picture filter of its callers are not used, so it takes neither.
    static void openMemoFile(const Record& record, bool readonly, const OpenFileOption& option);

    // The read-only test of the viewers: an offline copy, the backup folder, marked read-only
    // or unchangeable, locked by another user, or the record the settings hold as readOnlyInfo.
    static bool isFileReadOnly(const fileInformation& record);
    // The record is locked by another user than the signed-in one.
    static bool isLockedByOther(const fileInformation& record);
};

}  // namespace qv
