#pragma once
// The voice recorder: records one voice memo at a time into "temprecord.caf" (temporary category
// "caf", made when the view loads and replaced by each recording) and files it on the server
// through the persisted upload queue, into the recorder's upload folder (the chosen one, else
// "/FOLDER/Recorder/yyyy/MM/dd") under a time-form name "yyyyMMddHHmmss_SSS.caf".
//
//   Ready ─ record ─▶ Counting in (sound 1113, 1.0 s) ─▶ Recording (label each second)
//     ▲                                                    │ record ─▶ stopped (sound 1114)
//     │                                                    ▼
//     └── confirmation 4 "word_use": saved ◀── Stopped, unsaved ─ record ─▶ confirmation 1:
//                                                                 saved, then a new count-in
//   Back: Ready leaves at once (the file deleted); Recording asks 3, Stopped asks 2 (destroy).
//   The application entering the background stops a recording (recordReset).
//
// The count-in never outlives its reason: Back, a question raised, recordReset and the screen's
// end cancel it, so the microphone never starts on a screen that left. A recorder that cannot be
// made, prepared or started, or a stop that leaves no complete file, says "message_record_failed"
// and leaves the screen Ready with nothing saved. A save whose moved file is missing says
// "word_save_failed" and queues nothing.
//
// Main thread only: the buttons, the alert blocks and both timers on the main run loop over
// pf::Clock. The recorder's writer thread is the platform recorder's own, joined by its stop and
// by its end.

#include "platform/audio/AudioRecorder.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
enum class AudioSessionCategory;
class BarButtonItem;
class Button;
class Label;
class Timer;
}  // namespace pf

namespace qv {

class RecorderActionView : public QVViewController, public pf::AudioRecorderDelegate {
public:
    static constexpr uint32_t kStartSound = 1113;
    static constexpr uint32_t kStopSound = 1114;
    static constexpr int64_t kSaveThenRecordTag = 1;
    static constexpr int64_t kDiscardTag = 2;
    static constexpr int64_t kCloseWhileRecordingTag = 3;
    static constexpr int64_t kSaveTag = 4;
    static constexpr double kCountInSeconds = 1.0;
    static constexpr double kLabelSeconds = 1.0;
    static constexpr int64_t kRecordingUploadType = 3;
    static constexpr const char* kStartImage = "voice_rec_start";
    static constexpr const char* kStopImage = "voice_rec_stop";

    enum class State { ready, countingIn, recording, stoppedUnsaved };

    // initWithNibName:bundle:
    RecorderActionView();
    ~RecorderActionView() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // ---- actions
    void recordBegin();    // the record button
    void saveRecorder();   // the right bar button "word_use": confirmation 4
    void goBack();         // the left bar button
    // Stops a running recording without saving it (the application entering the background).
    void recordReset();
    // Carries out confirmation `tag` when its confirming button (index 0) was chosen.
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    // The end of the count-in: recording starts.
    void finishPlaySoundCallBack();
    // Saves and queues the recording; false when nothing was queued.
    bool doSaveRecord();

    // ---- the elapsed-time display
    void startTimer();
    void endTimer();
    void timerFire();
    void updateTimeLabel();
    // "hh:mm:ss" of whole seconds, the hours not capped.
    static std::string elapsedText(int64_t seconds);

    void audioRecorderDidFinishRecording(pf::AudioRecorder& recorder, bool successfully) override;

    // ---- state
    State state() const;
    const std::string& filePath() const { return filePath_; }
    const std::shared_ptr<pf::Button>& recordBtn() const { return recordBtn_; }
    const std::shared_ptr<pf::Label>& timerLabel() const { return timerLabel_; }
    const std::shared_ptr<pf::BarButtonItem>& useButton() const { return useButton_; }
    const std::string& recordButtonImage() const { return recordButtonImage_; }
    bool isBeginRecord() const { return isBeginRecord_; }
    bool isSaved() const { return isSaved_; }
    bool isSoundPlaying() const { return isSoundPlaying_; }
    int64_t markTime() const { return markTime_; }
    bool hasRefreshTimer() const { return refreshTimer_ != nullptr; }
    const pf::AudioRecorder* recorder() const { return recorder_.get(); }

private:
    std::weak_ptr<RecorderActionView> weakSelf();
    void buildBarButtons();
    void buildRecordButton(double centreWidth);
    void setRecordButtonImage(const char* name);
    void setUseEnabled(bool enabled);
    void startCountIn();
    void cancelCountIn();
    // Stops the recorder; false (and the screen Ready, the failure said) when no complete file is left.
    bool stopRecording();
    void showRecordFailed();
    void showReady();
    void leaveDiscarding();
    void confirm(int64_t tag);
    static void useSession(pf::AudioSessionCategory category);

    std::string filePath_;
    std::shared_ptr<pf::Button> recordBtn_;
    std::shared_ptr<pf::Label> timerLabel_;
    std::shared_ptr<pf::BarButtonItem> useButton_;
    std::string recordButtonImage_ = kStartImage;
    bool isBeginRecord_ = false;
    bool isSaved_ = true;
    bool isSoundPlaying_ = false;
    std::unique_ptr<pf::AudioRecorder> recorder_;
    int64_t markTime_ = 0;
    std::shared_ptr<pf::Timer> refreshTimer_;
    std::shared_ptr<pf::Timer> countInTimer_;
};

}  // namespace qv
