/*
 * Runs the photo import against an emulated session and a photo library made of files, from the
 * request for access to the picker's closing. The fixture writes the pictures, puts a plain screen
 * into a window and gives the import a callback whose sign-in answer each test can choose. The
 * tests then call importPhoto(), drive the window as a person would and look at three places: what
 * is presented, which picker the import still holds, and how often access was asked for. The
 * library is shared by the whole process, so its state is reset around each test.
 */
#include "app/MainMenuPhotoImport.h"

#include "media/VeskImagePickerController.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"
#include "screens/QVNavigationController.h"
#include "screens/QVViewController.h"
#include "support/EmulatorSessionSupport.h"
#include "support/PhotoLibraryFiles.h"
#include "support/TempFolder.h"


namespace qv::test {
namespace {

using Status = pf::PhotoAuthorizationStatus;

// A fixed base time keeps the library the same on each run; the three files are dated 60 seconds
// apart, so no two share a time.
const double kTaken = 1765700000;

// The menu's photo import over a signed-in session on the emulator: a plain screen stands for
// the menu, and the library holds two pictures and a movie.
class MainMenuPhotoImportTest : public EmulatorSessionTest {
protected:
    void SetUp() override {
        EmulatorSessionTest::SetUp();
        commonAppDelegate::setCalDataManger(hub);
        record->fullName.set("Ann");
        record->userName.set("ann");
        pf::PhotoLibrary::shared().reset();
        pf::PhotoLibrary::shared().setFolder(library.root().string());
        qvtest::writeLibraryPicture(library.path("beach.png"), kTaken, pf::Color::fromRgb255(240, 200, 90));
        qvtest::writeLibraryPicture(library.path("forest.png"), kTaken + 60, pf::Color::fromRgb255(40, 140, 60));
        qvtest::writeLibraryMovie(library.path("waves.mov"), kTaken + 120);
        // The screen, the navigation and the visible window have to be in place before an import
        // runs, because the picker and the alerts are looked for there.
        menu = std::make_shared<QVViewController>();
        navigation = QVNavigationController::create(menu);
        appDelegate->window = window;
        pf::Application::shared().setDelegate(appDelegate);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        import = std::make_shared<MainMenuPhotoImport>(menu, [this] { return signInAnswer; });
    }
    // The import is dropped before the session is torn down, and the shared library is reset so
    // that its folder and answers do not reach the next test.
    void TearDown() override {
        import.reset();
        pf::PhotoLibrary::shared().reset();
        EmulatorSessionTest::TearDown();
    }

    // Gives null both when nothing is presented and when something other than the picker is.
    std::shared_ptr<VeskImagePickerController> presentedPicker() const {
        return std::dynamic_pointer_cast<VeskImagePickerController>(navigation->presentedViewController());
    }
    bool pickerOnScreen() { return driver.runUntil([this] { return presentedPicker() != nullptr; }, 5); }

