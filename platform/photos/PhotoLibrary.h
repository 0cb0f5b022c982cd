#pragma once
// The device's photo library, as a folder of pictures and movies: each regular file whose
// extension names a picture (jpg, jpeg, png, heic, heif), a movie (mov, mp4, m4v) or a sound
// (m4a, mp3, wav) is an item, created at the file's modification time. Tests (and the settings
// of a scripted run) choose the folder, the authorisation status, what the person answers to the
// access question, and whether the device has a saved-photos album at all.
//
// Collections: the folder itself is the user library (the smart album "Recents": its own items
// and those of every album), and each subfolder is an album of its items, titled by its name.
// A folder may hold "library.json", an object keyed by item name whose values may give
// "cloudOnly" (true: the item lives only in the cloud library, its data is not on the device),
// "duration" (a movie's length in seconds) and "creationDate" (seconds since 1970, in place of
// the file's time).
//
// Requests, as the platform's image manager answers them: image data (none for a cloud-only item
// with network access off), the player-item check of a movie, thumbnails filled to a size, and
// the resources of a movie written to a file on a global queue, with a completion there. Tests
// may make resource writes fail or hold them until released.
//
// Thread rules: every operation may be called from any thread. Asynchronous answers of image
// data, player items and thumbnails arrive on the main queue; the access question and resource
// writes are answered on a global queue, never inside the call.

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"
#include "platform/graphics/Geometry.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class Image;

enum class PhotoAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };

struct PhotoAsset {
    // The platform's media types: image 1, video 2, audio 3.
    enum class MediaType { Photo = 1, Video = 2, Audio = 3 };
    std::string path;  // the item's file in the library folder
    std::string name;  // its file name, as the picker labels it
    MediaType mediaType = MediaType::Photo;
    Date creationDate;
    bool cloudOnly = false;  // its data is only in the cloud library
    double duration = 0;     // a movie's length in seconds

    bool operator==(const PhotoAsset& other) const { return path == other.path; }
};

struct PhotoCollection {
    std::string folder;          // the folder whose items it holds
    std::string localizedTitle;  // the album row's text
    bool isUserLibrary = false;  // the smart album of every item
};

// The data of an image as the library delivers it, with its type identifier.
struct PhotoImageData {
    Bytes data;
    std::string dataUTI;  // "public.jpeg", "public.png", "public.heic", "public.heif"
};

// A resource of an item: a movie's is its video.
struct PhotoAssetResource {
    enum class Type { Photo = 1, Video = 2, PairedVideo = 9 };
    Type type = Type::Photo;
    std::string path;
};

class PhotoLibrary {
public:
    using AuthorizationHandler = std::function<void(PhotoAuthorizationStatus)>;
    using ImageDataHandler = std::function<void(std::optional<PhotoImageData>)>;
    using PlayerItemHandler = std::function<void(bool playable)>;
    using ImageHandler = std::function<void(const Image&)>;
    // Empty on success, else why the write failed.
    using WriteCompletion = std::function<void(std::optional<Error>)>;

    static constexpr std::string_view kUserLibraryTitle = "Recents";
    static constexpr std::string_view kLibraryFile = "library.json";
    static constexpr std::string_view kTypeJPEG = "public.jpeg";
    static constexpr std::string_view kTypePNG = "public.png";
    static constexpr std::string_view kTypeHEIC = "public.heic";
    static constexpr std::string_view kTypeHEIF = "public.heif";

    static PhotoLibrary& shared();

    void setFolder(std::string folder);
    std::string folder() const;
    // The items of the folder itself, oldest first (ties by name); none when the folder is missing
    // or unreadable.
    std::vector<PhotoAsset> assets() const;

