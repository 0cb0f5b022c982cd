#pragma once
// The one EGL display of the process: Mesa on its surfaceless platform (headless, no window
// system), with the frame-buffer configuration every context and pbuffer here uses: RGBA 8888
// with a 16-bit depth buffer, rendering OpenGL ES 1.1 into pbuffers.
//
// Set up once on first use, from any thread; never torn down (leaked on purpose, like the
// other process-wide objects, so no thread uses a terminated display at exit).

#include <EGL/egl.h>

#include <string>

namespace pf {

class GLDisplay {
public:
    GLDisplay() = delete;

    // False when EGL, its surfaceless platform or a fitting configuration is missing.
    static bool available();
    static EGLDisplay display();
    static EGLConfig config();
    // Why the display is not available, for a person to read; empty when it is.
    static const std::string& unavailableReason();
    // The name of an EGL error code ("EGL_BAD_ACCESS"), or its number in hexadecimal.
    static std::string errorName(EGLint code);
};

}  // namespace pf
