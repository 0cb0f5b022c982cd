#pragma once
// The device's shared audio session as the platform offers it: the category the application
// plays or records in and whether the session is active (both recorded, so tests see what was
// asked), the person's answer on using the microphone, the current route's outputs and the
// route-change notification.
//
// The stand-in has no person and no sockets: tests and the scripted run choose the answer the
// person gives when first asked (allowed unless set) and post route changes themselves. In the
// window a question is installed (askPersonWith) and the person answers it. The person is asked
// once; later requests get the remembered answer without a question. Every answer is delivered
// on a global queue, never inside the request, as the platform does.
//
// Thread-safe. The route-change notification is posted on the thread that calls changeRoute,
// on the default notification centre, with the session as its object.

#include "platform/foundation/Types.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum class AudioSessionCategory { soloAmbient, playAndRecord, playback };
enum class RecordPermission { undetermined, denied, granted };

class AudioSession {
public:
    static constexpr std::string_view kRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
    // userInfo: the reason (an integer) and the previous route's outputs (an array of port types).
    static constexpr std::string_view kRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
    static constexpr std::string_view kRouteChangePreviousOutputsKey = "AVAudioSessionRouteChangePreviousRouteKey";
    static constexpr int64_t kReasonNewDeviceAvailable = 1;
    static constexpr int64_t kReasonOldDeviceUnavailable = 2;
    static constexpr int64_t kReasonCategoryChange = 3;
    static constexpr std::string_view kPortHeadphones = "Headphones";
    static constexpr std::string_view kPortSpeaker = "Speaker";

    static AudioSession& shared();

    bool setCategory(AudioSessionCategory category, Error* error = nullptr);
    AudioSessionCategory category() const;
    bool setActive(bool active, Error* error = nullptr);
    bool isActive() const;
    // Every setCategory and setActive so far, as "category playback", "active 1"…
    std::vector<std::string> requests() const;

    // requestRecordPermission: — the answer comes on a global queue.
    void requestRecordPermission(std::function<void(bool granted)> answer);
    RecordPermission recordPermission() const;
    // How often the person was asked (at most once until reset).
    int questionsAsked() const;
    // What the person answers when asked (allowed unless set).
    void setPersonsAnswer(bool allows);
    // The person is asked through `question` (run on the main queue, given the function that
    // takes the answer) instead of the answer set above.
    using Question = std::function<void(std::function<void(bool allows)> answered)>;
    void askPersonWith(Question question);

    // The port types of the current route's outputs (the speaker unless changed).
    std::vector<std::string> currentOutputs() const;
    // The route becomes `outputs` and the route change is posted on the calling thread.
    void changeRoute(int64_t reason, std::vector<std::string> outputs);
    // The route's outputs as the device starts with them: nothing is posted.
    void useOutputs(std::vector<std::string> outputs);

    // Solo ambient, inactive, not asked, the person allows, the speaker; nothing recorded.
    void reset();

private:
    AudioSession() = default;
    void answered(bool allows);

    mutable std::mutex mutex_;
    AudioSessionCategory category_ = AudioSessionCategory::soloAmbient;
    bool active_ = false;
    std::vector<std::string> requests_;
    RecordPermission permission_ = RecordPermission::undetermined;
    int questions_ = 0;
    bool personAllows_ = true;
    Question question_;
    std::vector<std::function<void(bool)>> waiting_;  // requests while the question is open
    std::vector<std::string> outputs_{std::string(kPortSpeaker)};
};

}  // namespace pf
