/*
 * Reads and changes a picture's EXIF data through exiv2. Both directions first check that the
 * platform and exiv2 agree on the bytes being JPEG, PNG or HEIF, then open them in memory. read()
 * keeps a copy of the tags in Impl and turns them once into the property dictionary, while tag(),
 * gps() and gpsPosition() search the kept tags on each call. write() needs no earlier read(): it
 * loads the tags of the bytes it is given, edits them and returns new bytes. What exiv2 throws
 * inside these two becomes an Error and an empty result.
 */
#include "platform/graphics/ImageMetadata.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/Image.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace pf {

namespace {

// These settings are global to the process, so they are made once, before exiv2 is first used: the
// format check relies on BMFF being enabled. If the lambda throws, call_once counts it as not done
// and the next caller tries again.
void initialiseExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::enableBMFF(true);  // HEIF; without it exiv2 hands "ftyp" files to its movie reader
        Exiv2::XmpParser::initialize();  // not thread-safe when left to the first XMP packet
    });
}

void setError(Error* error, ImageMetadata::ErrorCode code, const std::string& message) {
    if (error) *error = Error{ImageMetadata::kErrorDomain, code, message, nullptr};
}

bool exiv2ReadsAsImage(const Bytes& data) {
    initialiseExiv2();
    try {
        int type = Exiv2::ImageFactory::getType(data.data(), static_cast<long>(data.size()));
        return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::png || type == Exiv2::ImageType::bmff;
    } catch (const std::exception&) {
        return false;  // its format probes read past short data
    }
}

// exiv2 reads many more formats than the platform, some slowly enough to hang on a few hostile
// bytes: only the platform's own image formats reach it, and only when exiv2 agrees on what they
// are (a HEIF brand on bytes exiv2 takes for a movie goes to its movie reader).
bool isReadableImage(const Bytes& data, ImageMetadata::ErrorCode code, Error* error) {
    if (Image::detectFormat(data) != ImageFormat::Unknown && exiv2ReadsAsImage(data)) return true;
    // The code is the caller's: the same refusal is ErrorUnreadable from read() and
    // ErrorWriteFailed from write().
    setError(error, code, "not a JPEG, PNG or HEIF image");
    return false;
}

// Null for other groups, such as the thumbnail's; read() leaves their tags out of the dictionary.
const char* groupKey(const std::string& exivGroup) {
    if (exivGroup == "Image") return ImageMetadata::kTiffGroup;
    if (exivGroup == "Photo") return ImageMetadata::kExifGroup;
    if (exivGroup == "GPSInfo") return ImageMetadata::kGpsGroup;
    return nullptr;
}

// EXIF stores its texts with a closing NUL. Only NULs at the end go; one in the middle stays.
std::string withoutTrailingNuls(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

double rationalAt(const Exiv2::Exifdatum& datum, long index) {
    Exiv2::Rational r = datum.toRational(index);
    // A zero denominator counts as 0, so no infinity or NaN gets into the dictionary or the
    // coordinates.
    return r.second == 0 ? 0 : static_cast<double>(r.first) / r.second;
}

bool isByteType(Exiv2::TypeId type) {
    return type == Exiv2::unsignedByte || type == Exiv2::signedByte || type == Exiv2::undefined;
}

// Floats and doubles belong here too: read with toLong() they would lose their fraction.
bool isRationalType(Exiv2::TypeId type) {
    return type == Exiv2::unsignedRational || type == Exiv2::signedRational || type == Exiv2::tiffFloat ||
           type == Exiv2::tiffDouble;
}

// One tag as the platform presents it.
Value toValue(const Exiv2::Exifdatum& datum) {
    // Must come before the type checks: exiv2 gives a comment the type "undefined", so it would
    // otherwise end as an array of bytes. comment() also leaves out the charset prefix.
    if (const auto* comment = dynamic_cast<const Exiv2::CommentValue*>(&datum.value()))
        return Value(withoutTrailingNuls(comment->comment()));
    Exiv2::TypeId type = datum.typeId();
    if (type == Exiv2::asciiString) return Value(withoutTrailingNuls(datum.toString()));
    long count = datum.count();
    auto element = [&](long i) {
        return isRationalType(type) ? Value(rationalAt(datum, i)) : Value(int64_t{datum.toLong(i)});
    };
    // A single number stands alone, but a byte-valued tag stays an array even with one element, so
    // its readers meet one shape whatever the length.
    if (count == 1 && !isByteType(type)) return element(0);
    Value array = Value::array();
    for (long i = 0; i < count; ++i) array.append(element(i));
    return array;
}

// Adds up degrees, minutes and seconds: 48/1 30/1 450000/10000 gives 48 + 0.5 + 0.0125 = 48.5125.
// Only the first letter of the reference counts, and `negativeRef` turns the sign. A missing tag
// or fewer than three parts gives 0, so gps() checks for the tags beforehand.
double degrees(const Exiv2::ExifData& exif, const char* key, const char* refKey, char negativeRef) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() < 3) return 0;
    double value = rationalAt(*it, 0) + rationalAt(*it, 1) / 60 + rationalAt(*it, 2) / 3600;
    auto ref = exif.findKey(Exiv2::ExifKey(refKey));
    if (ref != exif.end() && !ref->toString().empty() && ref->toString()[0] == negativeRef) value = -value;
    return value;
}

