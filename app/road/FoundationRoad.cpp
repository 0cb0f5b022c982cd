// The first stretch: the sandbox, the server's path roots, a queued upload command written
// to its command file and read back, and the connection probe over HTTP.
#include "app/road/Road.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"

#include <cstdio>

namespace qv::road {

void showSandbox() {
    pf::Sandbox::createFolders();
    std::printf("sandbox      made: %s\n", inSandbox(pf::Sandbox::documents()).c_str());
}

void showServerRoots() {
    for (const char* uk : {"UK_MYFOLDER", "UK_SHAREFOLDER"}) {
        std::printf("root         %-15s -> %s\n", uk, qv::Path::pathFromUk(uk).c_str());
    }
}

// A queued upload survives a restart as its own command file.
void showCommandFile() {
    auto command = qv::CommandFactory::makePutCommand(pf::Sandbox::documents() + "/demo.jpg",
                                                      "/FOLDER/Photos/demo.jpg", nullptr);
    const std::optional<std::string> file = command->write2File(true);
    if (!file) {
        std::printf("command      could not be written\n");
        return;
    }
    auto restored = qv::CloudServiceCommand::read2Cmd(*file);
    std::printf("command      type %lld written to %s, read back as type %lld\n",
                static_cast<long long>(command->commandType), inSandbox(*file).c_str(),
                restored ? static_cast<long long>(restored->commandType) : -1LL);
}

// The connection probe: GET "/Version" on the storage server.
bool probe(const Context& context) {
    const std::string& server = context.server;
    auto request = pf::HttpRequest::create(server + "/Version");
    request->setTimeoutSeconds(10);
    const bool answered = request->runSync();
    if (!answered || request->error()) {
        std::printf("probe        %s/Version failed: %s\n", server.c_str(),
                    request->error() ? request->error()->message.c_str() : "no answer");
        return false;
    }
    std::printf("probe        GET %s/Version -> %d %s\n", server.c_str(), request->responseStatusCode(),
                request->responseString().c_str());
    return request->responseStatusCode() == 200;
}

}  // namespace qv::road
