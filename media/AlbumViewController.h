#pragma once
// The album: the photo folders of the user's storage.
// Not built yet: a placeholder screen titled with its name. Main thread only.

#include "screens/PlaceholderScreen.h"

namespace qv {

class AlbumViewController : public PlaceholderScreen {
public:
    AlbumViewController();
};

}  // namespace qv
