#pragma once
// The movie player screen, presented over the screen that opened it; the opener starts
// playing once the presentation is complete.
// Not built yet: a placeholder screen titled with its name that shows the file its player
// plays. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <memory>

namespace pf {
class MoviePlayer;
}

namespace qv {

class QVAVPlayerViewController : public PlaceholderScreen {
public:
    QVAVPlayerViewController() : PlaceholderScreen("QVAVPlayerViewController") {}

    void setIsOffline(bool isOffline);
    void setPlayer(std::shared_ptr<pf::MoviePlayer> player);

    bool isOffline() const { return isOffline_; }
    const std::shared_ptr<pf::MoviePlayer>& player() const { return player_; }

private:
    void showState();

    bool isOffline_ = false;
    std::shared_ptr<pf::MoviePlayer> player_;
};

}  // namespace qv