    // ---- collections
    // The smart album of the user library (one, none without a folder).
    std::vector<PhotoCollection> fetchUserLibrary() const;
    // The albums: each subfolder, by name.
    std::vector<PhotoCollection> fetchAlbums() const;
    // The items of a collection, oldest first (ties by name).
    std::vector<PhotoAsset> fetchAssetsInCollection(const PhotoCollection& collection) const;
    // The candidates for a collection's cover: its pictures and movies.
    std::vector<PhotoAsset> fetchKeyAssetsInCollection(const PhotoCollection& collection) const;

    // ---- requests
    // The data of a picture, read now; none for a movie or sound, an unreadable file, or a
    // cloud-only item unless network access is allowed.
    std::optional<PhotoImageData> requestImageData(const PhotoAsset& asset, bool networkAccessAllowed) const;
    // The same, answered on the main queue.
    void requestImageDataAsync(const PhotoAsset& asset, bool networkAccessAllowed, ImageDataHandler handler) const;
    // Whether a movie can be played from the device (its file readable, not cloud-only unless
    // network access is allowed), answered on the main queue.
    void requestPlayerItemForVideo(const PhotoAsset& asset, bool networkAccessAllowed, PlayerItemHandler handler) const;
    // The item's picture filling `pixels` (aspect fill, cut to exactly that size); a movie's is a
    // plain frame. Null when the file cannot be read.
    Image requestImage(const PhotoAsset& asset, Size pixels) const;
    // The same, answered on the main queue.
    void requestImageAsync(const PhotoAsset& asset, Size pixels, ImageHandler handler) const;

    // ---- resources
    std::vector<PhotoAssetResource> assetResources(const PhotoAsset& asset) const;
    // Copies the resource's data to `path` on a global queue, then calls `completion` there.
    void writeDataForAssetResource(const PhotoAssetResource& resource, const std::string& path,
                                   WriteCompletion completion);
    // Tests: how resource writes behave from now on; held writes start when released.
    enum class ResourceWrites { normal, fail, hold };
    void setResourceWrites(ResourceWrites behaviour) { resourceWrites_ = behaviour; }
    void releaseHeldWrites();
    size_t heldWriteCount() const;

    // ---- access
    PhotoAuthorizationStatus authorizationStatus() const { return status_.load(); }
    void setAuthorizationStatus(PhotoAuthorizationStatus status) { status_ = status; }
    // What the person answers when asked (Authorized unless set).
    void setAnswerToAccessQuestion(PhotoAuthorizationStatus answer) { answer_ = answer; }
    // Asks the person: the status becomes the answer, which `handler` gets on a global queue.
    void requestAuthorization(AuthorizationHandler handler);
    int accessQuestionsAsked() const { return questions_.load(); }

    bool isSavedPhotosAlbumAvailable() const { return albumAvailable_.load(); }
    void setSavedPhotosAlbumAvailable(bool available) { albumAvailable_ = available; }

    // Writes the item to `path`: a photo re-encoded as JPEG, a movie copied as it is.
    [[nodiscard]] static bool exportAsset(const PhotoAsset& asset, const std::string& path, Error* error = nullptr);

    // No folder, not determined, answer Authorized, an album, no questions asked, writes normal
    // (held writes are dropped).
    void reset();

private:
    struct HeldWrite {
        PhotoAssetResource resource;
        std::string path;
        WriteCompletion completion;
    };

    PhotoLibrary() = default;
    static void startWrite(HeldWrite write, bool fail);

    mutable std::mutex folderLock_;
    std::string folder_;  // guarded by folderLock_
    std::atomic<PhotoAuthorizationStatus> status_{PhotoAuthorizationStatus::NotDetermined};
    std::atomic<PhotoAuthorizationStatus> answer_{PhotoAuthorizationStatus::Authorized};
    std::atomic<bool> albumAvailable_{true};
    std::atomic<int> questions_{0};
    std::atomic<ResourceWrites> resourceWrites_{ResourceWrites::normal};
    mutable std::mutex heldLock_;
    std::vector<HeldWrite> held_;  // guarded by heldLock_
};

}  // namespace pf
