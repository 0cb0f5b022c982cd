/*
 * Checks when a web view asks, starts, finishes or fails a load, and how page text is drawn from
 * HTML. One recorder serves as both delegates and keeps a single ordered list of calls. A load
 * asks the delegate at once, but the rest happens on the main run loop, so the tests call turn()
 * before they look at an outcome. The pages are files in a temporary folder or strings.
 */
#include "platform/ui/WebView.h"
#include "platform/ui/WebPageText.h"

#include "platform/time/RunLoop.h"
#include "support/TempFolder.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Every call the web view makes, in order; refuses the URLs it is told to.
class WebViewRecorder : public pf::WebViewNavigationDelegate, public pf::WebViewUIDelegate {
public:
    // The question is logged before the answer is given, so a refused URL leaves an "ask" entry as
    // well.
    bool webViewShouldStartNavigation(pf::WebView&, const std::string& url) override {
        calls.push_back("ask " + url);
        return url.find("refused") == std::string::npos;
    }
    // Both entries read from the view itself, so they also check that its URL is set by the start
    // and its text by the finish.
    void webViewDidStartNavigation(pf::WebView& view) override { calls.push_back("start " + view.url()); }
    void webViewDidFinishNavigation(pf::WebView& view) override { calls.push_back("finish " + view.pageText()); }
    void webViewDidFailNavigation(pf::WebView&, const pf::Error& error) override {
        calls.push_back("fail " + std::to_string(error.code));
    }
    void webViewRunScriptAlertPanel(pf::WebView&, const std::string& message) override {
        calls.push_back("alert " + message);
    }
    std::vector<std::string> calls;
};

class WebViewTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        web = std::make_shared<pf::WebView>(pf::Rect(0, 0, 320, 480));
        web->setNavigationDelegate(delegate);
        web->setUIDelegate(delegate);
    }
    // Runs what is queued on the main run loop, which is where a load started earlier gets its
    // start and its outcome.
    void turn() { (void)pf::RunLoop::main()->runPending(); }

    qvtest::TempFolder folder;
    // The fixture holds the recorder for the whole test. Members are destroyed in reverse order,
    // so the web view goes before the recorder and the folder.
    std::shared_ptr<WebViewRecorder> delegate = std::make_shared<WebViewRecorder>();
    std::shared_ptr<pf::WebView> web;
};

TEST_F(WebViewTest, LoadsOnTheNextTurnAndTellsItsDelegate) {
    // The folder name has a space on purpose: the URL made from the path must not contain one, as
    // checked below.
    const std::string page = pf::WebView::fileURLOfPath(folder.write("a b/page.html", "<p>Hello</p>"));
    const std::string access = pf::WebView::fileURLOfPath(folder.path("a b"));
    web->loadFileURL(page, access);
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"ask " + page}));
    turn();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"ask " + page, "start " + page, "finish Hello"}));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(page.find(' '), std::string::npos) << page;

    // A second load replaces one still under way.
    delegate->calls.clear();
    web->loadHTMLString("<p>first</p>", "");
    web->loadHTMLString("<p>second</p>", "");
    turn();
    // Both loads ask at once, but the first is replaced before the turn and so never starts.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"ask about:blank", "ask about:blank", "start about:blank",
                                                         "finish second"}));
    // The replaced load is counted too: the file and the two strings make three.
    EXPECT_EQ(web->loads().size(), 3u);
}

TEST_F(WebViewTest, RefusalsAndFailures) {
    web->loadRequest("https://host/refused");
    turn();
    EXPECT_EQ(web->refusedURLs(), (std::vector<std::string>{"https://host/refused"}));
    // A refused load is kept in refusedURLs() and does not count among loads().
    EXPECT_TRUE(web->loads().empty());
    EXPECT_EQ(web->url(), "");

    struct Case {
        const char* what;
        std::function<void()> load;
        std::string outcome;
    };
    const std::string inside = folder.write("doc/page.html", "<p>in</p>");
    const std::string outside = folder.write("other.html", "<p>out</p>");
    // The order matters at the end: the last case leaves a page loaded with read access to "doc",
    // which the followed link below relies on.
    const std::vector<Case> cases = {
        {"a file outside the read access",
         [&] { web->loadFileURL(pf::WebView::fileURLOfPath(outside), pf::WebView::fileURLOfPath(folder.path("doc"))); },
         "fail -1102"},
        {"a missing file", [&] { web->loadRequest(pf::WebView::fileURLOfPath(folder.path("none.html"))); }, "fail -1100"},
        {"a page on a network", [&] { web->loadRequest("https://example.invalid/"); }, "fail -1009"},
        {"a file inside", [&] { web->loadFileURL(pf::WebView::fileURLOfPath(inside), pf::WebView::fileURLOfPath(folder.path("doc"))); },
         "finish in"},
    };
    for (const Case& c : cases) {
        delegate->calls.clear();
        c.load();
        turn();
        // Only the last call is compared, so the ask and start entries before the outcome do not
        // matter.
        EXPECT_EQ(delegate->calls.back(), c.outcome) << c.what;
    }
    // A followed link keeps the read access of the page's load.
    delegate->calls.clear();
    // The linked file exists, so the code is the one for denied access, not the -1100 of a missing
    // file.
    web->followLink(pf::WebView::fileURLOfPath(outside));
    turn();
    EXPECT_EQ(delegate->calls.back(), "fail -1102");
}

TEST_F(WebViewTest, ScriptsAreRecordedAndAlertsReachTheDelegate) {
    web->evaluateJavaScript("changeImageValue('a.jpg');");
    web->runScriptAlert("setImages");
    // The two paths stay apart: an evaluated script is stored word for word and calls no delegate,
    // while an alert reaches the delegate and is not stored as a script.
    EXPECT_EQ(web->scripts(), (std::vector<std::string>{"changeImageValue('a.jpg');"}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"alert setImages"}));
}

TEST(WebPageTextTest, ShowsWhatAPersonReads) {
    struct Case {
        std::string html;
        std::string text;
    };
    // Between them the cases fix these rules: titles, styles, scripts and hidden inputs are left
    // out, runs of white space shrink to one space, cells are joined by " | " and rows by a line
    // break. A field shows its value in brackets, or its placeholder if it has no value; an image
    // shows its alternative text. In the last case 0x95, 0x96 and 0xBC each become one U+FFFD,
    // while the "i" between them stays.
    const std::vector<Case> cases = {
        {"<html><head><title>T</title><style>p{}</style></head><body><h1>Visit</h1><p>a  b\n c</p></body></html>",
         "Visit\na b c"},
        {"<table><tr><th>Item</th><td>Price</td></tr><tr><td>Pen</td><td>110</td></tr></table>",
         "Item | Price\nPen | 110"},
        {"<form>Name <input value=\"Ann\"><input type=\"hidden\" value=\"x\"><textarea>note</textarea>"
         "<input placeholder=\"date\"></form><img alt=\"photo\"><script>alert(1)</script>",
         "Name [Ann][note][date]\n[photo]"},
        {"line<br>next &amp; last", "line\nnext & last"},
        // Shift_JIS bytes show as U+FFFD; a reference to a lone surrogate shows nothing.
        {"<p>\x95i\x96\xbc &#xD800;</p>", "\xEF\xBF\xBDi\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(pf::WebPageText::fromHtml(c.html), c.text) << c.html;
    // Plain text keeps its line structure, with CR LF turned into a single line feed, and a stray
    // byte is replaced as it is in HTML.
    EXPECT_EQ(pf::WebPageText::fromPlainText("a,b\r\nc\xff"), "a,b\nc\xef\xbf\xbd");
}

}  // namespace
