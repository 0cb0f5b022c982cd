#pragma once
// The OpenGL ES 1.1 calls the screens make, as thin functions that forward to Mesa and, while
// GLCallLog records, note each call with its arguments (GL's own names: "glDrawArrays"). The
// frame-buffer objects of the framebuffer-object extension go to the current GLContext, which
// plays them over its pbuffer. A call needs a current context on the calling thread; without
// one the frame-buffer calls do nothing and the rest are Mesa's no-ops.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <initializer_list>

namespace pf::gl {

// Notes a call in GLCallLog (when it records) without making one.
void recordCall(const char* name, std::initializer_list<double> args);

// ---- state
void enable(GLenum capability);
void disable(GLenum capability);
GLboolean isEnabled(GLenum capability);
void blendFunc(GLenum source, GLenum destination);
void alphaFunc(GLenum function, GLclampf reference);
void shadeModel(GLenum mode);
void clearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void clear(GLbitfield mask);
void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void getIntegerv(GLenum name, GLint* values);
void getFloatv(GLenum name, GLfloat* values);
GLenum getError();

// ---- matrices
void matrixMode(GLenum mode);
void loadIdentity();
void pushMatrix();
void popMatrix();
void frustumf(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top, GLfloat zNear, GLfloat zFar);
void translatef(GLfloat x, GLfloat y, GLfloat z);
void multMatrixf(const GLfloat* matrix);
void color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);

// ---- arrays and drawing
void enableClientState(GLenum array);
void disableClientState(GLenum array);
void vertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void texCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void drawArrays(GLenum mode, GLint first, GLsizei count);
void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);

// ---- textures
void genTextures(GLsizei count, GLuint* names);
void deleteTextures(GLsizei count, const GLuint* names);
void bindTexture(GLenum target, GLuint name);
// The uploaded bytes are recorded too (RGBA unsigned bytes: width × height × 4).
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void texParameteri(GLenum target, GLenum name, GLint value);

// ---- frame-buffer objects (played by the current context)
void genFramebuffersOES(GLsizei count, GLuint* names);
void genRenderbuffersOES(GLsizei count, GLuint* names);
void bindFramebufferOES(GLenum target, GLuint name);
void bindRenderbufferOES(GLenum target, GLuint name);
void framebufferRenderbufferOES(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer);
void renderbufferStorageOES(GLenum target, GLenum format, GLsizei width, GLsizei height);
void getRenderbufferParameterivOES(GLenum target, GLenum name, GLint* value);
GLenum checkFramebufferStatusOES(GLenum target);
void deleteFramebuffersOES(GLsizei count, const GLuint* names);
void deleteRenderbuffersOES(GLsizei count, const GLuint* names);

}  // namespace pf::gl
