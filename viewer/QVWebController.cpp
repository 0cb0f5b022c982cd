/*
 * Shows one address in a web view that fills the screen below the bars. The text check sits in the
 * factory, so the constructor keeps whatever URL it is given. loadView has to build the web view
 * before viewWillAppear can send the request to it.
 */
#include "viewer/QVWebController.h"

#include "config/CommonAppConfig.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

namespace qv {

namespace {

constexpr double kBarsHeight = 64;
constexpr std::string_view kNeverInUrl = " \"<>\\^`{|}";

}  // namespace

QVWebController::QVWebController(std::optional<std::string> url) : url_(std::move(url)) {}

std::shared_ptr<QVWebController> QVWebController::initWithWebUrlString(const std::optional<std::string>& text) {
    if (!text || !parsesAsUrl(*text)) return std::make_shared<QVWebController>(std::nullopt);
    return std::make_shared<QVWebController>(*text);
}

// Looks at characters, not at structure: "help" passes, "a b" fails at its space, and text with
// non-ASCII letters has to be percent-encoded beforehand. The cast keeps bytes from 0x80 up from
// turning negative where char is signed.
bool QVWebController::parsesAsUrl(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || kNeverInUrl.find(c) != std::string_view::npos) return false;
    }
    return true;
}

void QVWebController::loadView() {
    QVViewController::loadView();
    webView_ = std::make_shared<pf::WebView>(
        pf::Rect(0, 0, CommonAppConfig::getScreenWidth(), CommonAppConfig::getScreenHeight() - kBarsHeight));
    view()->addSubview(webView_);
}

void QVWebController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
    if (url_ && webView_) webView_->loadRequest(*url_);
}

unsigned QVWebController::supportedInterfaceOrientations() const { return pf::InterfaceOrientationMaskPortrait; }

}  // namespace qv
