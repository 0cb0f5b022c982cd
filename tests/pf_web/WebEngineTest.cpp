// The web view on the real engine, headless: pages drawn, scripts and alerts, clicks and
// typing, what a page may reach, a killed web process, and nothing written outside the sandbox
// home. The screens' own tests run the stand-in; only this program starts the engine.
#include "platform/foundation/Sandbox.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/PointerTouches.h"
#include "platform/ui/ScreenCheck.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/web/EngineProcesses.h"
#include "platform/web/WebEngineLibrary.h"
#include "platform/web/WpeWebEngine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kPatience = 30;  // seconds of real time for the engine's answer

// The home folder the engine would write to if it wrote outside the sandbox, and the sandbox.
struct EngineHomes : ::testing::Environment {
    void SetUp() override {
        setenv("HOME", folder.path("outside-home").c_str(), 1);
        std::filesystem::create_directories(folder.path("outside-home"));
        pf::Sandbox::setHome(folder.path("sandbox"));
        pf::WpeWebEngine::install();
    }
    qvtest::TempFolder folder;
};
EngineHomes* homes = static_cast<EngineHomes*>(::testing::AddGlobalTestEnvironment(new EngineHomes));

class Recorder : public pf::WebViewNavigationDelegate, public pf::WebViewUIDelegate {
public:
    void webViewDidFinishNavigation(pf::WebView&) override { ++finished; }
    void webViewDidFailNavigation(pf::WebView&, const pf::Error& error) override { failures.push_back(error.code); }
    void webViewRunScriptAlertPanel(pf::WebView&, const std::string& message) override { alerts.push_back(message); }
    bool alerted(const std::string& message) const {
        return std::find(alerts.begin(), alerts.end(), message) != alerts.end();
    }
    int finished = 0;
    std::vector<int64_t> failures;
    std::vector<std::string> alerts;
};

bool waitFor(const std::function<bool()>& done) { return pf::RunLoop::main()->runUntil(done, kPatience); }

// Whether this process has WebKit's library mapped (asked without loading it).
bool webKitMapped() {
    void* library = dlopen("libWPEWebKit-1.1.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

bool near(pf::Image::Pixel pixel, int r, int g, int b) {
    return std::abs(pixel.r - r) <= 8 && std::abs(pixel.g - g) <= 8 && std::abs(pixel.b - b) <= 8;
}

class WebEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::make_shared<pf::ViewController>();
        window = std::make_shared<pf::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        web = std::make_shared<pf::WebView>(pf::Rect(0, 0, 320, 400));
        web->setNavigationDelegate(recorder);
        web->setUIDelegate(recorder);
        root->view()->addSubview(web);
    }
    void TearDown() override {
        if (web) web->removeFromSuperview();
        window.reset();
        root.reset();
        web.reset();
    }

    // Loads the page `name` (written with `html`) with read access to the page's folder.
    void loadPage(const std::string& name, const std::string& html, const std::string& access = "site") {
        const std::string page = folder.write("site/" + name, html);
        web->loadFileURL(pf::WebView::fileURLOfPath(page), pf::WebView::fileURLOfPath(folder.path(access)));
        ASSERT_TRUE(waitFor([&] { return recorder->finished > 0 || !recorder->failures.empty(); }));
        ASSERT_EQ(recorder->finished, 1) << ::testing::PrintToString(recorder->failures);
    }
    // The frame's pixel at a point of the view (the frame has the screen's scale).
    pf::Image::Pixel pixel(double x, double y) const {
        const double scale = pf::Screen::main().scale();
        return web->enginePage()->frame().pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    }
    bool drawn(int x, int y, int r, int g, int b) const {
        return !web->enginePage()->frame().isNull() && near(pixel(x, y), r, g, b);
    }
    // Whether the page's `expression` comes to read `expected` (asked again until it does).
    bool pageAnswers(const std::string& expression, const std::string& expected) {
        const std::string answer = "answer:" + expected;
        return waitFor([&] {
            recorder->alerts.clear();
            web->evaluateJavaScript("alert('answer:' + " + expression + ")");
            return waitFor([&] { return !recorder->alerts.empty(); }) && recorder->alerted(answer);
        });
    }
    void tap(pf::Point point) {
        touches.press(*window, point, false);
        touches.release(*window, point);
    }

    qvtest::TempFolder folder;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<pf::ViewController> root;
    std::shared_ptr<pf::Window> window;
    std::shared_ptr<pf::WebView> web;
    pf::PointerTouches touches;
};

TEST_F(WebEngineTest, DrawsTheBoxAPagesStyleFixes) {
    loadPage("box.html", "<html><body style='margin:0;background:#fff'>"
                         "<div style='position:absolute;left:20px;top:20px;width:100px;height:40px;background:#cc0033'>"
                         "</div></body></html>");
    ASSERT_TRUE(waitFor([&] { return drawn(70, 40, 0xcc, 0x00, 0x33); }));
    EXPECT_TRUE(near(pixel(21, 21), 0xcc, 0x00, 0x33));
    EXPECT_TRUE(near(pixel(118, 58), 0xcc, 0x00, 0x33));
    EXPECT_TRUE(near(pixel(18, 40), 0xff, 0xff, 0xff));
    EXPECT_TRUE(near(pixel(70, 62), 0xff, 0xff, 0xff));
    EXPECT_TRUE(near(pixel(122, 40), 0xff, 0xff, 0xff));
    EXPECT_EQ(web->enginePage()->frame().pixelWidth(), 320 * pf::Screen::main().scale());
}

