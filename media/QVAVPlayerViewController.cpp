/*
 * Settles the local file's fate at destruction; without settings no path is passed on and nothing
 * is deleted.
 */
#include "media/QVAVPlayerViewController.h"

#include "common/commonAppDelegate.h"
#include "config/Settings.h"
#include "media/PlayedFileCleanup.h"

namespace qv {

QVAVPlayerViewController::~QVAVPlayerViewController() {
    const auto settings = commonAppDelegate::settings();
    PlayedFileCleanup::afterPlaying(settings ? settings->localPathOfCurrentFile.get() : std::nullopt, isOffline_);
}

}  // namespace qv
