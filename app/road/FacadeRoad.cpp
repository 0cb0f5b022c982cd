// The facade stretch: the application launched in a fresh sandbox signs in through the storage
// facade as the demo user, then takes every road of file content the screens use: a document
// opened as its first page image, a picture's thumbnails, a memo and a slide list written back
// with their own bytes, a copy onto a taken name with its question, a move into the trash and
// back, a lock another user holds with the read-only question, a mail with the document
// attached and the memo handed to another application. Each line begins "facade"; the two
// questions and the mail composer are drawn into the "facade" folder of the output folder.
// What the stretch adds on the server it takes away again, so the later walk finds the demo
// files as they were.
#include "app/road/Road.h"

#include "app/QuorvaneAppDelegate.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "screens/QVNavigationController.h"
#include "storage/files/FileLockError.h"
#include "storage/files/OverwriteQuestion.h"
#include "storage/facade/StorageServiceLogic.h"

#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Driver.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/OtherApplications.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qv::road {

namespace {

// The longest wait for the upload queue to empty. When it runs out, writeBack reports the memo as
// still queued and fails.
constexpr double kQueueWaitSeconds = 30;

// The step's name is padded to 50 columns so the results line up; a longer name pushes its result
// to the right.
void facadeStep(const std::string& what, const std::string& result) {
    std::printf("facade       %-50s %s\n", what.c_str(), result.c_str());
}

// The text form lets a number stand where a format has %@ or where strings are joined.
std::string number(int64_t value) { return std::to_string(value); }

// Builds a file record from the server key alone: "/FILE/Docs/Welcome.txt" gives the display name
// "Welcome.txt" and the full path "/Docs/Welcome.txt". The key needs a second slash, otherwise
// substr is given npos and throws.
std::shared_ptr<fileInformation> recordOf(const std::string& key, int64_t kind, uint64_t size = 0) {
    auto record = std::make_shared<fileInformation>();
    record->uk = key;
    record->displayName = key.substr(key.find_last_of('/') + 1);
    record->fullPath = key.substr(key.find('/', 1));
    record->fileExt = kind;
    record->fileSize = size;
    return record;
}

// Whatever the result, the composer is dismissed without animation, so it does not stay in the way
// of the next step.
struct MailEnd : pf::MailComposeViewControllerDelegate {
    void mailComposeControllerDidFinish(pf::MailComposeViewController& controller, pf::MailComposeResult) override {
        controller.dismissViewControllerAnimated(false);
    }
};

// The state the steps share: the launched application, the driver of its window and the folder for
// pictures. launchAndSignIn has to run first, since delegate is null until then and the other
// members go through it. Steps that put something on screen also take it away, and the later ones
// check this before they begin.
struct FacadeRun {
    std::shared_ptr<QuorvaneAppDelegate> delegate;
    pf::Driver driver;
    std::filesystem::path folder;

    std::shared_ptr<CalendarDataManager> hub() const { return delegate->calDataManger(); }
    std::shared_ptr<Settings> settings() const { return commonAppDelegate::settings(); }
    void draw(const char* name) {
        driver.settle();
        facadeStep(std::string("drawn ") + name, drawWindow(*delegate->window, folder, name).shown);
    }
    // A title comes back in quotes, which keeps an alert called none apart from having no alert.
    std::string alertTitle() const {
        const auto alert = driver.visibleAlert();
        return alert ? "\"" + alert->title() + "\"" : std::string("none");
    }
    // The key is looked up in the localized texts to find the button's caption. Settling after the
    // tap lets what the answer sets off run before the caller looks at its outcome.
    bool answer(const std::string& key) {
        const bool tapped = driver.tapAlertAction(pf::localized(key));
        driver.settle();
        return tapped;
    }
    // The content of a server file, read through the facade; empty after a failure.
    pf::Bytes contentOf(const std::string& key) {
        pf::Bytes data;
        FileDownloads::Download download;
        download.serverPath = key;
        download.isPDFView = true;
        (void)StorageServiceLogic::downloadFile(&data, download, std::nullopt);
        // A file of no bytes looks the same as a failed download here, as the result code is
        // dropped.
        return data;
    }

