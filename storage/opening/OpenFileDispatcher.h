#pragma once
// The one entry through which a screen opens a file the user tapped: openFile: checks, logs,
// resolves shortcuts (ShortcutOpening), downloads, and hands the file to its viewer opener
// (ViewerOpeners) or to another application. Every outcome is a screen, an alert or nothing.
//
//   type 16 ─▶ end │ uploading (not offline) ─▶ alert, end │ copy role "1" ─▶ end
//   copy role "0", not read-only ─▶ question ─▶ "button_open": openFile again, read-only; end
//   offline file (not picture, not shortcut) ─▶ read-log entry
//   locked by another, not yet asked ─▶ question ─▶ "button_open": openFile again, read-only,
//       the option with "AlertShowedLockingReadonlyOpen"; end
//   by type: 11–13 other application │ 5 memory ─▶ memo step │ 6 ".caf" ─▶ recorder after a
//       successful download │ 6, 3, mp3/wav/m4a/qt ─▶ movie player │ 8 with the page viewer
//       (online) ─▶ first page image (again without the option when no page count came) │
//       8 ─▶ web viewer │ 25 (edition 2.7, online) ─▶ slide step │ 23 eHTML │ 22 │ 2 picture
//       step │ 21 shortcut steps │ 0 but TIFF: nothing │ other ─▶ web viewer
//
// A question ends the call; its answer starts a new call exactly once. Main thread only: the
// downloads wait synchronously under the activity overlay, turning the run loop.

#include <memory>

namespace pf {
class NavigationController;
}

namespace qv {

struct OpenFileOption;
class fileInformation;

class OpenFileDispatcher {
public:
    OpenFileDispatcher() = delete;

    // openFile:option:readonly:navigationController: — a null option is taken as a new empty one.
    static void openFile(const std::shared_ptr<fileInformation>& record, std::shared_ptr<OpenFileOption> option,
                         bool readonly, const std::shared_ptr<pf::NavigationController>& navigationController);
};

}  // namespace qv
