/*
 * Turns touches and timer ticks into OpenGL frames of a cube, and maps a tap back to a face by
 * redrawing the faces in flat colours and reading one pixel. Turn, distance, chosen face and a
 * texture counter are the shared state: touches and texture loads change them, and drawView
 * compares them with the last presented frame before it draws. GL work needs a context, adopted
 * once by adoptContext, and a frame buffer, which layoutSubviews or takeContext builds. Normal
 * frames and picking passes share that buffer, so each pass clears it first.
 */
#include "app/CubeMenuOpenGLView.h"

#include "app/CubeFaceChoice.h"
#include "app/CubeMenuOpenGLViewDelegate.h"
#include "app/CubeMenuPicture.h"
#include "app/CubeMenuViewDelegate.h"
#include "app/CubeRotation.h"
#include "app/MenuSignIn.h"
#include "app/QuorvaneAppDelegate.h"
#include "common/LanguageHelpers.h"
#include "common/QVCommon.h"
#include "common/SystemHelpers.h"
#include "common/ToolkitScreen.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/AutoSignOutTimer.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"

#include "platform/foundation/Localization.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLDrawable.h"
#include "platform/gl/PendingGLContext.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/time/Clock.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/time/Timer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr GLfloat kTint[4] = {0.9f, 0.9f, 1.0f, 1.0f};
// Fragments with alpha 0.1 or less are dropped before they write depth, so the clear parts of an
// overlay do not hide what is drawn behind them later.
constexpr GLclampf kAlphaReference = 0.1f;
// Taken off the screen height before detectMainFace halves it: a height of 480 gives row 230,
// counted from the bottom as GL does.
constexpr double kTitleBandHeight = 20;

// The flat colours of faces 0–5 in the picking pass.
constexpr uint8_t kPickingColours[CubeGeometry::kFaceCount][3] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

// Without a configuration the answer is false: the view is then opaque and the background is a GL
// quad.
bool backgroundIsAnImage() {
    const auto config = commonAppDelegate::config();
    return config && config->isCube2DBackGroundImage;
}

float backgroundDepth() {
    const auto config = commonAppDelegate::config();
    return static_cast<float>(config ? config->cubeBackDis : -10.0);
}

// Drops the fraction towards zero: (12.7, 40.2) becomes (12, 40).
pf::Point truncated(pf::Point p) { return {std::trunc(p.x), std::trunc(p.y)}; }

// Main thread only, like the cube.
std::function<std::shared_ptr<pf::GLContext>(pf::Error*)>& contextMakerForTesting() {
    static std::function<std::shared_ptr<pf::GLContext>(pf::Error*)> maker;
    return maker;
}

// What a picking pass switches off so that every pixel is a face colour or the clear colour;
// put back as it was afterwards.
class FlatColourState {
public:
    // Saves the current colour before the picking pass overwrites it, and remembers which
    // capabilities were on, so the destructor enables only those again.
    FlatColourState() {
        pf::gl::getFloatv(GL_CURRENT_COLOR, colour_);
        for (size_t i = 0; i < kCapabilities.size(); ++i) {
            wasOn_[i] = pf::gl::isEnabled(kCapabilities[i]) == GL_TRUE;
            if (wasOn_[i]) pf::gl::disable(kCapabilities[i]);
        }
    }
    ~FlatColourState() {
        pf::gl::color4f(colour_[0], colour_[1], colour_[2], colour_[3]);
        for (size_t i = 0; i < kCapabilities.size(); ++i) {
            if (wasOn_[i]) pf::gl::enable(kCapabilities[i]);
        }
    }
    FlatColourState(const FlatColourState&) = delete;
    FlatColourState& operator=(const FlatColourState&) = delete;

private:
    // The alpha test is not listed because it does no harm here: picking colours have alpha 1,
    // which passes the reference of 0.1. Dithering, blending and smoothing would mix colours that
    // getFacebyColor must match exactly.
    static constexpr std::array<GLenum, 5> kCapabilities = {GL_DITHER, GL_BLEND, GL_TEXTURE_2D, GL_LINE_SMOOTH,
                                                           GL_POINT_SMOOTH};
    GLfloat colour_[4] = {};
    std::array<bool, kCapabilities.size()> wasOn_{};
};

}  // namespace

// ---- creation

CubeMenuOpenGLView::CubeMenuOpenGLView(pf::Rect frame)
    : pf::View(frame), drawable_(std::make_shared<pf::GLDrawable>()) {
    setBackgroundColor(pf::Color::black());
    setMultipleTouchEnabled(true);
}

