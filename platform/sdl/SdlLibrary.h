#pragma once
// SDL2 loaded when it is first needed (dlopen): when a window opens or the desktop's sound
// devices are chosen, never when the process starts, so the forty-odd libraries it brings (sound
// servers, Wayland, input methods, D-Bus) stay out of every run that shows no window. The
// functions the window and the sound devices call, looked up once. load() is thread-safe; each
// function is as thread-safe as SDL makes it (video: the main thread; audio: any thread).
//
// Includes SDL's main header, not its window-system one: sources that read a window's
// system information include <SDL_syswm.h> themselves.

#include <SDL.h>

#include <string>

struct SDL_SysWMinfo;

namespace pf {

struct SdlLibrary {
    // The window.
    decltype(&SDL_ConvertPixels) convertPixels = nullptr;
    decltype(&SDL_CreateWindow) createWindow = nullptr;
    decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
    decltype(&SDL_EventState) eventState = nullptr;
    decltype(&SDL_GetError) getError = nullptr;
    decltype(&SDL_GetModState) getModState = nullptr;
    decltype(&SDL_GetMouseState) getMouseState = nullptr;
    decltype(&SDL_GetWindowSurface) getWindowSurface = nullptr;
    SDL_bool(SDLCALL* getWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info) = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_SetWindowSize) setWindowSize = nullptr;
    decltype(&SDL_SetWindowTitle) setWindowTitle = nullptr;
    decltype(&SDL_StartTextInput) startTextInput = nullptr;
    decltype(&SDL_UpdateWindowSurface) updateWindowSurface = nullptr;

    // The sound devices.
    decltype(&SDL_GetCurrentAudioDriver) getCurrentAudioDriver = nullptr;
    decltype(&SDL_GetNumAudioDevices) getNumAudioDevices = nullptr;
    decltype(&SDL_GetAudioDeviceName) getAudioDeviceName = nullptr;
    decltype(&SDL_GetDefaultAudioInfo) getDefaultAudioInfo = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&SDL_GetAudioDeviceStatus) getAudioDeviceStatus = nullptr;
    decltype(&SDL_QueueAudio) queueAudio = nullptr;
    decltype(&SDL_GetQueuedAudioSize) getQueuedAudioSize = nullptr;
    decltype(&SDL_NewAudioStream) newAudioStream = nullptr;
    decltype(&SDL_AudioStreamPut) audioStreamPut = nullptr;
    decltype(&SDL_AudioStreamGet) audioStreamGet = nullptr;
    decltype(&SDL_AudioStreamFlush) audioStreamFlush = nullptr;
    decltype(&SDL_FreeAudioStream) freeAudioStream = nullptr;
    decltype(&SDL_AddEventWatch) addEventWatch = nullptr;
    decltype(&SDL_DelEventWatch) delEventWatch = nullptr;
    decltype(&SDL_PushEvent) pushEvent = nullptr;
    decltype(&SDL_free) free = nullptr;

    // The library, loaded on the first call and kept for the process; nullptr, with why in
    // `why`, when it is missing or lacks one of the functions.
    static const SdlLibrary* load(std::string* why = nullptr);
};

}  // namespace pf
