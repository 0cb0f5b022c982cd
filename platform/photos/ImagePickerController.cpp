#include "platform/photos/ImagePickerController.h"

#include "platform/foundation/Localization.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace pf {

namespace {

constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr int kColumns = 4;
constexpr double kSpacing = 4;

Image tileOf(const PhotoAsset& asset, double side) {
    const Image picture = Image::fromFile(asset.path).normalized();
    if (picture.isNull()) return {};
    const int square = std::min(picture.pixelWidth(), picture.pixelHeight());
    const Rect middle((picture.pixelWidth() - square) / 2.0, (picture.pixelHeight() - square) / 2.0, square, square);
    return picture.cropped(middle).resized(Size{side, side});
}

}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type != ImagePickerSourceType::camera || CaptureDevice::hasCamera();
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType type) {
    if (!isSourceTypeAvailable(type)) return {};
    return {std::string(kMediaTypeImage), std::string(kMediaTypeMovie)};
}

void ImagePickerController::viewDidLoad() {
    view()->setBackgroundColor(Color::white());
    for (const PhotoAsset& asset : PhotoLibrary::shared().assets()) {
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
    const double side = (bounds.size.width - kSpacing * (kColumns + 1)) / kColumns;
    for (size_t index = 0; index < assets_.size(); ++index) {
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
    const size_t rows = (assets_.size() + kColumns - 1) / kColumns;
    grid->setContentSize(Size{bounds.size.width, kSpacing + static_cast<double>(rows) * (side + kSpacing)});
}

void ImagePickerController::pick(size_t index) {
    if (index >= assets_.size()) return;
    if (auto delegate = this->delegate()) delegate->imagePickerDidFinishPicking(*this, Image::fromFile(assets_[index].path));
}

void ImagePickerController::cancel() {
    if (auto delegate = this->delegate()) delegate->imagePickerDidCancel(*this);
}

}  // namespace pf
