/*
 * Builds one of two screens when the view loads, a camera over CameraFeed or a grid of the
 * library's photos, and turns taps into delegate calls. The source type, media types and control
 * visibility are read during that build, so they must be set before the view loads; the capture
 * mode can change later. Button handlers hold the controller weakly and call the same public
 * methods that code can call directly. Shots and picks both end in the delegate's media-info call,
 * and without a delegate nothing is reported.
 */
#include "platform/photos/ImagePickerController.h"

#include "platform/foundation/Localization.h"
#include "platform/photos/CameraFeed.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace pf {

namespace {

constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr int kColumns = 4;
constexpr double kSpacing = 4;
constexpr double kCameraBarHeight = 96;
constexpr double kShutterSide = 66;

bool offers(const std::vector<std::string>& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Cuts the largest centred square and scales it to the tile: a 640 × 480 picture gives a 480
// square starting at (80, 0). An unreadable file gives a null image, but its tile is still added
// and can be tapped.
Image tileOf(const PhotoAsset& asset, double side) {
    const Image picture = Image::fromFile(asset.path).normalized();
    if (picture.isNull()) return {};
    const int square = std::min(picture.pixelWidth(), picture.pixelHeight());
    const Rect middle((picture.pixelWidth() - square) / 2.0, (picture.pixelHeight() - square) / 2.0, square, square);
    return picture.cropped(middle).resized(Size{side, side});
}

}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    // Only the camera depends on the device; the other two sources are available regardless.
    return type != ImagePickerSourceType::camera || CaptureDevice::hasCamera();
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType type) {
    if (!isSourceTypeAvailable(type)) return {};
    return {std::string(kMediaTypeImage), std::string(kMediaTypeMovie)};
}

void ImagePickerControllerDelegate::imagePickerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                                            const ImagePickerMediaInfo& info) {
    // A movie is dropped by this default, so a delegate that wants movies must override this call.
    if (info.mediaType == ImagePickerController::kMediaTypeImage) imagePickerDidFinishPicking(picker, info.originalImage);
}

void ImagePickerController::viewDidLoad() {
    if (sourceType_ == ImagePickerSourceType::camera) {
        buildCamera();
    } else {
        buildLibraryGrid();
    }
}

void ImagePickerController::buildCamera() {
    view()->setBackgroundColor(Color::black());
    const Rect bounds = view()->bounds();
    finder_ = std::make_shared<ImageView>(Rect(0, 0, bounds.size.width, bounds.size.height - kCameraBarHeight));
    // Peeking leaves the feed's position alone, so the first photo taken is the one shown here,
    // unless the feed moves in between.
    finder_->setImage(CameraFeed::peekPicture());
    finder_->setContentMode(ContentMode::ScaleAspectFill);
    finder_->setClipsToBounds(true);
    view()->addSubview(finder_);
    // From here on only controls are built. Without them modeButton_ stays null and
    // cameraControls_ empty, yet takePicture() still works when called from code.
    if (!showsCameraControls_) return;

    // The controller owns these buttons through its members, so a strong reference in a handler
    // would form a cycle and neither would be freed. shared_from_this() also requires the
    // controller to be held by a shared_ptr before its view loads.
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    const double barTop = bounds.size.height - kCameraBarHeight;
    auto shutter = std::make_shared<Button>(ButtonType::Custom,
                                            Rect((bounds.size.width - kShutterSide) / 2,
                                                 barTop + (kCameraBarHeight - kShutterSide) / 2, kShutterSide, kShutterSide));
    shutter->setBackgroundColor(Color::white());
    // Half the side as radius turns the square button into a circle.
    shutter->layer().setCornerRadius(kShutterSide / 2);
    shutter->setAccessibilityLabel(std::string(kShutterLabel));
    shutter->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->takePicture();
    });
    view()->addSubview(shutter);
    cameraControls_.push_back(shutter);

    auto close = std::make_shared<Button>(ButtonType::System, Rect(12, barTop + 28, 72, 40));
    close->setTitle("Exit");
    close->setTitleColor(Color::white());
    close->setAccessibilityLabel(std::string(kCameraCancelLabel));
    close->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->cancel();
    });
    view()->addSubview(close);
    cameraControls_.push_back(close);

    if (offers(mediaTypes_, kMediaTypeImage) && offers(mediaTypes_, kMediaTypeMovie)) {
        modeButton_ = std::make_shared<Button>(ButtonType::System, Rect(bounds.size.width - 84, barTop + 28, 72, 40));
        modeButton_->setTitleColor(Color(1, 0.8, 0));
        modeButton_->setAccessibilityLabel(std::string(kModeLabel));
        modeButton_->addTarget(ControlEventTouchUpInside, [weak](Control&) {
            auto self = weak.lock();
            // Any mode other than photo switches back to photo.
            if (self) self->setCameraCaptureMode(self->captureMode_ == kCaptureModePhoto ? kCaptureModeVideo : kCaptureModePhoto);
        });
        view()->addSubview(modeButton_);
        cameraControls_.push_back(modeButton_);
        // Gives the button its first title, from a mode that may have been set before the button
        // existed.
        showCaptureMode();
    }
}

