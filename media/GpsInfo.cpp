/*
 * Obtains a location fix and writes it into JPEG photos. Each request object runs its own location
 * manager and ends with its first fix or an error; a fix goes into one slot shared by all
 * requests. Stamping reads only that slot, so it works after the request is gone and may use a fix
 * from an earlier one. The slot is read and written under locationDataLock.
 */
#include "media/GpsInfo.h"

#include "platform/graphics/Image.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <numeric>

namespace qv {

namespace {

// "locationDataLock": the kept fix and the end of the request that wrote it.
std::mutex locationDataLock;
std::optional<GpsInfo::Fix> kept;  // guarded by locationDataLock

constexpr int64_t kSixDecimals = 1'000'000;

}  // namespace

std::shared_ptr<GpsInfo> GpsInfo::create() {
    auto request = std::shared_ptr<GpsInfo>(new GpsInfo);
    request->start(true);
    return request;
}

std::shared_ptr<GpsInfo> GpsInfo::createForceStart() {
    auto request = std::shared_ptr<GpsInfo>(new GpsInfo);
    request->start(false);
    return request;
}

GpsInfo::~GpsInfo() {
    if (locationManager_) locationManager_->stopUpdatingLocation();
}

void GpsInfo::start(bool checkServices) {
    locationManager_ = pf::LocationManager::create();
    // weak_from_this is empty until a shared_ptr owns the object, so start has to run after
    // construction, as both factories do.
    locationManager_->setDelegate(weak_from_this());
    locationManager_->setDistanceFilter(pf::LocationManager::kDistanceFilterNone);
    locationManager_->setDesiredAccuracy(pf::LocationManager::kAccuracyHundredMeters);
    if (checkServices && !pf::LocationManager::locationServicesEnabled()) {
        // The error is stored before isFinish_ is raised, so code that sees the flag finds the
        // error in place.
        finishError_ = pf::Error{std::string(kServicesDisabledDomain), 0, "location services are off", nullptr};
        isFinish_ = true;
        return;
    }
    locationManager_->requestWhenInUseAuthorization();
    locationManager_->startUpdatingLocation();
}

void GpsInfo::locationManagerDidUpdateLocations(pf::LocationManager& /*manager*/,
                                                const std::vector<pf::Location>& locations) {
    if (isFinish_.load() || locations.empty()) return;
    std::lock_guard lock(locationDataLock);
    kept = Fix{locations.front().latitude, locations.front().longitude};
    isFinish_ = true;
}

void GpsInfo::locationManagerDidFailWithError(pf::LocationManager& /*manager*/, const pf::Error& error) {
    if (isFinish_.load()) return;
    finishError_ = error;
    isFinish_ = true;
}

std::array<double, 3> GpsInfo::createLocArray(double coordinate) {
    // For -33.765625 the parts are 33, 45 and 56.25; the sign is dropped here and returns as S or
    // W in positionOf.
    const double a = std::fabs(coordinate);
    const double degrees = std::trunc(a);
    const double m = (a - degrees) * 60;
    const double minutes = std::trunc(m);
    return {degrees, minutes, (m - minutes) * 60};
}

pf::GpsRational GpsInfo::rationalOf(double value) {
    // The negated comparison also catches NaN, which fails value > 0.
    if (!(value > 0) || !std::isfinite(value)) return {0, 1};
    const auto scaled = static_cast<int64_t>(std::floor(value * kSixDecimals));
    // 56.25 scales to 56,250,000, the divisor is 250,000 and the result is 225/4.
    const int64_t divisor = std::gcd(scaled, kSixDecimals);
    if (scaled == 0) return {0, 1};
    // Degrees reach 180 at most, so the numerator stays within 180,000,000 and fits 32 bits.
    return {static_cast<uint32_t>(scaled / divisor), static_cast<uint32_t>(kSixDecimals / divisor)};
}

pf::GpsPosition GpsInfo::positionOf(const Fix& fix) {
    auto rationals = [](double coordinate) {
        const auto parts = createLocArray(coordinate);
        return std::array<pf::GpsRational, 3>{rationalOf(parts[0]), rationalOf(parts[1]), rationalOf(parts[2])};
    };
    return {fix.latitude < 0 ? "S" : "N", rationals(fix.latitude), fix.longitude < 0 ? "W" : "E",
            rationals(fix.longitude)};
}

std::optional<pf::Bytes> GpsInfo::addGPSDataToImage(const pf::Bytes& jpeg) {
    const auto fix = keptFix();
    if (!pf::ImageMetadata::read(jpeg)) return std::nullopt;
    // With no fix the photo comes back unchanged; nullopt is kept for data that cannot be read or
    // stamped.
    if (!fix) return jpeg;
    pf::ImageMetadata::Changes changes;
    changes.gpsPosition = positionOf(*fix);
    auto stamped = pf::ImageMetadata::write(jpeg, changes);
    if (!stamped) return std::nullopt;
    // A damaged picture can take the write and keep no stamp (a segment's length that swallows
    // the Exif block): such a picture is not reported stamped.
    const auto written = pf::ImageMetadata::read(*stamped);
    if (!written || written->gpsPosition() != changes.gpsPosition) return std::nullopt;
    return stamped;
}

std::optional<pf::Bytes> GpsInfo::addGPSDataToImage(const pf::Image& image) {
    const pf::Bytes jpeg = image.jpegData(1.0);
    if (jpeg.empty()) return std::nullopt;
    return addGPSDataToImage(jpeg);
}

std::optional<GpsInfo::Fix> GpsInfo::keptFix() {
    std::lock_guard lock(locationDataLock);
    return kept;
}

// Pictures passed for stamping after this come back unchanged until a new fix arrives.
void GpsInfo::forgetKeptFix() {
    std::lock_guard lock(locationDataLock);
    kept.reset();
}

}  // namespace qv
