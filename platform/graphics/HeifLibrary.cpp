#include "platform/graphics/HeifLibrary.h"

#include <dlfcn.h>

namespace pf {

namespace {

constexpr const char* kHeifLibraryName = "libheif.so.1";

struct LoadedHeif {
    HeifLibrary functions;
    bool complete = false;
    std::string why;
};

template <class Function>
bool findHeifFunction(void* library, const char* name, Function& function, std::string& why) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function && why.empty()) why = std::string(kHeifLibraryName) + " has no " + name;
    return function != nullptr;
}

LoadedHeif openHeif() {
    LoadedHeif loaded;
    // Kept for the process, as a linked library would be.
    void* library = ::dlopen(kHeifLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        loaded.why = error ? error : std::string(kHeifLibraryName) + " cannot be loaded";
        return loaded;
    }
    HeifLibrary& f = loaded.functions;
    std::string& why = loaded.why;
    loaded.complete = findHeifFunction(library, "heif_context_alloc", f.contextAlloc, why) &
                      findHeifFunction(library, "heif_context_free", f.contextFree, why) &
                      findHeifFunction(library, "heif_context_set_maximum_image_size_limit",
                                       f.setMaximumImageSizeLimit, why) &
                      findHeifFunction(library, "heif_context_read_from_memory_without_copy",
                                       f.readFromMemoryWithoutCopy, why) &
                      findHeifFunction(library, "heif_context_get_primary_image_handle", f.getPrimaryImageHandle,
                                       why) &
                      findHeifFunction(library, "heif_image_handle_get_width", f.handleWidth, why) &
                      findHeifFunction(library, "heif_image_handle_get_height", f.handleHeight, why) &
                      findHeifFunction(library, "heif_image_handle_release", f.handleRelease, why) &
                      findHeifFunction(library, "heif_decode_image", f.decodeImage, why) &
                      findHeifFunction(library, "heif_image_get_plane_readonly", f.planeReadonly, why) &
                      findHeifFunction(library, "heif_image_get_width", f.imageWidth, why) &
                      findHeifFunction(library, "heif_image_get_height", f.imageHeight, why) &
                      findHeifFunction(library, "heif_image_release", f.imageRelease, why);
    return loaded;
}

}  // namespace

const HeifLibrary* HeifLibrary::load(std::string* why) {
    static const LoadedHeif loaded = openHeif();  // thread-safe once
    if (!loaded.complete) {
        if (why) *why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace pf
