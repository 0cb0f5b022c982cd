#pragma once
// A plain screen showing one web page (the help page when the platform cannot open it): a web
// view under the navigation bar, no controls of its own, no delegates (a failed load shows what
// the web view shows). The page is loaded afresh each time the screen is about to appear;
// without a URL the web view stays empty. Portrait only.
// Main thread only.

#include "screens/QVViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {
class WebView;
}

namespace qv {

class QVWebController : public QVViewController {
public:
    // initWithWebUrl:
    explicit QVWebController(std::optional<std::string> url);
    // initWithWebUrlString: nothing, "" or a string that is not a URL gives no URL.
    static std::shared_ptr<QVWebController> initWithWebUrlString(const std::optional<std::string>& text);

    const std::optional<std::string>& url() const { return url_; }
    const std::shared_ptr<pf::WebView>& webView() const { return webView_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // Whether `text` reads as a URL: not empty, printable ASCII without spaces or the
    // characters a URL never holds as they are.
    static bool parsesAsUrl(const std::string& text);

private:
    std::optional<std::string> url_;
    std::shared_ptr<pf::WebView> webView_;
};

}  // namespace qv
