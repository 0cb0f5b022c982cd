#pragma once
// The device's location service as the platform offers it: whether location services are on,
// the person's answer on using the location while the application is in use, and managers that
// deliver fixes or failures to their delegate on the main run loop.
//
// The stand-in has no receiver: tests and the scripted run choose what the service answers next
// (setNextAnswer: a list of locations, a failure, or silence) and it answers every manager
// started from then on, until changed. A manager started while services are off, or with the
// use refused, fails with kCLErrorDomain code 1 (denied); one started before the person was
// asked hears nothing. Asking for the use while the person
// has not answered takes the answer set by setPersonsAnswer (allowed unless a test says not).
//
// Managers: main thread (their delivery is posted to the main queue and dropped when the
// manager stopped or went). The process-wide settings: any thread.

#include "platform/foundation/Types.h"

#include <memory>
#include <string_view>
#include <vector>

namespace pf {

class LocationManager;

struct Location {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
};

enum class LocationAuthorizationStatus { notDetermined, restricted, denied, authorizedWhenInUse };

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // locationManager:didUpdateLocations: — the newest last, as the platform lists them.
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) = 0;
    // locationManager:didFailWithError:
    virtual void locationManagerDidFailWithError(LocationManager& manager, const Error& error) = 0;
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static constexpr std::string_view kErrorDomain = "kCLErrorDomain";
    static constexpr int64_t kErrorLocationUnknown = 0;
    static constexpr int64_t kErrorDenied = 1;
    static constexpr double kDistanceFilterNone = -1;
    static constexpr double kAccuracyHundredMeters = 100;

    // What the service answers a started manager.
    struct Answer {
        enum class Kind { locations, failure, silence } kind = Kind::silence;
        std::vector<Location> locations;
        static Answer fix(double latitude, double longitude) { return {Kind::locations, {{latitude, longitude}}}; }
        static Answer failure() { return {Kind::failure, {}}; }
        static Answer silence() { return {Kind::silence, {}}; }
    };

    static std::shared_ptr<LocationManager> create() { return std::shared_ptr<LocationManager>(new LocationManager); }

    // ---- the device (process-wide)
    static bool locationServicesEnabled();
    static void setLocationServicesEnabled(bool enabled);
    static LocationAuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(LocationAuthorizationStatus status);
    // The person's answer to the next question (allowed unless set).
    static void setPersonsAnswer(LocationAuthorizationStatus answer);
    static void setNextAnswer(Answer answer);
    // How many managers started updating since the last reset.
    static int startCount();
    // Services on, not asked, the person allows, silence, no starts.
    static void reset();

    // ---- one manager
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }
    double distanceFilter() const { return distanceFilter_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    double desiredAccuracy() const { return desiredAccuracy_; }
    // Asks the person when they have not answered yet; the answer holds at once.
    void requestWhenInUseAuthorization();
    // Posts the service's answer to the delegate on the main queue.
    void startUpdatingLocation();
    void stopUpdatingLocation() { updating_ = false; }
    bool isUpdating() const { return updating_; }

private:
    LocationManager() = default;
    void deliver(const Answer& answer);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double distanceFilter_ = kDistanceFilterNone;
    double desiredAccuracy_ = 0;
    bool updating_ = false;
};

}  // namespace pf