std::shared_ptr<CubeMenuOpenGLView> CubeMenuOpenGLView::create(pf::Rect frame, std::string* why) {
    auto view = std::make_shared<CubeMenuOpenGLView>(frame);
    // prepare() stays out of the constructor because observe() calls shared_from_this(), which
    // works only once a shared_ptr owns the view.
    view->prepare();
    pf::Error error;
    auto context = pf::GLContext::create(&error);
    if (!view->adoptContext(std::move(context), std::move(error), why)) return nullptr;
    return view;
}

std::shared_ptr<CubeMenuOpenGLView> CubeMenuOpenGLView::createDrawingLater(pf::Rect frame) {
    auto view = std::make_shared<CubeMenuOpenGLView>(frame);
    view->prepare();
    // The callback holds the view weakly, so a context still being made does not keep a discarded
    // cube alive.
    std::weak_ptr<CubeMenuOpenGLView> weak = view;
    view->pendingContext_ = pf::PendingGLContext::start(
        [weak] {
            // A cube no longer on screen (the application ending) takes it only if shown again.
            if (auto self = weak.lock(); self && self->window()) (void)self->takeContext();
        },
        contextMakerForTesting());
    return view;
}

void CubeMenuOpenGLView::setContextMakerForTesting(std::function<std::shared_ptr<pf::GLContext>(pf::Error*)> maker) {
    contextMakerForTesting() = std::move(maker);
}

// What needs no GL: the view's settings, the first turn and zoom, the notifications.
void CubeMenuOpenGLView::prepare() {
    const bool transparent = backgroundIsAnImage();
    // View and drawable must agree on opacity. With an image as background both let it show
    // through, and setupView clears to alpha 0 to match.
    setOpaque(!transparent);
    drawable_->setOpaque(!transparent);
    // Nothing relies on the old buffer contents after a present, since drawView clears and redraws
    // the whole frame.
    drawable_->setRetainedBacking(false);
    if (transparent) setBackgroundColor(pf::Color::clear());
    creationBounds_ = bounds();
    animationInterval_ = kDefaultAnimationInterval;
    zoomRate_ = kInitialZoomRate;
    const auto record = commonAppDelegate::configDefine();
    rightX4_ = CubeGeometry::rotationForFirstFace(record ? record->firstFace.load() : 0);
    viewID_ = pf::localized("button_home");
    observe(AutoSignOutTimer::kApplicationDidBecomeActive, &CubeMenuOpenGLView::onApplicationDidBecomeActive);
    observe(pf::kApplicationSignificantTimeChangeNotification, &CubeMenuOpenGLView::onSignificantTimeChange);
}

// Makes the context current here and sets up the projection and the textures.
bool CubeMenuOpenGLView::adoptContext(std::shared_ptr<pf::GLContext> context, pf::Error error, std::string* why) {
    // With a null context the message is the one the caller passed in; otherwise setCurrentContext
    // fills it. On failure context_ stays null, so the view goes on behaving as one without GL.
    if (!context || !pf::GLContext::setCurrentContext(context, &error)) {
        if (why) *why = error.message;
        return false;
    }
    // Stored only after it became current, and before the textures load: from here on
    // makeCurrent() can succeed.
    context_ = std::move(context);
    setupView();
    // The texture names must exist before loadCreationTextures, which passes them on as the places
    // to load into.
    pf::gl::genTextures(CubeFaceTextures::kSlotCount, textures_.data());
    pf::gl::enable(GL_LINE_SMOOTH);
    pf::gl::enable(GL_POINT_SMOOTH);
    pf::gl::enable(GL_BLEND);
    pf::gl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    loadCreationTextures();
    return true;
}

bool CubeMenuOpenGLView::takeContext() {
    if (context_) return true;
    if (!pendingContext_) return false;
    // The parent may let the cube go when it cannot draw: it lives until this returns.
    const auto self = shared_from_this();
    pf::Error error;
    auto context = pendingContext_->wait(kContextWaitSeconds, &error);
    // Dropped before the outcome is known, so a failure is reported once: later calls find neither
    // a context nor a pending one and return false at once.
    pendingContext_.reset();
    std::string why;
    if (!adoptContext(std::move(context), std::move(error), &why)) {
        if (auto parent = parentView()) parent->cubeCannotDraw(why.empty() ? std::string("no GL context") : why);
        return false;
    }
    // layoutSubviews returns early while there is no context, so the frame buffer has to be built
    // here. Destroying first is harmless when none exists, because GL ignores the name 0, and it
    // also clears lastFrame_ so that drawView really draws.
    destroyFramebuffer();
    (void)createFramebuffer();
    drawView();
    return true;
}

