/*
 * Runs the voice recorder screen as a small state machine over three flags: isSoundPlaying_,
 * isBeginRecord_ and isSaved_. A button handler acts at once or asks through confirm(), whose
 * answer comes back by alertViewTag(). A new recording passes through startCountIn() and its timer
 * to finishPlaySoundCallBack(), which starts the recorder and the label timer. stopRecording()
 * ends it, and doSaveRecord() moves the file away and hands it to the upload. Timer, button and
 * alert callbacks hold the screen weakly, so one that fires late does nothing.
 */
#include "media/RecorderActionView.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/Settings.h"
#include "media/BackBarButton.h"
#include "media/PhotoFileNames.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemSound.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "storage/facade/StorageServiceLogic.h"

#include <cmath>

namespace qv {

namespace {

// The button and the label are centred on a nominal width, 320 or 375, not on the view's own
// width. At 320 the button starts at (320 - 128) / 2 = 96 and the label at (320 - 300) / 2 = 10.
constexpr double kButtonSide = 128;
constexpr double kButtonTop = 152;
constexpr double kLabelWidth = 300;
constexpr double kLabelHeight = 60;
constexpr double kLabelTop = 46;
constexpr double kNarrowWidth = 320;
constexpr double kTallWidth = 375;
constexpr double kLabelPoints = 40;
// The result of uploadFileByFile that brings up the maximum-size message.
constexpr int64_t kUploadTooLarge = 10;

// Start and current time are both rounded down before they are subtracted. A recording started at
// 100.9 is marked 100, so at 101.0 the label already shows one second.
int64_t wholeSecondsNow() { return static_cast<int64_t>(std::floor(pf::Clock::currentTime())); }

}  // namespace

RecorderActionView::RecorderActionView() {
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->recorderFuncName.get() : pf::localized("button_recorder"));
}

// The timers are stopped before the recorder goes, so no tick or count-in is left pending for a
// screen being torn down.
RecorderActionView::~RecorderActionView() {
    endTimer();
    cancelCountIn();
    recorder_.reset();  // a running recorder stops its writer and closes the file
}

// Works only once a shared_ptr owns the screen, so the callbacks are wired in loadView() and not
// in the constructor. They capture the weak pointer because the screen owns the buttons and timers
// that hold them; a strong one would form a cycle and keep the screen alive.
std::weak_ptr<RecorderActionView> RecorderActionView::weakSelf() {
    return std::static_pointer_cast<RecorderActionView>(shared_from_this());
}

void RecorderActionView::loadView() {
    QVViewController::loadView();
    isSoundPlaying_ = false;
    view()->setBackgroundColor(pf::Color::black());
    filePath_ = Path::fullPathOfTempFile("temprecord.caf", "caf");
    // The recorder may be null from here on. The screen still loads, and finishPlaySoundCallBack()
    // reports the failure when the person tries to record.
    recorder_ = pf::AudioRecorder::create("file://" + filePath_, pf::AudioRecorderSettings{});
    if (recorder_) {
        recorder_->setDelegate(std::static_pointer_cast<RecorderActionView>(shared_from_this()));
        // A failure here is met again, and said, when recording starts.
        (void)recorder_->prepareToRecord();
    }
    // The bar buttons must exist before setUseEnabled() is first called, since it uses useButton_
    // without a null check.
    buildBarButtons();
    const double centreWidth = QVCommon::isIphoneXOverScreenSize() ? kTallWidth : kNarrowWidth;
    buildRecordButton(centreWidth);
    timerLabel_ = std::make_shared<pf::Label>(
        pf::Rect((centreWidth - kLabelWidth) / 2, kLabelTop, kLabelWidth, kLabelHeight));
    timerLabel_->setFont(pf::Font::systemFont(kLabelPoints));
    timerLabel_->setTextAlignment(pf::TextAlignment::Center);
    timerLabel_->setTextColor(pf::Color(0.667, 0.667, 0.667));
    timerLabel_->setBackgroundColor(pf::Color::clear());
    timerLabel_->setText(pf::localized("record_default_time1"));
    timerLabel_->setAccessibilityLabel("timerLabel");
    view()->addSubview(timerLabel_);
}

