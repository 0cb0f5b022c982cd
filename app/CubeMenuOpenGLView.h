#pragma once
// The main menu's 3-D cube of six functions, drawn with OpenGL ES 1.1 sixty times a second:
// each face carries a function's picture and, floating above it, an overlay (the calendar's
// shows today's date). One finger turns the cube, two bring it nearer or farther, a tap opens
// the face under the finger (signing in first when needed, refusing what the network or the
// server does not allow), and the title of the face turned to the user follows every touch.
//
// The view draws into a GLDrawable through its own GL context; each frame is read back into
// the drawable, which the view shows when the screen is drawn. Backing scale 1: touch points
// are pixels of the frame buffer. A tick whose frame would equal the one presented last (the
// same turn, distance, chosen face, size and textures) draws nothing, and its timer is quiet:
// such a tick leaves the window asleep (the run loop's before-waiting drawing). The timer then
// rests until the next change of what a frame shows (a turn, a pinch, a face chosen, textures
// loaded), so a cube nobody touches costs nothing at all. The timer is passive too: a test
// waiting on a virtual clock is not pulled forward a tick at a time by it.
//
// Made with createDrawingLater, the cube shows before its GL context exists: the context is
// made off the main thread (PendingGLContext) and meanwhile the view shows the first frame
// drawn by Cairo (CubeMenuPicture). The context is taken on the main queue when it is ready,
// or by the first touch, which waits for it (at most kContextWaitSeconds): a touch always acts
// on the drawn cube. When no context comes, the parent hears cubeCannotDraw.
//
// Main thread only, except startAnimation and stopAnimation: they may be called from any
// thread and take effect on the main queue in call order. selFace is atomic for them.

#include "app/CubeGeometry.h"
#include "app/CubeFaceTextures.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gl/GL.h"
#include "platform/gl/Matrix4.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class GLContext;
class GLDrawable;
class PendingGLContext;
class Timer;
}  // namespace pf

namespace qv {

class CubeMenuOpenGLViewDelegate;
class CubeMenuViewDelegate;

class CubeMenuOpenGLView : public pf::View {
public:
    // Face numbers (also the list items' menu indexes of the six cube functions).
    enum Face : int64_t { kFaceAlbum = 0, kFaceMemo = 1, kFaceRecorder = 2, kFaceShare = 3, kFaceCalendar = 4,
                          kFacePhoneBook = 5 };
    static constexpr double kDefaultAnimationInterval = 1.0 / 60;
    static constexpr float kInitialZoomRate = -4.0f;
    static constexpr float kNearestZoomRate = -3.16f;
    static constexpr float kFarthestZoomRate = -5.0f;
    // A tap: shorter than this and moved less than kTapSlop points each way.
    static constexpr double kTapSeconds = 0.5;
    static constexpr double kTapSlop = 30;
    // How long a touch waits for a context still being made before the cube gives up.
    static constexpr double kContextWaitSeconds = 10;

    // The cube, or nullptr when no GL context can be made current (initWithFrame:), with
    // why in `why`.
    static std::shared_ptr<CubeMenuOpenGLView> create(pf::Rect frame, std::string* why = nullptr);
    // The cube at once, its GL context made in the background; its picture shows until then.
    static std::shared_ptr<CubeMenuOpenGLView> createDrawingLater(pf::Rect frame);
    // Whether the GL context is taken (at once for create()).
    bool hasContext() const { return context_ != nullptr; }
    // Takes the context being made, waiting for it at most kContextWaitSeconds, and draws the
    // first frame; true when the cube has its context. Without one the parent hears
    // cubeCannotDraw, once.
    bool takeContext();
    // Tests: how createDrawingLater makes its context (empty: as the platform makes one).
    static void setContextMakerForTesting(std::function<std::shared_ptr<pf::GLContext>(pf::Error*)> maker);
    // What the view shows until GL has drawn (null once it has, and for create()).
    const pf::Image& picture() const { return picture_; }
    ~CubeMenuOpenGLView() override;

    // The calendar and the phone book need the network: for them the answer is whether it can
    // be reached, after the network alert when it cannot. Every other face passes.
    static bool checkNetworkStatusOnSelect(int64_t face);

    // ---- delegates
    std::shared_ptr<CubeMenuOpenGLViewDelegate> delegateC() const { return delegateC_.lock(); }
    void setDelegateC(std::weak_ptr<CubeMenuOpenGLViewDelegate> delegate) { delegateC_ = std::move(delegate); }
    std::shared_ptr<CubeMenuViewDelegate> parentView() const { return parentView_.lock(); }
    void setParentView(std::weak_ptr<CubeMenuViewDelegate> parent) { parentView_ = std::move(parent); }

    // ---- surface and frames
    void layoutSubviews() override;
    void draw(pf::GraphicsContext& context, pf::Rect bounds) const override;
    void setupView();
    bool createFramebuffer();
    void destroyFramebuffer();
    // One frame (nothing while the application is inactive).
    void drawView();
    // Multiplies the current GL matrix by rightX4.
    void xuanzhuan();
    static void checkGLError(bool visible);

    // ---- the drawing timer
    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds);
    void startAnimation();
    void stopAnimation();
    const std::shared_ptr<pf::Timer>& animationTimer() const { return animationTimer_; }

