#pragma once
// What every storage request says about who sends it: the live account record (whose four
// authorization parts form "Authorization") and the device ID sent as "X-Device-Id". One
// per adaptor, reachable as the configuration's adapterInfo. Every field is read and written
// whole, so requests on other threads see one sign-in or the next, never a mix.
//
// The record follows "NOTIFICATION_DEVICE_ID_UPDATED": the settings post the new device ID
// as the notification's user info (a text value).

#include "CloudServiceSDK/CloudService/AccountInformation.h"
#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class httpHeaderInfo {
public:
    static constexpr std::string_view kNotificationDeviceIdUpdated = "NOTIFICATION_DEVICE_ID_UPDATED";
    // Stands in the host field; no request reads it.
    static constexpr std::string_view kHostPlaceholder = "storage.server";

    httpHeaderInfo();
    ~httpHeaderInfo();
    httpHeaderInfo(const httpHeaderInfo&) = delete;
    httpHeaderInfo& operator=(const httpHeaderInfo&) = delete;

    AtomicField<std::string> authoriztion;  // never set
    AtomicField<std::string> date;          // never set
    AtomicField<std::string> host;
    AtomicField<std::string> deviceId;
    AtomicField<std::string> theNewDeviceId;

    // Never null.
    [[nodiscard]] std::shared_ptr<const AccountInformation> acountInfo() const { return acountInfo_.get(); }
    void setAcountInfo(std::shared_ptr<const AccountInformation> account);

private:
    AtomicField<std::shared_ptr<const AccountInformation>> acountInfo_;
    pf::ScopedObserver deviceIdObserver_;
};

}  // namespace qv
