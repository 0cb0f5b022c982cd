// The application's entry point. With a script it launches the application against a storage
// server and drives it line by line; without one it tours what the client does against the
// server (app/road/), printing each step.
#include "app/RoomConnections.h"
#include "app/road/CommandLine.h"
#include "app/road/Road.h"

#include <cstdio>
#include <string>

namespace {

// Words that cannot be taken: what is wrong, then how to call; nothing has run yet.
int usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
    std::fputs(qv::road::CommandLine::usage(), stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto line = qv::road::CommandLine::parse(argc, argv);
    if (line.empty() || !line.problem().empty()) return usage(line.problem());
    qv::RoomConnections::install();
    qv::road::Context context;
    context.server = line.server();
    context.output = line.output();
    std::printf("quorvane\n");
    // A script drives the launched application instead of the road.
    if (!line.script().empty()) return qv::road::walkScript(context, line.script()) ? 0 : 1;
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
    qv::road::showDialogs(context);
    if (reached) reached = qv::road::launchOntoLoginScreen(context);
    if (reached) reached = qv::road::showSessionServices(context);
    return reached ? 0 : 1;
}
