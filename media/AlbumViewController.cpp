#include "media/AlbumViewController.h"

namespace qv {

AlbumViewController::AlbumViewController() : PlaceholderScreen("AlbumViewController") {}

}  // namespace qv