    // A replacement of an existing server file with its present content.
    UploadCommandBuilder::MemoryUpload replacementOf(const std::string& key, int64_t uploadType) {
        UploadCommandBuilder::MemoryUpload upload;
        upload.data = contentOf(key);
        upload.datePath = upload.urlPath = key;
        upload.uploadType = uploadType;
        upload.displayName = key.substr(key.find_last_of('/') + 1);
        upload.newFlag = false;
        return upload;
    }

    // True when the screen is as a step expects it: nothing presented, no overlay; else says what is.
    bool nothingInTheWay(const char* before) const {
        // An empty text means the screen is clear; otherwise it names what was found and is
        // printed with the step that had to be skipped.
        const std::string found = inTheWay(*delegate->window);
        if (!found.empty()) facadeStep(std::string("NOT ready ") + before, found);
        return found.empty();
    }

    bool launchAndSignIn(const Context& context);
    bool readyForTheCopy();
    void openFirstPage();
    void showThumbnails();
    bool writeBack();
    bool copyOntoTakenName();
    void lockTakenByAnother();
    void mailAndHandOver();
};

bool FacadeRun::launchAndSignIn(const Context& context) {
    const auto launch = launchInFreshSandbox(context, "facade-home");
    delegate = launch.delegate;
    // The driver made with the struct knows no window, so it is replaced by one for the launched
    // window before anything is driven.
    driver = pf::Driver(delegate->window);
    driver.settle();
    // The account goes into the application's own record before the login is called, as
    // commonLogin is not given it as an argument.
    auto& record = *hub()->configDefine;
    record.companyCode.set(demoValue("companyCode"));
    record.userName.set(demoValue("userName"));
    record.userPass.set(demoValue("userPass"));
    record.deviceID.set(demoValue("deviceID"));
    // A failed launch leaves the result at 0 without trying to sign in, and the line below then
    // reports it as a failed sign-in.
    const int64_t result = launch.launched ? StorageServiceLogic::commonLogin(false) : 0;
    if (result == 1) hub()->setLoginStatus(CalendarDataManager::kSignedIn);
    facadeStep("signed in through the facade", result == 1 ? "as \"" + record.fullName.get() + "\"" : "NO: result " + number(result));
    driver.settle();
    // The screen is looked at after a good sign-in alone, so a failed one prints no second
    // complaint.
    return result == 1 && nothingInTheWay("after the sign-in");
}

void FacadeRun::openFirstPage() {
    hub()->configDefine->enablePDFViewer = true;
    const auto pdf = recordOf("/FILE/Docs/Quarterly report.pdf", 8);
    bool moved = false;
    // The request asks for page index 0, the first page. The callback writes to a local by
    // reference, and that value is read once the call has returned.
    const auto response = StorageServiceLogic::downloadFileToFile(*pdf, {{"indexPDF2JPGView", "0"}}, nullptr,
                                                                  [&moved](bool inCache) { moved = inCache; });
    // The download leaves the local path in the settings instead of returning it, so it has to be
    // read before another file becomes the current one.
    const std::string local = settings()->localPathOfCurrentFile.get().value_or("");
    const pf::Image page = pf::Image::fromFile(local);
    facadeStep("Docs/Quarterly report.pdf, first page image",
               pf::format("result %ld, %ld pages, %@ × %@ points", response.res, settings()->pdfImageViewerPageCount.load(),
                          number(static_cast<int64_t>(page.size().width)), number(static_cast<int64_t>(page.size().height))));
    facadeStep("  the page image's local file", inSandbox(local) + (moved ? " (kept by the download history)" : ""));
}

void FacadeRun::showThumbnails() {
    // Asks for the same picture at a small and a large size and prints the size that really came.
    // A missing answer prints as result 0, and neither size affects the outcome of the stretch.
    for (const int64_t size : {50, 512}) {
        const auto thumbnail = StorageServiceLogic::downloadThumbnailImage("/FILE/Photos/Harbour.png", size, std::nullopt,
                                                                           false, false, false);
        const bool shown = thumbnail && thumbnail->thumbnailImage;
        const pf::Size got = shown ? thumbnail->thumbnailImage->size() : pf::Size{};
        facadeStep("Photos/Harbour.png, thumbnail " + number(size),
                   pf::format("result %ld, %@", thumbnail ? thumbnail->res : 0,
                              shown ? number(static_cast<int64_t>(got.width)) + " × " + number(static_cast<int64_t>(got.height))
                                    : std::string("no image")));
    }
}

// Tries two upload routes: the memo goes through the queue and counts as done when the queue is
// empty, while the slide list is sent directly and then read back. The memo's own result code is
// printed but not part of the returned value.
bool FacadeRun::writeBack() {
    const UploadCommandBuilder::MemoryUpload memo = replacementOf("/FILE/Memo/Shopping.txt", 2);
    const int64_t queued = StorageServiceLogic::uploadFileNewMemoApi(memo);
    const auto service = hub()->cloudSrv;
    // The upload goes on while the main run loop turns, so the wait has to run the loop instead of
    // blocking the thread.
    const bool sent = pf::RunLoop::main()->runUntil([&service] { return service->getBatchCount() == 0; }, kQueueWaitSeconds);
    facadeStep("Memo/Shopping.txt written back by the memo upload",
               pf::format("result %ld, %@ bytes, %@", queued, number(static_cast<int64_t>(memo.data.size())),
                          sent ? std::string("sent by the upload queue") : std::string("STILL QUEUED")));

    const UploadCommandBuilder::MemoryUpload slides = replacementOf("/FILE/.MySlide./onboarding.slist", 12);
    // Without content nothing is sent, since that would replace the server's file with an empty
    // one. The result stays 0, which fails the step.
    const int64_t put = slides.data.empty() ? 0 : StorageServiceLogic::uploadFile(slides);
    // Two failed reads would also compare as equal, both being empty, but then put is 0 and the
    // step fails all the same.
    const bool same = contentOf(slides.datePath) == slides.data;
    facadeStep("onboarding.slist written back (PUT, uptype 0)",
               pf::format("result %ld, %@", put, same ? std::string("unchanged on the server") : std::string("CHANGED")));
    return sent && put == 1 && same;
}

// What a server folder lists: its names, or the listing's failure.
struct Listing {
    int64_t result = 0;
    std::vector<std::string> names;

