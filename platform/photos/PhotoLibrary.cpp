/*
 * Answers each library query by reading the disk afresh: itemsOf lists one folder, keeps the names
 * with a known extension and overlays the notes of its JSON file, and the fetch methods merge,
 * filter and sort what it returns. No listing is cached, so a PhotoAsset is a snapshot whose file
 * may be gone when a request uses it. The image requests do their reading on the calling thread
 * and post just the result to the main queue, while resource writes copy on a global queue. Shared
 * state is the folder and the held writes, each under its own mutex, and some atomics.
 */
#include "platform/photos/PhotoLibrary.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <optional>

namespace pf {

namespace {

constexpr double kJpegQuality = 0.9;
// A library file larger than this is not read as the item list.
constexpr uint64_t kMaxLibraryFileBytes = 1024 * 1024;
const Color kMovieFrame = Color::fromRgb255(60, 60, 67);

// Takes the text after the last dot, in lower case: "IMG.1.JPG" gives "jpg". A name whose one dot
// comes first, such as ".png", counts as having no extension, so it never becomes an item.
std::string extensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return toLowerAscii(name.substr(dot + 1));
}

// An empty answer tells itemsOf to skip the name, which is also how the JSON file in the same
// folder stays out of the items.
std::optional<PhotoAsset::MediaType> mediaTypeOf(const std::string& name) {
    const std::string extension = extensionOf(name);
    for (const char* picture : {"jpg", "jpeg", "png", "heic", "heif"}) {
        if (extension == picture) return PhotoAsset::MediaType::Photo;
    }
    for (const char* movie : {"mov", "mp4", "m4v"}) {
        if (extension == movie) return PhotoAsset::MediaType::Video;
    }
    for (const char* sound : {"m4a", "mp3", "wav"}) {
        if (extension == sound) return PhotoAsset::MediaType::Audio;
    }
    return std::nullopt;
}

// JPEG is the fallback, which fits because jpg and jpeg are the only picture extensions left after
// the three tests. The name must already be known to be a picture's: a movie's would be called
// JPEG too.
std::string typeIdentifierOf(const std::string& name) {
    const std::string extension = extensionOf(name);
    if (extension == "heic") return std::string(PhotoLibrary::kTypeHEIC);
    if (extension == "heif") return std::string(PhotoLibrary::kTypeHEIF);
    if (extension == "png") return std::string(PhotoLibrary::kTypePNG);
    return std::string(PhotoLibrary::kTypeJPEG);
}

// What a folder's library file says of its items; nothing when it is missing or damaged.
struct ItemNotes {
    bool cloudOnly = false;
    std::optional<double> duration;
    // Optional because 0 is a real date, the start of 1970; only a date that was given replaces
    // the file's time.
    std::optional<double> creationDate;
};

std::map<std::string, ItemNotes> readLibraryFile(const std::string& folder) {
    std::map<std::string, ItemNotes> notes;
    const std::string file = FileUtil::join(folder, std::string(PhotoLibrary::kLibraryFile));
    const auto size = FileUtil::size(file);
    // The size is tested before the read, so an oversized file is never loaded into memory. A file
    // of exactly 1048576 bytes is still read.
    if (!size || *size > kMaxLibraryFileBytes) return notes;
    const auto text = FileUtil::readText(file);
    if (!text) return notes;
    // With exceptions turned off, malformed text yields a discarded value instead of a throw. That
    // value is not an object, so the next test covers it as well as valid JSON of another shape.
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) return notes;
    for (const auto& [name, value] : json.items()) {
        if (!value.is_object()) continue;
        ItemNotes item;
        // The type is tested before get, which would throw on a mismatch. A field of the wrong
        // type keeps its default and the entry's other fields still count.
        if (const auto found = value.find("cloudOnly"); found != value.end() && found->is_boolean()) {
            item.cloudOnly = found->get<bool>();
        }
        if (const auto found = value.find("duration"); found != value.end() && found->is_number()) {
            item.duration = found->get<double>();
        }
        if (const auto found = value.find("creationDate"); found != value.end() && found->is_number()) {
            item.creationDate = found->get<double>();
        }
        notes[name] = item;
    }
    return notes;
}

