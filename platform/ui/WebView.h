#pragma once
// The web view stand-in. No engine runs here: a load reads a local file (an HTML page or any
// text) or an HTML string and shows its text (WebPageText); scripts are recorded, never run;
// pages on a network are not fetched (their load fails). Every load, script and stop is
// recorded for tests, and tests play the page's part: a script alert (runScriptAlert) or a
// link followed (followLink).
//
// A load first asks the navigation delegate; a refused one is recorded and changes nothing.
// Otherwise it starts on the next turn of the main loop (start, then finish or fail, each told
// to the delegate), replacing a load still under way. A file load reads only files below its
// read-access folder; a link followed keeps that folder.
// Main thread only.

#include "platform/foundation/Types.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegates.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class WebView : public View {
public:
    enum class LoadKind { fileURL, htmlString, request };
    struct Load {
        LoadKind kind = LoadKind::request;
        std::string url;            // the file or request URL; the base URL of an HTML string
        std::string readAccessURL;  // file loads only
        std::string html;           // HTML strings only
    };

    explicit WebView(Rect frame = {});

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
    // Recorded only: no page script runs.
    void evaluateJavaScript(const std::string& script);

    // The main frame's URL once a load has started; empty before.
    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }
    // The text shown.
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

    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string dumpState() const override;

private:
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
};

}  // namespace pf
