#pragma once
// The one EGL display of the process: Mesa on its surfaceless platform (headless, no window
// system), with the frame-buffer configuration every context and pbuffer here uses: RGBA 8888
// with a 16-bit depth buffer, rendering OpenGL ES 1.1 into pbuffers.
//
// Set up once on first use, from any thread; never torn down (leaked on purpose, like the
// other process-wide objects, so no thread uses a terminated display at exit).

#include <EGL/egl.h>

namespace pf {

class GLDisplay {
public:
    GLDisplay() = delete;

    // False when EGL, its surfaceless platform or a fitting configuration is missing.
    static bool available();
    static EGLDisplay display();
    static EGLConfig config();
};

}  // namespace pf
