#pragma once
// The recorder folder: the folder screen of the user's recording folder "/FOLDER/Recorder"
// (today's date folder, the folder itself, the upload queue), with one button of its own in the
// bottom tool bar, "voice_memo", which opens the voice recorder (RecorderActionView) once the
// person has allowed the microphone. The main menu and the cube push it; the calendar opens a
// day's folder on it through the date-folder jump (MediaConnections).
//
//   recorder button ─ function off by the server ─▶ the base's alert, nothing opens
//                   └ the shared audio session asks for the microphone (the person is asked once)
//                       ─ refused ─▶ alert "messgae_privacy_microphone_setting"
//                       └ allowed ─▶ the recorder pushed
//
// The answer comes on a global queue; both roads hop to the main queue bound to a weak pointer,
// so a screen that went meanwhile opens nothing. Main thread only.

#include "browser/DirectoryBaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Button;
}

namespace qv {

class RecorderViewController : public DirectoryBaseViewController {
public:
    static constexpr std::string_view kHomeFolderPath = "/FOLDER/Recorder";
    static constexpr std::string_view kTabRecorder = "TABID_RECORDER";
    static constexpr std::string_view kTodayRecorder = "UK_TODAYRECORDER";
    static constexpr std::string_view kRecorderButtonImage = "voice_memo";

    // initWithNibName:bundle: — at the root list.
    RecorderViewController();
    // initWithIndex: — opened at a date folder "yyyy_MM_dd" (nothing, "" or "-1": the root list).
    explicit RecorderViewController(const std::optional<std::string>& index);

    void loadView() override;
    double rightButtonsAreaLeft() const override;
    // The today row shows the chosen upload folder on a screen of its own when one is set.
    bool isJumpToUploadSetFolder(const fileInformation& folder) const override;
    std::optional<std::string> getCurrentBaseUrl() const override { return std::string("Recorder"); }

    // The recorder button.
    void deviceAction();
    // Pushes a new voice recorder.
    void runRecorderEditViewController();

    const std::shared_ptr<pf::Button>& deviceBtn() const { return deviceBtn_; }

private:
    void setUp();

    std::shared_ptr<pf::Button> deviceBtn_;
};

}  // namespace qv