void RecorderActionView::buildBarButtons() {
    const auto weak = weakSelf();
    useButton_ = std::make_shared<pf::BarButtonItem>(pf::localized("word_use"), pf::BarButtonItemStyle::Plain,
                                                     [weak](pf::BarButtonItem&) {
                                                         if (auto screen = weak.lock()) screen->saveRecorder();
                                                     });
    useButton_->setAccessibilityLabel("word_use");
    useButton_->setEnabled(false);
    navigationItem().setRightBarButtonItem(useButton_);
    navigationItem().setLeftBarButtonItem(BackBarButton::make([weak] {
        if (auto screen = weak.lock()) screen->goBack();
    }));
}

void RecorderActionView::buildRecordButton(double centreWidth) {
    recordBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom,
                                              pf::Rect((centreWidth - kButtonSide) / 2, kButtonTop, kButtonSide, kButtonSide));
    recordBtn_->setBackgroundColor(pf::Color::clear());
    const auto weak = weakSelf();
    recordBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto screen = weak.lock()) screen->recordBegin();
    });
    setRecordButtonImage(kStartImage);
    view()->addSubview(recordBtn_);
}

// Does nothing when the state is unchanged, which spares the bar a needless reset of its item.
void RecorderActionView::setUseEnabled(bool enabled) {
    if (useButton_->isEnabled() == enabled) return;
    useButton_->setEnabled(enabled);
    navigationItem().setRightBarButtonItem(useButton_);  // the bar shows the item anew
}

void RecorderActionView::setRecordButtonImage(const char* name) {
    // The name is kept even when there is no button yet, so recordButtonImage() answers with the
    // last image asked for.
    recordButtonImage_ = name;
    if (!recordBtn_) return;
    recordBtn_->setBackgroundImage(pf::Image::named(name));
    recordBtn_->setAccessibilityLabel(name);
}

void RecorderActionView::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    view()->setBackgroundColor(pf::Color::black());
}

// The count-in is tested first because startCountIn() sets only its own flag and leaves the other
// two as they were. With no count-in and no recording, isSaved_ alone tells ready from stopped
// with an unsaved file.
RecorderActionView::State RecorderActionView::state() const {
    if (isSoundPlaying_) return State::countingIn;
    if (isBeginRecord_) return State::recording;
    return isSaved_ ? State::ready : State::stoppedUnsaved;
}

// ---- actions

void RecorderActionView::recordBegin() {
    // Taps during the count-in are ignored; otherwise a second timer would be scheduled over the
    // first.
    if (isSoundPlaying_) return;
    // The same button stops a running recording. isSaved_ has been false since the recording
    // started, so after a good stop the next tap asks about saving first.
    if (isBeginRecord_) {
        (void)stopRecording();
    } else if (!isSaved_) {
        confirm(kSaveThenRecordTag);
    } else {
        startCountIn();
    }
}

void RecorderActionView::saveRecorder() {
    // Without this the count-in could end behind the question and start recording into the very
    // file being asked about.
    cancelCountIn();
    confirm(kSaveTag);
}

// A count-in is dropped without a question, as nothing has been recorded by it. What follows
// depends on the flags: a running recording and an unsaved one are each confirmed, and otherwise
// the screen leaves directly.
void RecorderActionView::goBack() {
    cancelCountIn();
    if (isBeginRecord_) {
        confirm(kCloseWhileRecordingTag);
    } else if (isSaved_) {
        leaveDiscarding();
    } else {
        confirm(kDiscardTag);
    }
}

void RecorderActionView::recordReset() {
    cancelCountIn();
    if (!isBeginRecord_) return;
    // A failed stop has already put the screen back to ready with isSaved_ true, so only a good
    // stop may mark the recording unsaved.
    if (stopRecording()) isSaved_ = false;
}

void RecorderActionView::alertViewTag(int64_t tag, int64_t buttonIndex) {
    // Any index but 0 changes nothing, so the recording and the flags stay as they were.
    if (buttonIndex != 0) return;
    cancelCountIn();
    switch (tag) {
        // The save comes before the count-in because it moves the finished file off the path the
        // next recording writes to.
        case kSaveThenRecordTag:
            (void)doSaveRecord();
            startCountIn();
            return;
        case kDiscardTag: leaveDiscarding(); return;
        // Does not go through stopRecording(): the file is about to be deleted, so there is no
        // point in checking that it is complete or in enabling the use button. leaveDiscarding()
        // then ends the label timer and resets the button image.
        case kCloseWhileRecordingTag:
            isBeginRecord_ = false;
            if (recorder_) recorder_->stop();
            useSession(pf::AudioSessionCategory::soloAmbient);
            pf::SystemSound::play(kStopSound);
            leaveDiscarding();
            return;
        case kSaveTag:
            setUseEnabled(false);
            isSaved_ = true;
            (void)doSaveRecord();
            return;
        default: return;
    }
}

