// The GL layer over Mesa: an ES 1.1 context on a pbuffer the size of its drawable, the played
// frame-buffer objects, presenting into the drawable, refusal, and the record of calls.
#include "platform/gl/GL.h"
#include "platform/gl/GLCallLog.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLDrawable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace pf {
namespace {

// Google Test builds a new fixture for each test, so every test starts with its own context, a
// fresh 40 by 30 drawable and zeroed object names. The gl:: calls take no context argument and act
// on the current one, which is why SetUp makes it current before a test issues any.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = GLContext::create();
        ASSERT_TRUE(context) << "Mesa's surfaceless EGL with ES 1.1 (scripts/deps installs it)";
        ASSERT_TRUE(GLContext::setCurrentContext(context));
        drawable->setSize(40, 30);
    }
    void TearDown() override {
        // Recording and refusal are switched through static calls, so they would outlast the
        // fixture and reach the next test. TearDown also runs after a failed ASSERT in a test
        // body, which a reset at the end of the test would not.
        GLCallLog::stop();
        GLContext::setCurrentContext(nullptr);
        GLContext::setRefusingNewContexts(false);
    }

    // Frame buffer, colour buffer from the drawable and a 16-bit depth buffer, as a GL view
    // makes them; answers the frame buffer's status.
    GLenum makeFramebuffer() {
        gl::genFramebuffersOES(1, &framebuffer);
        gl::genRenderbuffersOES(1, &colour);
        gl::bindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
        // The drawable's storage goes to the renderbuffer bound at this moment, so the colour
        // buffer has to be bound first. Its size is then read back from GL, not assumed, and the
        // depth buffer is given the same width and height.
        EXPECT_TRUE(context->renderbufferStorageFromDrawable(drawable));
        gl::framebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, colour);
        gl::getRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
        gl::getRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
        gl::genRenderbuffersOES(1, &depth);
        // From here the depth buffer is the bound renderbuffer and it stays bound on return. Tests
        // that go on to work with the colour buffer must bind it again.
        gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
        gl::renderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height);
        gl::framebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
        return gl::checkFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    }

    std::shared_ptr<GLContext> context;
    std::shared_ptr<GLDrawable> drawable = std::make_shared<GLDrawable>();
    GLuint framebuffer = 0, colour = 0, depth = 0;
    GLint width = 0, height = 0;
};

