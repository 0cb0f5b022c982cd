/*
 * Forwards OpenGL ES calls and, while GLCallLog is recording, logs the ones that change state,
 * draw, read pixels or manage objects; the state queries are not logged. Most wrappers log first
 * and then call the GL function of the same name, while the gen calls log afterwards, once the
 * names exist. The OES frame-buffer calls go to the GLRenderTargets of the current context
 * instead, so they depend on a context being current. No state is kept here: it lives in the log,
 * the GL and the context.
 */
#include "platform/gl/GL.h"

#include "platform/gl/GLCallLog.h"
#include "platform/gl/GLContext.h"

#include <vector>

namespace pf::gl {

namespace {

// Brace lists of doubles refuse an unconverted integer variable as a narrowing conversion, hence
// this helper and the casts in the wrappers. A double holds every 32-bit value exactly, so nothing
// is lost in the log.
double number(GLenum value) { return static_cast<double>(value); }

// The current context's frame-buffer objects, or nullptr without a current context.
GLRenderTargets* renderTargets() {
    // Looked up afresh on each call, so a switch of context takes effect with the next wrapper
    // call. The pointer leads into the context and should not be stored.
    const auto context = GLContext::currentContext();
    return context ? &context->renderTargets() : nullptr;
}

std::vector<double> nameList(GLsizei count, const GLuint* values) {
    std::vector<double> out;
    // A null pointer or a count of zero or less gives an empty list.
    for (GLsizei i = 0; values && i < count; ++i) out.push_back(values[i]);
    return out;
}

}  // namespace

void recordCall(const char* name, std::initializer_list<double> args) {
    // The vector is built only while recording, so a call costs no allocation for the log
    // otherwise.
    if (GLCallLog::isRecording()) GLCallLog::record(name, std::vector<double>(args));
}

void enable(GLenum capability) {
    recordCall("glEnable", {number(capability)});
    glEnable(capability);
}

void disable(GLenum capability) {
    recordCall("glDisable", {number(capability)});
    glDisable(capability);
}

GLboolean isEnabled(GLenum capability) { return glIsEnabled(capability); }

void blendFunc(GLenum source, GLenum destination) {
    recordCall("glBlendFunc", {number(source), number(destination)});
    glBlendFunc(source, destination);
}

void alphaFunc(GLenum function, GLclampf reference) {
    // Floats are widened, not rounded: a reference of 0.1f is logged as about 0.1000000015, which
    // matters when comparing logged values.
    recordCall("glAlphaFunc", {number(function), reference});
    glAlphaFunc(function, reference);
}

void shadeModel(GLenum mode) {
    recordCall("glShadeModel", {number(mode)});
    glShadeModel(mode);
}

void clearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    // Logged as passed in, before the GL clamps to 0..1: a red of 1.5 appears as 1.5 in the log.
    recordCall("glClearColor", {red, green, blue, alpha});
    glClearColor(red, green, blue, alpha);
}

void clear(GLbitfield mask) {
    recordCall("glClear", {static_cast<double>(mask)});
    glClear(mask);
}

// x and y name the lower left corner, as the GL counts rows upward from the bottom.
void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    recordCall("glViewport", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                              static_cast<double>(height)});
    glViewport(x, y, width, height);
}

// `values` needs room for as many numbers as `name` yields: one for most settings, four for
// GL_VIEWPORT.
void getIntegerv(GLenum name, GLint* values) { glGetIntegerv(name, values); }

void getFloatv(GLenum name, GLfloat* values) { glGetFloatv(name, values); }

// Reading the error also clears it in the GL, so a check added in a wrapper would hide the error
// from the caller.
GLenum getError() { return glGetError(); }

// Selects the matrix stack that the matrix calls below work on until the next change of mode.
void matrixMode(GLenum mode) {
    recordCall("glMatrixMode", {number(mode)});
    glMatrixMode(mode);
}

void loadIdentity() {
    recordCall("glLoadIdentity", {});
    glLoadIdentity();
}

void pushMatrix() {
    recordCall("glPushMatrix", {});
    glPushMatrix();
}

// Must pair with an earlier pushMatrix() on the same stack; popping the last matrix is a GL error
// and changes nothing.
void popMatrix() {
    recordCall("glPopMatrix", {});
    glPopMatrix();
}

// Multiplies the current matrix rather than replacing it, so a fresh projection needs
// loadIdentity() first. Both distances must be positive, and opposite planes must differ.
void frustumf(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear, GLfloat zFar) {
    recordCall("glFrustumf", {left, right, bottom, top, zNear, zFar});
    glFrustumf(left, right, bottom, top, zNear, zFar);
}

void translatef(GLfloat x, GLfloat y, GLfloat z) {
    recordCall("glTranslatef", {x, y, z});
    glTranslatef(x, y, z);
}

void multMatrixf(const GLfloat* matrix) {
    // Copies 16 floats, column by column as the GL stores them, so `matrix` must point to a full 4
    // by 4 matrix. It bypasses recordCall(), whose initializer list cannot be made from a pointer
    // range.
    if (GLCallLog::isRecording()) GLCallLog::record("glMultMatrixf", std::vector<double>(matrix, matrix + 16));
    glMultMatrixf(matrix);
}

void color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    recordCall("glColor4f", {red, green, blue, alpha});
    glColor4f(red, green, blue, alpha);
}

void enableClientState(GLenum array) {
    recordCall("glEnableClientState", {number(array)});
    glEnableClientState(array);
}

void disableClientState(GLenum array) {
    recordCall("glDisableClientState", {number(array)});
    glDisableClientState(array);
}

