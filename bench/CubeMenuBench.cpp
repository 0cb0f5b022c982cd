// The cube menu's frame and its picking pass on a 375 × 812 view, each beside a bare loop in
// the same run that does the same work straight through EGL and OpenGL ES on a pbuffer of the
// same size: the 13 textured fans with the same textures (the uploads the cube made, recorded)
// and one read-back of the whole pbuffer; and one flat-coloured pass of the six faces with a
// one-pixel read. Goals: each at most 1.5 × its bare loop.
#include "app/CubeGeometry.h"
#include "app/CubeMenuOpenGLView.h"
#include "RoundFigures.h"
#include "WorkSize.h"

#include "platform/gl/GLCallLog.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLDrawable.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 375;
constexpr int kHeight = 812;
constexpr float kZoom = -4.0f;

// The same frame and picking pass as the cube's, made with EGL and GLES alone.
class BareCube {
public:
    // Any step that fails returns at once and leaves ready_ false, with the handles made so far
    // for the destructor to release. The context has to be current before the first GL call, so
    // the textures and the fixed state come last.
    explicit BareCube(const std::vector<pf::GLCall>& uploads) {
        // An extension function has to be looked up at run time and may be absent. The surfaceless
        // platform needs no window system.
        auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        display_ = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return;
        const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 16, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed and still match nothing, so the count is tested as well.
        if (!eglChooseConfig(display_, wanted, &config, 1, &count) || count != 1) return;
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, version);
        const EGLint size[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, size);
        if (context_ == EGL_NO_CONTEXT || surface_ == EGL_NO_SURFACE) return;
        if (!makeCurrent()) return;
        glGenTextures(14, textures_);
        // Upload i becomes texture i, the order in which frame() binds them. Uploads beyond the
        // thirteenth are ignored.
        for (size_t i = 0; i < uploads.size() && i < 13; ++i) {
            const auto& a = uploads[i].args;
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            // Counting from 0, arguments 3 and 4 of the recorded glTexImage2D call are its width
            // and height.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(a[3]), static_cast<GLsizei>(a[4]), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, uploads[i].pixels.data());
            // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without
            // this line the texture would be incomplete and the fans would be drawn untextured.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        const auto f = qv::CubeGeometry::frustum(kWidth, kHeight);
        // The projection is set once, onto the identity of a new context. frame() and picking()
        // switch to the modelview matrix and never touch this one.
        glFrustumf(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar);
        glClearColor(0, 0, 0, 1);
        qv::CubeGeometry::fillVertices(vertices_, -10);
        qv::CubeGeometry::fillTextureCoordinates(coordinates_);
        // 375 × 812 × 4 = 1,218,000 bytes, allocated here so that a timed frame() allocates
        // nothing for its read-back.
        pixels_.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        ready_ = glGetError() == GL_NO_ERROR;
    }
    // The context is released first, because EGL puts off destroying a context or surface that is
    // still current. The textures go with the context.
    ~BareCube() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    }
    bool ready() const { return ready_; }
    // Needed before frame() or picking() whenever the cube may have made its own context current,
    // since GL calls go to whichever context is current on the thread.
    bool makeCurrent() { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }

    // 13 textured fans and the whole pbuffer read back; the centre pixel's red.
    int frame() {
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glTexCoordPointer(2, GL_SHORT, 0, coordinates_.data());
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.1f);
        glLoadIdentity();
        // The push keeps the identity matrix, so the pop after the twelve zoomed quads lets the
        // thirteenth fan be drawn without the zoom.
        glPushMatrix();
        glTranslatef(0, 0, kZoom);
        glColor4f(0.9f, 0.9f, 1, 1);
        // Each quad owns four vertices in a row: quad 0 starts at 0 and quad 11 at 44, which
        // leaves 48 to 51 for the last fan.
        for (int quad = 0; quad < 12; ++quad) {
            glBindTexture(GL_TEXTURE_2D, textures_[quad]);
            glDrawArrays(GL_TRIANGLE_FAN, 4 * quad, 4);
        }
        glPopMatrix();
        glBindTexture(GL_TEXTURE_2D, textures_[12]);
        glDrawArrays(GL_TRIANGLE_FAN, 48, 4);
        // Reading back makes GL finish the drawing, so the timed call covers the rendering and not
        // just the queuing of commands.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        // Pixel 375 × 406 + 187 = 152437, at byte 609748, is column 187 of row 406: the same point
        // that picking() reads.
        return pixels_[4 * (kWidth * kHeight / 2 + kWidth / 2)];
    }

    // Six flat-coloured fans and one pixel read: the centre's red.
    int picking() {
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, kZoom);
        glVertexPointer(3, GL_FLOAT, 0, vertices_.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        // With texturing and blending off, the face colour reaches the pixel unchanged, so red can
        // be compared with exactly 255.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        for (int face = 0; face < 6; ++face) {
            // The colours repeat after three faces: 0 and 3 are red, 1 and 4 green, 2 and 5 blue.
            glColor4f(face % 3 == 0 ? 1.0f : 0.0f, face % 3 == 1 ? 1.0f : 0.0f, face % 3 == 2 ? 1.0f : 0.0f, 1);
            glDrawArrays(GL_TRIANGLE_FAN, 4 * face, 4);
        }
        // frame() turns blending on for itself but not texturing, so texturing has to be restored
        // here.
        glEnable(GL_TEXTURE_2D);
        uint8_t pixel[4] = {};
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0];
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    GLuint textures_[14] = {};
    // GL keeps only the address of these arrays and reads them at each draw, so they must live as
    // long as the drawing does.
    qv::CubeGeometry::Vertices vertices_{};
    qv::CubeGeometry::TextureCoordinates coordinates_{};
    std::vector<uint8_t> pixels_;
    bool ready_ = false;
};

