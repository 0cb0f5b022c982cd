#pragma once
// One location fix asked of the device, and the fix the process keeps: the album asks for a
// fix when a photo is saved with the location switch on, waits for it and stamps the photo;
// the first switching-on of the switch asks with the permission prompt; the main menu's quick
// photo stamps whatever fix the process holds, without asking.
//
// A request runs from its making until its first fix, its first failure, or at once when made
// with create() while location services are off. Its manager keeps running until the request
// goes. The kept fix (latitude and longitude, north and east positive) is process-wide and is
// written with the request's end in one hold of the lock "locationDataLock", so a stamp never
// mixes two fixes; before the first fix of the process there is none, and a stamp then writes
// no GPS tag at all (0° N, 0° E would name a false place).
//
// Requests: main thread (their callbacks come on the main run loop). The kept fix and the
// stamping: any thread.

#include "platform/foundation/Types.h"
#include "platform/graphics/ImageMetadata.h"
#include "platform/photos/LocationManager.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

namespace pf {
class Image;
}

namespace qv {

class GpsInfo : public pf::LocationManagerDelegate, public std::enable_shared_from_this<GpsInfo> {
public:
    static constexpr std::string_view kLockName = "locationDataLock";
    static constexpr std::string_view kServicesDisabledDomain = "locationServicesDisabled";

    struct Fix {
        double latitude = 0;
        double longitude = 0;
    };

    // init — a request that first checks that location services are on.
    static std::shared_ptr<GpsInfo> create();
    // initForceStart — a request without that check, so that the person is asked.
    static std::shared_ptr<GpsInfo> createForceStart();
    ~GpsInfo() override;
    GpsInfo(const GpsInfo&) = delete;
    GpsInfo& operator=(const GpsInfo&) = delete;

    bool isFinish() const { return isFinish_.load(); }
    // The error that ended the request; nothing after a fix or while running.
    const std::optional<pf::Error>& finishError() const { return finishError_; }
    const std::shared_ptr<pf::LocationManager>& locationManager() const { return locationManager_; }

    void locationManagerDidUpdateLocations(pf::LocationManager& manager, const std::vector<pf::Location>& locations) override;
    void locationManagerDidFailWithError(pf::LocationManager& manager, const pf::Error& error) override;

    // Degrees, minutes (both whole, cut towards zero) and seconds of |coordinate|.
    static std::array<double, 3> createLocArray(double coordinate);
    // A number as an unsigned rational: 0 as 0/1, else cut to six decimals in lowest terms.
    static pf::GpsRational rationalOf(double value);
    // The four GPS tags of a fix.
    static pf::GpsPosition positionOf(const Fix& fix);

    // The JPEG data with the kept fix in tags 1 to 4, the picture copied as it is; the data
    // unchanged while no fix is kept; nothing when it is not an image whose metadata can be written.
    static std::optional<pf::Bytes> addGPSDataToImage(const pf::Bytes& jpeg);
    // The image encoded as JPEG at quality 1.0, then stamped.
    static std::optional<pf::Bytes> addGPSDataToImage(const pf::Image& image);

    // The fix the process keeps, if any.
    static std::optional<Fix> keptFix();
    // Forgets it (tests: each starts as a fresh process would).
    static void forgetKeptFix();

private:
    GpsInfo() = default;
    void start(bool checkServices);

    std::atomic<bool> isFinish_{false};
    std::optional<pf::Error> finishError_;
    std::shared_ptr<pf::LocationManager> locationManager_;
};

}  // namespace qv
