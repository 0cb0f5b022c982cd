#pragma once
// What every part of the system asks of the running application delegate through the
// facade (commonAppDelegate): the activity overlay, the session's end, the files being
// uploaded, the screens on top. The application delegate implements it; the facade finds it
// as the application's delegate at each call and does nothing while there is none.
//
// Threads: the overlay, the teardown, the screens and the open-in hand-over are main-thread
// only; the upload list, canUploadOfflineLog and the file-list title may be used from any
// thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class DocumentInteractionController;
class View;
class ViewController;
}  // namespace pf

namespace qv {

class AutoSignOutTimer;
class CloudServiceCommand;
class QVPasswordChange;

class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;

    // ---- the activity overlay (titles are localised texts)
    virtual void showActivitor(const std::string& title) = 0;
    virtual void showActivitor() = 0;
    virtual void showActivitor2(const std::string& title) = 0;
    virtual void showActivitor2Process(double progress) = 0;
    virtual void showActivitorLoadingWithCancelButton() = 0;
    virtual void showActivitorWithCancelButton() = 0;
    virtual void showActivitorWithCancelButton(const std::string& title) = 0;
    virtual void hideActivitor() = 0;
    virtual void stopTimer() = 0;
    virtual void setCurrentCmd(std::shared_ptr<CloudServiceCommand> command) = 0;

    // ---- the session
    virtual void forceLogout() = 0;
    // Asks for notification permission and registers for remote notifications.
    virtual void registPushNotification() = 0;
    // The application-wide password-change prompt.
    virtual std::shared_ptr<QVPasswordChange> passwordChange() const = 0;
    virtual std::shared_ptr<AutoSignOutTimer> autoSignOutTimer() const = 0;
    virtual bool canUploadOfflineLog() const = 0;
    virtual bool canUseTrashByAppDelegate() const = 0;

    // ---- files being uploaded (server paths)
    virtual std::vector<std::string> commonUploadingFileArray() const = 0;
    virtual void addUploadingFile(const std::string& path) = 0;
    virtual void removeUploadingFile(const std::string& path) = 0;
    // A document received from another application is waiting to be pasted; its files go.
    virtual bool holdsReceivedDocument() const { return false; }
    virtual void deleteImportedFiles() {}

    // ---- screens
    // The view of the screen on top of the root navigation.
    virtual std::shared_ptr<pf::View> rootview() const = 0;
    virtual void changePrevViewIDBeforeGotoFileList(std::optional<std::string> title) = 0;
    virtual std::optional<std::string> prevViewIDBeforeGotoFileList() const = 0;
    // The in-app phone screen does not exist: both do nothing.
    virtual void addQVPhoneView() {}
    virtual void addQVPhoneViewAndDialPhoneNumber(const std::string& number) { (void)number; }
    virtual void selectRightTabWithName(const std::string& name) { (void)name; }
    // setCommonSettings: while set, a change of the user defaults is not checked against the
    // connection settings (a web page loading).
    virtual void setCommonSettings(bool muted) { (void)muted; }
    // The month calendar screen, which registers itself when it is made; held weakly.
    virtual void setCalendarController(std::weak_ptr<pf::ViewController> screen) = 0;
    virtual std::shared_ptr<pf::ViewController> calendarController() const = 0;

    // ---- handing a file to another application (main thread)
    // Keeps the controller alive while its open-in menu shows; nil lets the one kept go.
    virtual void setStrongUIDocumentInteractionController(std::shared_ptr<pf::DocumentInteractionController> controller) = 0;
    virtual std::shared_ptr<pf::DocumentInteractionController> diCtrl() const = 0;
    // The view the open-in menu is presented from: the window's root view controller's.
    virtual std::shared_ptr<pf::View> viewUseOpenUIDocumentInteractionController() const = 0;
};

}  // namespace qv
