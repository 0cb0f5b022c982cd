#pragma once
// The folder screen the session hub holds as albumView, as the hub sees it: it takes each
// thumbnail the hub's pending commands bring. The folder screens (browser) implement it;
// the hub knows no screen.
//
// Threads: takeThumbnail is called on the main thread (the hub's requestFinished).

#include <string>

namespace pf {
class Image;
}

namespace qv {

class FolderThumbnailTarget {
public:
    virtual ~FolderThumbnailTarget() = default;

    // Puts the picture, scaled to the row side, on the first picture row whose escaped key the
    // command asked for (the remote name is that key and the thumbnail query), and queues that
    // row's redraw on the main queue. False when no row took it.
    virtual bool takeThumbnail(const std::string& remoteName, const pf::Image& picture) = 0;
};

}  // namespace qv
