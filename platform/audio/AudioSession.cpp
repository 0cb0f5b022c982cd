/*
 * Keeps the session's state behind one mutex and settles the microphone permission. A request is
 * answered from the remembered permission, from the preset answer, or, when a question is
 * installed, after waiting in waiting_ until answered releases the whole list. Answers, the
 * question and the route notification all run with the mutex released, because they may call back
 * into the session and the mutex is not recursive.
 */
#include "platform/audio/AudioSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/time/DispatchQueue.h"

namespace pf {

namespace {

// These spellings end up in requests(), as in "category playback", so changing one changes what
// readers of that list see. The switch has no default, which lets compilers warn when a new
// category lacks a name.
const char* nameOf(AudioSessionCategory category) {
    switch (category) {
        case AudioSessionCategory::soloAmbient: return "soloAmbient";
        case AudioSessionCategory::playAndRecord: return "playAndRecord";
        case AudioSessionCategory::playback: return "playback";
    }
    return "?";
}

}  // namespace

AudioSession& AudioSession::shared() {
    static auto* session = new AudioSession;  // leaked on purpose, as every process-wide object
    return *session;
}

// Each call is logged, even one that sets the category already in force. It cannot fail, so
// `error` is left untouched.
bool AudioSession::setCategory(AudioSessionCategory category, Error* /*error*/) {
    std::lock_guard lock(mutex_);
    category_ = category;
    requests_.push_back(std::string("category ") + nameOf(category));
    return true;
}

AudioSessionCategory AudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

bool AudioSession::setActive(bool active, Error* /*error*/) {
    std::lock_guard lock(mutex_);
    active_ = active;
    requests_.push_back(active ? "active 1" : "active 0");
    return true;
}

bool AudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

// A copy made under the lock, so the caller can walk it while other threads add requests.
std::vector<std::string> AudioSession::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// The decision is made under the lock and carried out after it, through the three locals. Two
// threads asking at once therefore cannot both put the question.
void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer) {
    bool granted = false;
    bool waits = false;
    Question question;
    {
        std::lock_guard lock(mutex_);
        if (permission_ == RecordPermission::undetermined && question_) {
            // An empty list means no question is open, so only the first request puts it; later
            // ones just join the list.
            if (waiting_.empty()) {
                ++questions_;
                question = question_;
            }
            // An empty answer still takes a place, as a function that does nothing: the list must
            // not be empty while the question is open, and answered calls its entries without
            // testing them.
            waiting_.push_back(answer ? std::move(answer) : [](bool) {});
            waits = true;
        } else if (permission_ == RecordPermission::undetermined) {
            ++questions_;
            permission_ = personAllows_ ? RecordPermission::granted : RecordPermission::denied;
        }
        granted = permission_ == RecordPermission::granted;
    }
    if (question) DispatchQueue::main()->async([this, question] { question([this](bool allows) { answered(allows); }); });
    if (waits) return;
    if (answer) DispatchQueue::global()->async([answer = std::move(answer), granted] { answer(granted); });
}

// Settles the permission and empties the list under one lock, so no request falls between: it is
// either in the list taken here or finds the permission settled.
void AudioSession::answered(bool allows) {
    std::vector<std::function<void(bool)>> waiting;
    {
        std::lock_guard lock(mutex_);
        permission_ = allows ? RecordPermission::granted : RecordPermission::denied;
        waiting.swap(waiting_);
    }
    for (auto& answer : waiting) DispatchQueue::global()->async([answer = std::move(answer), allows] { answer(allows); });
}

// An empty question brings back the preset answer. Once the permission is settled, a new question
// is not put until reset.
void AudioSession::askPersonWith(Question question) {
    std::lock_guard lock(mutex_);
    question_ = std::move(question);
}

RecordPermission AudioSession::recordPermission() const {
    std::lock_guard lock(mutex_);
    return permission_;
}

int AudioSession::questionsAsked() const {
    std::lock_guard lock(mutex_);
    return questions_;
}

void AudioSession::setPersonsAnswer(bool allows) {
    std::lock_guard lock(mutex_);
    personAllows_ = allows;
}

std::vector<std::string> AudioSession::currentOutputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

// The old outputs are collected under the same lock that replaces them. Going from the speaker to
// headphones, the notification carries "Speaker" while currentOutputs already says "Headphones".
// It is posted after the unlock, so an observer can call currentOutputs without a deadlock.
void AudioSession::changeRoute(int64_t reason, std::vector<std::string> outputs) {
    Value::Array previous;
    {
        std::lock_guard lock(mutex_);
        for (const auto& port : outputs_) previous.emplace_back(port);
        outputs_ = std::move(outputs);
    }
    NotificationCenter::defaultCenter().post(
        std::string(kRouteChangeNotification), this,
        Value::dictionary({{std::string(kRouteChangeReasonKey), Value(reason)},
                           {std::string(kRouteChangePreviousOutputsKey), Value(std::move(previous))}}));
}

void AudioSession::useOutputs(std::vector<std::string> outputs) {
    std::lock_guard lock(mutex_);
    outputs_ = std::move(outputs);
}

// The next permission request counts as the first again. The installed question goes too, so it
// has to be installed anew after a reset.
void AudioSession::reset() {
    std::lock_guard lock(mutex_);
    category_ = AudioSessionCategory::soloAmbient;
    active_ = false;
    requests_.clear();
    permission_ = RecordPermission::undetermined;
    questions_ = 0;
    personAllows_ = true;
    question_ = nullptr;
    waiting_.clear();
    outputs_ = {std::string(kPortSpeaker)};
}

}  // namespace pf