void CubeMenuOpenGLView::drawPicture() {
    // Draws at most one picture per size: layoutSubviews empties picture_ when the size changes. A
    // view under one point wide or high gets none.
    if (context_ || !picture_.isNull() || bounds().width() < 1 || bounds().height() < 1) return;
    CubeMenuPicture::Scene scene;
    scene.viewSize = bounds().size;
    scene.projectionSize = creationBounds_.size;
    scene.turn = rightX4_;
    scene.zoomRate = zoomRate_;
    scene.backgroundDepth = backgroundDepth();
    scene.backgroundIsAnImage = backgroundIsAnImage();
    picture_ = CubeMenuPicture::draw(scene);
    setNeedsDisplay();
}

CubeMenuOpenGLView::~CubeMenuOpenGLView() {
    // Observers and timer go first, so neither calls into a view being torn down. The current
    // context is cleared only if it is this view's own, leaving another view's in place.
    observers_.clear();
    setAnimationTimer(nullptr);
    if (context_ && pf::GLContext::currentContext() == context_) pf::GLContext::setCurrentContext(nullptr);
}

void CubeMenuOpenGLView::observe(std::string_view name, void (CubeMenuOpenGLView::*handler)(const pf::Notification&)) {
    auto& center = pf::NotificationCenter::defaultCenter();
    std::weak_ptr<CubeMenuOpenGLView> weak = std::static_pointer_cast<CubeMenuOpenGLView>(shared_from_this());
    // Posted on any thread: the cube draws only on the main thread.
    observers_.emplace_back(center, center.addObserver(std::string(name), [weak, handler](const pf::Notification& note) {
        // The view is held weakly across both hops, from the posting thread and then to the main
        // thread, and is locked only when the handler runs. If it has gone by then, the
        // notification is dropped.
        QVCommon::runConfirmInMainThread([weak, handler, note] {
            if (auto self = weak.lock()) ((*self).*handler)(note);
        });
    }));
}

// GL calls act on whichever context is current, so code entered from outside calls this first and
// gives up on false, which is also the answer before a context is adopted.
bool CubeMenuOpenGLView::makeCurrent() const { return context_ && pf::GLContext::setCurrentContext(context_); }

void CubeMenuOpenGLView::setupView() {
    // Run once per context: glFrustumf multiplies the current projection matrix, and no identity
    // is loaded before it. The matrix mode is left at GL_PROJECTION, so drawing code must switch
    // to GL_MODELVIEW itself. The viewport set here lasts only until a frame or picking pass sets
    // its own.
    pf::gl::enable(GL_DEPTH_TEST);
    pf::gl::matrixMode(GL_PROJECTION);
    const pf::Rect area = creationBounds_;
    const CubeGeometry::Frustum f = CubeGeometry::frustum(area.width(), area.height());
    pf::gl::frustumf(f.left, f.right, f.bottom, f.top, f.zNear, f.zFar);
    pf::gl::viewport(0, 0, static_cast<GLsizei>(area.width()), static_cast<GLsizei>(area.height()));
    pf::gl::clearColor(0, 0, 0, backgroundIsAnImage() ? 0 : 1);
}

// ---- the surface

void CubeMenuOpenGLView::layoutSubviews() {
    if (!context_) {
        // Until the context comes, the picture at the size laid out.
        if (!picture_.isNull() && picture_.size() != bounds().size) picture_ = pf::Image();
        drawPicture();
        return;
    }
    if (!makeCurrent()) return;
    // The colour buffer takes its size from the drawable, so a new layout needs new buffers. They
    // start without a frame, which is why one is drawn straight away.
    destroyFramebuffer();
    (void)createFramebuffer();
    drawView();
}

