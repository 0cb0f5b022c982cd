#pragma once
// The album screen, as a placeholder: a screen the photo picker may be opened over. The
// photos issue replaces it. Main thread only.

#include "app/QVViewController.h"

namespace qv {

class AlbumViewController : public QVViewController {};

}  // namespace qv