// The reverse of degrees(), with the seconds kept to a ten-thousandth: 48.5125 becomes "48/1 30/1
// 450000/10000". The sign is dropped, as the rationals are unsigned; the caller writes it as the
// reference letter.
std::string degreesRational(double value) {
    double a = std::fabs(value);
    double whole = std::floor(a);
    double minutes = std::floor((a - whole) * 60);
    double seconds = ((a - whole) * 60 - minutes) * 60;
    char text[96];
    std::snprintf(text, sizeof text, "%.0f/1 %.0f/1 %lld/10000", whole, minutes, std::llround(seconds * 10000));
    return text;
}

void removeGps(Exiv2::ExifData& exif) {
    for (auto it = exif.begin(); it != exif.end();) {
        // erase() returns the element after the removed one, so the iterator is advanced by hand
        // only when nothing was erased.
        if (it->groupName() == "GPSInfo") it = exif.erase(it);
        else ++it;
    }
}

// Clears the whole GPS group first, so no tag of an earlier position, such as its altitude or
// date, stays beside the new one.
void writeGps(Exiv2::ExifData& exif, const GpsInfo& gps) {
    removeGps(exif);
    exif["Exif.GPSInfo.GPSVersionID"] = std::string("2 2 0 0");
    exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string(gps.latitude < 0 ? "S" : "N");
    exif["Exif.GPSInfo.GPSLatitude"] = degreesRational(gps.latitude);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string(gps.longitude < 0 ? "W" : "E");
    exif["Exif.GPSInfo.GPSLongitude"] = degreesRational(gps.longitude);
    if (gps.altitude) {
        // Like the coordinates, the altitude is stored without sign: -12.5 becomes reference 1
        // (below sea level) and "12500/1000".
        exif["Exif.GPSInfo.GPSAltitudeRef"] = std::string(*gps.altitude < 0 ? "1" : "0");
        exif["Exif.GPSInfo.GPSAltitude"] = std::to_string(std::llround(std::fabs(*gps.altitude) * 1000)) + "/1000";
    }
    if (gps.dateStamp) exif["Exif.GPSInfo.GPSDateStamp"] = *gps.dateStamp;
    int h = 0, m = 0, s = 0;
    // Written only when all three numbers can be read: "12:30:05" becomes "12/1 30/1 5/1", and
    // other text leaves the tag out.
    if (gps.timeStamp && std::sscanf(gps.timeStamp->c_str(), "%d:%d:%d", &h, &m, &s) == 3)
        exif["Exif.GPSInfo.GPSTimeStamp"] = std::to_string(h) + "/1 " + std::to_string(m) + "/1 " + std::to_string(s) + "/1";
}

std::string rationalsText(const std::array<GpsRational, 3>& parts) {
    std::string text;
    for (const GpsRational& part : parts) {
        if (!text.empty()) text += ' ';
        text += std::to_string(part.numerator) + "/" + std::to_string(part.denominator);
    }
    return text;
}

// Takes the rationals as they are, so a position from gpsPosition() goes into another picture
// without the rounding that writeGps() brings.
void writeGpsPosition(Exiv2::ExifData& exif, const GpsPosition& position) {
    removeGps(exif);
    exif["Exif.GPSInfo.GPSLatitudeRef"] = position.latitudeRef;
    exif["Exif.GPSInfo.GPSLatitude"] = rationalsText(position.latitude);
    exif["Exif.GPSInfo.GPSLongitudeRef"] = position.longitudeRef;
    exif["Exif.GPSInfo.GPSLongitude"] = rationalsText(position.longitude);
}

