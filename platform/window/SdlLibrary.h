#pragma once
// SDL2 loaded when the first window opens (dlopen), not when the process starts: the forty-odd
// libraries it brings (sound servers, Wayland, input methods, D-Bus) stay out of every run that
// shows no window. The functions the window calls, looked up once; main thread only.
//
// Includes SDL's headers, with the window system's macros: for the window's own sources only.

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace pf {

struct SdlLibrary {
    decltype(&SDL_ConvertPixels) convertPixels = nullptr;
    decltype(&SDL_CreateWindow) createWindow = nullptr;
    decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
    decltype(&SDL_EventState) eventState = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_GetModState) getModState = nullptr;
    decltype(&SDL_GetMouseState) getMouseState = nullptr;
    decltype(&SDL_GetWindowSurface) getWindowSurface = nullptr;
    decltype(&SDL_GetWindowWMInfo) getWindowWMInfo = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_SetWindowSize) setWindowSize = nullptr;
    decltype(&SDL_SetWindowTitle) setWindowTitle = nullptr;
    decltype(&SDL_StartTextInput) startTextInput = nullptr;
    decltype(&SDL_UpdateWindowSurface) updateWindowSurface = nullptr;

    // The library, loaded on the first call and kept for the process; nullptr, with why in
    // `why`, when it is missing or lacks one of the functions.
    static const SdlLibrary* load(std::string* why = nullptr);
};

}  // namespace pf