bool CubeMenuOpenGLView::createFramebuffer() {
    // The layer follows the view's bounds, one pixel a point.
    drawable_->setSize(static_cast<int>(bounds().width()), static_cast<int>(bounds().height()));
    // The order matters: the colour buffer gets its storage from the drawable first, and only then
    // can its real size be read back.
    pf::gl::genFramebuffersOES(1, &viewFramebuffer_);
    pf::gl::genRenderbuffersOES(1, &viewRenderbuffer_);
    pf::gl::bindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
    pf::gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    (void)context_->renderbufferStorageFromDrawable(drawable_);
    pf::gl::framebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                       viewRenderbuffer_);
    pf::gl::getRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &backingWidth_);
    pf::gl::getRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &backingHeight_);
    pf::gl::genRenderbuffersOES(1, &depthRenderbuffer_);
    pf::gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, depthRenderbuffer_);
    // The depth buffer must have exactly the colour buffer's size, or the frame buffer is not
    // complete; hence the size read back from GL rather than the view's bounds.
    pf::gl::renderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, backingWidth_, backingHeight_);
    pf::gl::framebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                       depthRenderbuffer_);
    return pf::gl::checkFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
}

void CubeMenuOpenGLView::destroyFramebuffer() {
    // Forgets the last frame: an empty optional equals no key, so the next drawView cannot skip
    // its work.
    lastFrame_.reset();
    pf::gl::deleteFramebuffersOES(1, &viewFramebuffer_);
    viewFramebuffer_ = 0;
    pf::gl::deleteRenderbuffersOES(1, &viewRenderbuffer_);
    viewRenderbuffer_ = 0;
    if (depthRenderbuffer_ != 0) {
        pf::gl::deleteRenderbuffersOES(1, &depthRenderbuffer_);
        depthRenderbuffer_ = 0;
    }
}

void CubeMenuOpenGLView::draw(pf::GraphicsContext& context, pf::Rect area) const {
    const pf::Image& picture = drawable_->contents().isNull() ? picture_ : drawable_->contents();
    if (!picture.isNull()) context.drawImage(picture, pf::Rect(area.minX(), area.minY(), picture.size().width,
                                                                picture.size().height));
}

// ---- one frame

CubeMenuOpenGLView::FrameKey CubeMenuOpenGLView::frameKey() const {
    // Everything that affects a frame's look must be in this key, or drawView will take a changed
    // frame for the old one and skip it. Texture contents are represented by texturesLoaded_,
    // which grows with each load.
    return FrameKey{rightX4_,         zoomRate_,       selFace_.load(),   backingWidth_,
                    backingHeight_,   texturesLoaded_, backgroundDepth(), backgroundIsAnImage()};
}

void CubeMenuOpenGLView::drawView() {
    if (QuorvaneAppDelegate::shared().sleepFlag.load()) return;
    const FrameKey key = frameKey();
    if (lastFrame_ == key) {
        // The drawable shows this frame already: no tick until something changes it.
        if (animationTimer_ && !timerResting_) {
            // The timer is put off for ever rather than invalidated, so frameChanged can wake the
            // same one by giving it a new fire date.
            animationTimer_->setFireDate(std::numeric_limits<double>::infinity());
            timerResting_ = true;
        }
        return;
    }
    // A tick never waits for a context still being made; one that is ready is taken.
    if (!context_ && !(pendingContext_ && pendingContext_->isFinished() && takeContext())) return;
    CubeGeometry::Vertices vertices;
    CubeGeometry::TextureCoordinates coordinates;
    CubeGeometry::fillVertices(vertices, backgroundDepth());
    CubeGeometry::fillTextureCoordinates(coordinates);
    if (!makeCurrent()) return;
    pf::gl::bindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
    pf::gl::viewport(0, 0, backingWidth_, backingHeight_);
    // The buffer may still hold the flat colours of a picking pass, which draws into it without
    // presenting.
    pf::gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // setupView leaves the projection matrix selected; without this switch the cube's transforms
    // would alter the projection.
    pf::gl::matrixMode(GL_MODELVIEW);
    pf::gl::vertexPointer(3, GL_FLOAT, 0, vertices.data());
    pf::gl::enableClientState(GL_VERTEX_ARRAY);
    pf::gl::texCoordPointer(2, GL_SHORT, 0, coordinates.data());
    pf::gl::enableClientState(GL_TEXTURE_COORD_ARRAY);
    pf::gl::enable(GL_LINE_SMOOTH);
    pf::gl::enable(GL_POINT_SMOOTH);
    pf::gl::enable(GL_BLEND);
    pf::gl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    pf::gl::enable(GL_ALPHA_TEST);
    pf::gl::alphaFunc(GL_GREATER, kAlphaReference);
    pf::gl::shadeModel(GL_SMOOTH);
    // The cube goes first and the background last, so the depth test rejects background pixels
    // wherever the cube has written nearer ones.
    drawFaces();
    drawBackground();
    // createFramebuffer leaves the depth buffer bound, and presenting uses the bound renderbuffer,
    // so the colour buffer is bound again here.
    pf::gl::bindRenderbufferOES(GL_RENDERBUFFER_OES, viewRenderbuffer_);
    if (context_->presentRenderbuffer()) {
        ++framesPresented_;
        // Recorded only after a successful present. When presenting fails the key still differs,
        // and the next tick tries again.
        lastFrame_ = key;
        picture_ = pf::Image();  // GL's own frame shows from now on
        // The drawing timer is quiet: a picture that differs from the last is what wakes the window.
        if (drawable_->contentsChanged()) pf::RunLoop::main()->noteScreenChanged();
    }
    checkGLError(false);
}

