#include "media/QVAVPlayerViewController.h"

#include "platform/ui/MoviePlayer.h"

#include <string>

namespace qv {

void QVAVPlayerViewController::setIsOffline(bool isOffline) {
    isOffline_ = isOffline;
    showState();
}

void QVAVPlayerViewController::setPlayer(std::shared_ptr<pf::MoviePlayer> player) {
    player_ = std::move(player);
    showState();
}

void QVAVPlayerViewController::showState() {
    setDetailLines({player_ ? player_->url() : std::string(), isOffline_ ? "offline" : "online"});
}

}  // namespace qv