// The pointer itself is not logged. For arrays in client memory the GL reads the vertices only at
// the draw call, so they must stay valid and in place until drawArrays() has returned.
void vertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    recordCall("glVertexPointer", {static_cast<double>(size), number(type), static_cast<double>(stride)});
    glVertexPointer(size, type, stride, pointer);
}

void texCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    recordCall("glTexCoordPointer", {static_cast<double>(size), number(type), static_cast<double>(stride)});
    glTexCoordPointer(size, type, stride, pointer);
}

// `count` is in vertices, not shapes: 6 with GL_TRIANGLES draws two triangles. Only arrays
// switched on with enableClientState() are used.
void drawArrays(GLenum mode, GLint first, GLsizei count) {
    recordCall("glDrawArrays", {number(mode), static_cast<double>(first), static_cast<double>(count)});
    glDrawArrays(mode, first, count);
}

// The log gets the request but not the pixels read. `pixels` must have room for the whole
// rectangle, including any row padding set by the GL's pack alignment.
void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    recordCall("glReadPixels", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                                static_cast<double>(height), number(format), number(type)});
    glReadPixels(x, y, width, height, format, type, pixels);
}

void genTextures(GLsizei count, GLuint* names) {
    glGenTextures(count, names);
    // The names are output of the call, so they can be logged only after it.
    if (GLCallLog::isRecording()) GLCallLog::record("glGenTextures", nameList(count, names));
}

void deleteTextures(GLsizei count, const GLuint* names) {
    if (GLCallLog::isRecording()) GLCallLog::record("glDeleteTextures", nameList(count, names));
    glDeleteTextures(count, names);
}

void bindTexture(GLenum target, GLuint name) {
    recordCall("glBindTexture", {number(target), static_cast<double>(name)});
    glBindTexture(target, name);
}

void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
    if (GLCallLog::isRecording()) {
        // Null pixels are valid and reserve the texture's storage without filling it; the log then
        // gets a size of 0.
        const size_t size = pixels ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
        GLCallLog::recordUpload("glTexImage2D",
                                {number(target), static_cast<double>(level), static_cast<double>(internalFormat),
                                 static_cast<double>(width), static_cast<double>(height), static_cast<double>(border),
                                 number(format), number(type)},
                                static_cast<const uint8_t*>(pixels), size);
    }
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void texParameteri(GLenum target, GLenum name, GLint value) {
    recordCall("glTexParameteri", {number(target), number(name), static_cast<double>(value)});
    glTexParameteri(target, name, value);
}

void genFramebuffersOES(GLsizei count, GLuint* names) {
    // The names are handed out by the context's GLRenderTargets and not by a GL function, so they
    // mean something only to that context's objects.
    if (auto* targets = renderTargets()) targets->genFramebuffers(count, names);
    if (GLCallLog::isRecording()) GLCallLog::record("glGenFramebuffersOES", nameList(count, names));
}

void genRenderbuffersOES(GLsizei count, GLuint* names) {
    if (auto* targets = renderTargets()) targets->genRenderbuffers(count, names);
    if (GLCallLog::isRecording()) GLCallLog::record("glGenRenderbuffersOES", nameList(count, names));
}

void bindFramebufferOES(GLenum target, GLuint name) {
    recordCall("glBindFramebufferOES", {number(target), static_cast<double>(name)});
    // `target` goes into the log only; GLRenderTargets is given just the name. The other
    // frame-buffer wrappers drop it in the same way.
    if (auto* targets = renderTargets()) targets->bindFramebuffer(name);
}

void bindRenderbufferOES(GLenum target, GLuint name) {
    recordCall("glBindRenderbufferOES", {number(target), static_cast<double>(name)});
    if (auto* targets = renderTargets()) targets->bindRenderbuffer(name);
}

void framebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer) {
    recordCall("glFramebufferRenderbufferOES",
               {number(target), number(attachment), number(renderbufferTarget), static_cast<double>(renderbuffer)});
    // The attachment point is passed on, while both targets are only logged.
    if (auto* targets = renderTargets()) targets->framebufferRenderbuffer(attachment, renderbuffer);
}

void renderbufferStorageOES(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    recordCall("glRenderbufferStorageOES",
               {number(target), number(format), static_cast<double>(width), static_cast<double>(height)});
    if (auto* targets = renderTargets()) targets->renderbufferStorage(format, width, height);
}

void getRenderbufferParameterivOES(GLenum target, GLenum name, GLint* value) {
    (void)target;
    // Without a current context the result is 0, so `value` is written in either case and must not
    // be null.
    auto* targets = renderTargets();
    *value = targets ? targets->renderbufferParameter(name) : 0;
}

GLenum checkFramebufferStatusOES(GLenum target) {
    (void)target;
    auto* targets = renderTargets();
    // Without a context the answer is an incomplete status, so a caller that compares with the
    // complete status takes its failure path.
    return targets ? targets->checkFramebufferStatus() : GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES;
}

void deleteFramebuffersOES(GLsizei count, const GLuint* names) {
    // Logged even without a current context, when nothing is deleted.
    if (GLCallLog::isRecording()) GLCallLog::record("glDeleteFramebuffersOES", nameList(count, names));
    if (auto* targets = renderTargets()) targets->deleteFramebuffers(count, names);
}

void deleteRenderbuffersOES(GLsizei count, const GLuint* names) {
    if (GLCallLog::isRecording()) GLCallLog::record("glDeleteRenderbuffersOES", nameList(count, names));
    if (auto* targets = renderTargets()) targets->deleteRenderbuffers(count, names);
}

}  // namespace pf::gl
