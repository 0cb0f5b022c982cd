#pragma once
// The screens one room opens in another room it may not include: a room asks for a screen
// by kind, and the application fills the registry at start-up with how each kind is made
// (app/RoomConnections). The sign-in screen opens the main menu this way, the settings
// screens the device-ID screen, the net-print list and the upload-folder reset dialog, the memo
// and chat screens the file picker, and
// the storage facade's openers the viewers of memos, pictures, sounds, movies and documents, and
// the calendar the folder screens of a date (DateFolderJump), and the contact editor and the chat
// post editor the photo picker.
//
// Main thread only.

#include "screens/DateFolderJump.h"
#include "screens/VeskImagePickerControllerDelegate.h"
#include "screens/ViewerRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class ViewController;
}

namespace qv {

class fileInformation;

enum class ScreenKind {
    mainMenu,        // the main menu in the edition's style, after a sign-in
    createDeviceID,  // the device-ID screen of the sign-in room
    netPrintList,    // the list of net-print registrations of the file browser
    memoFilePicker,  // the file browser's picker of a path for a memo's text
    chatFilePicker,  // the file browser's picker of a chat post's attachment
    slidePicker,     // the file browser's picker of pages added to the slide viewer's list
};

// Dialogs of other rooms that show themselves and need nothing from the caller.
enum class DialogKind {
    uploadFolderReset,  // the file browser's reset of the set upload folders
};

class ScreenRegistry {
public:
    using Maker = std::function<std::shared_ptr<pf::ViewController>()>;

    ScreenRegistry() = delete;

    static void install(ScreenKind kind, Maker maker);
    // A new screen of the kind; nothing while no maker is installed for it.
    static std::shared_ptr<pf::ViewController> make(ScreenKind kind);

    using Shower = std::function<void()>;
    static void installDialog(DialogKind kind, Shower shower);
    // Shows the dialog; false while nothing is installed for the kind.
    static bool show(DialogKind kind);

    // The photo library's picker (photoPicker): at most `maxCount` photos and movies (below 1: any
    // number), finished with Done; or, with firstTapFinishes, finished by the first tapped item.
    // The delegate gets the results and dismisses the picker; the picker holds it weakly. The
    // contact editor's card photo and the chat post's attachment use it.
    enum class PhotoPickMode { upToCount, firstTapFinishes };
    using PhotoPickerMaker = std::function<std::shared_ptr<pf::ViewController>(
        int64_t maxCount, std::weak_ptr<VeskImagePickerControllerDelegate> delegate, PhotoPickMode mode)>;
    static void installPhotoPicker(PhotoPickerMaker maker);
    // A picker to present; nothing while no maker is installed.
    static std::shared_ptr<pf::ViewController> makePhotoPicker(int64_t maxCount,
                                                               std::weak_ptr<VeskImagePickerControllerDelegate> delegate,
                                                               PhotoPickMode mode = PhotoPickMode::upToCount);

    using ViewerMaker = std::function<std::shared_ptr<pf::ViewController>(const ViewerRequest&)>;
    static void installViewer(ViewerKind kind, ViewerMaker maker);
    // A new viewer of the kind made with the request; nothing while no maker is installed.
    static std::shared_ptr<pf::ViewController> makeViewer(ViewerKind kind, const ViewerRequest& request);

    using DateFolderMaker = std::function<DateFolderJump(const std::shared_ptr<fileInformation>& folder)>;
    static void installDateFolder(DateFolderKind kind, DateFolderMaker maker);
    // The jump to the date folder `folder` on a new screen of the kind; empty while nothing is installed.
    static DateFolderJump makeDateFolder(DateFolderKind kind, const std::shared_ptr<fileInformation>& folder);
};

}  // namespace qv