void RecorderActionView::confirm(int64_t tag) {
    struct Question {
        const char* title;
        const char* message;
        const char* button;
    };
    // The texts are localisation keys. Tags 1 and 4 both fall through to the save question and
    // differ only in what alertViewTag() does afterwards: tag 1 goes on to a new count-in, tag 4
    // does not.
    const Question question = tag == kDiscardTag
                                  ? Question{"button_back", "message_question_recorded_file_not_save_destory", "button_destory"}
                              : tag == kCloseWhileRecordingTag
                                  ? Question{"button_back", "message_question_recording_close", "button_back"}
                                  : Question{"button_recorder", "message_question_recorded_file_save", "button_save"};
    // Only the confirming button leads back, with index 0; cancel has no handler, so
    // alertViewTag() is not reached.
    const auto weak = weakSelf();
    (void)AlertView::alertWithTitle(
        pf::localized(question.title), pf::localized(question.message), pf::localized(question.button),
        [weak, tag] {
            if (auto screen = weak.lock()) screen->alertViewTag(tag, 0);
        },
        pf::localized("alert_cancel"), nullptr);
}

// ---- recording

void RecorderActionView::useSession(pf::AudioSessionCategory category) {
    // The results of both session calls are dropped. If the recorder then cannot start, record()
    // returns false and the failure is shown there.
    auto& session = pf::AudioSession::shared();
    (void)session.setCategory(category);
    (void)session.setActive(true);
}

void RecorderActionView::startCountIn() {
    timerLabel_->setText(pf::localized("record_default_time1"));
    // The start sound plays under a playback category; the switch to playAndRecord waits until the
    // count-in is over.
    useSession(pf::AudioSessionCategory::soloAmbient);
    pf::SystemSound::play(kStartSound);
    isSoundPlaying_ = true;
    const auto weak = weakSelf();
    // A one-shot timer: it fires once after kCountInSeconds, unless cancelCountIn() invalidates it
    // first.
    countInTimer_ = pf::Timer::scheduled(kCountInSeconds, false, [weak](pf::Timer&) {
        if (auto screen = weak.lock()) screen->finishPlaySoundCallBack();
    });
}

// May be called with no count-in running, as most of the handlers do: a null timer is skipped and
// the flag simply stays false.
void RecorderActionView::cancelCountIn() {
    if (countInTimer_) countInTimer_->invalidate();
    countInTimer_.reset();
    isSoundPlaying_ = false;
}

void RecorderActionView::finishPlaySoundCallBack() {
    // The timer has fired and does not repeat, so dropping the pointer is enough.
    countInTimer_.reset();
    isSoundPlaying_ = false;
    // The session has to allow input before record() is called.
    useSession(pf::AudioSessionCategory::playAndRecord);
    // A recorder that was never made and one that refuses to start take the same way out, back to
    // ready.
    if (!recorder_ || !recorder_->record()) {
        showRecordFailed();
        return;
    }
    // Set only after record() has succeeded on a recorder that exists. stopRecording() relies on
    // this when it uses recorder_ without a null check.
    isBeginRecord_ = true;
    setRecordButtonImage(kStopImage);
    isSaved_ = false;
    setUseEnabled(false);
    // The mark must be taken before the timer starts, because each label update subtracts it from
    // the current time.
    markTime_ = wholeSecondsNow();
    startTimer();
}

// Call only while isBeginRecord_ is true. The flag is cleared first so that queued label updates
// are ignored, and the use button is enabled on the assumption of success; showRecordFailed()
// disables it again if the checks below fail.
bool RecorderActionView::stopRecording() {
    isBeginRecord_ = false;
    setUseEnabled(true);
    setRecordButtonImage(kStartImage);
    recorder_->stop();
    endTimer();
    useSession(pf::AudioSessionCategory::soloAmbient);
    pf::SystemSound::play(kStopSound);
    // Checked only after the stop, when the recorder has finished with the file. Either a recorder
    // error or a missing file counts as a failed recording.
    if (recorder_->lastError() || !pf::FileUtil::isRegularFile(filePath_)) {
        showRecordFailed();
        return false;
    }
    return true;
}