// Seconds a call of `work`, over `calls` calls.
double secondsPerCall(const std::function<void()>& work, int calls) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) work();
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

struct CubeAndBare {
    // The log runs only around the cube's creation, so it records the uploads made there and is
    // off during the timing. The cube comes first because BareCube is built from those uploads; GL
    // has copied their pixels by the time the log is cleared.
    CubeAndBare() {
        pf::GLCallLog::start();
        cube = qv::CubeMenuOpenGLView::create(pf::Rect(0, 0, kWidth, kHeight));
        pf::GLCallLog::stop();
        if (!cube) return;
        cube->setRightX4(pf::Matrix4::identity());
        cube->layoutIfNeeded();
        bare = std::make_unique<BareCube>(pf::GLCallLog::callsNamed("glTexImage2D"));
        pf::GLCallLog::clear();
    }
    // False, with the error reported, when either side has no GL context.
    bool ready(benchmark::State& state) const {
        // bare stays null when the cube could not be made, so both pointers are tested before
        // bare->ready() is called.
        if (cube && bare && bare->ready()) return true;
        state.SkipWithError("no GL context: the cube or the bare loop could not be made");
        return false;
    }
    std::shared_ptr<qv::CubeMenuOpenGLView> cube;
    std::unique_ptr<BareCube> bare;
};

void report(benchmark::State& state, const char* what, const qvbench::RoundFigures& figures) {
    // Each round's figure is already the seconds of one call, so dividing by the rounds gives the
    // mean call. A cube at 3 ms beside a bare loop at 2 ms has a ratio of 1.5, just within the
    // goal.
    const double cubeSeconds = figures.oursTotal() / static_cast<double>(figures.rounds());
    const double bareSeconds = figures.anchorTotal() / static_cast<double>(figures.rounds());
    const double ratio = cubeSeconds / bareSeconds;
    state.counters["cube_ms"] = cubeSeconds * 1e3;
    state.counters["bare_ms"] = bareSeconds * 1e3;
    state.counters["ratio"] = ratio;
    std::fprintf(stderr, "%s on %d x %d: cube %.3f ms, bare EGL/GLES %.3f ms, ratio %.2f (goal <= 1.5)\n", what, kWidth,
                 kHeight, cubeSeconds * 1e3, bareSeconds * 1e3, ratio);
    figures.printRow(std::string(what) + " / the same through bare EGL and GLES", qvbench::Goal::atMost(1.5));
}

