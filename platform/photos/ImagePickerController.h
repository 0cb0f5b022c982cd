#pragma once
// The platform's single-picture picker over the photo library stand-in: a bar with cancel and
// a grid of the library's pictures. A tap on a picture hands the delegate the picture as it is
// (no editing); cancel hands it nothing. The picker never closes itself: whoever presented it
// dismisses it. The camera source shows the same grid (the stand-in camera sees the library)
// and is available only when CaptureDevice says the device has a camera.
// Main thread only.

#include "platform/graphics/Image.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {

class ImagePickerController;

enum class ImagePickerSourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // didFinishPickingMediaWithInfo: with the original image.
    virtual void imagePickerDidFinishPicking(ImagePickerController& picker, const Image& original) = 0;
    virtual void imagePickerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    static constexpr std::string_view kMediaTypeImage = "public.image";
    static constexpr std::string_view kMediaTypeMovie = "public.movie";
    static constexpr int kCaptureModePhoto = 0;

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
    void setCameraCaptureMode(int mode) { captureMode_ = mode; }

    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    void viewDidLoad() override;

    // The pictures shown, and the person's part: a picture picked, or cancel.
    const std::vector<PhotoAsset>& assets() const { return assets_; }
    void pick(size_t index);
    void cancel();

private:
    std::vector<PhotoAsset> assets_;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::photoLibrary;
    std::vector<std::string> mediaTypes_{std::string(kMediaTypeImage)};
    bool allowsEditing_ = false;
    int videoQuality_ = 1;
    int captureMode_ = kCaptureModePhoto;
};

}  // namespace pf