void CubeMenuOpenGLView::frameChanged() {
    // A timer that is not resting needs no help: its next tick compares the keys itself. A resting
    // one fires again one interval from now, 1/60 s by default.
    if (!timerResting_) return;
    timerResting_ = false;
    if (animationTimer_) animationTimer_->setFireDate(pf::Clock::currentTime() + animationInterval_);
}

void CubeMenuOpenGLView::drawFaces() {
    pf::gl::loadIdentity();
    pf::gl::pushMatrix();
    // GL applies the last transform to the vertices first: the cube turns about its own centre and
    // is then moved away from the eye. Swapping the two calls would swing it around the eye
    // instead.
    pf::gl::translatef(0, 0, zoomRate_);
    xuanzhuan();
    pf::gl::color4f(kTint[0], kTint[1], kTint[2], kTint[3]);
    for (const int face : CubeGeometry::kDrawOrder) {
        pf::gl::bindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(face)]);
        // Each quad owns four consecutive vertices, so face 5 starts at vertex 20 and uses 20 to
        // 23.
        pf::gl::drawArrays(GL_TRIANGLE_FAN, 4 * face, 4);
    }
    // Read once for the whole loop, because startAnimation may reset it from another thread.
    const int64_t chosen = selFace_.load();
    for (const int face : CubeGeometry::kDrawOrder) {
        // The chosen face is drawn without its overlay; the value -1 matches no face, so all six
        // overlays appear. For face 4 the overlay is quad 10, vertices 40 to 43.
        if (face == chosen) continue;
        const int overlay = CubeGeometry::kOverlayBase + face;
        pf::gl::enable(GL_ALPHA_TEST);
        pf::gl::bindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(overlay)]);
        pf::gl::drawArrays(GL_TRIANGLE_FAN, 4 * overlay, 4);
    }
    pf::gl::popMatrix();
}

void CubeMenuOpenGLView::drawBackground() {
    // Without the cube's transforms: at the configured depth in eye space, behind the cube.
    pf::gl::pushMatrix();
    // Relies on drawFaces having loaded the identity and popped its own transforms. The tint set
    // there is still the current colour for this quad.
    if (!backgroundIsAnImage()) {
        pf::gl::bindTexture(GL_TEXTURE_2D, textures_[CubeFaceTextures::kBackgroundSlot]);
        pf::gl::drawArrays(GL_TRIANGLE_FAN, 4 * CubeGeometry::kBackgroundQuad, 4);
    }
    pf::gl::popMatrix();
}

void CubeMenuOpenGLView::xuanzhuan() { pf::gl::multMatrixf(rightX4_.m.data()); }

void CubeMenuOpenGLView::checkGLError(bool visible) {
    (void)visible;
    (void)pf::gl::getError();
}

// ---- the drawing timer

void CubeMenuOpenGLView::setAnimationTimer(std::shared_ptr<pf::Timer> timer) {
    // The old timer is invalidated before it is replaced, so at most one drives the cube. Null
    // just stops it. The resting flag belongs to the old timer and is cleared with it.
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_ = std::move(timer);
    timerResting_ = false;
}

void CubeMenuOpenGLView::setAnimationInterval(double seconds) {
    animationInterval_ = seconds;
    if (animationTimer_) {
        // Both calls queue their work on the main queue, so the old timer goes before the new one
        // is made. Restarting also clears the chosen face. If a start is still queued there is no
        // timer yet, and that start reads the new interval when it runs.
        stopAnimation();
        startAnimation();
    }
}

