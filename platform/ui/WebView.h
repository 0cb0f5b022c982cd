#pragma once
// A web view. With the engine installed at start-up (setEngine; the application installs it)
// its pages are loaded, run and drawn by the engine (WebEnginePage): a file page reads only
// its read-access file or folder, an HTML string reads nothing, and only loadRequest of a
// network URL reaches the network. A tap clicks the page, a drag or the wheel scrolls it, two
// fingers zoom it, and typing goes to the page while the view is first responder.
//
// Without an engine (the screens' own tests) it is a stand-in: a load reads a local file (an
// HTML page or any text) or an HTML string and shows its text (WebPageText); scripts are
// recorded, never run; pages on a network are not fetched (their load fails).
//
// Either way every load, script and stop is recorded for tests, and tests may play the page's
// part: a script alert (runScriptAlert) or a link followed (followLink, stand-in only).
//
// A load first asks the navigation delegate; a refused one is recorded and changes nothing.
// Otherwise it starts on the next turn of the main loop (start, then finish or fail, each told
// to the delegate), replacing a load still under way. A file load reads only files below its
// read-access folder; a link followed keeps that folder.
// Main thread only.

#include "platform/foundation/Types.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEnginePage.h"
#include "platform/ui/WebViewDelegates.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class WebView : public View, public TextInput, private WebEnginePageClient {
public:
    enum class LoadKind { fileURL, htmlString, request };
    struct Load {
        LoadKind kind = LoadKind::request;
        std::string url;            // the file or request URL; the base URL of an HTML string
        std::string readAccessURL;  // file loads only
        std::string html;           // HTML strings only
    };

    explicit WebView(Rect frame = {});
    ~WebView() override;

    // The engine of web views made from now on (empty: the stand-in). Main thread, at start-up.
    static void setEngine(WebEngine engine);
    static bool hasEngine();
    // This view's engine page; nullptr for the stand-in.
    WebEnginePage* enginePage() const { return page_.get(); }

    void setNavigationDelegate(std::weak_ptr<WebViewNavigationDelegate> delegate) { navigationDelegate_ = std::move(delegate); }
    std::shared_ptr<WebViewNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void setUIDelegate(std::weak_ptr<WebViewUIDelegate> delegate) { uiDelegate_ = std::move(delegate); }
    std::shared_ptr<WebViewUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }

    // loadFileURL:allowingReadAccessToURL:
    void loadFileURL(const std::string& fileURL, const std::string& readAccessURL);
    // loadHTMLString:baseURL:
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // loadRequest: of a plain request for the URL.
    void loadRequest(const std::string& url);
    void stopLoading();
    // Runs `script` in the page shown (the stand-in only records it).
    void evaluateJavaScript(const std::string& script);

    // The main frame's URL once a load has started; empty before.
    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }
    // Whether the engine has drawn a frame since the last load finished (a load's end comes
    // before its page is painted); the stand-in's page is drawn once loaded.
    bool isPageDrawn() const { return page_ ? drawnSinceFinish_ : !loading_; }
    // Frames the engine has drawn so far (a page being painted in parts draws several).
    uint64_t framesDrawn() const { return framesDrawn_; }
    // The text shown (the stand-in's).
    const std::string& pageText() const { return pageText_; }

    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<std::string>& refusedURLs() const { return refused_; }
    const std::vector<std::string>& scripts() const { return scripts_; }
    int stopCount() const { return stops_; }

    // ---- the page's part, for tests and scripts
    // The page calls alert(message).
    virtual void runScriptAlert(const std::string& message);
    // The person follows a link of the page to `url` (a file link keeps the read access).
    void followLink(const std::string& url);

    // The local path a file URL names ("file://" and percent escapes removed); empty for others.
    static std::string pathOfFileURL(const std::string& url);
    static std::string fileURLOfPath(const std::string& path);

    // Zoom of the page's content (engine only).
    void setZoom(double zoom);
    double zoom() const;
    // Scrolls what lies at `at` (in this view) by points, as the wheel does (engine only).
    void scrollBy(Point at, double right, double down);

    void setFrame(Rect frame) override;
    void setBounds(Rect bounds) override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    bool canBecomeFirstResponder() const override { return page_ != nullptr; }

    // ---- TextInput: typing goes to the page's focused field
    bool insertText(const std::string& text) override;
    bool deleteBackward() override;
    void pressReturn() override;
    bool hasText() const override { return false; }
    TextInputTraits& textInputTraits() override { return traits_; }

private:
    // ---- WebEnginePageClient
    bool enginePageShouldNavigate(const std::string& url) override;
    void enginePageDidStart(const std::string& url) override;
    void enginePageDidFinish() override;
    void enginePageDidFail(const Error& error) override;
    void enginePageAlert(const std::string& message) override;
    void enginePageDrew() override;
    void enginePageProcessEnded() override;

    void startOnEngine(const Load& load);
    void sizeEnginePage();
    bool asksToStart(const std::string& url);

    void start(Load load);
    void run(const Load& load, uint64_t generation);
    // The page's text, or an error when it cannot be read.
    bool read(const Load& load, std::string& text, Error& error) const;

    std::weak_ptr<WebViewNavigationDelegate> navigationDelegate_;
    std::weak_ptr<WebViewUIDelegate> uiDelegate_;
    std::vector<Load> loads_;
    std::vector<std::string> refused_;
    std::vector<std::string> scripts_;
    int stops_ = 0;
    std::string url_;
    std::string readAccess_;
    std::string pageText_;
    bool loading_ = false;
    uint64_t generation_ = 0;

    std::unique_ptr<WebEnginePage> page_;
    bool finished_ = false;
    bool drawnSinceFinish_ = false;
    uint64_t framesDrawn_ = 0;
    TextInputTraits traits_;
    Point touchStart_;
    Point touchLast_;
    bool touchScrolls_ = false;
    double pinchStartDistance_ = 0;
    double pinchStartZoom_ = 1;
};

}  // namespace pf