    // The import's callback reads this at the time of the call, so a test can change the answer
    // after the import has been made.
    bool signInAnswer = true;
    std::shared_ptr<pf::ApplicationDelegate> appDelegate = std::make_shared<pf::ApplicationDelegate>();
    qvtest::TempFolder library;
    std::shared_ptr<QVViewController> menu;
    std::shared_ptr<QVNavigationController> navigation;
    std::shared_ptr<pf::Window> window = std::make_shared<pf::Window>();
    std::shared_ptr<MainMenuPhotoImport> import;
    // Must stay declared after window: members are initialised in the order of declaration, and
    // the driver is built from it.
    pf::Driver driver{window};
};

TEST_F(MainMenuPhotoImportTest, ACancelledPickSendsNothingAndLeavesNoPicker) {
    ASSERT_EQ(signIn(), 1);
    pf::PhotoLibrary::shared().setAuthorizationStatus(Status::Authorized);
    // Counted after signing in, so the sign-in's own requests do not enter the comparison.
    const size_t before = server->recorder().requests().size();
    import->importPhoto();
    ASSERT_TRUE(pickerOnScreen());
    ASSERT_TRUE(driver.runUntil([this] { return driver.isShowing("Recents"); }));
    ASSERT_TRUE(driver.tap("Recents"));
    ASSERT_TRUE(driver.runUntil([this] { return driver.isShowing("beach.png"); }));
    // A picture is tapped before going back, so the cancel comes after a picture has been opened
    // or chosen and not from an untouched picker.
    ASSERT_TRUE(driver.tap("beach.png"));
    ASSERT_TRUE(driver.goBack());
    driver.settle();
    ASSERT_TRUE(driver.tapBarButton("Cancel")) << driver.lastError();
    import->waitForUploadTasks();
    driver.settle();
    EXPECT_EQ(presentedPicker(), nullptr);
    EXPECT_EQ(import->veskImgPickerCtr(), nullptr);
    EXPECT_EQ(hub->cloudSrv->getBatchCount(), 0);
    // The upload tasks were waited for above, so an upload started by mistake would already be
    // recorded here.
    EXPECT_EQ(server->recorder().requests().size(), before);
}

// Each way the command ends before a picker: its alert (none of its own after a failed
// sign-in, which has shown its alert), no picker, and whether the person was asked.
TEST_F(MainMenuPhotoImportTest, RefusalsShowTheirAlertAndOpenNoPicker) {
    // status is what the library reports beforehand, answer what the person replies if asked, and
    // questions how many times that should happen.
    struct Case {
        const char* what;
        Status status;
        Status answer;
        bool album;
        bool signedIn;
        std::string alert;
        int questions;
    };
    // A denied status ends without a question, although the answer prepared there would have
    // allowed access. Restricted is asked about just as an undecided status is, and an answer of
    // Limited counts as a refusal.
    const std::vector<Case> cases = {
        {"denied in the settings", Status::Denied, Status::Authorized, true, true, "title_error / messgae_load_image_setting", 0},
        {"question refused", Status::NotDetermined, Status::Denied, true, true, "title_error / message_album_not_exist", 1},
        {"only some allowed", Status::Restricted, Status::Limited, true, true, "title_error / message_album_not_exist", 1},
        {"no saved-photos album", Status::Authorized, Status::Authorized, false, true, "title_error / message_album_not_exist", 0},
        {"sign-in failed", Status::Authorized, Status::Authorized, true, false, "", 0},
    };
    for (const auto& c : cases) {
        auto& photos = pf::PhotoLibrary::shared();
        // Clears the former case's status and question count. The settings follow the reset, since
        // it would otherwise undo them.
        photos.reset();
        photos.setFolder(library.root().string());
        photos.setAuthorizationStatus(c.status);
        photos.setAnswerToAccessQuestion(c.answer);
        photos.setSavedPhotosAlbumAvailable(c.album);
        signInAnswer = c.signedIn;
        import->importPhoto();
        // Waits only where an alert is expected; the failed sign-in has none, and waiting for it
        // would just run to the limit.
        if (!c.alert.empty()) {
            ASSERT_TRUE(driver.runUntil([this] { return driver.visibleAlert() != nullptr; }, 5)) << c.what;
        }
        driver.settle();
        const auto alert = driver.visibleAlert();
        // A missing alert becomes an empty text, so the failed sign-in is compared in the same way
        // as the others.
        EXPECT_EQ(alert ? alert->title() + " / " + alert->message() : std::string(), c.alert) << c.what;
        EXPECT_EQ(photos.accessQuestionsAsked(), c.questions) << c.what;
        EXPECT_EQ(presentedPicker(), nullptr) << c.what;
        EXPECT_EQ(import->veskImgPickerCtr(), nullptr) << c.what;
        if (alert) {
            // The alert is closed so that the next case cannot mistake it for its own.
            ASSERT_TRUE(driver.tapAlertAction(alert->actions().front()->title())) << c.what;
        }
    }
}

// The status is left as the reset in the fixture made it, and that state leads to the question.
// The picker that the import holds must be the one on screen, since dismissPicker() has to close
// it.
TEST_F(MainMenuPhotoImportTest, AllowingAccessOnFirstUseOpensThePickerAndTheMenuGoingClosesIt) {
    pf::PhotoLibrary::shared().setAnswerToAccessQuestion(Status::Authorized);
    import->importPhoto();
    ASSERT_TRUE(pickerOnScreen());
    EXPECT_EQ(pf::PhotoLibrary::shared().accessQuestionsAsked(), 1);
    EXPECT_EQ(import->veskImgPickerCtr(), presentedPicker());
    import->dismissPicker();
    driver.settle();
    EXPECT_EQ(presentedPicker(), nullptr);
}

}  // namespace
}  // namespace qv::test
