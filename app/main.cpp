// The application's entry point. Until the application shell exists it walks the road the
// client has so far against a storage server (app/road/), printing each step.
#include "app/RoomConnections.h"
#include "app/road/Road.h"

#include <cstdio>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: quorvane [--server http://127.0.0.1:PORT] [--output FOLDER] [--script FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qv::RoomConnections::install();
    qv::road::Context context;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--server" && i + 1 < argc) {
            context.server = argv[++i];
        } else if (word == "--output" && i + 1 < argc) {
            context.output = argv[++i];
        } else if (word == "--script" && i + 1 < argc) {
            script = argv[++i];
        } else {
            return usage();
        }
    }
    std::printf("quorvane\n");
    // A script drives the launched application instead of the road.
    if (!script.empty()) return !context.server.empty() && qv::road::walkScript(context, script) ? 0 : 1;
    qv::road::showSandbox();
    qv::road::showEdition();
    qv::road::showConfigRecord();
    qv::road::showCalendarIcon();
    qv::road::showServerRoots();
    qv::road::showCommandFile();
    bool reached = context.server.empty() || qv::road::probe(context);
    if (reached && !context.server.empty()) reached = qv::road::signInAndList(context);
    if (reached && !context.server.empty()) reached = qv::road::moveFiles(context);
    if (reached && !context.server.empty()) reached = qv::road::signInOnLoginScreen(context);
    if (reached && !context.server.empty()) reached = qv::road::pickSlideList(context);
    if (reached && !context.server.empty()) reached = qv::road::showSessionHub(context);
    qv::road::showDialogs(context);
    if (reached && !context.server.empty()) reached = qv::road::launchOntoLoginScreen(context);
    if (reached && !context.server.empty()) reached = qv::road::showSessionServices(context);
    return reached ? 0 : 1;
}
