#pragma once
// The storage facade's one alert table: for a result code, the alert most operations show,
// and each operation's differences (a row of its own, a silent code, its failure key or a
// failure alert of its own). Keys are localised when shown; a message marked as text (the
// print service's own words) is shown as it is. Shown through AlertView, with the one button
// "alert_ok". No state; any thread (AlertView presents on the main thread).
//
// Shared rows: 1 and 4 silent; 3 "Network Error" / "Can't connect to network."; 9 "alert" /
// "file_not_exist"; 14, 23, 24, 26, 27 a title alone; any other failure "warning" with the
// operation's failure key (no alert when the operation names none).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qv {

class FacadeAlerts {
public:
    FacadeAlerts() = delete;

    struct Alert {
        std::string title;    // key
        std::string message;  // key, or text when messageIsText
        bool messageIsText = false;
        bool operator==(const Alert&) const = default;
    };

    // What an operation changes in the shared table.
    struct Table {
        std::map<int64_t, std::optional<Alert>> rows;  // nullopt: silent
        std::optional<Alert> otherFailure;             // replaces "warning" + failure key
        std::string failureKey;                        // message of the "warning" alert
    };

    static std::optional<Alert> alertFor(int64_t result, const Table& table);
    // Shows the alert for the result, if any; answers whether one was shown.
    static bool show(int64_t result, const Table& table);
};

}  // namespace qv
