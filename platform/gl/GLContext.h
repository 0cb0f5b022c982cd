#pragma once
// An OpenGL ES 1.1 rendering context (the platform's GL context): Mesa's ES-CM 1.1 through
// EGL, drawing into an RGBA 8888 pbuffer with a depth buffer. The pbuffer takes the size of the
// drawable that gives the colour render buffer its storage and is made anew when that size
// changes; presenting reads it back into the drawable (GLDrawable), so the screen's picture
// shows what GL drew. The frame-buffer objects of the framebuffer-object extension are played
// over the pbuffer (GLRenderTargets); every other call goes to Mesa through pf::gl.
//
// A context is current on one thread at a time (per thread, as EGL keeps it); the screens use
// it on the main thread only. create() answers nullptr when EGL cannot make a context, and
// while tests refuse new contexts; the error then says why.

#include "platform/foundation/Types.h"
#include "platform/gl/GLRenderTargets.h"

#include <EGL/egl.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {

class GLDrawable;

class GLContext {
public:
    static constexpr const char* kErrorDomain = "GLContextErrorDomain";

    static std::shared_ptr<GLContext> create(Error* error = nullptr);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes `context` current on the calling thread; nullptr clears the current context.
    // False when EGL refuses (EGL_BAD_ACCESS when another GL API's context is current on the
    // thread: the dispatch library lets one API own a thread), with why in `error`.
    static bool setCurrentContext(const std::shared_ptr<GLContext>& context, Error* error = nullptr);
    static std::shared_ptr<GLContext> currentContext();

    // Tests: while on, create() answers nullptr, as on a device without GL.
    static void setRefusingNewContexts(bool refusing);

    // Storage for the bound render buffer from `drawable`: its size becomes the pbuffer's.
    bool renderbufferStorageFromDrawable(const std::shared_ptr<GLDrawable>& drawable);
    // Reads the pbuffer into the drawable of the bound render buffer. False without one.
    bool presentRenderbuffer();

    GLRenderTargets& renderTargets() { return renderTargets_; }
    int pbufferWidth() const { return pbufferWidth_; }
    int pbufferHeight() const { return pbufferHeight_; }

    // Public for make_shared only; use create().
    explicit GLContext(EGLContext context);

private:
    bool makePbuffer(int width, int height);
    bool bindToThread();

    EGLContext context_;
    EGLSurface pbuffer_ = EGL_NO_SURFACE;
    int pbufferWidth_ = 0;
    int pbufferHeight_ = 0;
    GLRenderTargets renderTargets_;
    std::vector<uint8_t> readBack_;
};

}  // namespace pf
