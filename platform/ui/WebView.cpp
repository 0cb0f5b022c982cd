/*
 * Shows web pages through an engine page made in the constructor or, when page_ is null, as plain
 * text the view reads itself. The load calls meet in start(), which asks the navigation delegate,
 * records the load and then hands it to the engine or queues run() on the main queue. run() reads
 * the text and tells the delegate; an engine reports through the enginePage callbacks, which
 * update the same url_ and loading_. generation_ grows with each accepted load and each stop, so a
 * queued run() that was overtaken does nothing.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebPageText.h"

#include <cmath>
#include <filesystem>

namespace pf {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kBlankPage = "about:blank";
constexpr double kPageMargin = 8;
constexpr double kPageFontSize = 14;
constexpr int64_t kErrorFileNotReadable = -1100;
constexpr int64_t kErrorNoAccess = -1102;
constexpr int64_t kErrorNotOnNetwork = -1009;
constexpr int64_t kErrorProcessEnded = -1005;
// A finger that moves further than this drags (scrolls) the page instead of tapping it.
constexpr double kPageTapSlop = 8;

// A function-local static is built on first use, so the engine can be installed whatever the order
// in which other statics are initialised.
WebEngine& installedEngine() {
    static WebEngine engine;
    return engine;
}


Error loadError(int64_t code, std::string message) { return Error{"NSURLErrorDomain", code, std::move(message), nullptr}; }

// Ignores case, so "A.HTM" counts. The cast to unsigned char is needed because std::tolower is
// undefined for negative values other than EOF.
bool endsWithHtml(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".html" || extension == ".htm";
}

// Compares the normalised names without touching the disk. For folder "/a", "/a/b/../c" becomes
// "c" and is inside, while "/ab" becomes "../ab" and is outside; the folder itself gives "." and
// counts as inside. A relative path against an absolute folder gives an empty result, which counts
// as outside.
bool isBelow(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const auto normal = std::filesystem::path(path).lexically_normal();
    const auto root = std::filesystem::path(folder).lexically_normal();
    const auto relative = normal.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

WebView::WebView(Rect frame) : View(frame) {
    setBackgroundColor(Color::white());
    if (installedEngine()) {
        page_ = installedEngine()(*this);
        // While View's constructor runs, calls cannot reach this class's setFrame or setBounds, so
        // the first size has to be sent here.
        sizeEnginePage();
    }
}

WebView::~WebView() = default;

void WebView::setEngine(WebEngine engine) {
    PF_REQUIRE_MAIN_THREAD();
    installedEngine() = std::move(engine);
}

bool WebView::hasEngine() { return static_cast<bool>(installedEngine()); }

void WebView::loadFileURL(const std::string& fileURL, const std::string& readAccessURL) {
    PF_REQUIRE_MAIN_THREAD();
    start({LoadKind::fileURL, fileURL, readAccessURL, {}});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    PF_REQUIRE_MAIN_THREAD();
    // The base URL travels as the load's url, so it is what the delegate is asked about and what
    // url() later reports.
    start({LoadKind::htmlString, baseURL, {}, html});
}

void WebView::loadRequest(const std::string& url) {
    PF_REQUIRE_MAIN_THREAD();
    start({LoadKind::request, url, {}, {}});
}

void WebView::stopLoading() {
    PF_REQUIRE_MAIN_THREAD();
    ++stops_;
    ++generation_;
    loading_ = false;
    if (page_) page_->stop();
}

void WebView::evaluateJavaScript(const std::string& script) {
    PF_REQUIRE_MAIN_THREAD();
    scripts_.push_back(script);
    if (page_) page_->runScript(script);
}

void WebView::runScriptAlert(const std::string& message) {
    PF_REQUIRE_MAIN_THREAD();
    if (auto delegate = uiDelegate()) delegate->webViewRunScriptAlertPanel(*this, message);
}

void WebView::followLink(const std::string& url) {
    PF_REQUIRE_MAIN_THREAD();
    if (url.starts_with(kFileScheme) && !readAccess_.empty()) {
        start({LoadKind::fileURL, url, readAccess_, {}});
    } else {
        start({LoadKind::request, url, {}, {}});
    }
}

std::string WebView::pathOfFileURL(const std::string& url) {
    if (!url.starts_with(kFileScheme)) return {};
    return percentDecode(std::string_view(url).substr(kFileScheme.size())).value_or(std::string());
}

std::string WebView::fileURLOfPath(const std::string& path) {
    return std::string(kFileScheme) + percentEncode(path, CharacterSet::urlPathAllowed());
}

// Serves both the view's own loads and the navigations an engine page starts itself; without a
// delegate everything is allowed.
bool WebView::asksToStart(const std::string& url) {
    auto delegate = navigationDelegate();
    if (delegate && !delegate->webViewShouldStartNavigation(*this, url)) {
        refused_.push_back(url);
        return false;
    }
    return true;
}

void WebView::start(Load load) {
    // Asked before any state changes, so a refusal leaves a load under way running. An empty URL
    // is put to the delegate as the blank page.
    if (!asksToStart(load.url.empty() ? std::string(kBlankPage) : load.url)) return;
    loads_.push_back(load);
    if (page_) {
        startOnEngine(load);
        return;
    }
    const uint64_t generation = ++generation_;
    loading_ = true;
    // Needs the view to be owned by a shared_ptr already. The task holds it weakly, so a waiting
    // load does not keep a discarded view alive.
    std::weak_ptr<View> weak = shared_from_this();
    mainQueue()->async([weak, load = std::move(load), generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->generation_ == generation) self->run(load, generation);
    });
}

void WebView::run(const Load& load, uint64_t generation) {
    url_ = load.url.empty() ? std::string(kBlankPage) : load.url;
    if (load.kind == LoadKind::fileURL) readAccess_ = load.readAccessURL;
    if (auto delegate = navigationDelegate()) delegate->webViewDidStartNavigation(*this);
    // The delegate may have stopped this load or started another while hearing of the start; going
    // on would overwrite the newer load's state.
    if (generation != generation_) return;
    std::string text;
    Error error;
    const bool read = this->read(load, text, error);
    // Cleared before the delegate hears the result, so isLoading() is already false inside its
    // callback. The callback comes last because it may start another load.
    loading_ = false;
    // A failed load shows its URL in place of the page.
    pageText_ = read ? std::move(text) : url_;
    setNeedsDisplay();
    auto delegate = navigationDelegate();
    if (!delegate) return;
    if (read) {
        delegate->webViewDidFinishNavigation(*this);
    } else {
        delegate->webViewDidFailNavigation(*this, error);
    }
}

// Cases go from those needing no disk to those that do: HTML strings, the blank page, URLs without
// a local path, access, then the file. The access test concerns fileURL loads only.
bool WebView::read(const Load& load, std::string& text, Error& error) const {
    if (load.kind == LoadKind::htmlString) {
        text = WebPageText::fromHtml(load.html);
        return true;
    }
    if (load.url.empty() || load.url == kBlankPage) {
        text.clear();
        return true;
    }
    const std::string path = pathOfFileURL(load.url);
    if (path.empty()) {
        error = loadError(kErrorNotOnNetwork, "pages on a network are not loaded here");
        return false;
    }
    if (load.kind == LoadKind::fileURL && !isBelow(path, pathOfFileURL(load.readAccessURL)) &&
        path != pathOfFileURL(load.readAccessURL)) {
        error = loadError(kErrorNoAccess, "no read access to the file");
        return false;
    }
    const auto bytes = FileUtil::readRange(path, 0, WebPageText::kMaxPageBytes);
    // Reading bytes is not enough: the path must also name a regular file.
    if (!bytes || !FileUtil::isRegularFile(path)) {
        error = loadError(kErrorFileNotReadable, "the file cannot be read");
        return false;
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    text = endsWithHtml(path) ? WebPageText::fromHtml(content) : WebPageText::fromPlainText(content);
    return true;
}

// ---- the engine's page

void WebView::startOnEngine(const Load& load) {
    ++generation_;
    loading_ = true;
    if (load.kind == LoadKind::htmlString) {
        page_->loadHTML(load.html, load.url);
        return;
    }
    const std::string url = load.url.empty() ? std::string(kBlankPage) : load.url;
    const std::string path = pathOfFileURL(url);
    WebPageAccess access;
    if (load.kind == LoadKind::fileURL) {
        access = {WebPageAccess::Kind::files, pathOfFileURL(load.readAccessURL)};
    } else if (!path.empty()) {
        access = {WebPageAccess::Kind::files, path};
    } else if (url != kBlankPage) {
        access = {WebPageAccess::Kind::network, {}};
    }
    page_->load(url, access);
}

bool WebView::enginePageShouldNavigate(const std::string& url) { return asksToStart(url); }

void WebView::enginePageDidStart(const std::string& url) {
    url_ = url.empty() ? std::string(kBlankPage) : url;
    loading_ = true;
    // Both flags restart with each navigation, so frames of the previous page cannot make
    // isPageDrawn() true for the new one.
    finished_ = drawnSinceFinish_ = false;
    if (auto delegate = navigationDelegate()) delegate->webViewDidStartNavigation(*this);
}

void WebView::enginePageDidFinish() {
    loading_ = false;
    finished_ = true;
    if (const std::string shown = page_->url(); !shown.empty()) url_ = shown;
    if (auto delegate = navigationDelegate()) delegate->webViewDidFinishNavigation(*this);
}

void WebView::enginePageDidFail(const Error& error) {
    loading_ = false;
    if (auto delegate = navigationDelegate()) delegate->webViewDidFailNavigation(*this, error);
}

void WebView::enginePageAlert(const std::string& message) { runScriptAlert(message); }

void WebView::enginePageDrew() {
    // A frame counts only once the load has finished: with start, frame, finish, frame, the first
    // leaves this false and the second sets it.
    drawnSinceFinish_ = finished_;
    ++framesDrawn_;
    setNeedsDisplay();
}

// Reported as a failed navigation even when the page had long finished loading; url_ keeps the
// address so the owner can load it again.
void WebView::enginePageProcessEnded() {
    enginePageDidFail(loadError(kErrorProcessEnded, "the page's web process ended"));
}

void WebView::sizeEnginePage() {
    if (page_) page_->setSize(bounds().size, Screen::main().scale());
}

void WebView::setFrame(Rect frame) {
    View::setFrame(frame);
    sizeEnginePage();
}

void WebView::setBounds(Rect bounds) {
    View::setBounds(bounds);
    sizeEnginePage();
}

void WebView::setZoom(double zoom) {
    PF_REQUIRE_MAIN_THREAD();
    if (page_) page_->setZoom(zoom);
}

double WebView::zoom() const { return page_ ? page_->zoom() : 1; }

void WebView::scrollBy(Point at, double right, double down) {
    PF_REQUIRE_MAIN_THREAD();
    if (page_) page_->scroll(at, right, down);
}

// ---- touches: a tap clicks, a drag scrolls, two fingers zoom

void WebView::touchesBegan(const Touches& touches) {
    if (!page_) return View::touchesBegan(touches);
    // A finger added later also arrives here through Window::sendTouchAdded, so the tap position
    // and the pinch base start afresh from it.
    touchStart_ = touchLast_ = touches.front()->locationInView(this);
    touchScrolls_ = false;
    pinchStartDistance_ = 0;
    page_->pointerMove(touchStart_);
}

void WebView::touchesMoved(const Touches& touches) {
    if (!page_) return View::touchesMoved(touches);
    if (touches.size() >= 2) {
        const double span = distanceBetween(touches[0]->locationInView(this), touches[1]->locationInView(this));
        // The first move with two fingers only sets the base. From a span of 100 at zoom 1.5, a
        // span of 200 then gives zoom 3. A base of 0 is taken again on the next move, which avoids
        // dividing by zero.
        if (pinchStartDistance_ <= 0) {
            pinchStartDistance_ = span;
            pinchStartZoom_ = page_->zoom();
        } else if (span > 0) {
            page_->setZoom(pinchStartZoom_ * span / pinchStartDistance_);
        }
        // Keeps the lifting of these fingers from counting as a tap.
        touchScrolls_ = true;
        return;
    }
    const Point point = touches.front()->locationInView(this);
    if (!touchScrolls_ && distanceBetween(point, touchStart_) > kPageTapSlop) touchScrolls_ = true;
    // The content follows the finger: moving from y 100 to 80 scrolls down by 20. touchLast_ also
    // advances within the slop, so crossing it scrolls by the last step only, not by the whole
    // distance from the start.
    if (touchScrolls_) page_->scroll(point, touchLast_.x - point.x, touchLast_.y - point.y);
    touchLast_ = point;
}

void WebView::touchesEnded(const Touches& touches) {
    if (!page_) return View::touchesEnded(touches);
    if (touchScrolls_) return;
    (void)becomeFirstResponder();
    // The click lands where the finger came down, not where it lifted. Press and release are sent
    // together, after the view has asked to become first responder so that typing can follow.
    page_->pointerButton(touchStart_, true);
    page_->pointerButton(touchStart_, false);
}

void WebView::touchesCancelled(const Touches& touches) {
    // With an engine there is nothing to undo, as the button is pressed only when a tap ends.
    if (!page_) View::touchesCancelled(touches);
}

// ---- typing

bool WebView::insertText(const std::string& text) {
    if (!page_) return false;
    // utf8::next moves `at` forward, so the loop has no step of its own. Zero and negative results
    // are not typed, yet any non-empty text counts as handled.
    for (size_t at = 0; at < text.size();) {
        const int32_t codePoint = utf8::next(text, at);
        if (codePoint > 0) page_->typeCharacter(static_cast<char32_t>(codePoint));
    }
    return !text.empty();
}

bool WebView::deleteBackward() {
    if (!page_) return false;
    page_->pressKey(WebEnginePage::Key::backspace);
    return true;
}

void WebView::pressReturn() {
    if (page_) page_->pressKey(WebEnginePage::Key::enter);
}

void WebView::draw(GraphicsContext& context, Rect bounds) const {
    if (page_) {
        const Image frame = page_->frame();
        // The frame is stretched to the bounds, so one drawn for an earlier size still fills the
        // view until the next arrives.
        if (!frame.isNull()) context.drawImage(frame, Rect(0, 0, bounds.width(), bounds.height()));
        return;
    }
    if (pageText_.empty()) return;
    const Rect area(kPageMargin, kPageMargin, bounds.width() - 2 * kPageMargin, bounds.height() - 2 * kPageMargin);
    context.drawText(pageText_, area, Font::systemFont(kPageFontSize), Color::black());
}

std::string WebView::dumpState() const { return "url=" + url_ + (loading_ ? " loading" : ""); }

}  // namespace pf
