/*
 * Implements a picture as a light value: a shared bitmap plus scale, orientation, cap insets and
 * an optional dark variant. The with… methods copy the value and share the pixels, while turning,
 * resizing and overlaying draw into a BitmapContext and take its result. Encoded bytes are
 * recognised by their first bytes and handed to the matching ImageCodec decoder. Named images go
 * through a process-wide cache first, then the files of a folder, and names that find nothing are
 * noted until takeMissedLookups collects them. Both stores have their own lock.
 */
#include "platform/graphics/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageBitmap.h"
#include "platform/graphics/ImageCodec.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>

namespace pf {

namespace {

// Relies on the order of the enum: LeftMirrored and the values after it have to be the quarter
// turns, where stored width and height swap.
bool isTurned(ImageOrientation orientation) {
    return static_cast<int>(orientation) >= static_cast<int>(ImageOrientation::LeftMirrored);
}

bool isHeifBrand(const std::string& brand) {
    static const char* const kBrands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1"};
    return std::any_of(std::begin(kBrands), std::end(kBrands), [&](const char* b) { return brand == b; });
}

// Checks the size before allocating, so a file over the limit costs no memory. After a failed read
// `out` keeps its new size, so callers must go by the result. An empty file succeeds with no
// bytes.
bool readFile(const std::filesystem::path& path, uint64_t maxBytes, Bytes& out, Error* error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        ImageCodec::setError(error, Image::ErrorNotFound, "no image file at " + path.string());
        return false;
    }
    if (size > maxBytes) {
        ImageCodec::setError(error, Image::ErrorTooLarge, "image file exceeds the size limit");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.resize(size);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A read that ends short sets the fail state, so this also catches a file that shrank after
    // its size was taken, as well as one that could not be opened.
    if (!in) {
        ImageCodec::setError(error, Image::ErrorNotFound, "image file cannot be read: " + path.string());
        return false;
    }
    return true;
}

// An image name split as "stem@2x.png": the scale suffix and the extension may be missing.
struct ImageName {
    std::string stem;
    std::string scaleSuffix;  // "@2x" or "@3x" when the name states its scale
    std::string extension;    // ".png", ".jpg" or ".jpeg" when the name has one

    static ImageName parse(const std::string& name) {
        ImageName parts{name, {}, {}};
        for (const char* ext : {".png", ".jpg", ".jpeg"}) {
            if (parts.stem.ends_with(ext)) {
                parts.extension = ext;
                parts.stem.resize(parts.stem.size() - parts.extension.size());
                break;
            }
        }
        for (const char* suffix : {"@2x", "@3x"}) {
            if (parts.stem.ends_with(suffix)) {
                parts.scaleSuffix = suffix;
                parts.stem.resize(parts.stem.size() - parts.scaleSuffix.size());
                break;
            }
        }
        return parts;
    }
};

// A named file stored at `storedScale` for a screen of at most `screenScale`: a PNG of a higher
// scale is shrunk while decoded and takes the screen's scale.
Image loadForScreen(const std::filesystem::path& path, double storedScale, double screenScale) {
    // Written as !(x > 0) so that NaN also counts as no screen limit. A file at or below the
    // screen's scale is decoded whole and keeps its stored scale.
    if (!(screenScale > 0) || screenScale >= storedScale) return Image::fromFile(path.string()).withScale(storedScale);
    Bytes data;
    const ImageLimits limits;
    if (!readFile(path, limits.maxFileBytes, data, nullptr)) return {};
    // The bytes decide, not the extension. Other formats keep all their pixels and the stored
    // scale, so their size in points is still right.
    if (Image::detectFormat(data) != ImageFormat::PNG) return Image::decode(data, storedScale, nullptr, limits);
    // Pixels and scale shrink by the same factor, which keeps the size in points: a 90-pixel "@3x"
    // PNG on a 2x screen is decoded at 2/3 to 60 pixels, 30 points either way.
    return ImageCodec::decodePng(data, screenScale, nullptr, limits, screenScale / storedScale);
}

// The first existing file for the name: the scale it states, else plain, "@2x" or "@3x"; its
// extension, else PNG or JPEG. The image takes the scale of the file found, or the screen's
// when that is lower (loadForScreen; unlimited: 0).
Image loadNamedVariant(const std::filesystem::path& directory, const ImageName& name, double screenScale = 0) {
    struct Candidate {
        const char* suffix;
        double scale;
    };
    static const Candidate kCandidates[] = {{"", 1}, {"@2x", 2}, {"@3x", 3}};
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg"};
    for (const auto& candidate : kCandidates) {
        if (!name.scaleSuffix.empty() && name.scaleSuffix != candidate.suffix) continue;
        for (const char* ext : kExtensions) {
            if (!name.extension.empty() && name.extension != ext) continue;
            auto path = directory / (name.stem + candidate.suffix + ext);
            if (std::filesystem::is_regular_file(path)) return loadForScreen(path, candidate.scale, screenScale);
        }
    }
    return {};
}

}  // namespace

// Zeroed pixels are fully transparent. The stride comes from Cairo, which requires its own row
// alignment, so rows must be addressed by stride and not by width.
std::shared_ptr<Image::Bitmap> Image::Bitmap::allocate(int width, int height) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    bitmap->pixels.assign(static_cast<size_t>(bitmap->stride) * static_cast<size_t>(height), 0);
    return bitmap;
}

