#pragma once
// The album: the folder screen of the user's photo folder "/FOLDER/Photos" (today's date
// folder, the folder itself, the upload queue), with a camera and a photo-library button in its
// bottom tool bar. The main menu and the cube push it; the calendar opens a day's folder on it
// through the date-folder jump (MediaConnections).
//
// Main thread only.

#include "browser/DirectoryBaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Button;
}

namespace qv {

class AlbumViewController : public DirectoryBaseViewController {
public:
    static constexpr std::string_view kHomeFolderPath = "/FOLDER/Photos";
    static constexpr std::string_view kTabAlbum = "TABID_ALBUM";
    static constexpr std::string_view kTodayAlbum = "UK_TODAYALBUM";

    // initWithNibName:bundle: — at the root list.
    AlbumViewController();
    // initWithIndex: — opened at a date folder "yyyy_MM_dd" (nothing, "" or "-1": the root list).
    explicit AlbumViewController(const std::optional<std::string>& index);

    void loadView() override;
    double rightButtonsAreaLeft() const override;
    // A long press opens the file menu on pictures and movies only (and on folders, by the base).
    bool filterLongTouch(const fileInformation& row) const override;
    // The today row shows the chosen upload folder on a screen of its own when one is set.
    bool isJumpToUploadSetFolder(const fileInformation& folder) const override;
    std::optional<std::string> getCurrentBaseUrl() const override { return std::string("Album"); }

    const std::shared_ptr<pf::Button>& deviceBtn() const { return deviceBtn_; }
    const std::shared_ptr<pf::Button>& albumBtn() const { return albumBtn_; }

private:
    void setUp();

    std::shared_ptr<pf::Button> deviceBtn_;
    std::shared_ptr<pf::Button> albumBtn_;
};

}  // namespace qv
