// The configuration stretch: the edition the build creates and the device's base UUID, made
// once in the keychain store and read back by a later start.
#include "app/road/Road.h"

#include "common/commonAppDelegate.h"
#include "config/EditionFactory.h"
#include "config/KeyChainSave.h"
#include "config/OemConfig.h"

#include <cstdio>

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

}  // namespace qv::road