std::shared_ptr<Image::Bitmap> Image::Bitmap::allocateUncleared(int width, int height) {
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->resizeUncleared(width, height);
    return bitmap;
}

// Existing pixels are not rearranged for the new stride, so the contents mean nothing until the
// caller has written every row.
void Image::Bitmap::resizeUncleared(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, newWidth);
    pixels.resize(static_cast<size_t>(stride) * static_cast<size_t>(newHeight));
}

// Reads the pixel as a native-endian word with alpha in the top byte, as Cairo's ARGB32 defines
// it; memcpy avoids an aliasing or alignment problem on the byte buffer. The coordinates are not
// checked here, so callers must keep them in range.
uint32_t Image::Bitmap::argbAt(int x, int y) const {
    uint32_t value;
    std::memcpy(&value, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, 4);
    return value;
}

void Image::Bitmap::setArgb(int x, int y, uint32_t argb) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, &argb, 4);
}

void Image::Bitmap::setRgba(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Cairo expects colours already multiplied by alpha. Adding 127 rounds to the nearest value:
    // 200 at alpha 128 gives 25727 / 255 = 100. The result can't exceed alpha.
    auto premultiply = [a](uint8_t c) { return uint32_t{(c * a + 127u) / 255u}; };
    setArgb(x, y, (uint32_t{a} << 24) | (premultiply(r) << 16) | (premultiply(g) << 8) | premultiply(b));
}

Image Image::fromBitmap(std::shared_ptr<const Bitmap> bitmap, double scale, ImageOrientation orientation) {
    Image image;
    image.bitmap_ = std::move(bitmap);
    // Keeps the scale positive, which size() and resized() rely on when they divide by it; NaN
    // also becomes 1.
    image.scale_ = scale > 0 ? scale : 1;
    image.orientation_ = orientation;
    return image;
}

Image Image::blank(int pixelWidth, int pixelHeight, double scale) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    return fromBitmap(Bitmap::allocate(pixelWidth, pixelHeight), scale);
}

// Copies the pixels without converting them, so they must already be premultiplied native-endian
// ARGB, and the caller's buffer is not needed afterwards. Copying row by row allows source rows
// with padding, whose stride may differ from Cairo's.
Image Image::fromARGB32(int pixelWidth, int pixelHeight, int bytesPerRow, const uint8_t* pixels, double scale) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || !pixels || bytesPerRow < pixelWidth * 4) return {};
    auto bitmap = Bitmap::allocateUncleared(pixelWidth, pixelHeight);
    for (int y = 0; y < pixelHeight; ++y)
        std::memcpy(bitmap->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap->stride),
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow), static_cast<size_t>(pixelWidth) * 4);
    return fromBitmap(std::move(bitmap), scale);
}

ImageFormat Image::detectFormat(const Bytes& data) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::JPEG;
    if (data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0) return ImageFormat::PNG;
    // An ISO media file starts with a four-byte box size, then "ftyp", then the major brand in
    // bytes 8 to 11. The list of compatible brands after it is not consulted.
    if (data.size() >= 12 && std::memcmp(data.data() + 4, "ftyp", 4) == 0 &&
        isHeifBrand(std::string(data.begin() + 8, data.begin() + 12)))
        return ImageFormat::HEIF;
    return ImageFormat::Unknown;
}

Bytes Image::jpegFromHeif(const Bytes& data, double quality, Error* error, const ImageLimits& limits) {
    if (data.size() > limits.maxFileBytes) {
        ImageCodec::setError(error, ErrorTooLarge, "image data exceeds the size limit");
        return {};
    }
    if (detectFormat(data) != ImageFormat::HEIF) {
        ImageCodec::setError(error, ErrorUnknownFormat, "not a HEIC or HEIF image");
        return {};
    }
    return ImageCodec::heifToJpeg(data, quality, limits, error);
}