// Items with the same date and name, as two albums may hold, keep the order they were gathered in,
// so repeated fetches of an unchanged folder agree.
void sortOldestFirst(std::vector<PhotoAsset>& assets) {
    std::stable_sort(assets.begin(), assets.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
        if (a.creationDate.secondsSince1970 != b.creationDate.secondsSince1970) {
            return a.creationDate.secondsSince1970 < b.creationDate.secondsSince1970;
        }
        return a.name < b.name;
    });
}

// The items of one folder, unsorted.
std::vector<PhotoAsset> itemsOf(const std::string& folder) {
    std::vector<PhotoAsset> found;
    if (folder.empty()) return found;
    const auto notes = readLibraryFile(folder);
    auto names = FileUtil::list(folder).value_or(std::vector<std::string>{});
    // Makes the result independent of the order in which the listing happens to arrive.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const auto type = mediaTypeOf(name);
        const std::string path = FileUtil::join(folder, name);
        // The extension alone is not enough: a subfolder named "trip.png" passes the first test
        // and is dropped by the second.
        if (!type || !FileUtil::isRegularFile(path)) continue;
        const auto modified = FileUtil::modificationDate(path);
        // A file that vanishes between the listing and this call has no date and is left out.
        if (!modified) continue;
        PhotoAsset asset{path, name, *type, *modified};
        if (const auto note = notes.find(name); note != notes.end()) {
            asset.cloudOnly = note->second.cloudOnly;
            asset.duration = note->second.duration.value_or(0);
            // A note of {"creationDate": 0} moves the item to the start of 1970; a note without
            // the field leaves the modification time set above.
            if (note->second.creationDate) asset.creationDate = Date(*note->second.creationDate);
        }
        found.push_back(std::move(asset));
    }
    return found;
}

// Goes one level deep: folders inside an album are neither albums themselves nor searched for
// items.
std::vector<std::string> albumFolders(const std::string& root) {
    std::vector<std::string> folders;
    if (root.empty()) return folders;
    auto names = FileUtil::list(root).value_or(std::vector<std::string>{});
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const std::string path = FileUtil::join(root, name);
        if (FileUtil::isDirectory(path)) folders.push_back(path);
    }
    return folders;
}

// The picture cut to the proportions of `pixels` about its middle, then stretched to them.
Image filled(const Image& picture, Size pixels) {
    // Besides refusing unusable input, this keeps the division by the height below from dividing
    // by zero.
    if (picture.isNull() || pixels.width < 1 || pixels.height < 1) return {};
    const Image upright = picture.normalized();
    const double width = upright.pixelWidth();
    const double height = upright.pixelHeight();
    const double wanted = pixels.width / pixels.height;
    Rect middle(0, 0, width, height);
    // Cuts the side that is too long and keeps the other whole. For a 400x300 picture and a
    // 100x100 target, wanted is 1 and 400/300 is greater, so the width becomes 300 and x becomes
    // 50. A 300x400 picture takes the other branch: height 300, y 50.
    if (width / height > wanted) {
        middle.size.width = height * wanted;
        middle.origin.x = (width - middle.size.width) / 2;
    } else {
        middle.size.height = width / wanted;
        middle.origin.y = (height - middle.size.height) / 2;
    }
    return upright.cropped(middle).resized(pixels);
}

Image movieFrame(Size pixels) {
    BitmapContext context(pixels, 1, true);
    context.setFillColor(kMovieFrame);
    context.fillRect(Rect(0, 0, pixels.width, pixels.height));
    return context.takeImage();
}

}  // namespace

PhotoLibrary& PhotoLibrary::shared() {
    static auto* library = new PhotoLibrary();  // leaked on purpose: answers may arrive at exit
    return *library;
}

void PhotoLibrary::setFolder(std::string folder) {
    std::lock_guard lock(folderLock_);
    folder_ = std::move(folder);
}

// Returns a copy, so a fetch walks the disk without holding the lock and keeps to one folder even
// if setFolder runs meanwhile.
std::string PhotoLibrary::folder() const {
    std::lock_guard lock(folderLock_);
    return folder_;
}

std::vector<PhotoAsset> PhotoLibrary::assets() const {
    std::vector<PhotoAsset> found = itemsOf(folder());
    // Sounds are left out here, while fetchAssetsInCollection keeps them.
    std::erase_if(found, [](const PhotoAsset& asset) { return asset.mediaType == PhotoAsset::MediaType::Audio; });
    sortOldestFirst(found);
    return found;
}

