#pragma once
// What the storage client asks of the application shell, as replaceable functions: the
// shell installs its own at start-up; until then the defaults answer.

#include <functional>
#include <string>

namespace qv {

class CloudAppHooks {
public:
    CloudAppHooks() = delete;

    using TrashSwitch = std::function<bool()>;
    using AlertPresenter = std::function<void(const std::string& title, const std::string& message)>;

    // Whether the edition shows the trash folder as the trash (default: true).
    static bool canUseTrash();
    static void setCanUseTrash(TrashSwitch answer);

    // Shows a one-button alert; the default presenter only records the last alert.
    static void showAlert(const std::string& title, const std::string& message);
    static void setAlertPresenter(AlertPresenter presenter);
    // Title and message of the last alert the default presenter received (tests).
    static std::pair<std::string, std::string> lastRecordedAlert();
};

}  // namespace qv