// The size limit comes before the format check, so oversized data reports ErrorTooLarge whatever
// it holds.
Image Image::decode(const Bytes& data, double scale, Error* error, const ImageLimits& limits) {
    if (data.size() > limits.maxFileBytes) {
        ImageCodec::setError(error, ErrorTooLarge, "image data exceeds the size limit");
        return {};
    }
    switch (detectFormat(data)) {
    case ImageFormat::JPEG: return ImageCodec::decodeJpeg(data, scale, error, limits);
    case ImageFormat::PNG: return ImageCodec::decodePng(data, scale, error, limits);
    case ImageFormat::HEIF: return ImageCodec::decodeHeif(data, scale, error, limits);
    case ImageFormat::Unknown: break;
    }
    ImageCodec::setError(error, ErrorUnknownFormat, "not a JPEG, PNG or HEIF image");
    return {};
}

Image Image::decodeAtLeast(const Bytes& data, double minimumLongerSide, Size& fullPixels, Error* error,
                           const ImageLimits& limits) {
    // Only a JPEG within the limit takes the reduced decode. An oversized one falls through to
    // decode, which reports the error.
    if (data.size() <= limits.maxFileBytes && detectFormat(data) == ImageFormat::JPEG) {
        return ImageCodec::decodeJpegAtLeast(data, minimumLongerSide, fullPixels, error, limits);
    }
    Image image = decode(data, 1, error, limits);
    // The other formats are decoded in full, so the result's own pixels are the full size; after a
    // failure this is 0 by 0.
    fullPixels = {static_cast<double>(image.pixelWidth()), static_cast<double>(image.pixelHeight())};
    return image;
}

std::optional<Size> Image::pixelSizeOf(const Bytes& data) { return ImageCodec::headerPixelSize(data); }

Image Image::fromFile(const std::string& path, Error* error, const ImageLimits& limits) {
    Bytes data;
    if (!readFile(path, limits.maxFileBytes, data, error)) return {};
    return decode(data, 1, error, limits);
}

std::string Image::imagesDirectory() {
    return (std::filesystem::path(Bundle::main().resourcesPath()) / "images").string();
}

Image Image::named(const std::string& name) { return named(name, imagesDirectory()); }

// A screen scale of 0 turns shrinking off, so the image keeps the scale of the file found.
Image Image::named(const std::string& name, const std::string& directory) { return namedForScreen(name, directory, 0); }

Image Image::namedForScreen(const std::string& name, double screenScale) {
    return namedForScreen(name, imagesDirectory(), screenScale);
}

namespace {

// The named image read from its files, with its dark variant when there is one.
Image loadNamed(const std::string& name, const std::string& directory, double screenScale) {
    ImageName parts = ImageName::parse(name);
    Image image = loadNamedVariant(directory, parts, screenScale);
    if (image.isNull()) return image;
    // The suffix joins the stem, before any scale: "icon@2x" looks for "icon_dark@2x". A scale or
    // extension stated in the name binds the dark file too; otherwise its search is independent
    // and may end at a different scale.
    parts.stem += "_dark";
    Image dark = loadNamedVariant(directory, parts, screenScale);
    return dark.isNull() ? image : image.withDarkVariant(dark);
}

// Named images found, by folder, name and screen scale: a screen built again (a viewer's edit
// bar of two dozen buttons on every open) takes them decoded, as the platform's named images
// are. Their bitmaps are shared and never change; a name not found is looked for again.
class NamedImages {
public:
    // The copy is made while the lock is held; it shares the bitmap, so a hit costs no pixel copy.
    std::optional<Image> find(const std::string& key) {
        std::lock_guard guard(lock_);
        const auto found = images_.find(key);
        if (found == images_.end()) return std::nullopt;
        return found->second;
    }
    void keep(const std::string& key, const Image& image) {
        std::lock_guard guard(lock_);
        // emplace leaves an existing entry alone, so when two threads load the same image at once
        // the first one kept stays. Entries are not removed, so their bitmaps stay in memory.
        images_.emplace(key, image);
    }

private:
    std::mutex lock_;
    std::map<std::string, Image> images_;
};

NamedImages& namedImages() {
    static NamedImages* images = new NamedImages();  // lives as long as the process
    return *images;
}

// The named lookups that found nothing, until a screen check takes them.
class MissedLookups {
public:
    static constexpr size_t kKept = 64;

