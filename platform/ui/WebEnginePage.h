#pragma once
// The seam between a WebView and the web engine that loads, runs and draws its pages. The
// application installs the engine at start-up (WebView::setEngine); a process without one
// (the screens' own tests) gets WebView's text stand-in.
//
// What a page may reach is fixed with each load (WebPageAccess): a file page reads only the
// file or folder it was given, an HTML string reads nothing, and only a network URL loaded by
// the client opens the network. The page tells its client what happened from plain tasks of
// the main loop, never from inside the engine's own callbacks.
// Main thread only.

#include "platform/foundation/Types.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace pf {

// What a load lets the page and everything it loads reach.
struct WebPageAccess {
    enum class Kind { nothing, files, network };
    Kind kind = Kind::nothing;
    std::string path;  // files: the one file, or the folder whose files may be read
};

class WebEnginePageClient {
public:
    virtual ~WebEnginePageClient() = default;
    // A navigation the page itself started (a link, a script); false refuses it.
    virtual bool enginePageShouldNavigate(const std::string& url) = 0;
    virtual void enginePageDidStart(const std::string& url) = 0;
    virtual void enginePageDidFinish() = 0;
    virtual void enginePageDidFail(const Error& error) = 0;
    virtual void enginePageAlert(const std::string& message) = 0;
    // A new frame is there to draw.
    virtual void enginePageDrew() = 0;
    // The engine's process for the page ended (killed or crashed): the page is empty.
    virtual void enginePageProcessEnded() = 0;
};

class WebEnginePage {
public:
    enum class Key { backspace, deleteForward, enter, tab, left, right, up, down };

    virtual ~WebEnginePage() = default;

    virtual void load(const std::string& url, const WebPageAccess& access) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void stop() = 0;
    virtual void runScript(const std::string& script) = 0;
    virtual std::string url() const = 0;

    // The view's size in points and the screen's pixels per point.
    virtual void setSize(Size size, double scale) = 0;
    // The last frame drawn (null before the first, and after the process ended).
    virtual Image frame() const = 0;
    // Zoom of the page's content (1: the page's own size).
    virtual void setZoom(double zoom) = 0;
    virtual double zoom() const = 0;

    // Input in the view's points.
    virtual void pointerMove(Point point) = 0;
    virtual void pointerButton(Point point, bool pressed) = 0;
    virtual void scroll(Point point, double right, double down) = 0;
    virtual void typeCharacter(char32_t character) = 0;
    virtual void pressKey(Key key) = 0;
};

using WebEngine = std::function<std::unique_ptr<WebEnginePage>(WebEnginePageClient& client)>;

}  // namespace pf