void CubeMenuOpenGLView::startAnimation() {
    // Takes effect at once on the calling thread, while the timer itself is made later on the main
    // queue.
    selFace_ = -1;
    std::weak_ptr<CubeMenuOpenGLView> weak = std::static_pointer_cast<CubeMenuOpenGLView>(shared_from_this());
    pf::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto timer = pf::Timer::scheduled(self->animationInterval_, true, [weak](pf::Timer&) {
            if (auto view = weak.lock()) view->drawView();
        });
        timer->setQuiet(true);
        timer->setPassive(true);
        self->setAnimationTimer(std::move(timer));
    });
}

void CubeMenuOpenGLView::stopAnimation() {
    std::weak_ptr<CubeMenuOpenGLView> weak = std::static_pointer_cast<CubeMenuOpenGLView>(shared_from_this());
    pf::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->setAnimationTimer(nullptr);
    });
}

// ---- textures

void CubeMenuOpenGLView::loadTexture(const std::string& name, GLuint location) {
    // Counted on every call, whatever the load returns: even reloading the same image changes the
    // frame key and costs one new frame.
    ++texturesLoaded_;
    frameChanged();
    (void)CubeFaceTextures::loadTexture(name, location);
}

void CubeMenuOpenGLView::loadCalendarTexture(const std::string& weekday, const std::string& units,
                                             const std::optional<std::string>& tens, GLuint location) {
    ++texturesLoaded_;
    frameChanged();
    CubeFaceTextures::loadCalendarTexture(weekday, units, tens, location);
}

void CubeMenuOpenGLView::loadDateTexture(bool refreshToday) {
    const auto hub = commonAppDelegate::calDataManger();
    if (hub && refreshToday) hub->refreshTodayInfo();
    // Without a data manager the date comes from a default TodayInfo. The last argument is true
    // for the Japanese locale.
    const auto date = CubeFaceTextures::dateImages(hub ? hub->todayInfo : TodayInfo{}, !isNonJapaneseLocale());
    loadCalendarTexture(date.weekday, date.units, date.tens, textures_[CubeFaceTextures::kDateSlot]);
}

void CubeMenuOpenGLView::loadCreationTextures() {
    for (const auto& load : CubeFaceTextures::creationLoads()) {
        // An entry without an image name stands for the date overlay, whose picture is composed
        // from the day's data. Today's information is used as it stands here; only refreshImage
        // has it refreshed.
        if (load.image) {
            loadTexture(load.image, textures_[static_cast<size_t>(load.slot)]);
        } else {
            loadDateTexture(false);
        }
    }
    if (!backgroundIsAnImage()) {
        loadTexture(CubeFaceTextures::kBackgroundImage, textures_[CubeFaceTextures::kBackgroundSlot]);
    }
}

void CubeMenuOpenGLView::refreshImage() {
    // Without a context there are no textures to replace, so the call does nothing; adoptContext
    // loads the full set later.
    if (!makeCurrent()) return;
    loadDateTexture(true);
    const int64_t chosen = selFace_.load();
    for (const int face : CubeFaceTextures::kRefreshOrder) {
        const auto& images = CubeFaceTextures::images(face);
        // The chosen face gets its flash image, the others their plain one. A caller that clears
        // selFace_ must refresh again to remove the highlight.
        loadTexture(face == chosen ? images.flash : images.face, textures_[static_cast<size_t>(face)]);
    }
}

void CubeMenuOpenGLView::onApplicationDidBecomeActive(const pf::Notification& notification) {
    (void)notification;
    refreshImage();
}

void CubeMenuOpenGLView::onSignificantTimeChange(const pf::Notification& notification) {
    (void)notification;
    refreshImage();
}

// ---- touches

void CubeMenuOpenGLView::touchesBegan(const pf::Touches& touches) {
    if (!takeContext()) return;
    stopTimer();
    if (touches.size() == 1) {
        const auto& touch = touches.front();
        touchStartPoint_ = lastTouchPoint_ = truncated(touch->locationInView(this));
        initMx_ = rightX4_;
        mStartTime_ = touch->timestamp;
        // A negative distance means that no pinch is under way; touchesMoved and touchesEnded both
        // test the sign.
        initialDistance_ = -1;
        return;
    }
    if (touches.size() < 2) return;
    initialDistance_ = static_cast<float>(
        distanceBetweenTwoPoints(touches[0]->locationInView(this), touches[1]->locationInView(this)));
    startZoomRate_ = zoomRate_;
}

