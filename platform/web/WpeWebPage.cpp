/*
 * Drives one engine view for a page and turns its signals into client calls. A load first creates
 * the engine objects if there are none, then waits in pending_ until the content rules matching
 * its access are in force, and only then reaches the view. Engine callbacks carry a FrameSink
 * rather than the page, so they can still arrive once the page is gone. Answers to the client go
 * through post, which drops them when the page no longer exists. Size, scale and zoom set before
 * the first load are kept and applied when the view is made.
 */
#include "platform/web/WpeWebPage.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/WebView.h"
#include "platform/web/EngineProcesses.h"
#include "platform/web/GLibLoopPump.h"
#include "platform/web/WebEngineLibrary.h"

#include <signal.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace pf {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kBlankPage = "about:blank";
constexpr const char* kEngineErrorDomain = "WebEngineErrorDomain";
constexpr int64_t kErrorContentRules = -1;
constexpr int64_t kErrorProcessEnded = -2;
constexpr int64_t kErrorEngineMissing = -3;
constexpr uint32_t kLeftButton = 1;
// setZoom clamps to this range: 0.1 becomes 0.25 and 9 becomes 5.
constexpr double kSmallestZoom = 0.25;
constexpr double kLargestZoom = 5;

// The engine's functions; only called once a page has its engine, which the engine loaded.
const WebEngineLibrary& loadedWebEngine() { return *WebEngineLibrary::load(); }

// The engine, loaded with the first page that needs it; nullptr, said once on stderr, when it
// cannot be loaded (its pages stay empty).
const WebEngineLibrary* webEngineOrSay() {
    // Static, so that the message appears once for the whole program, although loading is asked
    // for again on each call.
    static bool said = false;
    std::string why;
    const WebEngineLibrary* library = WebEngineLibrary::load(&why);
    if (!library && !said) {
        said = true;
        std::fprintf(stderr, "web engine: it cannot be loaded (%s); web pages stay empty\n", why.c_str());
    }
    return library;
}

// Event times come from the monotonic clock, so setting the wall clock does not move them
// backwards. 5 s and 250000000 ns give 5250. The cast keeps the low 32 bits, so the value starts
// again from 0 about every 49.7 days.
uint32_t nowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// X keysyms, which the engine reads keys as.
uint32_t keysymOf(char32_t character) {
    // Printable Latin-1 characters are their own keysyms: 'A' is 0x41. Line ends become the Return
    // key, and anything else is its code point plus 0x01000000, so the euro sign U+20AC gives
    // 0x010020ac.
    if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff)) return character;
    if (character == '\n' || character == '\r') return 0xff0d;
    return 0x01000000u + static_cast<uint32_t>(character);
}

uint32_t keysymOf(WebEnginePage::Key key) {
    switch (key) {
        case WebEnginePage::Key::backspace: return 0xff08;
        case WebEnginePage::Key::deleteForward: return 0xffff;
        case WebEnginePage::Key::enter: return 0xff0d;
        case WebEnginePage::Key::tab: return 0xff09;
        case WebEnginePage::Key::left: return 0xff51;
        case WebEnginePage::Key::up: return 0xff52;
        case WebEnginePage::Key::right: return 0xff53;
        case WebEnginePage::Key::down: return 0xff54;
    }
    // Reached only for a value that none of the cases names; 0 is X's "no symbol".
    return 0;
}

// Compares the paths by their text alone, component by component, without asking the disk.
// Normalizing first resolves "..", so /a/b/../../x does not count as below /a. An empty path or
// folder matches nothing.
bool isBelowOrSame(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.empty()) return false;
    const auto normal = std::filesystem::path(path).lexically_normal();
    const auto root = std::filesystem::path(folder).lexically_normal();
    if (normal == root) return true;
    // Below /a/b, the path /a/b/c gives "c" and passes, while /a/bc gives "../bc" and fails, which
    // a plain prefix test would let through. The result is empty when one path is absolute and the
    // other relative.
    const auto relative = normal.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