// One round of each side, `calls` calls each, the bare loop first in every other round.
void timeRound(qvbench::RoundFigures& figures, CubeAndBare& setup, const std::function<void()>& cubeWork,
               const std::function<void()>& bareWork, int calls) {
    // rounds() grows with the add at the end, so the order flips by itself: the bare loop leads in
    // rounds 0, 2 and 4, the cube in 1 and 3.
    const bool bareFirst = figures.rounds() % 2 == 0;
    double bareSeconds = 0;
    if (bareFirst) {
        (void)setup.bare->makeCurrent();
        bareSeconds = secondsPerCall(bareWork, calls);
    }
    // The bare context may still be current here, so the cube's own calls have to select theirs,
    // and any such switch is part of its time. The bare side is switched before its clock starts.
    const double cubeSeconds = secondsPerCall(cubeWork, calls);
    if (!bareFirst) {
        (void)setup.bare->makeCurrent();
        bareSeconds = secondsPerCall(bareWork, calls);
    }
    figures.add(cubeSeconds, bareSeconds);
}

void BM_CubeFrameBesideBareEgl(benchmark::State& state) {
    CubeAndBare setup;
    if (!setup.ready(state)) return;
    const int calls = static_cast<int>(qvbench::workSize(30, 2));
    qvbench::RoundFigures figures;
    bool drew = true;
    for (auto _ : state) {
        // Each frame anew, as while the cube turns (an unchanged cube draws nothing).
        timeRound(figures, setup,
                  [&] {
                      setup.cube->setNeedsNewFrame();
                      setup.cube->drawView();
                  },
                  [&] { benchmark::DoNotOptimize(setup.bare->frame()); }, calls);
        // The checks follow the timed round, so they add nothing to the figures.
        drew = drew && !setup.cube->drawable()->contents().isNull();
        (void)setup.bare->makeCurrent();
        // The clear colour is black, so red above zero at the centre means that a fan was drawn
        // there. glGetError reports on the bare context, which is current at this point.
        drew = drew && setup.bare->frame() > 0 && glGetError() == GL_NO_ERROR;
    }
    if (!drew) {
        state.SkipWithError("a frame drew nothing");
        return;
    }
    report(state, "one frame of drawView", figures);
}
// One iteration is one round of both sides. Real time is reported because rendering may run on
// driver threads or a GPU, which the CPU time of the calling thread would miss.
BENCHMARK(BM_CubeFrameBesideBareEgl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(qvbench::kRounds, 2))->UseRealTime();

void BM_CubePickingBesideBareEgl(benchmark::State& state) {
    CubeAndBare setup;
    if (!setup.ready(state)) return;
    const int calls = static_cast<int>(qvbench::workSize(60, 2));
    qvbench::RoundFigures figures;
    bool picked = true;
    for (auto _ : state) {
        timeRound(figures, setup, [&] { benchmark::DoNotOptimize(setup.cube->detectMainFace()); },
                  [&] { benchmark::DoNotOptimize(setup.bare->picking()); }, calls);
        // CubeAndBare gave the cube the identity matrix, and in that position the expected face is
        // 1. The bare pass must read full red, which means face 0 or 3 at the centre.
        picked = picked && setup.cube->detectMainFace() == 1;
        (void)setup.bare->makeCurrent();
        picked = picked && setup.bare->picking() == 255;
    }
    if (!picked) {
        state.SkipWithError("a picking pass found no face at the centre");
        return;
    }
    report(state, "one picking pass with its read-back", figures);
}
BENCHMARK(BM_CubePickingBesideBareEgl)->Unit(benchmark::kMillisecond)->Iterations(qvbench::workSize(qvbench::kRounds, 2))->UseRealTime();

}  // namespace
