// The sign-in stretch: the command service over the storage protocol adaptor signs in to
// the demo account (connection check, then sign-in) and sends a listing request of My
// Folder, printing each step and its result code.
#include "app/road/Road.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/ProtocolSecrets.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/RestStorageServiceAdaptor.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"

#include <cstdio>
#include <regex>

namespace qv::road {

namespace {

// The storage and login server of the demo: one host and port for both.
bool pointSettingsAt(const std::string& server) {
    std::smatch match;
    // Group 1 is the host and group 2 the port: host demo with port 8080 gives "demo" and "8080".
    // The whole text has to match, so an address without a port, or with a path or a closing
    // slash, is refused before a setting is written.
    const std::regex form("https?://([^:/]+):([0-9]+)");
    if (!std::regex_match(server, match, form)) return false;
    auto& defaults = pf::UserDefaults::standard();
    for (const auto key : {StorageServiceConfig::kServerIPKey, StorageServiceConfig::kLoginServerIPKey}) {
        defaults.setString(match[1].str(), std::string(key));
    }
    for (const auto key : {StorageServiceConfig::kServerPortKey, StorageServiceConfig::kLoginServerPortKey}) {
        defaults.setString(match[2].str(), std::string(key));
    }
    return true;
}

// The demo account's sign-in, kept with the demo settings in the resources.
CommandOptions demoSignIn() {
    const auto path = pf::Bundle::main().pathForResource("settings/demo-account.conf");
    // A missing or unreadable file gives an empty text and no error here; the sign-in is still
    // sent, and its result code tells the outcome.
    const std::string text = path ? pf::FileUtil::readText(*path).value_or("") : std::string();
    auto options = std::make_shared<pf::Value::Dictionary>();
    // The same names serve as keys in the settings file and in the options of the login command.
    for (const char* key : {"companyCode", "userName", "userPass", "deviceID"}) {
        (*options)[key] = pf::Value(ProtocolSecrets::valueIn(text, key));
    }
    return options;
}

// Prints two separate figures, the command's own result and the state of the service, so it has to
// be called after doCommand.
void printStep(const char* step, const CloudServiceCommand& command, const CloudService& service) {
    std::printf("sign-in      %-28s result %lld, service status %d\n", step,
                static_cast<long long>(command.commandRes), service.status());
}

}  // namespace

// Leaves the service in context.service, where it outlives this function. An unreadable address or
// a failed sign-in ends the stretch early; otherwise both listings below have to succeed for a
// true result.
bool signInAndList(Context& context) {
    if (!pointSettingsAt(context.server)) {
        std::printf("sign-in      cannot read the server address %s\n", context.server.c_str());
        return false;
    }
    auto config = std::make_shared<StorageServiceConfig>();
    // Has to follow pointSettingsAt, which stores the host and port in the user defaults.
    config->applyServerSettings();
    config->maxDownloadSize = StorageServiceConfig::kPieceBytes;
    // Kept in a local pointer as well as in the service, because the hand-made listing request
    // further down goes through the same adaptor.
    auto adaptor = std::make_shared<RestStorageServiceAdaptor>(config);
    context.service = std::make_shared<QuorvaneCloudService>(adaptor);
    QuorvaneCloudService& service = *context.service;

    auto connect = CommandFactory::makeConnectCommand();
    // The outcome is printed but not tested, so the sign-in is tried even after a failed
    // connection check.
    service.doCommand(CloudService::kRunNow, connect);
    printStep("connection check (/Version)", *connect, service);

    const CommandOptions account = demoSignIn();
    auto login = CommandFactory::makeLoginCommand("");
    login->inputParameter->cmdOption = account;
    service.doCommand(CloudService::kRunNow, login);
    // The joined text is a temporary that lives until the call ends, long enough for printStep to
    // use its c_str().
    printStep(("sign in as " + (*account)["userName"].toString()).c_str(), *login, service);
    // Tested before the account's figures are read, since the lines below dereference the output
    // without a check.
    if (login->commandRes != ResultCode::kSuccess) return false;
    const auto& information = *login->outputParameter->cmdOption;
    std::printf("sign-in      signed in: user \"%s\", space used %s of %s\n",
                information.at("UserName").toString().c_str(), information.at("UsedSpaceSize").toString().c_str(),
                information.at("SpaceSize").toString().c_str());

    // The listing request of My Folder as it goes over the wire.
    auto request = adaptor->storageRequest("/FOLDER");
    adaptor->makeHeader(*request, std::string("folder"));
    int64_t result = adaptor->perform(*request, "ls", __LINE__);
    // perform can leave the verdict open. finishUsually then settles the same request, and its
    // answer replaces the result that is printed and returned.
    if (result == ResultCode::kNoVerdict) {
        result = adaptor->finishUsually(*request, StatusMap::ConflictReading::downloadOrPrint);
    }
    std::printf("sign-in      listing request GET /FOLDER: HTTP %d, %zu bytes, result %lld\n",
                request->responseStatusCode(), request->responseData().size(), static_cast<long long>(result));

    // The same listing as a command of the service.
    auto listing = CommandFactory::makeLsCommand("/FOLDER");
    service.doCommand(CloudService::kRunNow, listing);
    // A command without output gives a null list, which skips the loop below; the command's result
    // code still decides the return value.
    const auto& records = listing->outputParameter ? listing->outputParameter->fileInfo : nullptr;
    printStep("listing command of My Folder", *listing, service);
    if (records) {
        // A record without a path prints as an empty entry, so the number of lines still matches
        // the number of records.
        for (const auto& record : *records) std::printf("sign-in        %s\n", record->fullPath.value_or("").c_str());
    }
    return result == ResultCode::kSuccess && listing->commandRes == ResultCode::kSuccess;
}

}  // namespace qv::road
