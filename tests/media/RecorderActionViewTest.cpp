// The voice recorder on the virtual clock against the emulator: its states and events in one
// table, the four confirmations, the count-in and what cancels it, the elapsed-time label, the
// save into the dated or chosen folder through the upload queue, and its failures.

#include "support/NavigationEmulatorTest.h"
#include "support/SoundFiles.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "media/PhotoFileNames.h"
#include "media/RecorderActionView.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/Microphone.h"
#include "platform/audio/SystemSound.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "screens/QVNavigationController.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using State = RecorderActionView::State;

// The fraction matters: it comes back as the "_042" at the end of a saved recording's file name,
// so whole-second steps of the clock keep that ending.
constexpr double kStart = 1706693410.042;  // 2024-01-31 09:30:10.042 UTC

// Drives the recorder screen through four states by taps and steps of the virtual clock. reach()
// brings a ready screen to a state, event() does one thing to it, and shown() and sounds() turn
// the outcome into text that can be compared. What is saved goes through the upload queue to the
// emulator, where posts() reads back the requests. The clock, the sounds and the audio session are
// shared outside the screen, so each test starts by setting or resetting what it relies on.
class RecorderActionViewTest : public NavigationEmulatorTest {
protected:
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        // The dated folder and the file name are checked against UTC; in another zone the hour,
        // and even the day, could differ from the expected text.
        ASSERT_TRUE(pf::TimeZone::setDefault("UTC"));
        clock_->set(kStart);
        PhotoFileNames::forgetHandedOutForTesting();  // the names follow this test's clock
        pf::SystemSound::reset();
        pf::Microphone::setWavFile(std::nullopt);
        // The application's own navigation at the root, whose top screen hears the background.
        navigation = std::make_shared<QVNavigationController>(home);
        window->setRootViewController(navigation);
        driver.settle();
        pushRecorder();
    }
    void TearDown() override {
        // The fixture's own reference goes first, so it does not keep the screen alive once the
        // navigation has popped it.
        recorder.reset();
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        pf::AudioSession::shared().reset();
        NavigationEmulatorTest::TearDown();
    }
    // Can be called again within a test once the earlier screen has left; the member then refers
    // to the new screen, which starts in Ready.
    void pushRecorder() {
        recorder = std::make_shared<RecorderActionView>();
        navigation->pushViewController(recorder, false);
        driver.settle();
    }

    // A failed ASSERT here ends only this helper, not the test that called it, so the test's later
    // checks still run.
    void tapRecord() { ASSERT_TRUE(driver.tap(recorder->recordBtn())) << driver.lastError(); }
    // The clock moves in one jump, and settling then lets the work that came due take effect
    // before anything is read.
    void pass(double seconds) {
        clock_->advance(seconds);
        driver.settle();
    }
    // Ready, Counting in, Recording (for 2 s) or Stopped, unsaved (after 2 s).
    void reach(State state) {
        // Expects a screen in Ready. The states are passed in order, each return stopping at the
        // one asked for.
        if (state == State::ready) return;
        tapRecord();
        if (state == State::countingIn) return;
        // The count-in is passed by itself, so the 2 seconds after it are all recorded time and
        // the label reads 00:00:02 on stopping.
        pass(RecorderActionView::kCountInSeconds);
        pass(2);
        if (state == State::stoppedUnsaved) tapRecord();
    }
    // The events do not depend on the state: "count-in end" only lets that time pass, so during a
    // recording it adds one more second. A name that matches none of these just settles the
    // screen.
    void event(const std::string& what) {
        if (what == "record") tapRecord();
        if (what == "count-in end") pass(RecorderActionView::kCountInSeconds);
        if (what == "word_use") (void)driver.tapBarButton("word_use");  // refused while disabled
        if (what == "back") {
            ASSERT_TRUE(driver.goBack()) << driver.lastError();
        }
        if (what == "background") {
            // The application returns at once, so what is seen afterwards is what going to the
            // background left behind.
            pf::Application::shared().enterBackground();
            pf::Application::shared().enterForeground();
        }
        driver.settle();
    }
    // What the screen shows, the question on it, or that it left.
    std::string shown() {
        // The order decides the answer: an open question is reported in place of the state below
        // it, and a screen that has left is not described by its last state.
        if (auto alert = driver.visibleAlert()) return "asks " + alert->title() + " / " + alert->message();
        if (navigation->topViewController() != recorder) return "left";
        // Indexed by the enum's numeric value, so the words must stand in the order in which State
        // declares its values.
        static const char* const names[] = {"ready", "counting in", "recording", "stopped"};
        return std::string(names[static_cast<int>(recorder->state())]) + " " + recorder->recordButtonImage() + " " +
               (recorder->useButton()->isEnabled() ? "use-on " : "use-off ") + recorder->timerLabel()->text();
    }
    // Joins the sounds played since the last reset in order, for example "1113 1114" for a start
    // sound followed by a stop sound.
    std::string sounds() const {
        std::string played;
        for (const uint32_t sound : pf::SystemSound::played()) played += (played.empty() ? "" : " ") + std::to_string(sound);
        return played;
    }
    // An empty queue says only that the work has ended, not that the server accepted it; the
    // status for that is in posts().
    bool uploadsDone() {
        return runBatchUntil([this] { return service->getBatchCount() == 0; });
    }
    // Each entry is the request's target, a space and the status. Only POSTs naming a .caf count,
    // so other traffic with the emulator does not disturb the number of uploads.
    std::vector<std::string> posts() const {
        std::vector<std::string> found;
        for (const auto& request : server->recorder().requests()) {
            if (request.method == "POST" && request.target.find(".caf") != std::string::npos) {
                found.push_back(request.target + " " + std::to_string(request.status));
            }
        }
        return found;
    }

    std::shared_ptr<RecorderActionView> recorder;
};

