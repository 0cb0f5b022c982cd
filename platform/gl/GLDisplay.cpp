#include "platform/gl/GLDisplay.h"

#include <EGL/eglext.h>

#include <mutex>
#include <vector>

namespace pf {

namespace {

struct DisplayState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool available = false;
};

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// The configuration with exactly 8 bits a colour channel and the smallest depth buffer of at
// least 16 bits (16 when there is one).
EGLConfig chooseConfig(EGLDisplay display) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                             EGL_DEPTH_SIZE, 16, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0) return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count)) return nullptr;
    EGLConfig best = nullptr;
    EGLint bestDepth = 0;
    for (EGLint i = 0; i < count; ++i) {
        EGLConfig candidate = configs[static_cast<size_t>(i)];
        const bool exactColour = attribute(display, candidate, EGL_RED_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_GREEN_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_BLUE_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_ALPHA_SIZE) == 8 &&
                                 attribute(display, candidate, EGL_SAMPLES) == 0;
        const EGLint depth = attribute(display, candidate, EGL_DEPTH_SIZE);
        if (exactColour && (!best || depth < bestDepth)) {
            best = candidate;
            bestDepth = depth;
        }
    }
    return best;
}

DisplayState open() {
    DisplayState state;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return state;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return state;
    state.display = display;
    state.config = chooseConfig(display);
    state.available = state.config != nullptr;
    return state;
}

const DisplayState& state() {
    static const DisplayState* instance = new DisplayState(open());  // leaked on purpose
    return *instance;
}

}  // namespace

bool GLDisplay::available() { return state().available; }

EGLDisplay GLDisplay::display() { return state().display; }

EGLConfig GLDisplay::config() { return state().config; }

}  // namespace pf
