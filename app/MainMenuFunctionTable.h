#pragma once
// The main menu's eight functions as they stand now: for each row its action string, whether
// the server or the edition hides it, its title and its menu index (the cube's face number for
// the six cube functions). Rows are fixed; the edition's listMenuOrder says in which order the
// list styles show them. Read on the main thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

class MainMenuFunctionTable {
public:
    static constexpr size_t kRowCount = 8;

    static constexpr std::string_view kActionAlbum = "Quorvane://Album/-1";
    static constexpr std::string_view kActionRecorder = "Quorvane://Recorder/-1";
    static constexpr std::string_view kActionCalendar = "Quorvane://Calendar";
    static constexpr std::string_view kActionMemo = "Quorvane://Memo/-1";
    static constexpr std::string_view kActionPhoneBook = "Quorvane://TabBar/";
    static constexpr std::string_view kActionPhoneBookPrefix = "Quorvane://TabBar";
    static constexpr std::string_view kActionShare = "Quorvane://Share";
    static constexpr std::string_view kActionBinder = "Quorvane://BinderMemo";
    static constexpr std::string_view kActionChat = "Quorvane://Chat";

    static constexpr int64_t kMenuIndexBinder = 16;
    static constexpr int64_t kMenuIndexChat = 17;
    // The memo level of the server at which binders are offered.
    static constexpr int64_t kBinderMemoLevel = 200;

    struct Function {
        std::string_view action;
        bool hidden = false;
        std::string title;  // localised
        int64_t menuIndex = 0;
    };

    // The table evaluated now, from the edition, the per-user switches and the hub.
    static std::array<Function, kRowCount> evaluate();

    // Whether binders are offered: the server's memo level, the edition and the user's switch.
    static bool binderEnabled();
};

}  // namespace qv