    bool holds(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    std::string shown() const {
        // A result other than 1 is shown in place of the names, so a failed listing is not
        // mistaken for an empty folder, which shows as "[]".
        if (result != 1) return "listing result " + number(result);
        std::string text;
        for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
        return "[" + text + "]";
    }
};

Listing listingOf(const std::string& folder) {
    FileInfoList rows;
    Listing listing;
    listing.result = StorageServiceLogic::getFolderInfo(folder, rows, true, nullptr);
    for (const auto& row : rows) listing.names.push_back(fileInformation::textOf(row->displayName));
    return listing;
}

// The copy's known start: nothing on screen, the source in Docs, no folder Facade yet.
bool FacadeRun::readyForTheCopy() {
    if (!nothingInTheWay("for the copy")) return false;
    const Listing docs = listingOf("/FOLDER/Docs");
    const Listing root = listingOf("/FOLDER");
    const bool source = docs.holds("Welcome.txt");
    // A failed listing proves nothing about the folder, so the result has to be 1 as well. The
    // check matters because copyOntoTakenName deletes Facade with all it holds at its end.
    const bool noFolder = root.result == 1 && !root.holds("Facade");
    if (!source) facadeStep("NOT ready for the copy", "Docs lists " + docs.shown() + ", no Welcome.txt");
    if (!noFolder) facadeStep("NOT ready for the copy", "My Folder lists " + root.shown() + ", already a folder Facade");
    return source && noFolder;
}

// Copies one file twice into a new folder so that the second copy meets a taken name, answers the
// question with yes, then moves the copy into the trash and back. The folder is deleted at the
// end, and also when the first copy went wrong.
bool FacadeRun::copyOntoTakenName() {
    if (!readyForTheCopy()) return false;
    // Stays -1 if the notification never comes, which tells that apart from a completed copy with
    // a bad result.
    int64_t completed = -1;
    auto& center = pf::NotificationCenter::defaultCenter();
    // The callback writes to completed by reference, so it must not outlive it. The observer is
    // declared after that local and is therefore destroyed before it.
    const pf::ScopedObserver observer(center, center.addObserver(std::string(OverwriteQuestion::kCopyOverCompleted),
                                                                 [&completed](const pf::Notification& note) {
                                                                     completed = note.userInfo.get("result").toInteger();
                                                                 }));
    const auto welcome = recordOf("/FILE/Docs/Welcome.txt", 5);
    const int64_t made = StorageServiceLogic::makeFolder("/FOLDER/Facade");
    const int64_t first = StorageServiceLogic::copyFile(welcome, "/FOLDER/Facade", nullptr, 0, {});
    facadeStep("Docs/Welcome.txt copied into a new folder Facade", pf::format("results %ld, %ld", made, first));
    // The question comes only where the first copy left its file, with nothing else on screen.
    const Listing copied = listingOf("/FOLDER/Facade");
    facadeStep("  folder Facade lists", copied.shown());
    // Going on without the first copy would leave no question to answer, and the tap below could
    // meet something else on screen.
    if (made != 1 || first != 1 || !copied.holds("Welcome.txt") || !nothingInTheWay("for the second copy")) {
        facadeStep("NOT copied there once more", "the first copy did not leave Facade/Welcome.txt");
        (void)StorageServiceLogic::deleteFile("/FOLDER/Facade");
        return false;
    }
    // The same call as before now returns kQuestionShown, with the copy still to be done. Its real
    // result comes later, through the notification.
    const int64_t again = StorageServiceLogic::copyFile(welcome, "/FOLDER/Facade", nullptr, 0, {});
    driver.settle();
    facadeStep("copied there once more", pf::format("result %ld, question %@", again, alertTitle()));
    draw("facade-overwrite-question");
    const bool answered = answer("alert_yes");
    // answer() has settled the screen by now, so completed holds what the notification brought.
    facadeStep("answered \"alert_yes\"", pf::format("%@, CopyOverCompleted %ld", answered ? "tapped" : "NOT tapped", completed));

    const auto copy = recordOf("/FILE/Facade/Welcome.txt", 5);
    // The destination comes first and the source second. For the way back the two change places,
    // and the record describes the file where it lies then, in the trash.
    const int64_t trashed = StorageServiceLogic::moveFile("/FILE/.Trash./Welcome.txt", "/FILE/Facade/Welcome.txt",
                                                          {{"isMoveToTrash", "1"}}, copy);
    const int64_t restored = StorageServiceLogic::moveFile("/FILE/Facade/Welcome.txt", "/FILE/.Trash./Welcome.txt",
                                                           {{"isMoveForPaste", "1"}}, recordOf("/FILE/.Trash./Welcome.txt", 5));
    facadeStep("moved into .Trash. and back", pf::format("results %ld, %ld", trashed, restored));
    // The deletion's result is printed but does not count in the returned value.
    const int64_t removed = StorageServiceLogic::deleteFile("/FOLDER/Facade");
    facadeStep("folder Facade deleted again", pf::format("result %ld", removed));
    return again == CopyAndMove::kQuestionShown && completed == 1 && trashed == 1 && restored == 1;
}

void FacadeRun::lockTakenByAnother() {
    if (!nothingInTheWay("for the lock")) return;
    const auto handbook = recordOf("/SHAREFILE/Team/Handbook.pdf", 8);
    FileLockError reason;
    // The lock is expected to be refused, and reason then carries the holder's id and name.
    const int64_t result = StorageServiceLogic::lockFile(*handbook, true, &reason);
    facadeStep("Team/Handbook.pdf locked by the demo user",
               pf::format("result %ld: held by \"%@\" (%@), type %ld", result, reason.lockingUserName, reason.lockingUserID,
                          reason.type));
    // The question is asked about the record alone, so the holder has to be written into it first.
    handbook->lockUserId = reason.lockingUserID;
    handbook->lockUserName = reason.lockingUserName;
    // Starting from true means that a callback that never runs is reported as stopped, not as
    // opened.
    bool stop = true;
    StorageServiceLogic::needReturnWhenOtherLocked(handbook, {}, [&stop](bool mustStop) { stop = mustStop; });
    driver.settle();
    facadeStep("opening it asks", alertTitle());
    draw("facade-lock-question");
    (void)answer("button_open");
    // Compares pointers: read-only is reported when the settings hold this very record, not one
    // with equal content.
    facadeStep("answered \"button_open\"", pf::format("%@, read-only %@", stop ? "stopped" : "opens",
                                                      settings()->readOnlyInfo.get() == handbook ? "yes" : "no"));
}

void FacadeRun::mailAndHandOver() {
    if (!nothingInTheWay("for the mail")) return;
    // This setting is shared by the whole process, so it is switched back to false once the
    // composer has been dismissed.
    pf::MailComposeViewController::setCanSendMail(true);
    const auto presenter = delegate->rootNavigation();
    // The local pointer keeps the listener alive until the composer has finished and called it.
    const auto listener = std::make_shared<MailEnd>();
    const auto pdf = recordOf("/FILE/Docs/Quarterly report.pdf", 8);
    StorageServiceLogic::sendFileByMail(*pdf, listener, presenter);
    driver.settle();
    // The cast gives null when nothing, or something other than a composer, was presented; the
    // lines below allow for that.
    const auto composer = std::dynamic_pointer_cast<pf::MailComposeViewController>(presenter->presentedViewController());
    facadeStep("Docs/Quarterly report.pdf attached to a mail",
               composer && composer->attachments().size() == 1
                   ? pf::format("\"%@\", %@, %@ bytes", composer->attachments()[0].fileName, composer->attachments()[0].mimeType,
                                number(static_cast<int64_t>(composer->attachments()[0].data.size())))
                   : std::string("NO composer"));
    draw("facade-mail-composer");
    // Cancelling reaches MailEnd, which dismisses the composer; settling then clears the screen
    // for the hand-over.
    if (composer) composer->finishWithResult(pf::MailComposeResult::Cancelled);
    driver.settle();
    pf::MailComposeViewController::setCanSendMail(false);

    pf::OtherApplications::install({"Notes", "com.example.notes", {"txt"}});
    StorageServiceLogic::openWithOtherApp(recordOf("/FILE/Memo/Shopping.txt", 5), nullptr);
    driver.settle();
    const bool picked = driver.tap(std::string("Notes"));
    driver.settle();
    const auto handed = pf::OtherApplications::handedOver();
    // The newest hand-over is the last in the list. One without content is shown as 0 bytes.
    facadeStep("Memo/Shopping.txt handed to another application",
               picked && !handed.empty() ? "\"" + handed.back().application + "\" took " +
                                               number(static_cast<int64_t>(handed.back().content ? handed.back().content->size() : 0)) + " bytes"
                                         : std::string("NOT handed over"));
}

}  // namespace

// Runs the steps in a fixed order after the sign-in. The result rests on the sign-in, the
// write-back and the copy; the remaining steps report through their printed lines alone.
bool showFacade(const Context& context) {
    FacadeRun run;
    run.folder = stretchFolder(context, "facade");
    // Returning here skips the logout and the remaining steps, which need a signed-in user and a
    // clear screen.
    if (!run.launchAndSignIn(context)) return false;
    run.openFirstPage();
    run.showThumbnails();
    const bool written = run.writeBack();
    // Both results are kept in variables and joined at the end, so the copy is still tried after a
    // failed write-back.
    const bool copied = run.copyOntoTakenName();
    run.lockTakenByAnother();
    run.mailAndHandOver();
    (void)StorageServiceLogic::commonLogout();
    // The status is set by hand after the logout, just as launchAndSignIn set it after the login.
    run.hub()->setLoginStatus(CalendarDataManager::kSignedOut);
    return written && copied;
}

}  // namespace qv::road