// Crosses the four states with the five events, twenty cases in all, each on a newly pushed screen
// so that no case inherits the state of the one before.
TEST_F(RecorderActionViewTest, StatesAndEvents) {
    struct Case {
        State from;
        const char* event;
        const char* shown;
        // Includes the sounds made while reaching the state, so a case that starts from Stopped
        // already has "1113 1114" before its event.
        const char* sounds;
    };
    // For example, Recording then "count-in end": the tap plays 1113, 1 s of count-in and 2 s of
    // recording pass, and the event adds 1 s, which gives 00:00:03 and no further sound.
    const Case cases[] = {
        {State::ready, "record", "counting in voice_rec_start use-off record_default_time1", "1113"},
        {State::ready, "count-in end", "ready voice_rec_start use-off record_default_time1", ""},
        {State::ready, "word_use", "ready voice_rec_start use-off record_default_time1", ""},
        {State::ready, "back", "left", ""},
        {State::ready, "background", "ready voice_rec_start use-off record_default_time1", ""},
        {State::countingIn, "record", "counting in voice_rec_start use-off record_default_time1", "1113"},
        {State::countingIn, "count-in end", "recording voice_rec_stop use-off record_default_time1", "1113"},
        {State::countingIn, "word_use", "counting in voice_rec_start use-off record_default_time1", "1113"},
        {State::countingIn, "back", "left", "1113"},
        {State::countingIn, "background", "ready voice_rec_start use-off record_default_time1", "1113"},
        {State::recording, "record", "stopped voice_rec_start use-on 00:00:02", "1113 1114"},
        {State::recording, "count-in end", "recording voice_rec_stop use-off 00:00:03", "1113"},
        {State::recording, "word_use", "recording voice_rec_stop use-off 00:00:02", "1113"},
        {State::recording, "back", "asks button_back / message_question_recording_close", "1113"},
        {State::recording, "background", "stopped voice_rec_start use-on 00:00:02", "1113 1114"},
        {State::stoppedUnsaved, "record", "asks button_recorder / message_question_recorded_file_save", "1113 1114"},
        {State::stoppedUnsaved, "count-in end", "stopped voice_rec_start use-on 00:00:02", "1113 1114"},
        {State::stoppedUnsaved, "word_use", "asks button_recorder / message_question_recorded_file_save", "1113 1114"},
        {State::stoppedUnsaved, "back", "asks button_back / message_question_recorded_file_not_save_destory", "1113 1114"},
        {State::stoppedUnsaved, "background", "stopped voice_rec_start use-on 00:00:02", "1113 1114"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(shown()) + " then " + c.event);
        reach(c.from);
        event(c.event);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(sounds(), c.sounds);
        // A fresh screen for the next case.
        if (auto alert = driver.visibleAlert()) {
            // A question still open would cover the next case's screen, so it is answered with the
            // choice that changes nothing.
            ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
        }
        recorder.reset();
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        // Cleared only after the old screen has gone, so a sound made on leaving is not counted in
        // the next case.
        pf::SystemSound::reset();
        pushRecorder();
    }
}

