#pragma once
// What choosing a face of the cube may do: refuse a function the server switched off (with
// the alert "message_capability_not_provided"), and make the function's screen. The cube
// view's selectFace runs the whole choice. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class ViewController;
}  // namespace pf

namespace qv {

class CubeFaceChoice {
public:
    CubeFaceChoice() = delete;

    // Whether the per-user record switches the face's function off; false for no face (−1).
    static bool isDisabled(int64_t face);
    // True when the choice must stop: the edition checks switches and the function is off;
    // the alert is shown then when the edition asks for it.
    static bool checkDisabled(int64_t face);
    // The screen of the face's function, made as the menu makes it: for faces 0–3 the file
    // list's back title becomes `viewID` first; for the phone book the hub's group goes to 0.
    static std::shared_ptr<pf::ViewController> screenForFace(int64_t face, const std::string& viewID);
};

}  // namespace qv
