// The application's entry point. It launches the application against a storage server and
// shows it to a person in a window, or drives it by a script line by line; with neither it
// tours what the client does against the server (app/road/), printing each step.
#include "app/RoomConnections.h"
#include "app/road/CommandLine.h"
#include "app/road/Road.h"
#include "config/EditionFactory.h"

#include "platform/audio/Microphone.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/web/WpeWebEngine.h"

#include <cstdio>
#include <string>

namespace {

// Words that cannot be taken: what is wrong, then how to call; nothing has run yet.
int usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
    std::fputs(qv::road::CommandLine::usage(), stderr);
    return 2;
}

bool walkRoad(qv::road::Context& context) {
    qv::road::showSandbox();
    qv::road::showEdition();
    qv::road::showConfigRecord();
    qv::road::showCalendarIcon(context);
    qv::road::showServerRoots();
    qv::road::showCommandFile();
    bool reached = qv::road::probe(context);
    if (reached) reached = qv::road::signInAndList(context);
    if (reached) reached = qv::road::moveFiles(context);
    if (reached) reached = qv::road::signInOnLoginScreen(context);
    if (reached) reached = qv::road::pickSlideList(context);
    if (reached) reached = qv::road::showSessionHub(context);
    if (reached) reached = qv::road::showRecords(context);
    if (reached) reached = qv::road::showOffline(context);
    qv::road::showDialogs(context);
    if (reached) reached = qv::road::launchOntoLoginScreen(context);
    if (reached) reached = qv::road::showSessionServices(context);
    if (reached) reached = qv::road::showFacade(context);
    return reached;
}

// The orderly end, before main returns: the application terminates (its delegate stops its
// loops, timers, offline engine and command service and joins their threads), the road's own
// command service goes, and the dispatch queues finish and join their threads. Afterwards
// only this thread runs, so nothing reaches OpenSSL, libcurl or the keychain while exit()
// takes them down.
void endProcess(qv::road::Context& context) {
    pf::Application::shared().terminate();
    // Its batch worker may be waiting for the main thread.
    pf::RunLoop::main()->runWhile([&context] { context.service.reset(); });
    pf::finishDispatchForExit();
}

}  // namespace

int main(int argc, char** argv) {
    const auto line = qv::road::CommandLine::parse(argc, argv);
    if (line.empty() || !line.problem().empty()) return usage(line.problem());
    qv::RoomConnections::install();
    // Web pages are drawn by the engine (loaded with the first page); without it the client
    // would show a toy instead.
    pf::WpeWebEngine::install();
    pf::Screen::main().setPortraitSize({line.screenWidth(), line.screenHeight()});
    qv::road::Context context;
    context.server = line.server();
    context.output = line.output();
    if (!line.microphone().empty()) pf::Microphone::setWavFile(line.microphone());
    std::printf("quorvane\n");
    if (line.testEdition()) {
        qv::EditionFactory::overrideForTesting(qv::EditionFactory::createTestEdition);
        std::printf("edition test: the build's edition with the annotation editor and the companion feature on\n");
    }
    // A window shows the launched application to a person; a script drives it; else the road.
    int status = 0;
    if (line.window()) {
        status = qv::road::showInWindow(context, line.scale());
    } else {
        const bool done = line.script().empty() ? walkRoad(context) : qv::road::walkScript(context, line.script());
        status = done ? 0 : 1;
    }
    endProcess(context);
    return status;
}
