/*
 * Opens libheif by name at run time and fills a table of pointers to its functions. The first call
 * of load runs openHeif and keeps the outcome in a static; later calls read that same outcome.
 * Callers get the table, or null and a reason.
 */
#include "platform/graphics/HeifLibrary.h"

#include "platform/foundation/RuntimeLibrary.h"

namespace pf {

namespace {

// The trailing 1 is the library's ABI version. It has to fit the heif.h compiled against, because
// the pointer types are taken from that header.
constexpr const char* kHeifLibraryName = "libheif.so.1";

RuntimeFunctions<HeifLibrary> openHeif() {
    RuntimeFunctions<HeifLibrary> loaded;
    std::string& why = loaded.why;
    void* library = openRuntimeLibrary(kHeifLibraryName, why);
    HeifLibrary& f = loaded.functions;
    // The single & runs every lookup even after one has failed, where && would stop at the first;
    // `complete` is true only when all of them succeed.
    loaded.complete = findRuntimeFunction(library, "heif_context_alloc", f.contextAlloc, why) &
                      findRuntimeFunction(library, "heif_context_free", f.contextFree, why) &
                      findRuntimeFunction(library, "heif_context_set_maximum_image_size_limit",
                                       f.setMaximumImageSizeLimit, why) &
                      findRuntimeFunction(library, "heif_context_read_from_memory_without_copy",
                                       f.readFromMemoryWithoutCopy, why) &
                      findRuntimeFunction(library, "heif_context_get_primary_image_handle", f.getPrimaryImageHandle,
                                       why) &
                      findRuntimeFunction(library, "heif_image_handle_get_width", f.handleWidth, why) &
                      findRuntimeFunction(library, "heif_image_handle_get_height", f.handleHeight, why) &
                      findRuntimeFunction(library, "heif_image_handle_release", f.handleRelease, why) &
                      findRuntimeFunction(library, "heif_decode_image", f.decodeImage, why) &
                      findRuntimeFunction(library, "heif_image_get_plane_readonly", f.planeReadonly, why) &
                      findRuntimeFunction(library, "heif_image_get_width", f.imageWidth, why) &
                      findRuntimeFunction(library, "heif_image_get_height", f.imageHeight, why) &
                      findRuntimeFunction(library, "heif_image_release", f.imageRelease, why);
    return loaded;
}

}  // namespace

const HeifLibrary* HeifLibrary::load(std::string* why) {
    // A failed load is kept too, so later calls don't try again.
    static const RuntimeFunctions<HeifLibrary> loaded = openHeif();  // thread-safe once
    return loaded.get(why);
}

}  // namespace pf
