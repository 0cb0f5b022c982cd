#pragma once
// Image metadata (EXIF) read and written with exiv2: the property dictionary as the platform
// gives it ("{Exif}", "{GPS}", "{TIFF}" groups and the top-level pixel size and orientation),
// tags by number, GPS and the user comment. Writing changes metadata only: the compressed
// picture is copied as it is, never re-encoded. Only the image formats the platform reads
// (JPEG, PNG, HEIC/HEIF) are handed to exiv2; anything else is refused unread.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {

struct GpsInfo {
    double latitude = 0;    // degrees, north positive
    double longitude = 0;   // degrees, east positive
    std::optional<double> altitude;       // metres, above sea level positive
    std::optional<std::string> dateStamp; // "YYYY:MM:DD" (UTC)
    std::optional<std::string> timeStamp; // "HH:MM:SS" (UTC)
    bool operator==(const GpsInfo&) const = default;
};

// A position as the GPS folder stores it: each coordinate as degrees, minutes and seconds, three
// unsigned rationals, with its reference letter ("N"/"S", "E"/"W").
struct GpsRational {
    uint32_t numerator = 0;
    uint32_t denominator = 1;
    bool operator==(const GpsRational&) const = default;
};

struct GpsPosition {
    std::string latitudeRef;
    std::array<GpsRational, 3> latitude;
    std::string longitudeRef;
    std::array<GpsRational, 3> longitude;
    bool operator==(const GpsPosition&) const = default;
};

class ImageMetadata {
public:
    static constexpr const char* kErrorDomain = "ImageMetadataErrorDomain";
    enum ErrorCode { ErrorUnreadable = 1, ErrorWriteFailed = 2 };

    // Group keys of the property dictionary.
    static constexpr const char* kExifGroup = "{Exif}";
    static constexpr const char* kGpsGroup = "{GPS}";
    static constexpr const char* kTiffGroup = "{TIFF}";

    static constexpr int kTagUserComment = 37510;
    static constexpr int kTagXPComment = 40092;

    // Reads the metadata of image data (JPEG, PNG, HEIF, …); nullopt when it is not an image.
    static std::optional<ImageMetadata> read(const Bytes& data, Error* error = nullptr);
    static std::optional<ImageMetadata> readFile(const std::string& path, Error* error = nullptr);

    // A dictionary: "PixelWidth", "PixelHeight", "Orientation" when known, and per group the
    // tags by name without a "GPS" prefix ("{GPS}" → "Latitude" in signed-free degrees with
    // "LatitudeRef"). Texts as strings, numbers and rationals as numbers, several as arrays.
    const Value& properties() const { return properties_; }

    // An EXIF tag by number, from the main image or its EXIF folder: the user comment as text,
    // ASCII tags as text, byte-valued tags (the XP comment) as arrays of numbers. Null when absent.
    Value tag(int number) const;
    std::optional<std::string> userComment() const;
    std::optional<GpsInfo> gps() const;
    // The latitude and longitude tags (1 to 4) as stored; nullopt when one is missing.
    std::optional<GpsPosition> gpsPosition() const;

    struct Changes {
        std::optional<std::string> userComment;
        std::optional<GpsInfo> gps;
        // Replaces the GPS folder with exactly these four tags, the rationals as given.
        std::optional<GpsPosition> gpsPosition;
        bool removeGps = false;
    };
    // The same data with the changed metadata; nullopt when it cannot be written.
    static std::optional<Bytes> write(const Bytes& data, const Changes& changes, Error* error = nullptr);
    // Changes a file through a temporary file renamed over it: a failure leaves it untouched.
    static bool writeFile(const std::string& path, const Changes& changes, Error* error = nullptr);

    ImageMetadata(const ImageMetadata&);
    ImageMetadata& operator=(const ImageMetadata&);
    ImageMetadata(ImageMetadata&&) noexcept;
    ImageMetadata& operator=(ImageMetadata&&) noexcept;
    ~ImageMetadata();

private:
    struct Impl;
    ImageMetadata();
    std::unique_ptr<Impl> impl_;
    Value properties_;
};

}  // namespace pf