void ImagePickerController::setCameraCaptureMode(int mode) {
    captureMode_ = mode;
    showCaptureMode();
}

void ImagePickerController::showCaptureMode() {
    // The button is missing before the view loads, for the library source, and when the controls
    // or the mode choice are not offered.
    if (modeButton_) modeButton_->setTitle(captureMode_ == kCaptureModeVideo ? "VIDEO" : "PHOTO");
}

void ImagePickerController::takePicture() {
    auto delegate = this->delegate();
    // Leaving before the feed is touched means a shot without a delegate uses up no picture or
    // movie.
    if (!delegate) return;
    ImagePickerMediaInfo info;
    if (captureMode_ == kCaptureModeVideo) {
        info.mediaType = std::string(kMediaTypeMovie);
        // May be empty when there is no movie or the copy fails; the delegate is called all the
        // same and must check it.
        info.mediaURL = CameraFeed::recordMovie();
    } else {
        info.mediaType = std::string(kMediaTypeImage);
        info.originalImage = CameraFeed::takePicture();
        if (finder_) finder_->setImage(info.originalImage);
        // The controls are hidden, not removed, and nothing in this class shows them again. A
        // movie leaves them in place, so several can be recorded in a row.
        for (const auto& control : cameraControls_) control->setHidden(true);
    }
    delegate->imagePickerDidFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::buildLibraryGrid() {
    view()->setBackgroundColor(Color::white());
    for (const PhotoAsset& asset : PhotoLibrary::shared().assets()) {
        // Videos are left out, so the indices held by the tiles and taken by pick() refer to
        // assets_, not to the library's own list.
        if (asset.mediaType == PhotoAsset::MediaType::Photo) assets_.push_back(asset);
    }
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    auto cancelButton = std::make_shared<Button>(ButtonType::System, Rect(8, kBarTop, 80, kBarHeight));
    cancelButton->setTitle(localized("button_cancel"));
    cancelButton->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->cancel();
    });
    view()->addSubview(cancelButton);

    const Rect bounds = view()->bounds();
    const double top = kBarTop + kBarHeight;
    auto grid = std::make_shared<ScrollView>(Rect(0, top, bounds.size.width, bounds.size.height - top));
    view()->addSubview(grid);
    // Four tiles and five gaps fill the width: at 320 wide, (320 - 4 × 5) / 4 gives a side of 75.
    const double side = (bounds.size.width - kSpacing * (kColumns + 1)) / kColumns;
    for (size_t index = 0; index < assets_.size(); ++index) {
        // With a side of 75 the step is 79, so index 5 falls in column 1, row 1, at (83, 83).
        const double x = kSpacing + static_cast<double>(index % kColumns) * (side + kSpacing);
        const double y = kSpacing + static_cast<double>(index / kColumns) * (side + kSpacing);
        auto tile = std::make_shared<Button>(ButtonType::Custom, Rect(x, y, side, side));
        tile->setAccessibilityLabel(assets_[index].name);
        tile->setBackgroundImage(tileOf(assets_[index], side));
        tile->addTarget(ControlEventTouchUpInside, [weak, index](Control&) {
            if (auto self = weak.lock()) self->pick(index);
        });
        grid->addSubview(tile);
    }
    // Rounds up so a partly filled last row can be scrolled to: 5 photos give (5 + 3) / 4 = 2 rows
    // and, with a side of 75, a height of 4 + 2 × 79 = 162.
    const size_t rows = (assets_.size() + kColumns - 1) / kColumns;
    grid->setContentSize(Size{bounds.size.width, kSpacing + static_cast<double>(rows) * (side + kSpacing)});
}

void ImagePickerController::pick(size_t index) {
    // pick() is public, so an index may come from a caller instead of a tile; one out of range is
    // ignored.
    if (index >= assets_.size()) return;
    ImagePickerMediaInfo info;
    info.mediaType = std::string(kMediaTypeImage);
    // Loads the file again because the tile holds only a cropped, scaled copy.
    info.originalImage = Image::fromFile(assets_[index].path);
    if (auto delegate = this->delegate()) delegate->imagePickerDidFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel() {
    if (auto delegate = this->delegate()) delegate->imagePickerDidCancel(*this);
}

}  // namespace pf
