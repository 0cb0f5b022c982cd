#pragma once
// A web page on the WPE engine: one web context of its own per page (ephemeral: no cache,
// cookie or storage reaches a disk), so that its helper processes start with the page's first
// load and end with the page, and a killed web process takes only this page with it.
//
// The engine draws headless into shared memory; each frame is copied into an Image and the
// buffer handed back at once. What a load may reach (WebPageAccess) is enforced twice: the
// page's content rules block every request outside the allowed file or folder (the network
// too, unless the load is a network URL), and navigations outside it are refused. The engine's
// signals only record and post: the client hears of them from plain tasks of the main loop.
// Main thread only.

#include "platform/ui/WebEnginePage.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class WpeWebPage : public WebEnginePage {
public:
    struct Options {
        bool processSandbox = false;  // the engine's bubblewrap sandbox for its web process
    };

    WpeWebPage(WebEnginePageClient& client, Options options);
    ~WpeWebPage() override;
    WpeWebPage(const WpeWebPage&) = delete;
    WpeWebPage& operator=(const WpeWebPage&) = delete;

    void load(const std::string& url, const WebPageAccess& access) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stop() override;
    void runScript(const std::string& script) override;
    std::string url() const override;

    void setSize(Size size, double scale) override;
    Image frame() const override { return frame_; }
    void setZoom(double zoom) override;
    double zoom() const override { return zoom_; }

    void pointerMove(Point point) override;
    void pointerButton(Point point, bool pressed) override;
    void scroll(Point point, double right, double down) override;
    void typeCharacter(char32_t character) override;
    void pressKey(Key key) override;

    // Whether `url` lies inside what `access` lets a page reach.
    static bool allows(const WebPageAccess& access, const std::string& url);
    // The content rules that block every request outside `access` (empty for the network).
    static std::string contentRules(const WebPageAccess& access);

    // The engine's objects, and what its callbacks call (from inside the engine's loop: they
    // record and post, nothing more).
    struct Engine;
    void onFrame(const Image& frame);
    void onLoadChanged(int event);
    void onLoadFailed(const Error& error);
    bool onDecidePolicy(void* decision, int type);
    void onAlert(const std::string& message);
    void onProcessEnded();
    void onRulesReady(const std::string& key, void* filter);

private:
    struct Pending {
        bool html = false;
        std::string url;  // or the base URL of HTML
        std::string html_;
        WebPageAccess access;
    };

    bool ensureEngine(const WebPageAccess& access);  // false: the engine cannot be loaded
    void request(Pending pending);
    void startPending();
    void post(std::function<void(WpeWebPage&)> task);
    void keyEvent(uint32_t keysym);
    void applyFileAccess(const WebPageAccess& access);
    int pixel(double points) const;
    bool isIssuedDocument(const std::string& shown) const;

    WebEnginePageClient& client_;
    const Options options_;
    std::unique_ptr<Engine> engine_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    std::unique_ptr<Pending> pending_;
    WebPageAccess access_;       // of the page loaded last
    std::string rulesKey_ = "-";  // the content rules in force
    std::string clientURL_;      // the URL the client loaded last (not asked about again)
    std::string issuedURL_;      // the document of the load started last
    Image frame_;
    Size size_{320, 480};
    double scale_ = 1;
    double zoom_ = 1;
    bool pointerDown_ = false;
    bool drewPosted_ = false;
    bool failed_ = false;
};

}  // namespace pf
