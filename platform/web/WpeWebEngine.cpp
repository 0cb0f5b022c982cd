#include "platform/web/WpeWebEngine.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/MainThreadCheck.h"
#include "platform/ui/WebView.h"
#include "platform/web/WebEngineLibrary.h"
#include "platform/web/WpeWebPage.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace pf {

namespace {

// Whether bubblewrap can make the namespaces the engine's sandbox needs here (a container may
// refuse them).
bool bubblewrapWorks() {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDERR_FILENO);
            dup2(quiet, STDOUT_FILENO);
        }
        execlp("bwrap", "bwrap", "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true", nullptr);
        _exit(127);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Asked once, when the first page is made or the question is first asked: the probe forks and
// waits for bubblewrap, which a start that shows no web page (the login screen's) need not pay.
bool sandboxWorksHere() {
    static const bool works = [] {
        const bool available = bubblewrapWorks();
        if (!available) std::fprintf(stderr, "web engine: bubblewrap cannot run here; web pages run without the process sandbox\n");
        return available;
    }();
    return works;
}

}  // namespace

void WpeWebEngine::install() {
    PF_REQUIRE_MAIN_THREAD();
    // The engine's processes (fonts, shaders) keep their caches in the sandbox home.
    const std::string caches = FileUtil::join(Sandbox::caches(), "WebEngine");
    (void)FileUtil::createDirectories(caches);
    setenv("XDG_CACHE_HOME", caches.c_str(), 1);
    setenv("MESA_SHADER_CACHE_DIR", caches.c_str(), 1);
    WebView::setEngine([](WebEnginePageClient& client) -> std::unique_ptr<WebEnginePage> {
        return std::make_unique<WpeWebPage>(client, WpeWebPage::Options{sandboxWorksHere()});
    });
}

bool WpeWebEngine::loads() { return WebEngineLibrary::load() != nullptr; }

bool WpeWebEngine::processSandbox() { return sandboxWorksHere(); }

}  // namespace pf