// A content rule's URL pattern matching exactly `url`, written as the inside of a JSON string:
// each regular-expression character escaped with a backslash, itself escaped for JSON. A file
// URL made by WebView::fileURLOfPath holds no quote or control character (they are
// percent-escaped).
std::string rulePattern(const std::string& url) {
    std::string pattern;
    for (const char c : url) {
        // The literal is two backslashes: JSON reads them as one, which then escapes the character
        // for the regular expression. "a.b" is written as a\\.b and reaches the matcher as a\.b,
        // so the dot matches only a dot.
        if (std::string_view(".*+?()[]{}\\^$|/").find(c) != std::string_view::npos) pattern += "\\\\";
        pattern += c;
    }
    return pattern;
}

// The compiled content rules live in the sandbox's tmp folder (a new store when the home changes).
WebKitUserContentFilterStore* contentRulesStore() {
    static WebKitUserContentFilterStore* store = nullptr;
    static uint64_t generation = 0;
    // One store serves all pages until the sandbox's generation moves on; then the old one is
    // released and the next is opened in the new tmp folder.
    if (!store || generation != Sandbox::generation()) {
        if (store) g_object_unref(store);
        generation = Sandbox::generation();
        const std::string folder = FileUtil::join(Sandbox::tmp(), "WebContentRules");
        store = loadedWebEngine().filterStoreNew(folder.c_str());
    }
    return store;
}

// A name for the store's entry only. Nothing here looks rules up by it: each use saves again and
// takes the filter from that save. That matters because std::hash promises equal results only
// within one run of the program.
std::string rulesIdentifier(const std::string& rules) {
    return "rules" + std::to_string(std::hash<std::string>{}(rules));
}

// Copies what it needs, since the GError stays the engine's. A null error gives this page's own
// domain, code 0 and a general message.
Error errorOf(const GError* error) {
    return Error{error ? g_quark_to_string(error->domain) : kEngineErrorDomain, error ? error->code : 0,
                 error ? error->message : "the page could not be loaded", nullptr};
}

}  // namespace

// The engine's objects of one page, made with its first load.
struct WpeWebPage::Engine {
    // What the frame callback reaches; outlives the page while the engine still holds it.
    struct FrameSink {
        // Null once the page's Engine is being destroyed; callbacks test it before they reach for
        // the page.
        WpeWebPage* page = nullptr;
        // Destroyed together with the sink by the notifier that ensureEngine hands to the view's
        // backend, not by ~Engine.
        wpe_view_backend_exportable_fdo* exportable = nullptr;
    };

    WebKitWebContext* context = nullptr;
    WebKitUserContentManager* contentManager = nullptr;
    WebKitWebView* view = nullptr;
    FrameSink* sink = nullptr;
    // As a member it is released after the destructor's body, so it is still held while the view
    // and the context are let go.
    std::shared_ptr<void> pump;

    wpe_view_backend* backend() const { return loadedWebEngine().exportableViewBackend(sink->exportable); }

    ~Engine() {
        // Cleared before anything else, so a frame or signal that arrives during the teardown
        // finds no page.
        sink->page = nullptr;
        // Each handler was connected with the sink as its data, so this one match removes them
        // all.
        g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, sink);
        // Its web process ends now, not when the engine gets round to it; the backend goes
        // with the view.
        loadedWebEngine().viewTerminateWebProcess(view);
        // Dropping the view may run the backend's notifier, which deletes the sink; nothing below
        // this line may use it.
        g_object_unref(view);
        g_object_unref(contentManager);
        g_object_unref(context);
        // The engine keeps one network process for all contexts and would keep it to the
        // process's end: it ends with the last page (the next page starts another).
        if (--liveEngines() == 0) {
            for (const auto& process : EngineProcesses::running()) {
                if (process.name.starts_with("WPENetworkProc")) kill(process.pid, SIGTERM);
            }
        }
    }

    // Counts the engines of all pages: ensureEngine adds one for each Engine it makes and ~Engine
    // takes it off again. It has no lock, so it relies on pages being used on the main thread
    // only.
    static int& liveEngines() {
        static int count = 0;
        return count;
    }
};

