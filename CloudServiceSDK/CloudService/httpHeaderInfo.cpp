/*
 * Holds the identity that storage requests send: it starts with a default account record and
 * copies each posted device ID into theNewDeviceId, leaving deviceId untouched.
 */
#include "CloudServiceSDK/CloudService/httpHeaderInfo.h"

namespace qv {

httpHeaderInfo::httpHeaderInfo() : acountInfo_(std::make_shared<const AccountInformation>()) {
    auto& center = pf::NotificationCenter::defaultCenter();
    deviceIdObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(kNotificationDeviceIdUpdated), [this](const pf::Notification& note) {
            if (const std::string* text = note.userInfo.asString()) theNewDeviceId.set(*text);
        }));
}

// The observer captures a raw this, so it must end before the fields it writes.
httpHeaderInfo::~httpHeaderInfo() { deviceIdObserver_.reset(); }

void httpHeaderInfo::setAcountInfo(std::shared_ptr<const AccountInformation> account) {
    acountInfo_.set(account ? std::move(account) : std::make_shared<const AccountInformation>());
}

}  // namespace qv