TEST_F(GLContextTest, TheFramebufferTakesTheDrawablesSizeAndIsComplete) {
    EXPECT_EQ(makeFramebuffer(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(context->pbufferWidth(), 40);
    EXPECT_EQ(context->pbufferHeight(), 30);
}

TEST_F(GLContextTest, ADepthBufferOfAnotherSizeLeavesItIncomplete) {
    ASSERT_EQ(makeFramebuffer(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    // No bind is needed, because makeFramebuffer left the depth buffer bound. It becomes 10 by 10
    // while the colour buffer stays 40 by 30, and attachments of unequal size make the frame
    // buffer incomplete.
    gl::renderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 10, 10);
    EXPECT_NE(gl::checkFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    // Deleting a renderbuffer detaches it from the bound frame buffer, so the second check sees
    // the depth buffer alone.
    gl::deleteRenderbuffersOES(1, &colour);
    EXPECT_NE(gl::checkFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
}

TEST_F(GLContextTest, PresentingPutsWhatMesaDrewOnTheDrawableTopRowFirst) {
    ASSERT_EQ(makeFramebuffer(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    gl::viewport(0, 0, width, height);
    gl::clearColor(0, 0, 1, 1);
    gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A red triangle fan over the lower half of the pbuffer.
    const GLfloat lowerHalf[] = {-1, -1, 0, 1, -1, 0, 1, 0, 0, -1, 0, 0};
    // With both matrices at identity the vertices are already clip coordinates: y from -1 to 0
    // covers GL rows 0 to 14 of 30, which are picture rows 15 to 29 once the top row comes first.
    gl::matrixMode(GL_PROJECTION);
    gl::loadIdentity();
    gl::matrixMode(GL_MODELVIEW);
    gl::loadIdentity();
    gl::enableClientState(GL_VERTEX_ARRAY);
    // GL keeps only the pointer to a client-side array, so lowerHalf must stay alive until
    // drawArrays has read it.
    gl::vertexPointer(3, GL_FLOAT, 0, lowerHalf);
    gl::color4f(1, 0, 0, 1);
    gl::drawArrays(GL_TRIANGLE_FAN, 0, 4);
    // presentRenderbuffer is given no buffer, so the colour buffer has to replace the depth buffer
    // as the bound one.
    gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
    ASSERT_TRUE(context->presentRenderbuffer());
    const Image& picture = drawable->contents();
    ASSERT_EQ(picture.pixelWidth(), 40);
    ASSERT_EQ(picture.pixelHeight(), 30);
    EXPECT_EQ(picture.pixelAt(20, 2), (Image::Pixel{0, 0, 255, 255})) << "the top is the clear colour";
    EXPECT_EQ(picture.pixelAt(20, 27), (Image::Pixel{255, 0, 0, 255})) << "GL's bottom rows are the picture's last";
}

TEST_F(GLContextTest, ANewDrawableSizeRemakesThePbufferAndKeepsTheContext) {
    ASSERT_EQ(makeFramebuffer(), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    GLuint texture = 0;
    gl::genTextures(1, &texture);
    // genTextures only reserves a name. The first bind creates the object, and glIsTexture answers
    // true only after that.
    gl::bindTexture(GL_TEXTURE_2D, texture);
    drawable->setSize(64, 20);
    gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, colour);
    ASSERT_TRUE(context->renderbufferStorageFromDrawable(drawable));
    EXPECT_EQ(context->pbufferWidth(), 64);
    EXPECT_EQ(context->pbufferHeight(), 20);
    gl::clearColor(0, 1, 0, 1);
    gl::viewport(0, 0, 64, 20);
    gl::clear(GL_COLOR_BUFFER_BIT);
    uint8_t corner[4] = {};
    // Column 63 lies beyond the old width of 40, so a pbuffer left at its former size could not
    // give this pixel.
    gl::readPixels(63, 19, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    EXPECT_EQ(corner[1], 255) << "drawing reaches the new pbuffer's far corner";
    EXPECT_TRUE(glIsTexture(texture)) << "the context's objects survive";
}

TEST_F(GLContextTest, RefusedContextsAreNull) {
    GLContext::setRefusingNewContexts(true);
    EXPECT_FALSE(GLContext::create());
    GLContext::setRefusingNewContexts(false);
    EXPECT_TRUE(GLContext::create());
}

TEST_F(GLContextTest, TheLogRecordsCallsWithTheirArgumentsInOrderWhileRecording) {
    // Made before recording starts, as disable is made after it ends, so neither counts among the
    // five calls expected below.
    gl::enable(GL_DEPTH_TEST);
    {
        // Recording lasts as long as this object, to the end of the block. The calls stay readable
        // afterwards.
        GLCallLog::Recording recording;
        gl::translatef(0, 0, -4);
        gl::drawArrays(GL_TRIANGLE_FAN, 8, 4);
        const uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        GLuint texture = 0;
        gl::genTextures(1, &texture);
        gl::bindTexture(GL_TEXTURE_2D, texture);
        // Two by one RGBA pixels of one byte a channel are 8 bytes. The array is gone by the time
        // the log is checked, so the log needs its own copy.
        gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    gl::disable(GL_DEPTH_TEST);
    const auto calls = GLCallLog::calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].name, "glTranslatef");
    EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, -4}));
    EXPECT_EQ(calls[1].name, "glDrawArrays");
    EXPECT_EQ(calls[1].args, (std::vector<double>{GL_TRIANGLE_FAN, 8, 4}));
    EXPECT_EQ(calls[4].name, "glTexImage2D");
    EXPECT_EQ(calls[4].pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
}  // namespace pf
