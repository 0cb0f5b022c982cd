/*
 * Keeps the frame-buffer and render-buffer objects as plain records in two maps, keyed by name,
 * and makes no GL calls of its own. Binding selects the record that the attachment, storage and
 * query methods then work on, so it has to come before them. Frame buffers hold the names of their
 * attachments, which are looked up when the status is checked.
 */
#include "platform/gl/GLRenderTargets.h"

#include "platform/gl/GLDrawable.h"

namespace pf {

void GLRenderTargets::genFramebuffers(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        // Both kinds of object draw from one counter that starts at 1: one frame buffer and then
        // two render buffers get 1, 2 and 3. Deleting does not give a name back.
        names[i] = nextName_++;
        framebuffers_[names[i]] = Framebuffer{};
    }
}

void GLRenderTargets::genRenderbuffers(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        names[i] = nextName_++;
        renderbuffers_[names[i]] = Renderbuffer{};
    }
}

// A name that was not generated here, or has been deleted, binds 0, which means nothing is bound.
void GLRenderTargets::bindFramebuffer(GLuint name) { boundFramebuffer_ = framebuffers_.count(name) ? name : 0; }

void GLRenderTargets::bindRenderbuffer(GLuint name) { boundRenderbuffer_ = renderbuffers_.count(name) ? name : 0; }

void GLRenderTargets::framebufferRenderbuffer(GLenum attachment, GLuint renderbuffer) {
    const auto found = framebuffers_.find(boundFramebuffer_);
    // 0 has no record, so with nothing bound the call does nothing.
    if (found == framebuffers_.end()) return;
    // Only the name is stored, so a render buffer may be attached before it has storage. Other
    // attachment points are ignored.
    if (attachment == GL_COLOR_ATTACHMENT0_OES) found->second.colour = renderbuffer;
    if (attachment == GL_DEPTH_ATTACHMENT_OES) found->second.depth = renderbuffer;
}

void GLRenderTargets::renderbufferStorage(GLenum format, GLsizei width, GLsizei height) {
    const auto found = renderbuffers_.find(boundRenderbuffer_);
    if (found == renderbuffers_.end()) return;
    // Replaces the whole record, which also drops a link to a drawable from earlier storage.
    found->second = Renderbuffer{format, width, height, {}};
}

void GLRenderTargets::renderbufferStorageFromDrawable(const std::shared_ptr<GLDrawable>& drawable) {
    const auto found = renderbuffers_.find(boundRenderbuffer_);
    if (found == renderbuffers_.end() || !drawable) return;
    // The size is copied now, so a drawable resized later needs this call again. The link is weak
    // and does not keep the drawable alive.
    found->second = Renderbuffer{GL_RGBA8_OES, drawable->width(), drawable->height(), drawable};
}

const GLRenderTargets::Renderbuffer* GLRenderTargets::renderbuffer(GLuint name) const {
    const auto found = renderbuffers_.find(name);
    return found == renderbuffers_.end() ? nullptr : &found->second;
}

// Answers 0 when nothing is bound and for parameters other than width, height and format.
GLint GLRenderTargets::renderbufferParameter(GLenum name) const {
    const Renderbuffer* bound = renderbuffer(boundRenderbuffer_);
    if (!bound) return 0;
    switch (name) {
        case GL_RENDERBUFFER_WIDTH_OES: return bound->width;
        case GL_RENDERBUFFER_HEIGHT_OES: return bound->height;
        case GL_RENDERBUFFER_INTERNAL_FORMAT_OES: return static_cast<GLint>(bound->format);
        default: return 0;
    }
}

GLenum GLRenderTargets::checkFramebufferStatus() const {
    const auto found = framebuffers_.find(boundFramebuffer_);
    if (found == framebuffers_.end()) return GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES;
    // The lookup gives nullptr for 0 and for deleted names, so both count as a missing colour
    // attachment.
    const Renderbuffer* colour = renderbuffer(found->second.colour);
    if (!colour || colour->width <= 0 || colour->height <= 0) return GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_OES;
    // Depth is optional; name 0 means none is attached.
    if (found->second.depth == 0) return GL_FRAMEBUFFER_COMPLETE_OES;
    const Renderbuffer* depth = renderbuffer(found->second.depth);
    // Format 0 marks a render buffer that was generated but has no storage yet.
    if (!depth || depth->format == 0) return GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_OES;
    // A 320 × 480 colour buffer with a 480 × 320 depth buffer stops here, since both dimensions
    // must match.
    if (depth->width != colour->width || depth->height != colour->height) {
        return GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_OES;
    }
    return GL_FRAMEBUFFER_COMPLETE_OES;
}

void GLRenderTargets::deleteFramebuffers(GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        // Deleting the bound object unbinds it, so the binding does not point at a record that is
        // gone.
        if (names[i] == boundFramebuffer_) boundFramebuffer_ = 0;
        framebuffers_.erase(names[i]);
    }
}

void GLRenderTargets::deleteRenderbuffers(GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] == boundRenderbuffer_) boundRenderbuffer_ = 0;
        renderbuffers_.erase(names[i]);
    }
}

std::shared_ptr<GLDrawable> GLRenderTargets::boundDrawable() const {
    const Renderbuffer* bound = renderbuffer(boundRenderbuffer_);
    // lock() gives nullptr when the storage did not come from a drawable or the drawable has been
    // destroyed.
    return bound ? bound->drawable.lock() : nullptr;
}

}  // namespace pf
