// The configuration stretch: the edition the build creates, the device's base UUID made once
// in the keychain store and read back by a later start, and the per-user record saved and
// read back by a new record (its password from the keychain store, never from the file), and
// the main menu's calendar icon drawn for today into the "menu-icon" folder of the output folder.
#include "app/road/Road.h"

#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/EditionFactory.h"
#include "config/KeyChainSave.h"
#include "config/OemConfig.h"

#include <cstdio>
#include <memory>

namespace qv::road {

void showEdition() {
    std::shared_ptr<AppConfig> config = EditionFactory::createConfig();
    const bool oem = dynamic_cast<OemConfig*>(config.get()) != nullptr;
    std::printf("edition      %s (keychain store %s, main menu style %d)\n", oem ? "OEM" : "standard",
                config->oemKeyChainDataBase().c_str(), config->defaultMainMenuStyle());
    commonAppDelegate::setConfig(config);

    const bool stored = KeyChainSave::readUUID().has_value();
    const std::string uuid = KeyChainSave::settleBaseUUID(*config);
    std::printf("base UUID    %s %s\n", stored ? "read" : "made and stored", uuid.c_str());

    // A second start over the same sandbox finds the same UUID.
    std::shared_ptr<AppConfig> restarted = EditionFactory::createConfig();
    const std::string again = KeyChainSave::settleBaseUUID(*restarted);
    std::printf("base UUID    a new configuration reads %s (%s)\n", again.c_str(),
                again == uuid ? "unchanged" : "CHANGED");
}

void showConfigRecord() {
    const std::shared_ptr<AppConfig> config = commonAppDelegate::config();
    auto record = std::make_shared<ConfigInfo>(*config);
    record->load();
    std::printf("record       loaded: company code \"%s\", menu style %lld, chat disabled %lld\n",
                record->companyCode.get().c_str(), static_cast<long long>(record->mainMenuStyleLocal.load()),
                static_cast<long long>(record->disableChat.load()));

    record->companyCode.set("DEMO");
    record->userName.set("demo-user");
    record->userPass.set("demo password");
    record->mainMenuStyleLocal = config->defaultMainMenuStyle();
    const bool saved = record->save();
    std::printf("record       saved to %s: %s\n", inSandbox(record->savePath()).c_str(), saved ? "yes" : "FAILED");

    ConfigInfo again(*config);
    again.load();
    const bool same = again.companyCode.get() == "DEMO" && again.userName.get() == "demo-user" &&
                      again.userPass.get() == "demo password";
    std::printf("record       read back: company code \"%s\", user \"%s\", password from the keychain %s\n",
                again.companyCode.get().c_str(), again.userName.get().c_str(), same ? "matches" : "DIFFERS");
    commonAppDelegate::setConfigDefine(record);
}

void showCalendarIcon(const Context& context) {
    const pf::Image icon = commonAppDelegate::config()->mainMenuImageAtIndex(2);
    const Drawing drawing = keepPicture(icon ? icon.pngData() : pf::Bytes(), stretchFolder(context, "menu-icon"), "calendar");
    std::printf("menu icon    today's calendar %s\n", drawing.shown.c_str());
}

}  // namespace qv::road
