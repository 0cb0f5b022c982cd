#pragma once
// The frame-buffer and render-buffer objects of one context (the framebuffer-object extension),
// played over the context's pbuffer: a colour render buffer takes its storage from a drawable,
// which sizes the pbuffer; a depth render buffer takes its size from renderbufferStorage and is
// the pbuffer's own depth buffer. A frame buffer is complete when its colour attachment has
// storage and its depth attachment, if any, has the same size.
//
// Owned by its GLContext; used on the thread where that context is current.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <map>
#include <memory>

namespace pf {

class GLDrawable;

class GLRenderTargets {
public:
    void genFramebuffers(GLsizei count, GLuint* names);
    void genRenderbuffers(GLsizei count, GLuint* names);
    void bindFramebuffer(GLuint name);
    void bindRenderbuffer(GLuint name);
    void framebufferRenderbuffer(GLenum attachment, GLuint renderbuffer);
    // Storage of `width` × `height` for the bound render buffer (the depth buffer's format).
    void renderbufferStorage(GLenum format, GLsizei width, GLsizei height);
    // Storage from a drawable for the bound render buffer (the colour buffer).
    void renderbufferStorageFromDrawable(const std::shared_ptr<GLDrawable>& drawable);
    GLint renderbufferParameter(GLenum name) const;
    GLenum checkFramebufferStatus() const;
    void deleteFramebuffers(GLsizei count, const GLuint* names);
    void deleteRenderbuffers(GLsizei count, const GLuint* names);

    GLuint boundRenderbuffer() const { return boundRenderbuffer_; }
    // The drawable behind the bound render buffer; nullptr when it has none.
    std::shared_ptr<GLDrawable> boundDrawable() const;

private:
    struct Renderbuffer {
        GLenum format = 0;
        GLsizei width = 0;
        GLsizei height = 0;
        std::weak_ptr<GLDrawable> drawable;
    };
    struct Framebuffer {
        GLuint colour = 0;
        GLuint depth = 0;
    };

    const Renderbuffer* renderbuffer(GLuint name) const;

    GLuint nextName_ = 1;
    std::map<GLuint, Framebuffer> framebuffers_;
    std::map<GLuint, Renderbuffer> renderbuffers_;
    GLuint boundFramebuffer_ = 0;
    GLuint boundRenderbuffer_ = 0;
};

}  // namespace pf