    // Past kKept names only a count grows, which bounds the memory: 70 misses are reported as 64
    // names and "and 6 more". A name missed twice takes two places. Names from the default folder
    // are noted without it.
    void note(const std::string& name, const std::string& directory) {
        std::lock_guard guard(lock_);
        if (names_.size() < kKept) {
            names_.push_back(directory == Image::imagesDirectory() ? name : directory + "/" + name);
        } else {
            ++more_;
        }
    }

    std::vector<std::string> take() {
        std::lock_guard guard(lock_);
        std::vector<std::string> taken;
        taken.swap(names_);
        if (more_ > 0) taken.push_back("and " + std::to_string(more_) + " more");
        more_ = 0;
        return taken;
    }

private:
    std::mutex lock_;
    std::vector<std::string> names_;
    size_t more_ = 0;
};

MissedLookups& missedLookups() {
    static MissedLookups* missed = new MissedLookups();  // lives as long as the process
    return *missed;
}

}  // namespace

Image Image::namedForScreen(const std::string& name, const std::string& directory, double screenScale) {
    if (name.empty()) return {};
    // A name must be a plain file name, so that the lookup stays inside `directory`. A refused
    // name is noted like one that was not found.
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        missedLookups().note(name, directory);
        return {};
    }
    // The scale is part of the key because the same file may be decoded to different pixel sizes
    // for different screens. "icon" and "icon.png" get separate entries.
    const std::string key = directory + '\n' + name + '\n' + std::to_string(screenScale);
    if (auto kept = namedImages().find(key)) return *kept;
    // Loading runs outside the cache's lock, so a slow decode doesn't hold up other lookups; two
    // threads may then both decode the same image.
    Image image = loadNamed(name, directory, screenScale);
    if (image.isNull()) {
        missedLookups().note(name, directory);
    } else {
        namedImages().keep(key, image);
    }
    return image;
}

std::vector<std::string> Image::takeMissedLookups() { return missedLookups().take(); }


// Pixel sizes are those of the stored bitmap, before the orientation is applied; size() gives the
// upright size.
int Image::pixelWidth() const { return bitmap_ ? bitmap_->width : 0; }
int Image::pixelHeight() const { return bitmap_ ? bitmap_->height : 0; }

Size Image::size() const {
    if (!bitmap_) return {};
    // For example, 4032 by 3024 pixels at scale 2 are stored as 2016 by 1512 points, and a quarter
    // turn reports 1512 by 2016.
    Size stored{bitmap_->width / scale_, bitmap_->height / scale_};
    return isTurned(orientation_) ? Size{stored.height, stored.width} : stored;
}

// Changes how many points the same pixels cover. A scale that isn't positive is ignored, and a
// dark variant keeps its own scale.
Image Image::withScale(double scale) const {
    Image copy = *this;
    if (scale > 0) copy.scale_ = scale;
    return copy;
}

// Replaces the orientation; it is not combined with the one already set.
Image Image::withOrientation(ImageOrientation orientation) const {
    Image copy = *this;
    copy.orientation_ = orientation;
    return copy;
}

Image Image::resolved(Appearance appearance) const {
    if (appearance != Appearance::Dark || !dark_) return *this;
    Image dark = *dark_;
    dark.capInsets_ = capInsets_;  // the variant is drawn as the image it stands for
    return dark;
}

Image Image::withDarkVariant(const Image& dark) const {
    Image copy = *this;
    // A null image removes the variant. It is held through a pointer, since an Image can't contain
    // another by value, and copies share it.
    copy.dark_ = dark.isNull() ? nullptr : std::make_shared<const Image>(dark.resolved(Appearance::Light));
    return copy;
}

Image Image::resizableWithCapInsets(EdgeInsets insets) const {
    // Negative, infinite and NaN insets become 0, so later drawing gets finite caps.
    auto nonNegative = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    Image copy = *this;
    copy.capInsets_ = {nonNegative(insets.top), nonNegative(insets.left), nonNegative(insets.bottom),
                       nonNegative(insets.right)};
    return copy;
}

Image Image::stretchableWithLeftCapWidth(double left, double top) const {
    const Size points = size();
    // Leaves one point to stretch between the caps: 21 points with a left cap of 10 get a right
    // cap of 21 - 10 - 1 = 10. A cap of 0 gives 0 opposite, so the whole length stretches, and a
    // cap longer than the image can't make the other negative.
    auto opposite = [](double cap, double length) { return cap > 0 ? std::max(0.0, length - cap - 1) : 0.0; };
    return resizableWithCapInsets({top, left, opposite(top, points.height), opposite(left, points.width)});
}