// The screen check looks at the page the engine drew: a view whose page is not drawn yet shows
// nothing; once the engine has painted it, the screen passes.
TEST_F(WebEngineTest, TheScreenCheckJudgesThePageTheEngineDrewNotAnEmptyView) {
    pf::ScreenCheck check;
    EXPECT_TRUE(check.check(*window).empty()) << "nothing asked of the view yet";
    const std::string page = folder.write("site/red.html", "<html><body style='background:#cc0033'>red</body></html>");
    web->loadFileURL(pf::WebView::fileURLOfPath(page), pf::WebView::fileURLOfPath(page));
    const auto found = check.check(*window);
    ASSERT_EQ(found.size(), 1u) << check.summary();
    EXPECT_EQ(found[0].fault, pf::ScreenCheck::Fault::ShowsNothing);
    EXPECT_TRUE(found[0].view.starts_with("WebView")) << found[0].view;

    ASSERT_TRUE(waitFor([&] { return web->isPageDrawn() && drawn(100, 100, 0xcc, 0x00, 0x33); }));
    EXPECT_TRUE(check.check(*window).empty()) << check.summary();
}

// A file that names no encoding, such as a CSV file, is read as UTF-8 (the client keeps such
// files in UTF-8): its first character is 品 (U+54C1), not the first byte of its encoding.
TEST_F(WebEngineTest, AFileThatNamesNoEncodingIsReadAsUtf8) {
    loadPage("prices.csv", "\xe5\x93\x81\xe5\x90\x8d,\xe4\xbe\xa1\xe6\xa0\xbc\n");
    EXPECT_TRUE(pageAnswers("document.body.textContent.charCodeAt(0)", "21697"));
}

TEST_F(WebEngineTest, AFormFilledByTapsAndTypingHandsItsAlertToTheDelegate) {
    loadPage("form.html", "<html><body style='margin:0'>"
                          "<input id='name' style='position:absolute;left:10px;top:10px;width:200px;height:30px' "
                          "onkeyup='window.keys=(window.keys||0)+1'>"
                          "<button style='position:absolute;left:10px;top:60px;width:100px;height:30px' "
                          "onclick=\"alert('saved:' + document.getElementById('name').value)\">Save</button>"
                          "</body></html>");
    tap({60, 25});
    // Typing before the field has focus would be lost, and a tap can overtake keys the page
    // has not taken yet: the test waits for each as a person would.
    ASSERT_TRUE(pageAnswers("document.activeElement.id", "name"));
    EXPECT_EQ(pf::View::currentFirstResponder(), web);
    EXPECT_TRUE(web->insertText("Harbour Trädïng"));
    EXPECT_TRUE(web->deleteBackward());
    ASSERT_TRUE(pageAnswers("window.keys + ':' + document.getElementById('name').value", "16:Harbour Trädïn"));
    recorder->alerts.clear();
    tap({60, 75});
    ASSERT_TRUE(waitFor([&] { return !recorder->alerts.empty(); }));
    EXPECT_EQ(recorder->alerts, std::vector<std::string>{"saved:Harbour Trädïn"});
}

TEST_F(WebEngineTest, APageReadsOnlyWhatItsLoadAllows) {
    folder.write("site/shared.css", "body{}");
    folder.write("beside.txt", "secret");
    // A plain page (read access to itself only) cannot reach a file beside it; a page with
    // its folder reaches the folder's files but nothing outside it.
    const std::string probe = "<html><body><script>"
                              "function probe(n,u){var s=document.createElement('link');s.rel='stylesheet';"
                              "s.onload=function(){alert(n+':read')};s.onerror=function(){alert(n+':blocked')};"
                              "s.href=u;document.head.appendChild(s);}"
                              "function read(n,u){var r=new XMLHttpRequest();r.onload=function(){alert(n+':read')};"
                              "r.onerror=function(){alert(n+':blocked')};r.open('GET',u);r.send();}"
                              "probe('inside','shared.css');probe('outside','../beside.txt');"
                              "read('inside script','shared.css');read('outside script','../beside.txt');"
                              "</script></body></html>";
    loadPage("folder.html", probe);
    ASSERT_TRUE(waitFor([&] { return recorder->alerts.size() == 4; }));
    EXPECT_TRUE(recorder->alerted("inside:read"));
    EXPECT_TRUE(recorder->alerted("outside:blocked"));
    EXPECT_TRUE(recorder->alerted("inside script:read"));
    EXPECT_TRUE(recorder->alerted("outside script:blocked"));

    recorder->alerts.clear();
    recorder->finished = 0;
    loadPage("alone.html", probe, "site/alone.html");
    ASSERT_TRUE(waitFor([&] { return recorder->alerts.size() == 4; }));
    for (const char* blocked : {"inside:blocked", "outside:blocked", "inside script:blocked", "outside script:blocked"}) {
        EXPECT_TRUE(recorder->alerted(blocked)) << blocked;
    }
}

