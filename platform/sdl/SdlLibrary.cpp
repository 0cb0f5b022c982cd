/*
 * Opens SDL2 at run time and fills a table of function pointers from it, so calls go through the
 * table and not through link-time symbols. The private open() does the lookups and records whether
 * all succeeded; load() keeps its result in a static and hands out the table or the reason for
 * failure.
 */
#include "platform/sdl/SdlLibrary.h"

#include "platform/foundation/RuntimeLibrary.h"

namespace pf {

namespace {

// The table is all or nothing: one absent audio function makes the load incomplete even for a
// caller that wants just a window.
RuntimeFunctions<SdlLibrary> open() {
    RuntimeFunctions<SdlLibrary> loaded;
    // The opening and every lookup share this string, so the reason travels with the result and
    // can be given to later callers too.
    std::string& why = loaded.why;
    // The versioned name is the one that runtime packages install; the plain "libSDL2.so" usually
    // comes with development packages only.
    void* library = openRuntimeLibrary("libSDL2-2.0.so.0", why);
    SdlLibrary& f = loaded.functions;
    // The single & is deliberate in effect: unlike &&, it runs every lookup even after one has
    // failed, so no pointer is skipped. C++ does not fix the order in which the operands run, so
    // nothing may depend on it. A pointer added to SdlLibrary needs a lookup here as well; without
    // one it stays nullptr while complete can still be true, and the first call through it would
    // crash.
    loaded.complete = findRuntimeFunction(library, "SDL_ConvertPixels", f.convertPixels, why) &
                      findRuntimeFunction(library, "SDL_CreateWindow", f.createWindow, why) &
                      findRuntimeFunction(library, "SDL_DestroyWindow", f.destroyWindow, why) &
                      findRuntimeFunction(library, "SDL_EventState", f.eventState, why) &
                      findRuntimeFunction(library, "SDL_GetError", f.getError, why) &
                      findRuntimeFunction(library, "SDL_GetModState", f.getModState, why) &
                      findRuntimeFunction(library, "SDL_GetMouseState", f.getMouseState, why) &
                      findRuntimeFunction(library, "SDL_GetWindowSurface", f.getWindowSurface, why) &
                      findRuntimeFunction(library, "SDL_GetWindowWMInfo", f.getWindowWMInfo, why) &
                      findRuntimeFunction(library, "SDL_InitSubSystem", f.initSubSystem, why) &
                      findRuntimeFunction(library, "SDL_PollEvent", f.pollEvent, why) &
                      findRuntimeFunction(library, "SDL_QuitSubSystem", f.quitSubSystem, why) &
                      findRuntimeFunction(library, "SDL_SetHint", f.setHint, why) &
                      findRuntimeFunction(library, "SDL_SetWindowSize", f.setWindowSize, why) &
                      findRuntimeFunction(library, "SDL_SetWindowTitle", f.setWindowTitle, why) &
                      findRuntimeFunction(library, "SDL_StartTextInput", f.startTextInput, why) &
                      findRuntimeFunction(library, "SDL_UpdateWindowSurface", f.updateWindowSurface, why) &
                      findRuntimeFunction(library, "SDL_GetCurrentAudioDriver", f.getCurrentAudioDriver, why) &
                      findRuntimeFunction(library, "SDL_GetNumAudioDevices", f.getNumAudioDevices, why) &
                      findRuntimeFunction(library, "SDL_GetAudioDeviceName", f.getAudioDeviceName, why) &
                      findRuntimeFunction(library, "SDL_GetDefaultAudioInfo", f.getDefaultAudioInfo, why) &
                      findRuntimeFunction(library, "SDL_OpenAudioDevice", f.openAudioDevice, why) &
                      findRuntimeFunction(library, "SDL_CloseAudioDevice", f.closeAudioDevice, why) &
                      findRuntimeFunction(library, "SDL_PauseAudioDevice", f.pauseAudioDevice, why) &
                      findRuntimeFunction(library, "SDL_LockAudioDevice", f.lockAudioDevice, why) &
                      findRuntimeFunction(library, "SDL_UnlockAudioDevice", f.unlockAudioDevice, why) &
                      findRuntimeFunction(library, "SDL_GetAudioDeviceStatus", f.getAudioDeviceStatus, why) &
                      findRuntimeFunction(library, "SDL_QueueAudio", f.queueAudio, why) &
                      findRuntimeFunction(library, "SDL_GetQueuedAudioSize", f.getQueuedAudioSize, why) &
                      findRuntimeFunction(library, "SDL_NewAudioStream", f.newAudioStream, why) &
                      findRuntimeFunction(library, "SDL_AudioStreamPut", f.audioStreamPut, why) &
                      findRuntimeFunction(library, "SDL_AudioStreamGet", f.audioStreamGet, why) &
                      findRuntimeFunction(library, "SDL_AudioStreamFlush", f.audioStreamFlush, why) &
                      findRuntimeFunction(library, "SDL_FreeAudioStream", f.freeAudioStream, why) &
                      findRuntimeFunction(library, "SDL_AddEventWatch", f.addEventWatch, why) &
                      findRuntimeFunction(library, "SDL_DelEventWatch", f.delEventWatch, why) &
                      findRuntimeFunction(library, "SDL_PushEvent", f.pushEvent, why) &
                      findRuntimeFunction(library, "SDL_free", f.free, why);
    return loaded;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string* why) {
    // Threads that arrive during the first call wait for it to finish. A failure is remembered
    // like a success: later calls report the same reason and do not try again, so a library
    // installed meanwhile is found only after a restart.
    static const RuntimeFunctions<SdlLibrary> loaded = open();  // thread-safe once
    return loaded.get(why);
}

}  // namespace pf
