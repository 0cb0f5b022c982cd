#pragma once
// What a WebView tells its owner: the navigation delegate decides whether a navigation may go
// on and hears its start, finish and failure; the UI delegate answers the page's script alert
// panels. Every call comes on the main thread.

#include "platform/foundation/Types.h"

#include <string>

namespace pf {

class WebView;

class WebViewNavigationDelegate {
public:
    virtual ~WebViewNavigationDelegate() = default;
    // false refuses the navigation: nothing starts and the page shown stays.
    virtual bool webViewShouldStartNavigation(WebView& /*webView*/, const std::string& /*url*/) { return true; }
    virtual void webViewDidStartNavigation(WebView& /*webView*/) {}
    virtual void webViewDidFinishNavigation(WebView& /*webView*/) {}
    virtual void webViewDidFailNavigation(WebView& /*webView*/, const Error& /*error*/) {}
};

class WebViewUIDelegate {
public:
    virtual ~WebViewUIDelegate() = default;
    // The page called alert(message); nothing is shown unless the delegate shows it.
    virtual void webViewRunScriptAlertPanel(WebView& /*webView*/, const std::string& /*message*/) {}
};

}  // namespace pf
