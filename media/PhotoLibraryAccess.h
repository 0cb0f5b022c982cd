#pragma once
// The photo library's access gate before a picker opens, shared by the album and the main
// menu's photo import: granted (fully or in part) goes on at once; denied says so
// ("title_error" / "messgae_load_image_setting"); not yet asked or restricted asks the person,
// and an answer other than granted says there is no album ("message_album_not_exist").
// Main thread; `granted` runs on the main thread, at once or after the person's answer.

#include <functional>

namespace qv {

class PhotoLibraryAccess {
public:
    PhotoLibraryAccess() = delete;

    static void whenGranted(std::function<void()> granted);
};

}  // namespace qv
