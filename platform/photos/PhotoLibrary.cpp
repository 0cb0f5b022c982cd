#include "platform/photos/PhotoLibrary.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"

#include <algorithm>
#include <optional>

namespace pf {

namespace {

constexpr double kJpegQuality = 0.9;

std::optional<PhotoAsset::MediaType> mediaTypeOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    const std::string extension = toLowerAscii(name.substr(dot + 1));
    for (const char* picture : {"jpg", "jpeg", "png", "heic", "heif"}) {
        if (extension == picture) return PhotoAsset::MediaType::Photo;
    }
    for (const char* movie : {"mov", "mp4", "m4v"}) {
        if (extension == movie) return PhotoAsset::MediaType::Video;
    }
    return std::nullopt;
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

std::string PhotoLibrary::folder() const {
    std::lock_guard lock(folderLock_);
    return folder_;
}

std::vector<PhotoAsset> PhotoLibrary::assets() const {
    std::vector<PhotoAsset> found;
    const std::string root = folder();
    if (root.empty()) return found;
    for (const auto& name : FileUtil::list(root).value_or(std::vector<std::string>{})) {
        const auto type = mediaTypeOf(name);
        const std::string path = FileUtil::join(root, name);
        if (!type || !FileUtil::isRegularFile(path)) continue;
        const auto created = FileUtil::modificationDate(path);
        if (!created) continue;
        found.push_back(PhotoAsset{path, name, *type, *created});
    }
    std::stable_sort(found.begin(), found.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
        return a.creationDate.secondsSince1970 < b.creationDate.secondsSince1970;
    });
    return found;
}

void PhotoLibrary::requestAuthorization(AuthorizationHandler handler) {
    ++questions_;
    const PhotoAuthorizationStatus answer = answer_.load();
    status_ = answer;
    DispatchQueue::global()->async([handler = std::move(handler), answer] {
        if (handler) handler(answer);
    });
}

bool PhotoLibrary::exportAsset(const PhotoAsset& asset, const std::string& path, Error* error) {
    if (asset.mediaType == PhotoAsset::MediaType::Video) {
        FileUtil::remove(path);
        return FileUtil::copy(asset.path, path, error);
    }
    const Image image = Image::fromFile(asset.path, error);
    if (image.isNull()) return false;
    const Bytes jpeg = image.jpegData(kJpegQuality);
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
}

}  // namespace pf