TEST_F(RecorderActionViewTest, TheFourConfirmations) {
    // Cancelled, each leaves the state as it was.
    reach(State::stoppedUnsaved);
    // One recording serves all three questions, which works only because each cancel returns to
    // the same stopped state.
    for (const char* ask : {"record", "word_use", "back"}) {
        event(ask);
        ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
        driver.settle();
        EXPECT_EQ(shown(), "stopped voice_rec_start use-on 00:00:02") << ask;
    }
    // 1: saved, then a new count-in and recording.
    event("record");
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    driver.settle();
    // Use is on during this count-in, unlike the first one on a fresh screen, while the label is
    // already back to its default text.
    EXPECT_EQ(shown(), "counting in voice_rec_start use-on record_default_time1");
    // The save only queues the file; the queue is not run until uploadsDone() near the end.
    EXPECT_EQ(service->getBatchCount(), 1);
    pass(RecorderActionView::kCountInSeconds);
    EXPECT_EQ(recorder->state(), State::recording);
    // 3 cancelled: still recording; confirmed: stopped, the stop sound, the file gone, left.
    event("back");
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));
    driver.settle();
    EXPECT_EQ(recorder->state(), State::recording);
    // Kept in a local because the recorder member is replaced further on, while the same path is
    // checked again after the second screen.
    const std::string file = recorder->filePath();
    // Drops the sounds of the earlier steps, so the stop sound of the confirmed leaving is the
    // only one expected.
    pf::SystemSound::reset();
    event("back");
    ASSERT_TRUE(driver.tapAlertAction("button_back"));
    driver.settle();
    EXPECT_EQ(shown(), "left");
    EXPECT_EQ(sounds(), "1114");
    EXPECT_FALSE(pf::FileUtil::exists(file));
    // The fixture still holds the screen after it has left the navigation, so its recorder can be
    // asked.
    EXPECT_FALSE(recorder->recorder()->isRecording());

    // 2: the stopped recording destroyed; 4: saved, Ready, the screen stays.
    pushRecorder();
    reach(State::stoppedUnsaved);
    event("back");
    ASSERT_TRUE(driver.tapAlertAction("button_destory"));
    driver.settle();
    EXPECT_EQ(shown(), "left");
    EXPECT_FALSE(pf::FileUtil::exists(file));
    pushRecorder();
    reach(State::stoppedUnsaved);
    event("word_use");
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    driver.settle();
    EXPECT_EQ(shown(), "ready voice_rec_start use-off record_default_time1");
    ASSERT_TRUE(uploadsDone());
    // Four recordings were made; the two given up by confirmations 3 and 2 must not appear among
    // the uploads.
    EXPECT_EQ(posts().size(), 2u) << "the recordings saved by confirmations 1 and 4";
}

TEST_F(RecorderActionViewTest, TheCountIn) {
    tapRecord();
    tapRecord();  // a tap during it does nothing
    EXPECT_EQ(sounds(), "1113");
    // Tests both sides of the limit: nothing starts at 0.999 s, and the last millisecond brings
    // the recording.
    pass(0.999);
    EXPECT_EQ(recorder->state(), State::countingIn);
    pass(0.001);
    EXPECT_EQ(recorder->state(), State::recording) << "1.0 s after the start sound";
    // The mark is the moment recording starts, not the tap, cut to whole seconds: 1706693410.042 +
    // 1 becomes 1706693411.
    EXPECT_EQ(recorder->markTime(), static_cast<int64_t>(kStart + 1));
    const auto requests = pf::AudioSession::shared().requests();
    // Only the last two requests are compared, so earlier ones do not matter; their order does,
    // with the category set before the session is made active.
    EXPECT_EQ(std::vector<std::string>(requests.end() - 2, requests.end()),
              (std::vector<std::string>{"category playAndRecord", "active 1"}));
}