namespace {

void exportFrame(void* data, wpe_fdo_shm_exported_buffer* buffer) {
    auto* sink = static_cast<WpeWebPage::Engine::FrameSink*>(data);
    const WebEngineLibrary& wpe = loadedWebEngine();
    wl_shm_buffer* shm = wpe.exportedBufferShmBuffer(buffer);
    Image frame;
    // Without a page or a shared-memory buffer the frame stays null, yet the buffer is still given
    // back below.
    if (sink->page && shm) {
        wpe.shmBufferBeginAccess(shm);
        // The pixels may be read only between begin and end of access, so the image is made here
        // and not after the release.
        frame = Image::fromARGB32(wpe.shmBufferWidth(shm), wpe.shmBufferHeight(shm), wpe.shmBufferStride(shm),
                                  static_cast<const uint8_t*>(wpe.shmBufferData(shm)));
        wpe.shmBufferEndAccess(shm);
    }
    // Every buffer goes back and every frame is completed, or the engine draws no more.
    wpe.exportableReleaseShmBuffer(sink->exportable, buffer);
    wpe.exportableFrameComplete(sink->exportable);
    // Comes last, when the engine already has its buffer back and the page works on its own image.
    if (sink->page && !frame.isNull()) sink->page->onFrame(frame);
}

// Only the shared-memory slot is filled, so exportFrame is the single way a frame gets here.
const wpe_view_backend_exportable_fdo_client kFrameClient = {nullptr, nullptr, exportFrame, nullptr, nullptr};

// May return null, which each caller has to test.
WpeWebPage* pageOf(gpointer data) { return static_cast<WpeWebPage::Engine::FrameSink*>(data)->page; }

void onLoadChangedSignal(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (auto* page = pageOf(data)) page->onLoadChanged(event);
}

gboolean onLoadFailedSignal(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data) {
    if (auto* page = pageOf(data)) page->onLoadFailed(errorOf(error));
    return TRUE;  // no error page of the engine's own
}

// TRUE tells the engine that the decision is handled here, either answered already or to be
// answered later; FALSE would leave it to the engine's default. With no page left, the navigation
// is refused.
gboolean onDecidePolicySignal(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                              gpointer data) {
    auto* page = pageOf(data);
    if (!page) {
        loadedWebEngine().policyIgnore(decision);
        return TRUE;
    }
    return page->onDecidePolicy(decision, type) ? TRUE : FALSE;
}

// The script never waits for a person: an alert's text goes on to the client, and both kinds of
// confirmation are answered with no. A prompt gets no text.
gboolean onScriptDialogSignal(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    auto* page = pageOf(data);
    const WebEngineLibrary& wpe = loadedWebEngine();
    const WebKitScriptDialogType type = wpe.scriptDialogType(dialog);
    if (page && type == WEBKIT_SCRIPT_DIALOG_ALERT) page->onAlert(wpe.scriptDialogMessage(dialog));
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
        wpe.scriptDialogSetConfirmed(dialog, FALSE);
    }
    return TRUE;  // answered: nothing is shown
}

// Every request, whatever it asks for, is denied without the client hearing of it.
gboolean onPermissionSignal(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    loadedWebEngine().permissionDeny(request);
    return TRUE;
}

void onProcessTerminatedSignal(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    if (auto* page = pageOf(data)) page->onProcessEnded();
}

// Collects the result only to release it. The error argument is null, so a script that throws
// leaves no trace here. It does not touch the page and may therefore run after the page is gone.
void finishScript(GObject* view, GAsyncResult* result, gpointer) {
    const WebEngineLibrary& wpe = loadedWebEngine();
    if (auto* value = wpe.viewRunJavascriptFinish(reinterpret_cast<WebKitWebView*>(view), result, nullptr)) {
        wpe.javascriptResultUnref(value);
    }
}

struct RulesRequest {
    // Expires with the page; `page` below may be used only while this has not expired.
    std::weak_ptr<int> life;
    WpeWebPage* page;
    // The full rules text and not its hash, so that onRulesReady can compare it with what the
    // waiting load needs.
    std::string key;
};

// Takes ownership of the request, which is thereby freed on each way out. A failed save gives a
// null filter, which is passed on so that the page can report it.
void rulesSaved(GObject* store, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RulesRequest> request(static_cast<RulesRequest*>(data));
    const WebEngineLibrary& wpe = loadedWebEngine();
    WebKitUserContentFilter* filter =
        wpe.filterStoreSaveFinish(reinterpret_cast<WebKitUserContentFilterStore*>(store), result, nullptr);
    // Checked before the page pointer is used. With the page gone, nobody else would release the
    // filter.
    if (request->life.expired()) {
        if (filter) wpe.filterUnref(filter);
        return;
    }
    request->page->onRulesReady(request->key, filter);
}

}  // namespace