Image Image::normalized() const {
    if (!bitmap_ || orientation_ == ImageOrientation::Up) return *this;
    bool turned = isTurned(orientation_);
    Size pixels{static_cast<double>(turned ? bitmap_->height : bitmap_->width),
                static_cast<double>(turned ? bitmap_->width : bitmap_->height)};
    // Drawing at scale 1 maps one point to one pixel, so no pixels are gained or lost, and the
    // original scale is put back afterwards. Only the scale is carried over, not the cap insets or
    // dark variant.
    BitmapContext context(pixels, 1);
    context.drawImage(withScale(1), Rect({0, 0}, pixels));
    return context.takeImage().withScale(scale_);
}

Image Image::resized(Size points) const {
    if (!bitmap_) return {};
    // At least one pixel each way: at scale 2 the smallest side is 0.5 points.
    Size target{std::max(points.width, 1 / scale_), std::max(points.height, 1 / scale_)};
    BitmapContext context(target, scale_);
    context.drawImage(*this, Rect({0, 0}, target));
    return context.takeImage();
}

Image Image::overlaid(const Image& top, Rect rect) const {
    if (!bitmap_) return {};
    // The canvas is this image's upright size in points, and `rect` is measured in it from the top
    // left. The base is drawn first so that `top` covers it.
    BitmapContext context(size(), scale_);
    context.drawImage(*this, Rect({0, 0}, size()));
    context.drawImage(top, rect);
    return context.takeImage();
}

// The rectangle is in stored pixels, before orientation, and is cut to the bitmap. The result has
// scale 1 and is not given this image's orientation.
Image Image::cropped(Rect pixels) const {
    if (!bitmap_) return {};
    Rect inside = Rect(0, 0, bitmap_->width, bitmap_->height).intersection(pixels);
    if (inside.isEmpty()) return {};
    // Edges round outwards so that partly covered pixels are kept: 1.2 to 3.5 takes columns 1 to
    // 3. The bitmap's edges are whole numbers, so rounding can't leave it.
    int x0 = static_cast<int>(std::floor(inside.minX())), y0 = static_cast<int>(std::floor(inside.minY()));
    int x1 = static_cast<int>(std::ceil(inside.maxX())), y1 = static_cast<int>(std::ceil(inside.maxY()));
    auto part = Bitmap::allocateUncleared(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::memcpy(part->pixels.data() + static_cast<size_t>(y - y0) * static_cast<size_t>(part->stride),
                    bitmap_->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap_->stride) + static_cast<size_t>(x0) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    return fromBitmap(std::move(part), 1);
}

Bytes Image::jpegData(double quality) const {
    if (!bitmap_) return {};
    // The encoder gets pixels already turned upright. The temporary image lives until the whole
    // expression ends, so the bitmap reference holds during encoding.
    return ImageCodec::encodeJpeg(*normalized().bitmap_, quality);
}

Bytes Image::pngData() const {
    if (!bitmap_) return {};
    return ImageCodec::encodePng(*normalized().bitmap_);
}

// The pointer holds only while some Image still shares the bitmap; step between rows by
// bytesPerRow().
const uint8_t* Image::bitmapData() const { return bitmap_ ? bitmap_->pixels.data() : nullptr; }
int Image::bytesPerRow() const { return bitmap_ ? bitmap_->stride : 0; }

Image::Pixel Image::pixelAt(int x, int y) const {
    if (!bitmap_ || x < 0 || y < 0 || x >= bitmap_->width || y >= bitmap_->height) return {};
    uint32_t argb = bitmap_->argbAt(x, y);
    auto alpha = static_cast<uint8_t>(argb >> 24);
    // Undoes the premultiplication, rounded to nearest. Precision is lost on the way: 200 stored
    // at alpha 128 as 100 comes back as 25564 / 128 = 199. The min caps a colour stored larger
    // than its alpha, and alpha 0 gives 0 instead of dividing by it.
    auto unpremultiply = [alpha](uint32_t c) {
        return static_cast<uint8_t>(alpha == 0 ? 0 : std::min(255u, (c * 255u + alpha / 2u) / alpha));
    };
    return {unpremultiply((argb >> 16) & 0xFF), unpremultiply((argb >> 8) & 0xFF), unpremultiply(argb & 0xFF), alpha};
}

}  // namespace pf
