/*
 * Binds the SDL2 functions at run time, by name, into a table of typed pointers. load() runs the
 * private open() once, through a function-local static, and later calls hand out the same table or
 * the same failure. The table is given out only when every lookup succeeded, so callers need not
 * test single pointers.
 */
#include "platform/window/SdlLibrary.h"

#include <dlfcn.h>

namespace pf {

namespace {

constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

struct Loaded {
    SdlLibrary functions;
    bool complete = false;
    std::string why;
};

// The symbol is cast to the type of the field passed in, so name and field must belong together:
// the compiler cannot notice a mismatched pair. `why` keeps the first failure, since later ones
// find it filled.
template <class Function>
bool find(void* library, const char* name, Function& function, std::string& why) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function && why.empty()) why = std::string(kLibraryName) + " has no " + name;
    return function != nullptr;
}

Loaded open() {
    Loaded loaded;
    // Kept for the process, as a linked library would be.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        loaded.why = error ? error : std::string(kLibraryName) + " cannot be loaded";
        return loaded;
    }
    SdlLibrary& f = loaded.functions;
    std::string& why = loaded.why;
    // With & instead of &&, the remaining lookups still run after one has failed.
    loaded.complete = find(library, "SDL_ConvertPixels", f.convertPixels, why) &
                      find(library, "SDL_CreateWindow", f.createWindow, why) &
                      find(library, "SDL_DestroyWindow", f.destroyWindow, why) &
                      find(library, "SDL_EventState", f.eventState, why) &
                      find(library, "SDL_GetError", f.getError, why) &
                      find(library, "SDL_GetModState", f.getModState, why) &
                      find(library, "SDL_GetMouseState", f.getMouseState, why) &
                      find(library, "SDL_GetWindowSurface", f.getWindowSurface, why) &
                      find(library, "SDL_GetWindowWMInfo", f.getWindowWMInfo, why) &
                      find(library, "SDL_InitSubSystem", f.initSubSystem, why) &
                      find(library, "SDL_PollEvent", f.pollEvent, why) &
                      find(library, "SDL_QuitSubSystem", f.quitSubSystem, why) &
                      find(library, "SDL_SetHint", f.setHint, why) &
                      find(library, "SDL_SetWindowSize", f.setWindowSize, why) &
                      find(library, "SDL_SetWindowTitle", f.setWindowTitle, why) &
                      find(library, "SDL_StartTextInput", f.startTextInput, why) &
                      find(library, "SDL_UpdateWindowSurface", f.updateWindowSurface, why);
    return loaded;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string* why) {
    // A failed load is remembered too: a library installed later is not found until the process
    // restarts.
    static const Loaded loaded = open();
    if (!loaded.complete) {
        if (why) *why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace pf