std::optional<std::array<GpsRational, 3>> storedRationals(const Exiv2::ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() < 3) return std::nullopt;
    std::array<GpsRational, 3> parts;
    for (long i = 0; i < 3; ++i) {
        const Exiv2::Rational r = it->toRational(i);
        // exiv2's Rational is a signed pair while the GPS tags are unsigned; the casts return to
        // the unsigned form.
        parts[static_cast<size_t>(i)] = {static_cast<uint32_t>(r.first), static_cast<uint32_t>(r.second)};
    }
    return parts;
}

void writeUserComment(Exiv2::ExifData& exif, const std::string& text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII. An empty text counts as ASCII.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The explicit charset also keeps a text that itself starts with "charset=" as it is.
    exif["Exif.Photo.UserComment"] = std::string(ascii ? "charset=Ascii " : "charset=Unicode ") + text;
}

}  // namespace

// Keeps exiv2's types out of the header.
struct ImageMetadata::Impl {
    Exiv2::ExifData exif;
};

ImageMetadata::ImageMetadata() : impl_(std::make_unique<Impl>()) {}
ImageMetadata::ImageMetadata(const ImageMetadata& other)
    : impl_(std::make_unique<Impl>(*other.impl_)), properties_(other.properties_) {}
ImageMetadata& ImageMetadata::operator=(const ImageMetadata& other) {
    if (this != &other) {
        // The copy is complete before the old Impl is released, so if copying the tags throws,
        // this object is unchanged.
        impl_ = std::make_unique<Impl>(*other.impl_);
        properties_ = other.properties_;
    }
    return *this;
}
// The moves and the destructor are defaulted here because unique_ptr needs the complete Impl to
// delete it. A moved-from object has no Impl: it may be assigned to or destroyed, but not copied
// or asked for tags.
ImageMetadata::ImageMetadata(ImageMetadata&&) noexcept = default;
ImageMetadata& ImageMetadata::operator=(ImageMetadata&&) noexcept = default;
ImageMetadata::~ImageMetadata() = default;

std::optional<ImageMetadata> ImageMetadata::read(const Bytes& data, Error* error) {
    if (!isReadableImage(data, ErrorUnreadable, error)) return std::nullopt;
    initialiseExiv2();
    ImageMetadata metadata;
    try {
        auto image = Exiv2::ImageFactory::open(data.data(), static_cast<long>(data.size()));
        image->readMetadata();
        // Copied, since the exiv2 image and its tags end with this block.
        metadata.impl_->exif = image->exifData();
        Value& properties = metadata.properties_;
        properties = Value::dictionary();
        // A size exiv2 doesn't know is 0 and gets no key, rather than a misleading zero.
        if (image->pixelWidth() > 0) properties.set("PixelWidth", int64_t{image->pixelWidth()});
        if (image->pixelHeight() > 0) properties.set("PixelHeight", int64_t{image->pixelHeight()});
        for (const auto& datum : metadata.impl_->exif) {
            const char* group = groupKey(datum.groupName());
            if (!group) continue;
            std::string name = datum.tagName();
            // "GPSLatitudeRef" becomes "LatitudeRef"; names in the other groups keep any such
            // prefix.
            if (std::string(group) == kGpsGroup && name.rfind("GPS", 0) == 0) name = name.substr(3);
            Value value = toValue(datum);
            // The orientation is given twice, at the top level and in the TIFF group.
            if (name == "Orientation" && std::string(group) == kTiffGroup) properties.set("Orientation", value);
            Value groupValue = properties.get(group);
            groupValue.set(name, std::move(value));
            properties.set(group, std::move(groupValue));
        }
        // The loop stored each coordinate as an array, such as 48, 30, 45; here it is replaced by
        // decimal degrees, 48.5125, without sign because "LatitudeRef" and "LongitudeRef" carry
        // it. When either coordinate is missing, the array stays.
        if (auto gps = metadata.gps()) {
            Value groupValue = properties.get(kGpsGroup);
            groupValue.set("Latitude", std::fabs(gps->latitude));
            groupValue.set("Longitude", std::fabs(gps->longitude));
            if (gps->altitude) groupValue.set("Altitude", std::fabs(*gps->altitude));
            properties.set(kGpsGroup, std::move(groupValue));
        }
    } catch (const std::exception& failure) {
        setError(error, ErrorUnreadable, failure.what());
        return std::nullopt;
    }
    return metadata;
}

std::optional<ImageMetadata> ImageMetadata::readFile(const std::string& path, Error* error) {
    auto data = FileUtil::read(path, error);
    if (!data) return std::nullopt;
    return read(*data, error);
}