void RecorderActionView::showRecordFailed() {
    showReady();
    AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_record_failed"));
}

// Brings flags, buttons, timer and label to the starting state together. isSaved_ being true means
// that nothing is waiting to be saved, which also holds before the first recording.
void RecorderActionView::showReady() {
    isBeginRecord_ = false;
    isSaved_ = true;
    setUseEnabled(false);
    setRecordButtonImage(kStartImage);
    endTimer();
    timerLabel_->setText(pf::localized("record_default_time1"));
}

void RecorderActionView::leaveDiscarding() {
    setRecordButtonImage(kStartImage);
    timerLabel_->setText(pf::localized("record_default_time1"));
    endTimer();
    Path::deleteFile(filePath_);
    // The pop comes last because it may release the navigation stack's hold on this screen.
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

bool RecorderActionView::doSaveRecord() {
    const auto settings = commonAppDelegate::settings();
    // Without settings the folder stays empty. The save then fails before the move below, so the
    // recording is still at filePath_.
    const std::string folder = settings ? Path::filePathFromPath(settings->uploadFolderOfRecorder()) : std::string();
    const std::string name = PhotoFileNames::next() + ".caf";
    timerLabel_->setText(pf::localized("record_default_time1"));
    // The random local name frees the fixed recording path for the next memo, while the upload
    // keeps a file of its own. The server path and the display name use the time-form name
    // instead.
    const std::string moved = folder.empty() ? std::string() : Path::moveFileToRandomFileName(filePath_);
    if (moved.empty() || !pf::FileUtil::isRegularFile(moved)) {
        AlertView::alertWithTitle(pf::localized("word_save_failed"));
        return false;
    }
    UploadCommandBuilder::FileUpload upload;
    upload.localPath = moved;
    upload.datePath = Path::urlPathFromPath(folder + "/" + name);
    upload.uploadType = kRecordingUploadType;
    upload.displayName = name;
    upload.newFlag = true;
    if (StorageServiceLogic::uploadFileByFile(upload) == kUploadTooLarge) {
        AlertView::alertWithTitle(pf::localized("message_upload_failed_maxsize2"));
    }
    // Lets the lists be read again so that the new recording can appear.
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = false;
    return true;
}

// ---- the elapsed-time display

void RecorderActionView::startTimer() {
    // A second start keeps the running timer, so there is never more than one label timer.
    if (refreshTimer_) return;
    const auto weak = weakSelf();
    refreshTimer_ = pf::Timer::scheduled(kLabelSeconds, true, [weak](pf::Timer&) {
        if (auto screen = weak.lock()) screen->timerFire();
    });
}

void RecorderActionView::endTimer() {
    if (refreshTimer_) refreshTimer_->invalidate();
    refreshTimer_.reset();
}

void RecorderActionView::timerFire() {
    const auto weak = weakSelf();
    // The update is queued and not made directly, so it can run after the recording has stopped;
    // updateTimeLabel() checks for that.
    pf::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock()) screen->updateTimeLabel();
    });
}

void RecorderActionView::updateTimeLabel() {
    if (!isBeginRecord_) return;  // a tick queued before the stop leaves the final time alone
    // The time is worked out from the clock and not by counting ticks, so a late or lost tick does
    // not make the label drift.
    timerLabel_->setText(elapsedText(wholeSecondsNow() - markTime_));
}

std::string RecorderActionView::elapsedText(int64_t seconds) {
    // For 3725 seconds: 3725 / 3600 = 1, 125 / 60 = 2 and 3725 % 60 = 5, giving "01:02:05". The
    // width is a minimum, so 360000 seconds gives "100:00:00".
    return pf::format("%02ld:%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

// Left empty because stopRecording() reads the outcome itself from lastError() and the file.
void RecorderActionView::audioRecorderDidFinishRecording(pf::AudioRecorder& /*recorder*/, bool /*successfully*/) {}

}  // namespace qv
