/*
 * Takes a record through a fixed series of checks and then picks one branch by its fileExt. Most
 * branches download first and open their viewer from the download's callback, so the lambdas hold
 * the record, option and navigation controller by value. A question ends the current call, and its
 * answer enters openFile again with readonly set, so the checks run anew on changed inputs.
 * Branches also share state through the settings object: the text of the current file, the page
 * count and the local path are set or read there between download and viewer.
 */
#include "storage/opening/OpenFileDispatcher.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/ui/NavigationController.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/files/FileDownloads.h"
#include "storage/files/FileHandOver.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/chat/MemoOpeningText.h"
#include "storage/offline/OfflineReadNote.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/opening/OpenReadOnlyQuestion.h"
#include "storage/opening/ShortcutOpening.h"
#include "storage/opening/SlideListFile.h"
#include "storage/opening/TemporaryFileDownload.h"
#include "storage/opening/ViewerOpeners.h"

#include <string>

namespace qv {

namespace {

using Record = std::shared_ptr<fileInformation>;
using Option = std::shared_ptr<OpenFileOption>;
using Navigation = std::shared_ptr<pf::NavigationController>;

constexpr int64_t kQueuedUploadKind = 16;
constexpr int64_t kOtherAppKindFirst = 11;
constexpr int64_t kOtherAppKindLast = 13;

// Taken from the display name, not from the server key, and lowered so that "Scan.TIF" compares
// equal to "tif".
std::string lowerExtension(const fileInformation& record) {
    return pf::toLower(Path::pathExtension(fileInformation::textOf(record.displayName)));
}

// The extension alone is enough, whatever the kind: "talk.mp3" of kind kKindOther is played
// instead of falling through to the end of openByType. Kinds tested earlier there, such as memos,
// never get this far.
bool isPlayedAsMovie(const fileInformation& record) {
    const std::string extension = lowerExtension(record);
    return record.fileExt == FileKindIcons::kKindMovie || extension == "mp3" || extension == "wav" ||
           extension == "m4a" || extension == "qt";
}

// Gives null without a navigation controller or a top screen. The pointer is not owned, so use it
// at once and do not keep it across a callback.
pf::View* topView(const Navigation& navigationController) {
    const auto top = navigationController ? navigationController->topViewController() : nullptr;
    return top ? top->view().get() : nullptr;
}

// Checks 1 to 4 and 6; true when the call ends here.
bool refusedOrAsked(const Record& record, const Option& option, bool readonly, const Navigation& navigation) {
    if (record->fileExt == kQueuedUploadKind) return true;
    // An offline record passes even while an upload runs under the same key.
    if (commonAppDelegate::isUploading(fileInformation::textOf(record->uk)) && !record->isOffLineMode) {
        AlertView::alertWithTitle(pf::localized(std::string(DownloadAlerts::kUpdatingTitle)));
        return true;
    }
    const bool copying = fileInformation::textOf(record->actionType) == "COPY";
    if (copying && fileInformation::textOf(record->actionFileType) == "1") return true;
    // Only a call that is not yet read-only is asked. The answer calls again with readonly true,
    // which skips this branch; without that test the question would come back after each "open".
    if (copying && !readonly && fileInformation::textOf(record->actionFileType) == "0") {
        OpenReadOnlyQuestion::ask(pf::localized("message_question_readonly_open_for_copying"),
                                  [record, option, navigation] {
                                      OpenFileDispatcher::openFile(record, option, true, navigation);
                                  });
        return true;
    }
    return false;
}

bool askedAboutLock(const Record& record, const Option& option, const Navigation& navigation) {
    // The switch marks a question already answered, so the second call goes on to open the file.
    if (!ViewerOpeners::isLockedByOther(*record) || option->isOn(OpenFileOption::kAlertShowedLockingReadonlyOpen)) {
        return false;
    }
    OpenReadOnlyQuestion::ask(OpenReadOnlyQuestion::lockedTitle(fileInformation::textOf(record->lockUserName)), [record, option, navigation] {
        // A copy is changed because the caller shares the original; the answer given for this file
        // must not silence the question for the next file opened with the same option.
        auto answered = std::make_shared<OpenFileOption>(*option);
        // The old option's entries win over the new switch.
        answered->texts.insert({std::string(OpenFileOption::kAlertShowedLockingReadonlyOpen), "1"});
        OpenFileDispatcher::openFile(record, answered, true, navigation);
    });
    return true;
}

// When the text is not accepted, no viewer opens and the stored content stays as it was. A binder
// is recognised before the key is looked at, so a binder record under "/CHATPLAIN/" still opens in
// the binder viewer.
void openMemo(const Record& record, bool readonly, const Navigation& navigation) {
    FileDownloads::downloadFileToMemory(*record, [record, readonly, navigation](const pf::Bytes& data) {
        const MemoOpeningText::Reading reading = MemoOpeningText::read(data);
        if (!reading.accepted) return;
        if (const auto settings = commonAppDelegate::settings()) settings->initialContentOfCurrentFile.set(reading.text);
        if (record->isBinder) {
            ViewerOpeners::openBinderMemoViewer(record, reading.text, readonly, navigation);
        } else if (fileInformation::textOf(record->uk).starts_with("/CHATPLAIN/")) {
            ViewerOpeners::openChatMemoViewer(record, reading.text, readonly, navigation);
        } else {
            ViewerOpeners::openMemoViewer(record, reading.text, readonly, navigation);
        }
    });
}

// The response is dropped, so whatever must follow the download belongs in the opener. Its bool is
// handed on by the page image viewers as their use-cache argument; other openers ignore it.
void downloadThen(const Record& record, const pf::StringMap& option, const std::function<void(bool)>& opener) {
    (void)FileDownloads::downloadFileToFile(*record, option, nullptr, opener);
}

// Asks for the first page image and then looks at the page count in the settings. A count of 12
// opens the viewer at once; -1 causes one second download without the page option; 0 goes straight
// to the alert. If the second download still leaves -1, the same alert ends the attempt. Without
// settings the count cannot be checked and the viewer opens.
void openPageImages(const Record& record, const Option& option, const Navigation& navigation) {
    const auto settings = commonAppDelegate::settings();
    // Cleared on each start, because a fallback for an earlier document leaves it true.
    if (settings) settings->isNotUseCacheForPDFFirst = false;
    const pf::StringMap firstPage{{std::string(TemporaryFileDownload::kIndexPdfOption), "0"}};
    // Without a page count of at least 1 there is no document to show: the list stays.
    const auto openWithPages = [record, option, navigation, settings](bool useCache) {
        if (settings && settings->pdfImageViewerPageCount.load() < 1) {
            AlertView::alertWithTitle(pf::localized("message_please_try_to_get_page_again"));
            return;
        }
        ViewerOpeners::openPdfImageViewer(record, useCache, navigation, *option);
    };
    downloadThen(record, firstPage, [record, settings, openWithPages](bool isUseCache) {
        if (!settings || settings->pdfImageViewerPageCount.load() != -1) return openWithPages(isUseCache);
        // Set before the second download starts, so it is already in force while that download and
        // the viewer run.
        settings->isNotUseCacheForPDFFirst = true;
        downloadThen(record, {}, openWithPages);
    });
}

// Two downloads run in sequence: the list itself into memory, then the image of its first slide
// into a file. The second starts inside the first one's callback because its options come from the
// parsed list.
void openSlideList(const Record& record, const Option& option, const Navigation& navigation) {
    FileDownloads::downloadFileToMemory(*record, [record, option, navigation](const pf::Bytes& data) {
        const auto settings = commonAppDelegate::settings();
        const auto text = MemoOpeningText::text(data);
        if (settings) settings->initialContentOfCurrentFile.set(text);
        // May be null when the list yields no page; "SlideNum" is then "0", the same text as for a
        // first slide whose slideNum is 0.
        const auto firstPage = SlideListFile::firstPageOf(text.value_or(""));
        const pf::StringMap slideOption{
            {"x-xqs-by-key", "0"},
            {std::string(FileDownloads::kIsOpenSlideFirstPage), "1"},
            {"SlideInfoUK", fileInformation::textOf(record->uk)},
            {"SlideNum", std::to_string(firstPage ? firstPage->slideNum : 0)},
            {"NotAddRangeHeader", "1"},
            {std::string(TemporaryFileDownload::kIndexSlideOption), "0"},
        };
        (void)FileDownloads::downloadFileToFile(*record, slideOption, firstPage, [record, option, navigation](bool isUseCache) {
            // The slide switch goes into a copy, so the caller's shared option does not turn into
            // a slide option for later files.
            OpenFileOption slides = *option;
            slides.texts[std::string(OpenFileOption::kIsOpenSlideFile)] = "1";
            ViewerOpeners::openPdfImageViewer(record, isUseCache, navigation, slides);
        });
    });
}

// With one of the three switches on, the shared picture array is replaced by this single record
// before the viewer opens. Otherwise the array is left as it stands. No download is started here.
void openPicture(const Record& record, const Option& option, const Navigation& navigation) {
    const bool alone = option->isOn(OpenFileOption::kWillOpenCalendarLogFile) ||
                       option->isOn(OpenFileOption::kWillOpenFvrtFile) ||
                       option->isOn(OpenFileOption::kWillOpenChatTempFile);
    const auto hub = commonAppDelegate::calDataManger();
    if (alone && hub) hub->picArray = {record};
    ViewerOpeners::openPicViewer(record, navigation);
}

void openInWebViewer(const Record& record, bool isEHTML, const Navigation& navigation) {
    downloadThen(record, {}, [record, isEHTML, navigation](bool) { ViewerOpeners::openWebViewer(record, isEHTML, navigation); });
}

// Page images are used only online and with enablePDFViewer on. Otherwise the file is downloaded
// first: an offline PDF with useCustomizedPdfViewer on goes to openPdfViewer, and one without it,
// or without user settings, to the web viewer.
void openPdf(const Record& record, const Option& option, const Navigation& navigation) {
    const auto user = commonAppDelegate::configDefine();
    if (user && user->enablePDFViewer.load() && !record->isOffLineMode) {
        openPageImages(record, option, navigation);
        return;
    }
    // Read before the download, so a change of the setting meanwhile does not affect this opening.
    const bool customised = user && user->useCustomizedPdfViewer.load();
    downloadThen(record, {}, [record, customised, navigation](bool) {
        if (customised) {
            ViewerOpeners::openPdfViewer(record, navigation);
        } else {
            ViewerOpeners::openWebViewer(record, false, navigation);
        }
    });
}

void openRecording(const Record& record, const Navigation& navigation) {
    // No callback is given: the call waits for the download, and the response decides whether to
    // go on. The local path is read only after success, as it is this download that should have
    // set it.
    const CloudResponse response = FileDownloads::downloadFileToFile(*record, {}, nullptr, {});
    if (response.res != ResultCode::kSuccess) return;
    const auto settings = commonAppDelegate::settings();
    ViewerOpeners::openRecordViewer(record, settings ? settings->localPathOfCurrentFile.get().value_or("") : "",
                                    navigation);
}

// The order of the tests matters, since the movie test matches extensions of any kind and the last
// branch takes nearly everything left. The readonly flag reaches only the memo branch; the other
// branches are not given it.
void openByType(const Record& record, const Option& option, bool readonly, const Navigation& navigation) {
    const int64_t kind = record->fileExt;
    if (kind >= kOtherAppKindFirst && kind <= kOtherAppKindLast) {
        FileHandOver::openWithOtherApp(record, topView(navigation));
    } else if (kind == FileKindIcons::kKindMemo) {
        openMemo(record, readonly, navigation);
    } else if (kind == FileKindIcons::kKindAudio && fileInformation::textOf(record->displayName).ends_with(".caf")) {
        // Must stay ahead of the general audio branch, which would send the recording to the movie
        // player.
        openRecording(record, navigation);
    } else if (kind == FileKindIcons::kKindAudio || isPlayedAsMovie(*record)) {
        downloadThen(record, {}, [record, navigation](bool) { ViewerOpeners::openMoviePlayer(record, navigation); });
    } else if (kind == FileKindIcons::kKindPdf) {
        openPdf(record, option, navigation);
    } else if (kind == FileKindIcons::kKindSlideList) {
        const auto config = commonAppDelegate::config();
        // Offline, without a configuration, or on a server that lacks 2.7 support, the slide list
        // ends here with nothing shown.
        if (config && config->isSupportServer2_7() && !record->isOffLineMode) openSlideList(record, option, navigation);
    } else if (kind == FileKindIcons::kKindEHtml || kind == FileKindIcons::kKindWebPage) {
        openInWebViewer(record, kind == FileKindIcons::kKindEHtml, navigation);
    } else if (kind == FileKindIcons::kKindPicture) {
        openPicture(record, option, navigation);
    } else if (kind == FileKindIcons::kKindShortCut) {
        ShortcutOpening::open(record, option, navigation);
    } else if (kind != FileKindIcons::kKindOther || lowerExtension(*record) == "tif" ||
               lowerExtension(*record) == "tiff") {
        // Kinds without a branch of their own end up here. Of kKindOther only TIFF files do:
        // "scan.TIFF" opens, "data.bin" does nothing.
        openInWebViewer(record, false, navigation);
    }
}

}  // namespace

void OpenFileDispatcher::openFile(const std::shared_ptr<fileInformation>& record, std::shared_ptr<OpenFileOption> option,
                                  bool readonly, const std::shared_ptr<pf::NavigationController>& navigationController) {
    if (!record) return;
    // Filled in before the checks, because they and the branches dereference the option without
    // testing it.
    if (!option) option = std::make_shared<OpenFileOption>();
    if (refusedOrAsked(record, option, readonly, navigationController)) return;
    // The record the user agreed to open read-only (lock-and-open's question) opens so.
    const auto settings = commonAppDelegate::settings();
    const auto heldReadOnly = settings ? settings->readOnlyInfo.get() : nullptr;
    // The flag is only ever raised here; a caller's true is kept even when the held record is a
    // different one.
    if (heldReadOnly && heldReadOnly->compareFileInformation(*record)) readonly = true;
    if (record->fileExt != FileKindIcons::kKindPicture) OfflineReadNote::noteRead(*record);
    // This check stands last before the type branches, so no viewer download begins while the lock
    // question is unanswered.
    if (askedAboutLock(record, option, navigationController)) return;
    openByType(record, option, readonly, navigationController);
}

}  // namespace qv