// The first match in the file's order wins. The group check is needed because numbers repeat
// between groups: the thumbnail can have its own orientation, and the GPS tags count from 0.
Value ImageMetadata::tag(int number) const {
    for (const auto& datum : impl_->exif) {
        if (datum.tag() != number) continue;
        if (datum.groupName() == "Image" || datum.groupName() == "Photo") return toValue(datum);
    }
    return Value();
}

std::optional<std::string> ImageMetadata::userComment() const {
    Value value = tag(kTagUserComment);
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

// Needs both coordinate tags; altitude, date and time are each optional and stay unset when
// absent.
std::optional<GpsInfo> ImageMetadata::gps() const {
    const Exiv2::ExifData& exif = impl_->exif;
    if (exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) == exif.end() ||
        exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLongitude")) == exif.end())
        return std::nullopt;
    GpsInfo gps;
    gps.latitude = degrees(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S');
    gps.longitude = degrees(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W');
    auto altitude = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitude"));
    if (altitude != exif.end() && altitude->count() > 0) {
        auto ref = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"));
        bool below = ref != exif.end() && ref->count() > 0 && ref->toLong(0) == 1;
        gps.altitude = below ? -rationalAt(*altitude, 0) : rationalAt(*altitude, 0);
    }
    auto date = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSDateStamp"));
    if (date != exif.end()) gps.dateStamp = withoutTrailingNuls(date->toString());
    auto time = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSTimeStamp"));
    // The three rationals become text: 12/1 30/1 5/1 gives "12:30:05".
    if (time != exif.end() && time->count() >= 3) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(rationalAt(*time, 0)),
                      static_cast<int>(rationalAt(*time, 1)), static_cast<int>(std::lround(rationalAt(*time, 2))));
        gps.timeStamp = text;
    }
    return gps;
}

// Unlike gps(), this also gives nothing when a coordinate has fewer than three parts. A missing
// reference is no failure and comes back as an empty string.
std::optional<GpsPosition> ImageMetadata::gpsPosition() const {
    const Exiv2::ExifData& exif = impl_->exif;
    auto latitude = storedRationals(exif, "Exif.GPSInfo.GPSLatitude");
    auto longitude = storedRationals(exif, "Exif.GPSInfo.GPSLongitude");
    if (!latitude || !longitude) return std::nullopt;
    auto reference = [&exif](const char* key) {
        auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? std::string() : withoutTrailingNuls(it->toString());
    };
    return GpsPosition{reference("Exif.GPSInfo.GPSLatitudeRef"), *latitude, reference("Exif.GPSInfo.GPSLongitudeRef"),
                       *longitude};
}

std::optional<Bytes> ImageMetadata::write(const Bytes& data, const Changes& changes, Error* error) {
    if (!isReadableImage(data, ErrorWriteFailed, error)) return std::nullopt;
    initialiseExiv2();
    try {
        auto image = Exiv2::ImageFactory::open(data.data(), static_cast<long>(data.size()));
        // Needed before any change: writeMetadata() writes the image object's whole set of
        // metadata, so what was not loaded here would be lost from the result.
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        if (changes.userComment) writeUserComment(exif, *changes.userComment);
        // The order decides when several GPS changes are set: writeGps() and writeGpsPosition()
        // each clear the group first, so gpsPosition wins over gps, and either wins over
        // removeGps.
        if (changes.removeGps) removeGps(exif);
        if (changes.gps) writeGps(exif, *changes.gps);
        if (changes.gpsPosition) writeGpsPosition(exif, *changes.gpsPosition);
        image->setExifData(exif);
        image->writeMetadata();
        // The image was opened from memory, so the new file exists only in its BasicIo and is read
        // back whole from the start.
        Exiv2::BasicIo& io = image->io();
        io.open();
        io.seek(0, Exiv2::BasicIo::beg);
        Exiv2::DataBuf buffer = io.read(static_cast<long>(io.size()));
        io.close();
        return Bytes(buffer.pData_, buffer.pData_ + buffer.size_);
    } catch (const std::exception& failure) {
        setError(error, ErrorWriteFailed, failure.what());
        return std::nullopt;
    }
}

bool ImageMetadata::writeFile(const std::string& path, const Changes& changes, Error* error) {
    auto data = FileUtil::read(path, error);
    if (!data) return false;
    // The file is written only once the complete new bytes exist, so a failed change never reaches
    // it.
    auto changed = write(*data, changes, error);
    // The person's own picture, changed in place.
    return changed && FileUtil::writeDurably(path, *changed, error);
}

}  // namespace pf
