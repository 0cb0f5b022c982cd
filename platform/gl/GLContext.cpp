/*
 * Owns an EGL context and the pbuffer it draws into, and moves finished pictures from there to a
 * drawable. A context is created, made current, given a pbuffer through
 * renderbufferStorageFromDrawable while a render buffer is bound, drawn with, and then presented.
 * Which context is current is kept twice, by EGL and in a thread-local shared pointer that also
 * keeps the context alive while it is current.
 */
#include "platform/gl/GLContext.h"

#include "platform/gl/GL.h"
#include "platform/gl/GLDisplay.h"
#include "platform/gl/GLDrawable.h"

#include <atomic>

namespace pf {

namespace {

std::atomic<bool> refusingNewContexts{false};
thread_local std::shared_ptr<GLContext> currentOnThisThread;

bool fail(Error* error, const std::string& why) {
    if (error) *error = Error{GLContext::kErrorDomain, 1, why, nullptr};
    return false;
}

}  // namespace

GLContext::GLContext(EGLContext context) : context_(context) {}

std::shared_ptr<GLContext> GLContext::create(Error* error) {
    // The comma discards the false from fail, which is called for filling in the error, and the
    // function returns nullptr.
    if (refusingNewContexts) return fail(error, "new GL contexts are refused"), nullptr;
    if (!GLDisplay::available()) return fail(error, GLDisplay::unavailableReason()), nullptr;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        return fail(error, "eglBindAPI(OpenGL ES) failed (" + GLDisplay::errorName(eglGetError()) + ")"), nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    EGLContext context = eglCreateContext(GLDisplay::display(), GLDisplay::config(), EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        return fail(error, "eglCreateContext failed (" + GLDisplay::errorName(eglGetError()) + ")"), nullptr;
    }
    return std::make_shared<GLContext>(context);
}

GLContext::~GLContext() {
    EGLDisplay display = GLDisplay::display();
    // EGL puts off destroying a context or surface that is still current, so this thread lets go
    // of them first.
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (pbuffer_ != EGL_NO_SURFACE) eglDestroySurface(display, pbuffer_);
    eglDestroyContext(display, context_);
}

void GLContext::setRefusingNewContexts(bool refusing) { refusingNewContexts = refusing; }

bool GLContext::setCurrentContext(const std::shared_ptr<GLContext>& context, Error* error) {
    if (!context) {
        if (GLDisplay::available()) {
            eglMakeCurrent(GLDisplay::display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        // Dropping the last reference can run the destructor here, after EGL has already released
        // the context.
        currentOnThisThread.reset();
        return true;
    }
    // Both records must agree: EGL's binding can be changed by code that does not go through this
    // class, and then the context has to be bound again.
    if (currentOnThisThread == context && eglGetCurrentContext() == context->context_) return true;
    // If EGL refuses, the thread-local pointer keeps its earlier value.
    if (!context->bindToThread()) {
        return fail(error, "eglMakeCurrent failed (" + GLDisplay::errorName(eglGetError()) + ")");
    }
    // The replaced context may be destroyed by this assignment. The new one is already current in
    // EGL, so the old one's destructor does not unbind it.
    currentOnThisThread = context;
    return true;
}

std::shared_ptr<GLContext> GLContext::currentContext() { return currentOnThisThread; }

bool GLContext::bindToThread() {
    // Without a pbuffer yet, the context is current on no surface (Mesa's surfaceless context).
    return eglMakeCurrent(GLDisplay::display(), pbuffer_, pbuffer_, context_) == EGL_TRUE;
}

bool GLContext::makePbuffer(int width, int height) {
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface made = eglCreatePbufferSurface(GLDisplay::display(), GLDisplay::config(), attributes);
    // Nothing has been changed yet, so on failure the earlier pbuffer and its size stay in use.
    if (made == EGL_NO_SURFACE) return false;
    EGLSurface old = pbuffer_;
    pbuffer_ = made;
    pbufferWidth_ = width;
    pbufferHeight_ = height;
    // A current context still draws into the old surface until it is bound again, so this comes
    // before the old surface is destroyed. The old pixels are not carried over.
    if (currentOnThisThread.get() == this) bindToThread();
    if (old != EGL_NO_SURFACE) eglDestroySurface(GLDisplay::display(), old);
    return true;
}

bool GLContext::renderbufferStorageFromDrawable(const std::shared_ptr<GLDrawable>& drawable) {
    gl::recordCall("renderbufferStorage:fromDrawable:", {drawable ? static_cast<double>(drawable->width()) : 0,
                                                         drawable ? static_cast<double>(drawable->height()) : 0});
    if (!drawable || drawable->width() <= 0 || drawable->height() <= 0) return false;
    // An equal size keeps the pbuffer and what is drawn in it; going from 320 × 480 to 480 × 320
    // makes a new one.
    if (drawable->width() != pbufferWidth_ || drawable->height() != pbufferHeight_) {
        if (!makePbuffer(drawable->width(), drawable->height())) return false;
    }
    // Done last, so the render buffer's storage stays as it was when no pbuffer could be made.
    renderTargets_.renderbufferStorageFromDrawable(drawable);
    return true;
}

bool GLContext::presentRenderbuffer() {
    gl::recordCall("presentRenderbuffer:", {static_cast<double>(renderTargets_.boundRenderbuffer())});
    const auto drawable = renderTargets_.boundDrawable();
    if (!drawable || pbuffer_ == EGL_NO_SURFACE) return false;
    // Four bytes a pixel: 320 × 480 needs 614,400 bytes. The casts make the product in size_t, and
    // the member buffer is reused from one present to the next.
    readBack_.resize(static_cast<size_t>(pbufferWidth_) * static_cast<size_t>(pbufferHeight_) * 4);
    // Reads from whatever context is current on the thread, so this one must be current when
    // presenting.
    gl::readPixels(0, 0, pbufferWidth_, pbufferHeight_, GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());
    drawable->setContentsFromGL(readBack_.data(), pbufferWidth_, pbufferHeight_);
    return true;
}

}  // namespace pf
