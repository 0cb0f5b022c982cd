#pragma once
// ALSA's own lines on stderr ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'"),
// printed by the library itself while SDL looks for a sound device. On a machine without a sound
// card they are all it says, a screenful at every window, and nothing a person can act on: what
// failed reaches the window's log through SDL's error and our own line. quietWithoutCards()
// hands ALSA an error handler that drops them, through the loaded library (libasound is never
// linked, and SDL loads the same one), but only when the machine has no card: with one, ALSA's
// lines are real diagnostics and stay.
//
// Any thread, before SDL's audio starts; once is enough (later calls do nothing).

namespace pf {

class AlsaMessages {
public:
    AlsaMessages() = delete;

    // True when ALSA's lines are dropped from now on.
    static bool quietWithoutCards();
    // Whether the machine has a sound card ALSA can see.
    static bool machineHasSoundCard();
};

}  // namespace pf