TEST_F(RecorderActionViewTest, WhatCancelsTheCountIn) {
    const std::string file = recorder->filePath();
    // The file has content before any recording, so the proof that nothing was recorded is that
    // this content is unchanged, not that the file is empty or absent.
    const std::string prepared = qvtest::fileText(file);
    ASSERT_FALSE(prepared.empty()) << "the view's load makes the file";
    // Waits 2 s, twice the count-in, so a count-in that had not really been cancelled would have
    // started recording by then.
    auto noRecordingFollows = [&](const char* what) {
        pass(2);
        EXPECT_FALSE(recorder->recorder()->isRecording()) << what;
        EXPECT_EQ(qvtest::fileText(file), prepared) << what;
    };
    tapRecord();
    recorder->recordReset();
    EXPECT_EQ(recorder->state(), State::ready);
    noRecordingFollows("recordReset");

    // A question raised during it (the stopped recording saved, a new count-in, then "word_use").
    reach(State::stoppedUnsaved);
    event("record");
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    driver.settle();
    ASSERT_EQ(recorder->state(), State::countingIn);
    // The question can come up here because Use stayed enabled after the save; in a first count-in
    // the same tap has no effect.
    event("word_use");
    EXPECT_EQ(shown(), "asks button_recorder / message_question_recorded_file_save");
    // The time passes while the question is still open, so the question itself must have stopped
    // the count-in, not the answer to it.
    pass(2);
    EXPECT_FALSE(recorder->recorder()->isRecording()) << "a question";
    ASSERT_TRUE(driver.tapAlertAction("alert_cancel"));

    // Back, and the screen's end.
    for (const char* what : {"back", "end"}) {
        recorder.reset();
        navigation->popToRootViewControllerAnimated(false);
        driver.settle();
        pushRecorder();
        // Read again for each round, because every new screen prepares the file anew when its view
        // loads.
        const std::string fresh = qvtest::fileText(file);
        tapRecord();
        if (std::string(what) == "back") {
            event("back");
            EXPECT_EQ(shown(), "left");
        } else {
            navigation->popToRootViewControllerAnimated(false);
            driver.settle();
            recorder.reset();
        }
        pass(2);
        // The two ways out differ: after going back the text reads empty, while popping the screen
        // in code leaves the prepared file as it was.
        EXPECT_EQ(qvtest::fileText(file), std::string(what) == "back" ? "" : fresh) << what;
    }
}

TEST(RecorderLabel, ElapsedTimes) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Hours are not wrapped or cut to two digits: 3665 s is 1 h 1 min 5 s, and 4000000 s is 1111 h
    // with 400 s left, which gives 1111:06:40.
    for (const Case c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3665, "01:01:05"}, Case{359999, "99:59:59"},
                         Case{360000, "100:00:00"}, Case{4000000, "1111:06:40"}}) {
        EXPECT_EQ(RecorderActionView::elapsedText(c.seconds), c.text);
    }
}

TEST_F(RecorderActionViewTest, SavedIntoTheDatedFolderAsACafThroughTheQueue) {
    // The calls nest from the inside out, Recorder first and the day last, each id becoming the
    // parent of the next folder.
    folder(folder(folder(folder("", "Recorder").id, "2024").id, "01").id, "31");
    // Set beforehand so the check after the save can show that saving turns it off.
    hub->noNeedRefresh = true;
    tapRecord();
    pass(RecorderActionView::kCountInSeconds);
    pass(4);  // 09:30:15.042
    tapRecord();
    EXPECT_EQ(recorder->timerLabel()->text(), "00:00:04") << "the label keeps the last time";
    event("word_use");
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    driver.settle();
    EXPECT_FALSE(hub->noNeedRefresh);
    EXPECT_FALSE(pf::FileUtil::exists(recorder->filePath())) << "moved to the queue";
    ASSERT_TRUE(uploadsDone());
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    // The name carries the time of stopping and saving, 09:30:10.042 + 1 + 4 s; the start of the
    // recording would have given 093011.
    EXPECT_TRUE(sent[0].starts_with("/FILE/Recorder/2024/01/31/20240131093015_042.caf?md5=")) << sent[0];
    EXPECT_TRUE(sent[0].ends_with(" 200")) << sent[0];

    const auto stored = storedText(folder(folder(folder(folder("", "Recorder").id, "2024").id, "01").id, "31").id,
                                   "20240131093015_042.caf");
    // The size announced in the request must equal the bytes the server stored, so a shortened
    // upload would be noticed.
    EXPECT_NE(sent[0].find("&size=" + std::to_string(stored.size())), std::string::npos) << sent[0];
    const auto description = qvtest::readCafDescription(stored);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->sampleRate, 8000);
    EXPECT_EQ(description->formatID, "lpcm");
    EXPECT_EQ(description->formatFlags, 2u);
    // The fields must agree with each other: one frame of one channel at 16 bits is 2 bytes a
    // packet.
    EXPECT_EQ(description->bytesPerPacket, 2u);
    EXPECT_EQ(description->framesPerPacket, 1u);
    EXPECT_EQ(description->channelsPerFrame, 1u);
    EXPECT_EQ(description->bitsPerChannel, 16u);
    // That is 64000 bytes for 4 seconds; the second of the count-in is not part of the recording.
    EXPECT_EQ(description->dataBytes, 4 * 8000 * 2) << "8000 frames a recorded second";
    const auto moved = Path::contentsOfDirectoryAtPath(pf::FileUtil::join(Path::temporaryDirectory(), "do_not_delete_moved"));
    // A folder that was never made and one that is empty both pass.
    EXPECT_TRUE(!moved || moved->empty()) << "the moved file is gone after the upload";
}