WpeWebPage::WpeWebPage(WebEnginePageClient& client, Options options) : client_(client), options_(options) {}

// The engine goes first, while the other members still exist. In member order life_ and the
// strings would be destroyed before it, as they are declared after engine_.
WpeWebPage::~WpeWebPage() { engine_.reset(); }

// Navigations are checked against this. The blank page passes for each kind of access, even
// `nothing`. A file URL is turned into a path first, so the test is on paths and not on URL text.
bool WpeWebPage::allows(const WebPageAccess& access, const std::string& url) {
    if (url == kBlankPage) return true;
    switch (access.kind) {
        case WebPageAccess::Kind::nothing: return false;
        case WebPageAccess::Kind::network: return url.starts_with("http://") || url.starts_with("https://");
        case WebPageAccess::Kind::files: return isBelowOrSame(WebView::pathOfFileURL(url), access.path);
    }
    return false;
}

// Rules apply in order: the first blocks every request, and for files a second one lifts the block
// for URLs that match. For `nothing` the block stands alone. Empty text means no filter at all,
// which request treats as a case of its own.
std::string WpeWebPage::contentRules(const WebPageAccess& access) {
    if (access.kind == WebPageAccess::Kind::network) return {};
    std::string rules = R"([{"trigger":{"url-filter":".*"},"action":{"type":"block"}})";
    if (access.kind == WebPageAccess::Kind::files) {
        const std::string url = rulePattern(WebView::fileURLOfPath(access.path));
        // A folder's pattern ends in a slash, so access to /a/b lets /a/b/c through but not /a/bc.
        // A single file is matched to its end, with an optional query or fragment: page.html?x=1
        // passes, page.html2 does not.
        const std::string pattern = FileUtil::isDirectory(access.path) ? "^" + url + "\\\\/" : "^" + url + "([?#].*)?$";
        rules += R"(,{"trigger":{"url-filter":")" + pattern +
                 R"(","url-filter-is-case-sensitive":true},"action":{"type":"ignore-previous-rules"}})";
    }
    return rules + "]";
}

