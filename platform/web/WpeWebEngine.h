#pragma once
// Installs the WPE engine as every WebView's engine (WebView::setEngine). Called once at
// start-up on the main thread, before other threads run (it sets the environment the engine's
// processes inherit: their caches go under the sandbox home, never the user's home). The
// engine's libraries are loaded by the first page that loads something (WebEngineLibrary), not
// here; when they cannot be, pages stay empty and each load fails.
//
// The engine's web process runs in its bubblewrap sandbox when this machine lets bubblewrap
// make its namespaces (checked once, when the first page is made); otherwise it runs without,
// and says so on stderr.

namespace pf {

class WpeWebEngine {
public:
    static void install();
    // Whether the engine's libraries load (loading them now, if no page has yet).
    static bool loads();
    // Whether the web processes of pages made from now on run in the process sandbox.
    static bool processSandbox();
};

}  // namespace pf
