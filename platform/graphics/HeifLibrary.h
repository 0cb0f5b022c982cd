#pragma once
// libheif loaded when the first HEIC or HEIF picture is decoded (dlopen), not when the process
// starts: the codecs it brings (x265, libde265, dav1d, libaom) stay out of every run that shows
// no such picture. The functions the decoder calls, looked up once; any thread.
// Private to the graphics module.

#include <libheif/heif.h>

#include <string>

namespace pf {

struct HeifLibrary {
    decltype(&heif_context_alloc) contextAlloc = nullptr;
    decltype(&heif_context_free) contextFree = nullptr;
    decltype(&heif_context_set_maximum_image_size_limit) setMaximumImageSizeLimit = nullptr;
    decltype(&heif_context_read_from_memory_without_copy) readFromMemoryWithoutCopy = nullptr;
    decltype(&heif_context_get_primary_image_handle) getPrimaryImageHandle = nullptr;
    decltype(&heif_image_handle_get_width) handleWidth = nullptr;
    decltype(&heif_image_handle_get_height) handleHeight = nullptr;
    decltype(&heif_image_handle_release) handleRelease = nullptr;
    decltype(&heif_decode_image) decodeImage = nullptr;
    decltype(&heif_image_get_plane_readonly) planeReadonly = nullptr;
    decltype(&heif_image_get_width) imageWidth = nullptr;
    decltype(&heif_image_get_height) imageHeight = nullptr;
    decltype(&heif_image_release) imageRelease = nullptr;

    // The library, loaded on the first call and kept for the process; nullptr, with why in
    // `why`, when it is missing or lacks one of the functions.
    static const HeifLibrary* load(std::string* why = nullptr);
};

}  // namespace pf
