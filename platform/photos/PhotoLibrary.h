#pragma once
// The device's photo library, as a folder of pictures and movies: each regular file whose
// extension names a picture (jpg, jpeg, png, heic, heif) or a movie (mov, mp4, m4v) is an item,
// created at the file's modification time. Tests (and the settings of a scripted run) choose
// the folder, the authorisation status, what the person answers to the access question, and
// whether the device has a saved-photos album at all.
//
// Thread rules: every operation may be called from any thread. The access question is
// answered on a global queue, never inside the call, as the platform answers it.

#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pf {

enum class PhotoAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3, Limited = 4 };

struct PhotoAsset {
    enum class MediaType { Photo, Video };
    std::string path;  // the item's file in the library folder
    std::string name;  // its file name, as the picker labels it
    MediaType mediaType = MediaType::Photo;
    Date creationDate;
};

class PhotoLibrary {
public:
    using AuthorizationHandler = std::function<void(PhotoAuthorizationStatus)>;

    static PhotoLibrary& shared();

    void setFolder(std::string folder);
    std::string folder() const;
    // The items, oldest first (ties by name); none when the folder is missing or unreadable.
    std::vector<PhotoAsset> assets() const;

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

    // No folder, not determined, answer Authorized, an album, no questions asked.
    void reset();

private:
    PhotoLibrary() = default;

    mutable std::mutex folderLock_;
    std::string folder_;  // guarded by folderLock_
    std::atomic<PhotoAuthorizationStatus> status_{PhotoAuthorizationStatus::NotDetermined};
    std::atomic<PhotoAuthorizationStatus> answer_{PhotoAuthorizationStatus::Authorized};
    std::atomic<bool> albumAvailable_{true};
    std::atomic<int> questions_{0};
};

}  // namespace pf
