#pragma once
// The movie player: the platform's full-screen player screen (pf::PlayerViewController, with its
// own close, play and pause) over a movie or sound file the storage facade fetched to a local
// file. The opener presents it and starts playing once the presentation is complete.
//
// Its own behaviour is what becomes of the local file when it goes: the file the run-time
// settings name at that moment (Settings::localPathOfCurrentFile, not a path kept here) is
// deleted unless the user's cache is on and the file is not an offline file (PlayedFileCleanup).
//
// Main thread only.

#include "platform/audio/PlayerViewController.h"

namespace qv {

class QVAVPlayerViewController : public pf::PlayerViewController {
public:
    ~QVAVPlayerViewController() override;

    void setIsOffline(bool isOffline) { isOffline_ = isOffline; }
    bool isOffline() const { return isOffline_; }

private:
    bool isOffline_ = false;
};

}  // namespace qv