    // ---- textures
    void loadTexture(const std::string& name, GLuint location);
    void loadCalendarTexture(const std::string& weekday, const std::string& units,
                             const std::optional<std::string>& tens, GLuint location);
    // Today's date overlay and the six faces anew (the chosen face's highlighted image).
    void refreshImage();
    void onApplicationDidBecomeActive(const pf::Notification& notification);
    void onSignificantTimeChange(const pf::Notification& notification);

    // ---- touches, turning and choosing
    void touchesBegan(const pf::Touches& touches) override;
    void touchesMoved(const pf::Touches& touches) override;
    void touchesEnded(const pf::Touches& touches) override;
    void cubeMoveByDx(float dx, float dy);
    static double distanceBetweenTwoPoints(pf::Point from, pf::Point to);
    // The faces in flat colours into the frame buffer, not presented.
    void drawPickingView();
    // Face number 1–6 of a picking colour, 0 for any other.
    static int64_t getFacebyColor(int r, int g, int b);
    // The face number (1–6, or 0) at the screen's centre.
    int64_t detectMainFace();
    // Shows the title of the face turned to the user.
    void stopTimer();
    // Opens the function of face number `faceNumber` (1–6).
    void selectFace(int64_t faceNumber);
    bool isDisabled() const;
    bool checkDisabled();

    // ---- state
    const pf::Matrix4& rightX4() const { return rightX4_; }
    void setRightX4(const pf::Matrix4& matrix) {
        rightX4_ = matrix;
        frameChanged();
    }
    float zoomRate() const { return zoomRate_; }
    void setZoomRate(float rate) {
        zoomRate_ = rate;
        frameChanged();
    }
    float initialDistance() const { return initialDistance_; }
    int64_t selFace() const { return selFace_.load(); }
    void setSelFace(int64_t face) {
        selFace_ = face;
        frameChanged();
    }
    const pf::Vector3& YY3() const { return yy3_; }
    const std::array<GLuint, CubeFaceTextures::kSlotCount>& textures() const { return textures_; }
    int backingWidth() const { return backingWidth_; }
    int backingHeight() const { return backingHeight_; }
    const std::string& viewID() const { return viewID_; }
    const std::shared_ptr<pf::GLContext>& context() const { return context_; }
    const std::shared_ptr<pf::GLDrawable>& drawable() const { return drawable_; }
    // The face whose title stopTimer showed last; −1 before any.
    int64_t titleFace() const { return titleFace_; }
    // Frames presented so far.
    int64_t framesPresented() const { return framesPresented_; }
    // The next drawView draws even when nothing it shows has changed.
    void setNeedsNewFrame() { lastFrame_.reset(); }

    // Public for make_shared only; use create().
    explicit CubeMenuOpenGLView(pf::Rect frame);

private:
    // What one frame shows: equal keys draw equal pictures.
    struct FrameKey {
        pf::Matrix4 turn;
        float zoomRate = 0;
        int64_t chosenFace = -1;
        int width = 0, height = 0;
        uint64_t texturesLoaded = 0;
        float backgroundDepth = 0;
        bool transparent = false;
        bool operator==(const FrameKey&) const = default;
    };
    FrameKey frameKey() const;
    // What the next frame shows may differ from the last: a resting drawing timer ticks again.
    void frameChanged();

    void prepare();
    bool adoptContext(std::shared_ptr<pf::GLContext> context, pf::Error error, std::string* why);
    void drawPicture();
    void loadCreationTextures();
    void loadDateTexture(bool refreshToday);
    bool makeCurrent() const;
    void setAnimationTimer(std::shared_ptr<pf::Timer> timer);
    void observe(std::string_view name, void (CubeMenuOpenGLView::*handler)(const pf::Notification&));
    void drawFaces();
    void drawBackground();
    // The face number (1–6, or 0) of the frame-buffer pixel (x, y).
    int64_t faceAtPixel(int x, int y);

    std::array<GLuint, CubeFaceTextures::kSlotCount> textures_{};
    int backingWidth_ = 0;
    int backingHeight_ = 0;
    GLuint viewRenderbuffer_ = 0;
    GLuint viewFramebuffer_ = 0;
    GLuint depthRenderbuffer_ = 0;
    double mStartTime_ = 0;  // seconds on pf::Clock
    float initialDistance_ = -1;
    float zoomRate_ = kInitialZoomRate;
    float startZoomRate_ = kInitialZoomRate;
    pf::Point touchStartPoint_;
    pf::Point lastTouchPoint_;
    std::weak_ptr<CubeMenuViewDelegate> parentView_;
    std::string viewID_;
    std::shared_ptr<pf::GLContext> context_;
    std::shared_ptr<pf::PendingGLContext> pendingContext_;
    pf::Image picture_;
    // The bounds at creation: the projection's, whenever the context comes.
    pf::Rect creationBounds_;
    std::shared_ptr<pf::GLDrawable> drawable_;
    std::shared_ptr<pf::Timer> animationTimer_;
    double animationInterval_ = kDefaultAnimationInterval;
    std::atomic<int64_t> selFace_{-1};
    pf::Matrix4 initMx_;
    pf::Vector3 yy3_;
    pf::Matrix4 rightX4_ = pf::Matrix4::identity();
    std::weak_ptr<CubeMenuOpenGLViewDelegate> delegateC_;
    int64_t titleFace_ = -1;
    int64_t framesPresented_ = 0;
    uint64_t texturesLoaded_ = 0;
    std::optional<FrameKey> lastFrame_;  // the frame the drawable shows
    bool timerResting_ = false;          // its next tick is put off until frameChanged()
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
