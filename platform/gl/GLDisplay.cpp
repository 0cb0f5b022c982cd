/*
 * Opens Mesa's surfaceless EGL display, picks one frame-buffer configuration for it, and keeps
 * both, or the reason for failing, for the life of the process. The first call to an accessor that
 * needs the state runs open(), and later calls read the stored result. A failure is stored as
 * well, so it is not tried again. Callers should check available() before they use the display or
 * the configuration.
 */
#include "platform/gl/GLDisplay.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

namespace pf {

namespace {

// After a failure the reason is set and available stays false. The display can still be set then,
// when EGL started but no configuration fitted.
struct DisplayState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool available = false;
    std::string unavailableReason;
};

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// The configuration with exactly 8 bits a colour channel and the smallest depth buffer of at
// least 16 bits (16 when there is one).
EGLConfig chooseConfig(EGLDisplay display) {
    // EGL takes the colour and depth sizes as minimums, so deeper configurations can match too;
    // the loop below sorts those out.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                             EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLint count = 0;
    // With no array to fill, EGL only reports how many configurations match, which sizes the
    // vector.
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    // EGL writes the number it really filled in back into count, and the loop goes by that.
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return nullptr;
    EGLConfig best = nullptr;
    EGLint bestDepth = 0;
    for (EGLint i = 0; i < count; ++i) {
        EGLConfig candidate = configs[static_cast<size_t>(i)];
        // Multisampled configurations are passed over as well, besides those with wider channels.
        const bool exactColour = attribute(display, candidate, EGL_RED_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_GREEN_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_BLUE_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_ALPHA_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_SAMPLES) == 0;
        const EGLint depth = attribute(display, candidate, EGL_DEPTH_SIZE);
        // The strict comparison keeps the first of equals: with depths 24, 16, 16 the first 16
        // replaces the 24 and the second 16 is passed over.
        if (exactColour && (!best || depth < bestDepth)) {
            best = candidate;
            bestDepth = depth;
        }
    }
    return best;
}

DisplayState open() {
    DisplayState state;
    // This is an extension function, so it is looked up at run time and not linked against.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        state.unavailableReason = "EGL has no eglGetPlatformDisplayEXT";
        return state;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        // eglGetError reports the latest EGL call on the thread and resets the code, so it is read
        // right after the call that failed.
        state.unavailableReason = "EGL has no surfaceless display (" + GLDisplay::errorName(eglGetError()) + ")";
        return state;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        state.unavailableReason = "eglInitialize failed (" + GLDisplay::errorName(eglGetError()) + ")";
        return state;
    }
    // Stored only once EGL has initialized; before that display() answers EGL_NO_DISPLAY.
    state.display = display;
    state.config = chooseConfig(display);
    state.available = state.config != nullptr;
    if (!state.available) state.unavailableReason = "EGL has no RGBA 8888 pbuffer configuration for OpenGL ES 1";
    return state;
}

const DisplayState& state() {
    // C++ runs the initializer of a local static once, and other threads arriving meanwhile wait
    // for it, so no lock is needed here.
    static const DisplayState* instance = new DisplayState(open());  // leaked on purpose
    return *instance;
}

}  // namespace

bool GLDisplay::available() { return state().available; }

EGLDisplay GLDisplay::display() { return state().display; }

EGLConfig GLDisplay::config() { return state().config; }

const std::string& GLDisplay::unavailableReason() { return state().unavailableReason; }

std::string GLDisplay::errorName(EGLint code) {
    static constexpr struct {
        EGLint code;
        const char* name;
    } kNames[] = {{EGL_SUCCESS, "EGL_SUCCESS"},
                  {EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
                  {EGL_BAD_ACCESS, "EGL_BAD_ACCESS"},
                  {EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
                  {EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"},
                  {EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
                  {EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"},
                  {EGL_BAD_CURRENT_SURFACE, "EGL_BAD_CURRENT_SURFACE"},
                  {EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
                  {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
                  {EGL_BAD_NATIVE_PIXMAP, "EGL_BAD_NATIVE_PIXMAP"},
                  {EGL_BAD_NATIVE_WINDOW, "EGL_BAD_NATIVE_WINDOW"},
                  {EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
                  {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
                  {EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"}};
    for (const auto& entry : kNames) {
        if (entry.code == code) return entry.name;
    }
    char hexadecimal[16];
    // Pads to at least four digits: 10 gives "0x000A". The longest result is "0x", eight digits
    // and the terminator, 11 bytes, which fits in 16.
    std::snprintf(hexadecimal, sizeof hexadecimal, "0x%04X", static_cast<unsigned>(code));
    return hexadecimal;
}

}  // namespace pf
