#pragma once
// The screens one room opens in another room it may not include: a room asks for a screen
// by kind, and the application fills the registry at start-up with how each kind is made
// (app/RoomConnections). The sign-in screen opens the main menu this way.
//
// Main thread only.

#include <functional>
#include <memory>

namespace pf {
class ViewController;
}

namespace qv {

enum class ScreenKind {
    mainMenu,  // the main menu in the edition's style, after a sign-in
};

class ScreenRegistry {
public:
    using Maker = std::function<std::shared_ptr<pf::ViewController>()>;

    ScreenRegistry() = delete;

    static void install(ScreenKind kind, Maker maker);
    // A new screen of the kind; nothing while no maker is installed for it.
    static std::shared_ptr<pf::ViewController> make(ScreenKind kind);
};

}  // namespace qv