std::vector<PhotoCollection> PhotoLibrary::fetchUserLibrary() const {
    // Copied once, so the empty test and the collection returned speak of the same folder.
    // Existence is not checked: a missing folder still gives one collection.
    const std::string root = folder();
    if (root.empty()) return {};
    return {PhotoCollection{root, std::string(kUserLibraryTitle), true}};
}

std::vector<PhotoCollection> PhotoLibrary::fetchAlbums() const {
    std::vector<PhotoCollection> albums;
    for (const auto& path : albumFolders(folder())) albums.push_back(PhotoCollection{path, FileUtil::lastComponent(path), false});
    return albums;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssetsInCollection(const PhotoCollection& collection) const {
    std::vector<PhotoAsset> found = itemsOf(collection.folder);
    // Album items are read with their own folder's notes, then merged before the sort so that
    // dates interleave across albums.
    if (collection.isUserLibrary) {
        for (const auto& album : albumFolders(collection.folder)) {
            auto items = itemsOf(album);
            found.insert(found.end(), items.begin(), items.end());
        }
    }
    sortOldestFirst(found);
    return found;
}

std::vector<PhotoAsset> PhotoLibrary::fetchKeyAssetsInCollection(const PhotoCollection& collection) const {
    auto found = fetchAssetsInCollection(collection);
    // Erasing keeps the order of the rest, so the result is still oldest first.
    std::erase_if(found, [](const PhotoAsset& asset) { return asset.mediaType == PhotoAsset::MediaType::Audio; });
    return found;
}

std::optional<PhotoImageData> PhotoLibrary::requestImageData(const PhotoAsset& asset, bool networkAccessAllowed) const {
    if (asset.mediaType != PhotoAsset::MediaType::Photo) return std::nullopt;
    // The flag alone decides, even if a file is present. With network access allowed, the bytes
    // come from that same local file.
    if (asset.cloudOnly && !networkAccessAllowed) return std::nullopt;
    auto bytes = FileUtil::read(asset.path);
    if (!bytes) return std::nullopt;
    return PhotoImageData{std::move(*bytes), typeIdentifierOf(asset.name)};
}

void PhotoLibrary::requestImageDataAsync(const PhotoAsset& asset, bool networkAccessAllowed,
                                         ImageDataHandler handler) const {
    // The file is read before this call returns, so a large picture holds up the caller; just the
    // handler is deferred.
    auto answer = requestImageData(asset, networkAccessAllowed);
    // The lambda is mutable so that the bytes can be moved into the handler instead of copied.
    DispatchQueue::main()->async([handler = std::move(handler), answer = std::move(answer)]() mutable {
        if (handler) handler(std::move(answer));
    });
}

void PhotoLibrary::requestPlayerItemForVideo(const PhotoAsset& asset, bool networkAccessAllowed,
                                             PlayerItemHandler handler) const {
    // Settled at the time of the call: a movie deleted before the main queue gets to the handler
    // is still reported playable.
    const bool playable = asset.mediaType == PhotoAsset::MediaType::Video && (!asset.cloudOnly || networkAccessAllowed) &&
                          FileUtil::isRegularFile(asset.path);
    DispatchQueue::main()->async([handler = std::move(handler), playable] {
        if (handler) handler(playable);
    });
}

// Pays no heed to cloudOnly, so a cloud-only item whose file is present still gets its thumbnail,
// though requestImageData may refuse its data.
Image PhotoLibrary::requestImage(const PhotoAsset& asset, Size pixels) const {
    if (asset.mediaType == PhotoAsset::MediaType::Video) {
        return FileUtil::isRegularFile(asset.path) ? movieFrame(pixels) : Image();
    }
    if (asset.mediaType != PhotoAsset::MediaType::Photo) return {};
    return filled(Image::fromFile(asset.path), pixels);
}

void PhotoLibrary::requestImageAsync(const PhotoAsset& asset, Size pixels, ImageHandler handler) const {
    // Decoding, cutting and scaling all happen on the calling thread.
    Image image = requestImage(asset, pixels);
    DispatchQueue::main()->async([handler = std::move(handler), image = std::move(image)] {
        if (handler) handler(image);
    });
}

std::vector<PhotoAssetResource> PhotoLibrary::assetResources(const PhotoAsset& asset) const {
    const auto type = asset.mediaType == PhotoAsset::MediaType::Video ? PhotoAssetResource::Type::Video
                                                                       : PhotoAssetResource::Type::Photo;
    return {PhotoAssetResource{type, asset.path}};
}

void PhotoLibrary::writeDataForAssetResource(const PhotoAssetResource& resource, const std::string& path,
                                             WriteCompletion completion) {
    HeldWrite write{resource, path, std::move(completion)};
    // Read once, so both decisions below rest on the same mode even if another thread changes it.
    const ResourceWrites behaviour = resourceWrites_.load();
    if (behaviour == ResourceWrites::hold) {
        std::lock_guard lock(heldLock_);
        held_.push_back(std::move(write));
        return;
    }
    startWrite(std::move(write), behaviour == ResourceWrites::fail);
}

// Static, with everything captured by value, so the queued block touches no library state. A
// forced failure is chosen before the disk is looked at, and an existing file is refused, never
// overwritten. Failure stays empty unless a branch sets it, which is how the completion learns of
// success.
void PhotoLibrary::startWrite(HeldWrite write, bool fail) {
    DispatchQueue::global()->async([write = std::move(write), fail] {
        std::optional<Error> failure;
        Error error;
        if (fail) {
            failure = Error{"PHPhotosErrorDomain", -1, "the resource could not be written", nullptr};
        } else if (FileUtil::exists(write.path)) {
            failure = Error{"PHPhotosErrorDomain", -1, "a file is already at the path", nullptr};
        } else if (!FileUtil::copy(write.resource.path, write.path, &error)) {
            failure = error;
        }
        if (write.completion) write.completion(failure);
    });
}

void PhotoLibrary::releaseHeldWrites() {
    std::vector<HeldWrite> writes;
    {
        std::lock_guard lock(heldLock_);
        // Emptying the list under the lock and starting the writes outside it keeps the lock short
        // and starts each held write once, even if two threads release together.
        writes.swap(held_);
    }
    // Only fail is tested, so a write released while the mode is still hold runs normally and does
    // not go back on the list.
    for (auto& write : writes) startWrite(std::move(write), resourceWrites_.load() == ResourceWrites::fail);
}

size_t PhotoLibrary::heldWriteCount() const {
    std::lock_guard lock(heldLock_);
    return held_.size();
}

void PhotoLibrary::requestAuthorization(AuthorizationHandler handler) {
    ++questions_;
    // One read feeds both the status and the handler, so they agree. The status is stored before
    // the handler is queued, so it is already updated when the handler runs.
    const PhotoAuthorizationStatus answer = answer_.load();
    status_ = answer;
    DispatchQueue::global()->async([handler = std::move(handler), answer] {
        if (handler) handler(answer);
    });
}

bool PhotoLibrary::exportAsset(const PhotoAsset& asset, const std::string& path, Error* error) {
    if (asset.mediaType == PhotoAsset::MediaType::Video) {
        // Clears the way for the copy; the result is ignored because usually there may be nothing
        // to remove.
        FileUtil::remove(path);
        return FileUtil::copy(asset.path, path, error);
    }
    const Image image = Image::fromFile(asset.path, error);
    if (image.isNull()) return false;
    const Bytes jpeg = image.jpegData(kJpegQuality);
    // The encoder signals failure by empty bytes and has no error parameter, so the error is
    // filled in here.
    if (jpeg.empty()) {
        if (error) *error = Error{Image::kErrorDomain, 1, "the picture cannot be written as JPEG", nullptr};
        return false;
    }
    // A photo the person took: theirs, not to be found again anywhere.
    return FileUtil::writeDurably(path, jpeg, error);
}

void PhotoLibrary::reset() {
    setFolder({});
    status_ = PhotoAuthorizationStatus::NotDetermined;
    answer_ = PhotoAuthorizationStatus::Authorized;
    albumAvailable_ = true;
    questions_ = 0;
    resourceWrites_ = ResourceWrites::normal;
    // Declared outside the locked block so that the completions are destroyed after the unlock:
    // their captured objects may run code that calls back into the library. Dropped completions
    // are never called, and writes already started still finish.
    std::vector<HeldWrite> dropped;
    {
        std::lock_guard lock(heldLock_);
        dropped.swap(held_);
    }
}

}  // namespace pf
