#pragma once
// The calendar's jumps to a date's folder screen (the photos or the recordings of a day, later the
// memo folders): the calendar asks ScreenRegistry::makeDateFolder for the kind with the date
// folder's record, pushes `screen`, then runs `open`, which hands the record to the screen's
// accessFolderList. A kind no room installed gives an empty jump (no screen, no open).
// A plain value; main thread.

#include <functional>
#include <memory>

namespace pf {
class ViewController;
}

namespace qv {

enum class DateFolderKind {
    album,       // AlbumViewController: "/FOLDER/Photos/yyyy/MM/dd"
    memoFolder,  // MemoViewController: "/FOLDER/Memo/yyyy/MM/dd"
    recorder,    // RecorderViewController: "/FOLDER/Recorder/yyyy/MM/dd"
};

struct DateFolderJump {
    std::shared_ptr<pf::ViewController> screen;
    std::function<void()> open;

    [[nodiscard]] bool empty() const { return !screen; }
};

}  // namespace qv