void CubeMenuOpenGLView::touchesMoved(const pf::Touches& touches) {
    if (!takeContext()) return;
    if (touches.size() == 1) {
        if (initialDistance_ > 0) return;  // a pinch has not ended yet
        const pf::Point p = touches.front()->locationInView(this);
        // The movement since the last touch point is turned into steps, the unit
        // CubeRotation::turn takes.
        const float dx = static_cast<float>(p.x - lastTouchPoint_.x) / CubeRotation::kPointsPerStep;
        const float dy = static_cast<float>(p.y - lastTouchPoint_.y) / CubeRotation::kPointsPerStep;
        lastTouchPoint_ = truncated(p);
        cubeMoveByDx(dx, dy);
        return;
    }
    if (touches.size() < 2) return;
    const auto distance = static_cast<float>(
        distanceBetweenTwoPoints(touches[0]->locationInView(this), touches[1]->locationInView(this)));
    // Covers a second finger that joined without a two-finger touchesBegan: this first move
    // becomes the reference and leaves the distance as it is.
    if (initialDistance_ < 0) {
        initialDistance_ = distance;
        startZoomRate_ = zoomRate_;
    }
    // Computed from the start of the pinch, not from the previous move, so errors do not build up.
    // From -4, spreading the fingers by half of kPointsPerStep adds 1 and gives -3, which the
    // clamp limits to -3.16.
    zoomRate_ = startZoomRate_ + 2 * (distance - initialDistance_) / CubeRotation::kPointsPerStep;
    zoomRate_ = std::clamp(zoomRate_, kFarthestZoomRate, kNearestZoomRate);
    frameChanged();
}

void CubeMenuOpenGLView::touchesEnded(const pf::Touches& touches) {
    if (touches.empty() || !takeContext()) return;
    // The end of a pinch is never taken as a tap; it only clears the mark.
    if (initialDistance_ > 0) {
        initialDistance_ = -1;
        return;
    }
    const auto& touch = touches.front();
    const pf::Point p = touch->locationInView(this);
    // All three limits are strict: 0.3 s with shifts of 10 and 29 points is a tap, a shift of 30
    // is not.
    const bool tap = touch->timestamp - mStartTime_ < kTapSeconds && std::fabs(p.x - touchStartPoint_.x) < kTapSlop &&
                     std::fabs(p.y - touchStartPoint_.y) < kTapSlop;
    if (!tap) {
        // After a drag another face may be in front, so the title is worked out again. A tap needs
        // no such step, as touchesBegan has just done it.
        stopTimer();
        return;
    }
    GLint viewport[4] = {};
    pf::gl::getIntegerv(GL_VIEWPORT, viewport);
    drawPickingView();
    // View coordinates count down from the top, GL rows up from the bottom: with a viewport 460
    // high, a touch at y 100 reads row 360.
    const int64_t face = faceAtPixel(static_cast<int>(p.x), static_cast<int>(viewport[3] - p.y));
    if (face != 0) {
        selectFace(face);
    } else if (auto parent = parentView()) {
        parent->showhideButton();
    }
}

void CubeMenuOpenGLView::cubeMoveByDx(float dx, float dy) {
    // Each step turns the matrix left by the step before, so a drag builds up from many small
    // turns.
    initMx_ = rightX4_;
    rightX4_ = CubeRotation::turn(initMx_, dx, dy, &yy3_);
    frameChanged();
}

double CubeMenuOpenGLView::distanceBetweenTwoPoints(pf::Point from, pf::Point to) {
    const auto x = static_cast<float>(to.x - from.x);
    const auto y = static_cast<float>(to.y - from.y);
    return std::sqrt(x * x + y * y);
}

// ---- picking

