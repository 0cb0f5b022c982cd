#pragma once
// The question asked before a file opens read-only: the title given, no message, "button_open"
// and "alert_cancel". The call returns at once; the first button runs the block exactly once,
// on the main thread; the other does nothing. Main thread.

#include <functional>
#include <string>

namespace qv {

class OpenReadOnlyQuestion {
public:
    OpenReadOnlyQuestion() = delete;

    static void ask(const std::string& title, std::function<void()> openReadOnly);
    // The title of the question about a file another user has locked.
    static std::string lockedTitle(const std::string& lockUserName);
};

}  // namespace qv
