/*
 * Serves pictures and movies from a folder chosen at run time, keeping that folder and two
 * positions process-wide behind feedLock. Each request lists the folder afresh and picks the file
 * at the position; a shot or a recording also moves the position on, wrapping at the end. Loading
 * or copying the file happens after the lock is released, so a slow file does not hold up other
 * callers.
 */
#include "platform/photos/CameraFeed.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Uuid.h"
#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <vector>

namespace pf {

namespace {

struct Feed {
    std::string folder;
    size_t nextPicture = 0;
    size_t nextMovie = 0;
};

std::mutex feedLock;
Feed& feed() {
    static auto* shared = new Feed;  // leaked on purpose
    return *shared;
}

std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool isPicture(const std::filesystem::path& path) {
    const std::string e = lowerExtension(path);
    return e == ".jpg" || e == ".jpeg" || e == ".png" || e == ".heic" || e == ".heif";
}

bool isMovie(const std::filesystem::path& path) {
    const std::string e = lowerExtension(path);
    return e == ".mov" || e == ".mp4" || e == ".m4v";
}

// The folder's files of a kind, in name order.
std::vector<std::string> filesOf(const std::string& folder, bool (*kind)(const std::filesystem::path&)) {
    std::vector<std::string> files;
    std::error_code error;
    if (folder.empty()) return files;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && kind(entry.path())) files.push_back(entry.path().string());
    }
    // Directory iteration has no defined order, and the positions only mean something in a stable
    // one.
    std::sort(files.begin(), files.end());
    return files;
}

Image greyPicture() {
    BitmapContext context({640, 480}, 1, true);
    context.setFillColor(Color(0.5, 0.5, 0.5));
    context.fillRect({0, 0, 640, 480});
    return context.takeImage();
}

// The picture at the feed's position; advances it when `take`.
Image picture(bool take) {
    std::string path;
    {
        std::lock_guard lock(feedLock);
        const auto pictures = filesOf(feed().folder, isPicture);
        if (!pictures.empty()) {
            // The modulo covers a folder that shrank since the last call: position 4 with 3
            // pictures reads index 1 and a shot then stores 2.
            path = pictures[feed().nextPicture % pictures.size()];
            if (take) feed().nextPicture = (feed().nextPicture + 1) % pictures.size();
        }
    }
    // The position has already moved by now, so a picture that fails to load still uses up its
    // turn and comes out grey.
    const Image shot = path.empty() ? Image() : Image::fromFile(path);
    return shot.isNull() ? greyPicture() : shot;
}

}  // namespace

void CameraFeed::setFolder(std::string folder) {
    std::lock_guard lock(feedLock);
    // Replaces the whole Feed, so both positions return to 0 even when the folder is the same.
    feed() = Feed{std::move(folder)};
}

std::string CameraFeed::folder() {
    std::lock_guard lock(feedLock);
    return feed().folder;
}

Image CameraFeed::peekPicture() { return picture(false); }

Image CameraFeed::takePicture() { return picture(true); }

std::optional<std::string> CameraFeed::recordMovie() {
    std::string source;
    {
        std::lock_guard lock(feedLock);
        const auto movies = filesOf(feed().folder, isMovie);
        if (movies.empty()) return std::nullopt;
        source = movies[feed().nextMovie % movies.size()];
        // Moves on before the copy is tried, so a failed copy skips that movie next time.
        feed().nextMovie = (feed().nextMovie + 1) % movies.size();
    }
    const std::string folder = Sandbox::tmp();
    if (!FileUtil::createDirectories(folder)) return std::nullopt;
    const std::string target = FileUtil::join(folder, "capture-" + Uuid::make() + ".MOV");
    if (!FileUtil::copy(source, target)) return std::nullopt;
    return target;
}

void CameraFeed::reset() { setFolder({}); }

}  // namespace pf