TEST_F(WebEngineTest, APageAskingForTheNetworkGetsNothing) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/picture.png";
    loadPage("net.html", "<html><body><img src='" + url + "' onload=\"alert('loaded')\" onerror=\"alert('refused')\">"
                         "<script>fetch('" + url + "').catch(function(){alert('fetch refused')});</script></body></html>");
    ASSERT_TRUE(waitFor([&] { return recorder->alerts.size() == 2; }));
    EXPECT_TRUE(recorder->alerted("refused"));
    EXPECT_TRUE(recorder->alerted("fetch refused"));
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "the page reached the network";
    close(listener);
}

TEST_F(WebEngineTest, AKilledWebProcessLeavesAnEmptyPageAndTheNextViewStartsAnother) {
    loadPage("page.html", "<html><body style='margin:0;background:#cc0033'></body></html>");
    ASSERT_TRUE(waitFor([&] { return drawn(10, 10, 0xcc, 0x00, 0x33); }));
    int killed = 0;
    for (const auto& process : pf::EngineProcesses::running()) {
        if (process.name.starts_with("WPEWebProcess") && kill(process.pid, SIGKILL) == 0) ++killed;
    }
    ASSERT_EQ(killed, 1);
    ASSERT_TRUE(waitFor([&] { return !recorder->failures.empty(); }));
    EXPECT_TRUE(web->enginePage()->frame().isNull());
    EXPECT_FALSE(web->isLoading());

    // The view goes, and its helper processes with it; the next view starts its own.
    web->removeFromSuperview();
    web.reset();
    ASSERT_TRUE(waitFor([] { return pf::EngineProcesses::running().empty(); }));
    SetUp();
    recorder->finished = 0;
    recorder->failures.clear();
    loadPage("page.html", "<html><body style='margin:0;background:#0033cc'></body></html>");
    ASSERT_TRUE(waitFor([&] { return drawn(10, 10, 0x00, 0x33, 0xcc); }));
}

// The engine is loaded by the first page that loads something, not at start-up nor by making a
// view. In a fresh process, where no page has loaded yet.
TEST_F(WebEngineTest, TheEngineIsLoadedByTheFirstPageThatLoads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool loadedBefore = webKitMapped();
            const std::string page = folder.write("site/first.html", "<html><body style='background:#0033cc'></body></html>");
            web->loadFileURL(pf::WebView::fileURLOfPath(page), pf::WebView::fileURLOfPath(folder.path("site")));
            const bool drew = waitFor([&] { return drawn(10, 10, 0x00, 0x33, 0xcc); });
            const bool loadedAfter = webKitMapped();
            web->removeFromSuperview();
            web.reset();
            const bool ended = waitFor([] { return pf::EngineProcesses::running().empty(); });
            std::exit(!loadedBefore && drew && loadedAfter && ended ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Without WebKit's library a page stays empty and each load fails; the process goes on and
// says why once. In a fresh process, whose first load looks for a library that is not there.
TEST_F(WebEngineTest, WithoutTheEngineAPageStaysEmptyAndItsLoadsFail) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            pf::WebEngineLibrary::useWebKitLibraryForTesting("libWPEWebKit-absent.so.0");
            const std::string page = folder.write("site/page.html", "<html><body></body></html>");
            for (int load = 1; load <= 2; ++load) {
                web->loadFileURL(pf::WebView::fileURLOfPath(page), pf::WebView::fileURLOfPath(folder.path("site")));
                (void)waitFor([&] { return static_cast<int>(recorder->failures.size()) == load; });
            }
            web->evaluateJavaScript("1");
            web->scrollBy({10, 10}, 0, 20);
            const bool empty = web->enginePage()->frame().isNull() && !web->isLoading();
            std::exit(recorder->failures.size() == 2 && empty && !webKitMapped() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^web engine: it cannot be loaded \\(libWPEWebKit-absent.so.0[^\n]*\\); web pages stay empty\n$");
}

// Runs last in this program (gtest keeps the file's order): every page before it has loaded.
TEST_F(WebEngineTest, NothingIsWrittenOutsideTheSandboxHome) {
    loadPage("last.html", "<html><body><p>last</p><script>try{localStorage.setItem('a','b')}catch(e){}</script></body></html>");
    web->removeFromSuperview();
    web.reset();
    ASSERT_TRUE(waitFor([] { return pf::EngineProcesses::running().empty(); })) << [] { std::string s; for (auto& p : pf::EngineProcesses::running()) s += p.name + " "; return s; }();
    std::vector<std::string> written;
    for (const auto& item : std::filesystem::recursive_directory_iterator(homes->folder.path("outside-home"))) {
        written.push_back(item.path().string());
    }
    EXPECT_EQ(written, std::vector<std::string>{});
}

}  // namespace
