#include "platform/ui/WebView.h"

#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/WebPageText.h"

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

Error loadError(int64_t code, std::string message) { return Error{"NSURLErrorDomain", code, std::move(message), nullptr}; }

bool endsWithHtml(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".html" || extension == ".htm";
}

bool isBelow(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    const auto normal = std::filesystem::path(path).lexically_normal();
    const auto root = std::filesystem::path(folder).lexically_normal();
    const auto relative = normal.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

WebView::WebView(Rect frame) : View(frame) { setBackgroundColor(Color::white()); }

void WebView::loadFileURL(const std::string& fileURL, const std::string& readAccessURL) {
    PF_REQUIRE_MAIN_THREAD();
    start({LoadKind::fileURL, fileURL, readAccessURL, {}});
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    PF_REQUIRE_MAIN_THREAD();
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
}

void WebView::evaluateJavaScript(const std::string& script) {
    PF_REQUIRE_MAIN_THREAD();
    scripts_.push_back(script);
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

void WebView::start(Load load) {
    const std::string asked = load.url.empty() ? std::string(kBlankPage) : load.url;
    auto delegate = navigationDelegate();
    if (delegate && !delegate->webViewShouldStartNavigation(*this, asked)) {
        refused_.push_back(asked);
        return;
    }
    loads_.push_back(load);
    const uint64_t generation = ++generation_;
    loading_ = true;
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
    if (generation != generation_) return;
    std::string text;
    Error error;
    const bool read = this->read(load, text, error);
    loading_ = false;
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
    if (!bytes || !FileUtil::isRegularFile(path)) {
        error = loadError(kErrorFileNotReadable, "the file cannot be read");
        return false;
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    text = endsWithHtml(path) ? WebPageText::fromHtml(content) : WebPageText::fromPlainText(content);
    return true;
}

void WebView::draw(GraphicsContext& context, Rect bounds) const {
    if (pageText_.empty()) return;
    const Rect area(kPageMargin, kPageMargin, bounds.width() - 2 * kPageMargin, bounds.height() - 2 * kPageMargin);
    context.drawText(pageText_, area, Font::systemFont(kPageFontSize), Color::black());
}

std::string WebView::dumpState() const { return "url=" + url_ + (loading_ ? " loading" : ""); }

}  // namespace pf
