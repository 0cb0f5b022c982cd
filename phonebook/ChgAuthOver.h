#pragma once
// "CHG_AUTH_OVER": a department choice has ended (the contact and group editors' sheets, the
// department strip). Posted on the process-wide notification centre with no object and no
// user info; the editors observe it while they live and re-read the hub's share targets.
// post: main thread (the posters are screens). observe: any thread; the reaction runs on the
// main queue, so a post from any thread reaches the screen on the main one.

#include "storage/phonebook/CompanionPickSeam.h"

#include "platform/foundation/NotificationCenter.h"

#include <functional>
#include <string_view>

namespace qv {

class ChgAuthOver {
public:
    static constexpr std::string_view kName = CompanionPickSeam::kChgAuthOver;

    ChgAuthOver() = delete;

    static void post();
    // Runs `react` on the main queue after each post, for as long as the result lives.
    [[nodiscard]] static pf::ScopedObserver observe(std::function<void()> react);
};

}  // namespace qv