bool WpeWebPage::ensureEngine(const WebPageAccess& access) {
    // The engine objects are made once and serve all later loads of this page.
    if (engine_) return true;
    const WebEngineLibrary* wpe = webEngineOrSay();
    if (!wpe) return false;
    auto engine = std::make_unique<Engine>();
    // Paired with the decrement in ~Engine, which runs for this object from here on, even if a
    // later step throws.
    ++Engine::liveEngines();
    engine->pump = GLibLoopPump::acquire();
    engine->context = wpe->contextNewEphemeral();
    wpe->contextSetCacheModel(engine->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    if (options_.processSandbox) {
        wpe->contextSetSandboxEnabled(engine->context, TRUE);
        // The process sees the page's folder (read only) and nothing else of this machine's files.
        if (access.kind == WebPageAccess::Kind::files) {
            const std::string folder = FileUtil::isDirectory(access.path) ? access.path : FileUtil::parentFolder(access.path);
            wpe->contextAddPathToSandbox(engine->context, folder.c_str(), TRUE);
        }
    }
    WebKitSettings* settings = wpe->settingsNew();
    // A page that names no encoding (a text or CSV file: the client keeps those in UTF-8) is read
    // as UTF-8, not as the engine's Latin-1 default.
    g_object_set(settings, "default-charset", "UTF-8", "enable-javascript", TRUE, "allow-universal-access-from-file-urls", FALSE, "enable-dns-prefetching", FALSE, "enable-webgl", FALSE,
                 "enable-webaudio", FALSE, "enable-page-cache", FALSE, "enable-developer-extras", FALSE,
                 "enable-html5-database", FALSE, "enable-html5-local-storage", FALSE,
                 "javascript-can-open-windows-automatically", FALSE, "enable-write-console-messages-to-stdout", FALSE,
                 nullptr);
    engine->contentManager = wpe->contentManagerNew();
    // Made before the exportable, which needs it as callback data; its own exportable pointer is
    // filled in right after.
    engine->sink = new Engine::FrameSink{this, nullptr};
    // Sized in points: the engine multiplies by the device scale for its buffers.
    engine->sink->exportable = wpe->exportableCreate(&kFrameClient, engine->sink,
                                                     static_cast<uint32_t>(std::max(1.0, size_.width)),
                                                     static_cast<uint32_t>(std::max(1.0, size_.height)));
    WebKitWebViewBackend* backend = wpe->viewBackendNew(
        engine->backend(),
        [](gpointer data) {
            auto* sink = static_cast<Engine::FrameSink*>(data);
            // Runs when the engine lets go of the backend, which may be later than the page's end.
            // The exportable must go before the sink that its frame callback reads.
            loadedWebEngine().exportableDestroy(sink->exportable);
            delete sink;
        },
        engine->sink);
    engine->view = static_cast<WebKitWebView*>(g_object_new(wpe->viewType(), "backend", backend, "web-context",
                                                            engine->context, "settings", settings,
                                                            "user-content-manager", engine->contentManager, nullptr));
    // The view holds its own reference to the settings by now.
    g_object_unref(settings);
    wpe->backendDispatchSetDeviceScaleFactor(engine->backend(), static_cast<float>(scale_));
    // No window system is there to report these states, so the view is told that it is visible,
    // focused and in a window.
    wpe->backendAddActivityState(engine->backend(), wpe_view_activity_state_visible | wpe_view_activity_state_focused |
                                                        wpe_view_activity_state_in_window);
    // All handlers get the sink and not `this`: it outlives the page, and ~Engine finds them by
    // it.
    g_signal_connect(engine->view, "load-changed", G_CALLBACK(onLoadChangedSignal), engine->sink);
    g_signal_connect(engine->view, "load-failed", G_CALLBACK(onLoadFailedSignal), engine->sink);
    g_signal_connect(engine->view, "decide-policy", G_CALLBACK(onDecidePolicySignal), engine->sink);
    g_signal_connect(engine->view, "script-dialog", G_CALLBACK(onScriptDialogSignal), engine->sink);
    g_signal_connect(engine->view, "permission-request", G_CALLBACK(onPermissionSignal), engine->sink);
    g_signal_connect(engine->view, "web-process-terminated", G_CALLBACK(onProcessTerminatedSignal), engine->sink);
    // Must come before applyFileAccess, which reaches the view through engine_.
    engine_ = std::move(engine);
    applyFileAccess(access);
    // A zoom chosen before the first load had no view to go to; 1 is the view's own default.
    if (zoom_ != 1) wpe->viewSetZoomLevel(engine_->view, zoom_);
    return true;
}

void WpeWebPage::load(const std::string& url, const WebPageAccess& access) {
    PF_REQUIRE_MAIN_THREAD();
    request(Pending{false, url, {}, access});
}

void WpeWebPage::loadHTML(const std::string& html, const std::string& baseURL) {
    PF_REQUIRE_MAIN_THREAD();
    // HTML brings no access of its own, so it runs under the default WebPageAccess; the base URL
    // travels in the field that otherwise holds the address.
    request(Pending{true, baseURL, html, WebPageAccess{}});
}

void WpeWebPage::request(Pending pending) {
    if (!ensureEngine(pending.access)) {
        // Without the engine the page stays empty; the client hears so, as of any failed load.
        post([](WpeWebPage& page) {
            page.client_.enginePageDidFail(Error{kEngineErrorDomain, kErrorEngineMissing, "the web engine cannot be loaded", nullptr});
        });
        return;
    }
    // Replaces a load still waiting for its rules, so only the latest one ever starts.
    pending_ = std::make_unique<Pending>(std::move(pending));
    const std::string rules = contentRules(pending_->access);
    // The same rules are already in force, so the load starts at once. The first load never takes
    // this way: rulesKey_ begins as "-", which contentRules does not produce.
    if (rules == rulesKey_) {
        startPending();
        return;
    }
    const WebEngineLibrary& wpe = loadedWebEngine();
    // A network load needs no compiled filter, so the old ones are removed and it starts without
    // waiting.
    if (rules.empty()) {
        wpe.contentManagerRemoveAllFilters(engine_->contentManager);
        rulesKey_ = rules;
        startPending();
        return;
    }
    GBytes* bytes = g_bytes_new(rules.data(), rules.size());
    // The save ends later, in rulesSaved, which frees this request. Until then pending_ holds the
    // load and the old page keeps its old rules.
    wpe.filterStoreSave(contentRulesStore(), rulesIdentifier(rules).c_str(), bytes, nullptr, rulesSaved,
                        new RulesRequest{life_, this, rules});
    g_bytes_unref(bytes);
}

void WpeWebPage::onRulesReady(const std::string& key, void* filter) {
    auto* rules = static_cast<WebKitUserContentFilter*>(filter);
    const WebEngineLibrary& wpe = loadedWebEngine();
    // The rules that arrived may belong to a load replaced meanwhile. If A is requested and then
    // B, A's filter finds B waiting with another key and is dropped, and B starts with its own
    // save. If the load was stopped or has started already, pending_ is empty and the filter is
    // dropped too.
    if (!pending_ || contentRules(pending_->access) != key) {
        if (rules) wpe.filterUnref(rules);
        if (pending_ && contentRules(pending_->access) == rulesKey_) startPending();
        return;
    }
    if (!rules) {
        // Without its rules a page would reach more than it may: it is not loaded.
        pending_.reset();
        post([](WpeWebPage& page) {
            page.client_.enginePageDidFail(Error{kEngineErrorDomain, kErrorContentRules, "the page's content rules failed", nullptr});
        });
        return;
    }
    // Filters add up in the manager, so the old set has to go first; otherwise the previous page's
    // rules would still apply.
    wpe.contentManagerRemoveAllFilters(engine_->contentManager);
    wpe.contentManagerAddFilter(engine_->contentManager, rules);
    // The manager keeps its own reference, so this one can go.
    wpe.filterUnref(rules);
    // Set only once the filter is in place, as request trusts this key to start a load without
    // saving.
    rulesKey_ = key;
    startPending();
}

// A file page's scripts may read the files its content rules let through (an eHTML form reads
// its own data); any other page's may read no file.
void WpeWebPage::applyFileAccess(const WebPageAccess& access) {
    const WebEngineLibrary& wpe = loadedWebEngine();
    WebKitSettings* settings = wpe.viewSettings(engine_->view);
    wpe.settingsSetAllowFileAccessFromFileURLs(settings, access.kind == WebPageAccess::Kind::files);
}

void WpeWebPage::startPending() {
    if (!pending_) return;
    // Moved out and cleared before the view is called: signals raised from inside that call must
    // not see this load as still waiting, since onLoadChanged stays silent while pending_ is set.
    const Pending pending = std::move(*pending_);
    pending_.reset();
    // From here on navigations are judged by the new load's access.
    access_ = pending.access;
    applyFileAccess(access_);
    clientURL_ = pending.html ? std::string(kBlankPage) : pending.url;
    issuedURL_ = pending.html && !pending.url.empty() ? pending.url : clientURL_;
    // A failure of the load before must not silence this one's finish.
    failed_ = false;
    if (pending.html) {
        loadedWebEngine().viewLoadHTML(engine_->view, pending.html_.c_str(), pending.url.empty() ? nullptr : pending.url.c_str());
    } else {
        loadedWebEngine().viewLoadURI(engine_->view, pending.url.c_str());
    }
}

void WpeWebPage::stop() {
    PF_REQUIRE_MAIN_THREAD();
    // Also drops a load that has not reached the view yet; when its rules arrive, onRulesReady
    // finds nothing to start.
    pending_.reset();
    if (engine_) loadedWebEngine().viewStopLoading(engine_->view);
}

void WpeWebPage::runScript(const std::string& script) {
    PF_REQUIRE_MAIN_THREAD();
    if (engine_) loadedWebEngine().viewRunJavascript(engine_->view, script.c_str(), nullptr, finishScript, nullptr);
}

std::string WpeWebPage::url() const {
    // Empty before the first load and whenever the view has no address.
    const char* uri = engine_ ? loadedWebEngine().viewURI(engine_->view) : nullptr;
    return uri ? uri : "";
}

void WpeWebPage::setSize(Size size, double scale) {
    PF_REQUIRE_MAIN_THREAD();
    if (size == size_ && scale == scale_) return;
    // Kept even without an engine, as ensureEngine reads both values when it makes the view.
    size_ = size;
    scale_ = scale;
    if (!engine_) return;
    const WebEngineLibrary& wpe = loadedWebEngine();
    wpe.backendDispatchSetDeviceScaleFactor(engine_->backend(), static_cast<float>(scale));
    // Told in points, not pixels: 320 x 480 at scale 2 is sent as 320 x 480 and drawn into 640 x
    // 960 buffers.
    wpe.backendDispatchSetSize(engine_->backend(), static_cast<uint32_t>(std::max(1.0, size.width)),
                               static_cast<uint32_t>(std::max(1.0, size.height)));
}

void WpeWebPage::setZoom(double zoom) {
    PF_REQUIRE_MAIN_THREAD();
    zoom_ = std::clamp(zoom, kSmallestZoom, kLargestZoom);
    if (engine_) loadedWebEngine().viewSetZoomLevel(engine_->view, zoom_);
}

// ---- input (the engine takes positions in pixels)

int WpeWebPage::pixel(double points) const { return static_cast<int>(std::lround(points * scale_)); }

void WpeWebPage::pointerMove(Point point) {
    PF_REQUIRE_MAIN_THREAD();
    if (!engine_) return;
    // Positions are scaled and rounded: 10.3 points at scale 2 are 20.6, sent as 21. While the
    // button is held, the motion carries it both as button and as modifier, so the page sees a
    // drag.
    wpe_input_pointer_event event{wpe_input_pointer_event_type_motion, nowMilliseconds(), pixel(point.x),
                                  pixel(point.y), pointerDown_ ? kLeftButton : 0, pointerDown_ ? 1u : 0u,
                                  pointerDown_ ? static_cast<uint32_t>(wpe_input_pointer_modifier_button1) : 0u};
    loadedWebEngine().backendDispatchPointerEvent(engine_->backend(), &event);
}

void WpeWebPage::pointerButton(Point point, bool pressed) {
    PF_REQUIRE_MAIN_THREAD();
    if (!engine_) return;
    // Remembered for the pointerMove calls that follow. It is not set before the engine exists, so
    // a press the page never got starts no drag.
    pointerDown_ = pressed;
    wpe_input_pointer_event event{wpe_input_pointer_event_type_button, nowMilliseconds(), pixel(point.x),
                                  pixel(point.y), kLeftButton, pressed ? 1u : 0u,
                                  pressed ? static_cast<uint32_t>(wpe_input_pointer_modifier_button1) : 0u};
    loadedWebEngine().backendDispatchPointerEvent(engine_->backend(), &event);
}

void WpeWebPage::scroll(Point point, double right, double down) {
    PF_REQUIRE_MAIN_THREAD();
    if (!engine_) return;
    wpe_input_axis_2d_event event{};
    // The 2D flag tells the engine that the base event it is handed sits inside the larger 2D
    // structure, whose two axes it may then read.
    event.base.type = static_cast<wpe_input_axis_event_type>(wpe_input_axis_event_type_mask_2d |
                                                              wpe_input_axis_event_type_motion_smooth);
    event.base.time = nowMilliseconds();
    event.base.x = pixel(point.x);
    event.base.y = pixel(point.y);
    // Distances are scaled like positions but not rounded, so slow scrolling keeps its fractions.
    event.x_axis = right * scale_;
    event.y_axis = down * scale_;
    loadedWebEngine().backendDispatchAxisEvent(engine_->backend(), &event.base);
}

void WpeWebPage::keyEvent(uint32_t keysym) {
    if (!engine_) return;
    for (const bool pressed : {true, false}) {
        // Each key is a press followed at once by its release, with no hardware code and no
        // modifiers.
        wpe_input_keyboard_event event{nowMilliseconds(), keysym, 0, pressed, 0};
        loadedWebEngine().backendDispatchKeyboardEvent(engine_->backend(), &event);
    }
}

void WpeWebPage::typeCharacter(char32_t character) {
    PF_REQUIRE_MAIN_THREAD();
    keyEvent(keysymOf(character));
}

void WpeWebPage::pressKey(Key key) {
    PF_REQUIRE_MAIN_THREAD();
    keyEvent(keysymOf(key));
}

// ---- what the engine tells

void WpeWebPage::post(std::function<void(WpeWebPage&)> task) {
    // The task holds the token only weakly and tests it when it runs on the main queue, before
    // using the page. Tasks still queued when the page is destroyed therefore do nothing.
    std::weak_ptr<int> life = life_;
    mainQueue()->async([life, this, task = std::move(task)] {
        if (!life.expired()) task(*this);
    });
}

void WpeWebPage::onFrame(const Image& frame) {
    frame_ = frame;
    // Frames that arrive before the posted task has run share one notice: after three quick frames
    // the client is told once and frame() gives it the third.
    if (drewPosted_) return;
    drewPosted_ = true;
    post([](WpeWebPage& page) {
        // Cleared before the client is called, so a frame that comes in during that call posts a
        // new notice.
        page.drewPosted_ = false;
        page.client_.enginePageDrew();
    });
}

void WpeWebPage::onLoadChanged(int event) {
    if (event == WEBKIT_LOAD_STARTED) {
        // Read now, because the view may show another address by the time the task runs.
        const std::string started = url();
        post([started](WpeWebPage& page) { page.client_.enginePageDidStart(started); });
    } else if (event == WEBKIT_LOAD_FINISHED && !failed_ && !pending_ && isIssuedDocument(url())) {
        // Reached only when nothing failed, no newer load is waiting and the document is the one
        // issued last. The engine signals a finish after a failure as well, and without failed_
        // the client would hear of both.
        post([](WpeWebPage& page) { page.client_.enginePageDidFinish(); });
    }
}

// Whether `shown` is the document of the load issued last: an earlier load's end (an empty
// page the client showed first) is not this one's. A network page may have been redirected.
bool WpeWebPage::isIssuedDocument(const std::string& shown) const {
    // Files are compared as paths, so two spellings of one file's URL count as the same document.
    if (issuedURL_.starts_with(kFileScheme)) return WebView::pathOfFileURL(shown) == WebView::pathOfFileURL(issuedURL_);
    if (issuedURL_ == kBlankPage) return shown == kBlankPage;
    return true;
}

void WpeWebPage::onLoadFailed(const Error& error) {
    // A load replaced by the next one is not a failure to report.
    const GQuark networkError = loadedWebEngine().networkErrorQuark();
    // Returns before failed_ is set: the cancelled load's error can arrive after startPending
    // cleared the flag for the next load, whose finish would then go unreported.
    if (error.domain == g_quark_to_string(networkError) && error.code == WEBKIT_NETWORK_ERROR_CANCELLED) return;
    failed_ = true;
    post([error](WpeWebPage& page) { page.client_.enginePageDidFail(error); });
}

bool WpeWebPage::onDecidePolicy(void* decisionObject, int type) {
    auto* decision = static_cast<WebKitPolicyDecision*>(decisionObject);
    const WebEngineLibrary& wpe = loadedWebEngine();
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // A page shows what the engine can show; nothing is downloaded.
        auto* response = reinterpret_cast<WebKitResponsePolicyDecision*>(decision);
        // A response of a type the engine cannot show is dropped here, where it would otherwise
        // become a download.
        if (!wpe.responseMimeTypeSupported(response)) wpe.policyIgnore(decision);
        else wpe.policyUse(decision);
        return true;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        wpe.policyIgnore(decision);  // no new windows
        return true;
    }
    auto* action = wpe.navigationAction(reinterpret_cast<WebKitNavigationPolicyDecision*>(decision));
    const std::string url = wpe.requestURI(wpe.navigationActionRequest(action));
    // The client's own load passes without a question, but only once: the address is cleared, so a
    // later link to the same page is put to the client like any other.
    if (url == clientURL_ || url == kBlankPage) {
        clientURL_.clear();
        wpe.policyUse(decision);
        return true;
    }
    // Outside the page's access the answer is no, and the client is not asked.
    if (!allows(access_, url)) {
        wpe.policyIgnore(decision);
        return true;
    }
    // The client decides from a plain task; the engine waits for the answer.
    g_object_ref(decision);
    post([decision, url](WpeWebPage& page) {
        const WebEngineLibrary& engine = loadedWebEngine();
        if (page.client_.enginePageShouldNavigate(url)) engine.policyUse(decision);
        else engine.policyIgnore(decision);
        g_object_unref(decision);
    });
    // Handled, though not answered yet: the engine holds the navigation until use or ignore is
    // called.
    return true;
}

void WpeWebPage::onAlert(const std::string& message) {
    post([message](WpeWebPage& page) { page.client_.enginePageAlert(message); });
}

void WpeWebPage::onProcessEnded() {
    // The last picture belongs to a process that is gone, so it is emptied at once; the drew
    // notice below makes the client fetch the empty frame.
    frame_ = Image();
    post([](WpeWebPage& page) {
        page.client_.enginePageProcessEnded();
        page.client_.enginePageDrew();
    });
}

}  // namespace pf