void CubeMenuOpenGLView::drawPickingView() {
    // Uses the same depth, distance and turn as drawFaces, so a pixel here belongs to the face
    // seen at that spot. Overlays and background are left out: a touch beside the six faces reads
    // the clear colour, which is no face.
    if (!makeCurrent()) return;
    CubeGeometry::Vertices vertices;
    CubeGeometry::fillVertices(vertices, backgroundDepth());
    pf::gl::bindFramebufferOES(GL_FRAMEBUFFER_OES, viewFramebuffer_);
    pf::gl::viewport(0, 0, backingWidth_, backingHeight_);
    pf::gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    pf::gl::matrixMode(GL_MODELVIEW);
    pf::gl::loadIdentity();
    pf::gl::translatef(0, 0, zoomRate_);
    xuanzhuan();
    pf::gl::vertexPointer(3, GL_FLOAT, 0, vertices.data());
    pf::gl::enableClientState(GL_VERTEX_ARRAY);
    pf::gl::bindTexture(GL_TEXTURE_2D, 0);
    {
        // The inner scope ends the flat state right after the last face, putting colour and
        // capabilities back for the next normal frame. Depth testing stays on, so the nearest face
        // wins.
        const FlatColourState flat;
        for (int face = 0; face < CubeGeometry::kFaceCount; ++face) {
            const uint8_t* c = kPickingColours[face];
            pf::gl::color4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1);
            pf::gl::drawArrays(GL_TRIANGLE_FAN, 4 * face, 4);
        }
    }
    checkGLError(false);
}

// Needs an exact match, which works because each channel is fully on or off. (0, 255, 255) is
// entry 4 and gives face number 5; black, the clear colour, gives 0.
int64_t CubeMenuOpenGLView::getFacebyColor(int r, int g, int b) {
    for (int face = 0; face < CubeGeometry::kFaceCount; ++face) {
        const uint8_t* c = kPickingColours[face];
        if (r == c[0] && g == c[1] && b == c[2]) return face + 1;
    }
    return 0;
}

int64_t CubeMenuOpenGLView::faceAtPixel(int x, int y) {
    uint8_t pixel[4] = {};
    // Reads the frame buffer bound at the moment, so it belongs directly after drawPickingView,
    // before a normal frame replaces the flat colours.
    pf::gl::readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return getFacebyColor(pixel[0], pixel[1], pixel[2]);
}

int64_t CubeMenuOpenGLView::detectMainFace() {
    const double width = ToolkitScreen::getScreenWidth();
    const double height = ToolkitScreen::getScreenHeight();
    drawPickingView();
    return faceAtPixel(static_cast<int>(width * 0.5), static_cast<int>((height - kTitleBandHeight) * 0.5));
}

void CubeMenuOpenGLView::stopTimer() {
    const int64_t face = detectMainFace();
    // When no face is found the title and titleFace_ stay as they were. Face numbers run from 1,
    // while titleFace_ and the image table run from 0.
    if (face < 1 || face > CubeGeometry::kFaceCount) return;
    titleFace_ = face - 1;
    const auto parent = parentView();
    const auto title = parent ? parent->faceTitleImage() : nullptr;
    if (title) title->setImage(pf::Image::named(CubeFaceTextures::images(titleFace_).title));
}

// ---- choosing a face

bool CubeMenuOpenGLView::checkNetworkStatusOnSelect(int64_t face) {
    if (face != kFaceCalendar && face != kFacePhoneBook) return true;
    return showNetworkErrorAlert();
}

bool CubeMenuOpenGLView::isDisabled() const { return CubeFaceChoice::isDisabled(selFace_.load()); }

bool CubeMenuOpenGLView::checkDisabled() { return CubeFaceChoice::checkDisabled(selFace_.load()); }

void CubeMenuOpenGLView::selectFace(int64_t faceNumber) {
    // From here to the end selFace_ holds the zero-based face, and every way out sets it back to
    // -1.
    selFace_ = faceNumber - 1;
    // Checked before any image changes, so a refused face is never highlighted and needs no
    // refresh.
    if (!checkNetworkStatusOnSelect(selFace_.load())) {
        selFace_ = -1;
        return;
    }
    refreshImage();
    // Drawn now rather than at the next tick, so the highlight is presented before sign-in starts.
    drawView();
    if (MenuSignIn::signInOnDemand(MenuSignIn::Overlay::shown)) {
        if (checkDisabled()) {
            // The face keeps its highlighted image until the next refresh.
            selFace_ = -1;
            return;
        }
        pf::Animation::setAnimationsEnabled(true);
        const auto screen = CubeFaceChoice::screenForFace(selFace_.load(), viewID_);
        const auto owner = delegateC();
        const auto navigation = owner ? owner->getCurrentNavigationController() : nullptr;
        // The screen opens only when there is both a screen for this face and a navigation
        // controller to push it on; otherwise the choice simply ends.
        if (screen && navigation) navigation->pushViewController(screen, true);
    }
    // Reached with or without a successful sign-in. The choice must be cleared before the refresh,
    // or the face would get its flash image again.
    selFace_ = -1;
    refreshImage();
}

}  // namespace qv
