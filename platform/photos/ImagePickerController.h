#pragma once
// The platform's single-picture picker over the photo library stand-in: a bar with cancel and
// a grid of the library's pictures. A tap on a picture hands the delegate the picture as it is
// (no editing); cancel hands it nothing. The picker never closes itself: whoever presented it
// dismisses it.
//
// The camera source (available only when CaptureDevice says the device has a camera) is a
// camera over CameraFeed: a viewfinder showing the next picture, and, while its controls are
// shown, a shutter ("Shutter"), a photo/video switch ("Camera Mode", offered when the media
// types allow both) and its own cancel ("Close Camera"). The shutter hands the delegate the
// next picture in photo mode, or the next movie copied to a new temporary file in video mode.
// A photo taken stays on the viewfinder, the controls gone, until whoever presented the camera
// dismisses it (what it lays over the camera then is not crossed by a shutter).
// Main thread only.

#include "platform/graphics/Image.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {

class Button;
class ImageView;
class ImagePickerController;

enum class ImagePickerSourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

// What a pick or a shot hands over (the keys of the platform's result dictionary name its fields).
struct ImagePickerMediaInfo {
    static constexpr std::string_view kMediaTypeKey = "UIImagePickerControllerMediaType";
    static constexpr std::string_view kOriginalImageKey = "UIImagePickerControllerOriginalImage";
    static constexpr std::string_view kMediaURLKey = "UIImagePickerControllerMediaURL";

    std::string mediaType;                // "public.image" or "public.movie"
    Image originalImage;                  // a picture
    std::optional<std::string> mediaURL;  // a movie's local file; none when the recording has no file
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // didFinishPickingMediaWithInfo: — by default a picture goes to the picture-only call below.
    virtual void imagePickerDidFinishPickingMediaWithInfo(ImagePickerController& picker, const ImagePickerMediaInfo& info);
    // The picture-only form: the original image.
    virtual void imagePickerDidFinishPicking(ImagePickerController& /*picker*/, const Image& /*original*/) {}
    virtual void imagePickerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    static constexpr std::string_view kMediaTypeImage = "public.image";
    static constexpr std::string_view kMediaTypeMovie = "public.movie";
    static constexpr int kCaptureModePhoto = 0;
    static constexpr int kCaptureModeVideo = 1;
    static constexpr int kQualityType640x480 = 4;
    static constexpr std::string_view kShutterLabel = "Shutter";
    static constexpr std::string_view kModeLabel = "Camera Mode";
    static constexpr std::string_view kCameraCancelLabel = "Close Camera";

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType type);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    int videoQuality() const { return videoQuality_; }
    void setVideoQuality(int quality) { videoQuality_ = quality; }
    int cameraCaptureMode() const { return captureMode_; }
    void setCameraCaptureMode(int mode);
    bool showsCameraControls() const { return showsCameraControls_; }
    void setShowsCameraControls(bool shows) { showsCameraControls_ = shows; }

    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;

    // The pictures shown, and the person's part: a picture picked, or cancel.
    const std::vector<PhotoAsset>& assets() const { return assets_; }
    void pick(size_t index);
    void cancel();
    // The camera's shutter: a picture or a movie, by the capture mode.
    void takePicture();

private:
    void buildLibraryGrid();
    void buildCamera();
    void showCaptureMode();

    std::vector<PhotoAsset> assets_;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::photoLibrary;
    std::vector<std::string> mediaTypes_{std::string(kMediaTypeImage)};
    bool allowsEditing_ = false;
    int videoQuality_ = 1;
    int captureMode_ = kCaptureModePhoto;
    bool showsCameraControls_ = true;
    std::shared_ptr<Button> modeButton_;
    std::shared_ptr<ImageView> finder_;
    std::vector<std::shared_ptr<Button>> cameraControls_;
};

}  // namespace pf