TEST_F(RecorderActionViewTest, AChosenFolderTakesTheRecording) {
    struct Case {
        const char* chosen;
        const char* posted;
    };
    // The chosen path names a folder, while the upload goes to the matching file path: /FOLDER
    // becomes /FILE, and /SHAREFOLDER becomes /SHAREFILE.
    for (const Case c : {Case{"/FOLDER/Docs", "/FILE/Docs/"}, Case{"/SHAREFOLDER/Team", "/SHAREFILE/Team/"}}) {
        // Without this the second round would also find the first round's POST, and the count of
        // one would fail.
        server->recorder().clear();
        record->uploadFolderOfRecorder.set(c.chosen);
        // The second round uses the same screen, which works because the save in the first
        // returned it to Ready.
        reach(State::stoppedUnsaved);
        event("word_use");
        ASSERT_TRUE(driver.tapAlertAction("button_save"));
        driver.settle();
        (void)uploadsDone();
        const auto sent = posts();
        // Neither the end of the batch nor the status is required here; the test is about where
        // the one request was aimed.
        ASSERT_EQ(sent.size(), 1u) << c.chosen;
        EXPECT_TRUE(sent[0].starts_with(c.posted)) << sent[0];
    }
}

TEST_F(RecorderActionViewTest, FailuresSayWhatWentWrongAndQueueNothing) {
    // The temporary folder cannot take the recording.
    recorder.reset();
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    const std::string category = pf::FileUtil::join(Path::temporaryDirectory(), "caf");
    ASSERT_TRUE(pf::FileUtil::remove(category));
    // A plain file now stands where the folder should be, so no recording can be created below
    // that path.
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(category, std::string("not a folder")));
    pushRecorder();
    tapRecord();
    pass(RecorderActionView::kCountInSeconds);
    EXPECT_EQ(alertText(), "title_error / message_record_failed");
    // shown() reports an open alert before the state, so this also proves that the alert is gone
    // once alertText() has read it.
    EXPECT_EQ(shown(), "ready voice_rec_start use-off record_default_time1");
    EXPECT_EQ(service->getBatchCount(), 0);

    // The recording gone before the save.
    ASSERT_TRUE(pf::FileUtil::remove(category));
    recorder.reset();
    navigation->popToRootViewControllerAnimated(false);
    driver.settle();
    pushRecorder();
    reach(State::stoppedUnsaved);
    // Removed only after the recording has stopped, so the failure falls on the save and not on
    // the recorder.
    ASSERT_TRUE(pf::FileUtil::remove(recorder->filePath()));
    event("word_use");
    ASSERT_TRUE(driver.tapAlertAction("button_save"));
    // This alert has a title but an empty message, hence nothing after the slash.
    EXPECT_EQ(alertText(), "word_save_failed / ");
    EXPECT_EQ(service->getBatchCount(), 0);
}

}  // namespace
}  // namespace qv::test
