#include "media/VeskImagePickerController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Uuid.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr int kColumns = 4;
constexpr double kSpacing = 4;
const pf::Color kChosenBlue = pf::Color::fromRgb255(0, 122, 255);
const pf::Color kMovieGrey = pf::Color::fromRgb255(60, 60, 67);

// The picture cut to its middle square and shrunk to a tile.
pf::Image thumbnailOf(const pf::PhotoAsset& asset, double side) {
    const pf::Image picture = pf::Image::fromFile(asset.path).normalized();
    if (picture.isNull()) return {};
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    const int square = std::min(width, height);
    const pf::Rect middle((width - square) / 2.0, (height - square) / 2.0, square, square);
    return picture.cropped(middle).resized(pf::Size{side, side});
}

std::shared_ptr<pf::Button> barButton(const std::string& key, pf::Rect frame) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::System, frame);
    button->setTitle(pf::localized(key));
    button->setTitleColor(kChosenBlue);
    button->setTitleColor(pf::Color::fromRgb255(170, 170, 170), pf::ControlStateDisabled);
    return button;
}

}  // namespace

std::shared_ptr<VeskImagePickerController> VeskImagePickerController::initImagePicker() {
    return std::make_shared<VeskImagePickerController>();
}

void VeskImagePickerController::setIsWillBack(bool willBack) {
    if (willBack) dismissViewControllerAnimated(true);
}

void VeskImagePickerController::viewDidLoad() {
    view()->setBackgroundColor(pf::Color::white());
    assets_ = pf::PhotoLibrary::shared().assets();
    buildBar();
    buildGrid();
}

void VeskImagePickerController::buildBar() {
    const double width = view()->bounds().size.width;
    auto title = std::make_shared<pf::Label>(pf::Rect(90, kBarTop, width - 180, kBarHeight));
    title->setText(pf::localized("button_album"));
    title->setFont(pf::Font::boldSystemFont(17));
    title->setTextAlignment(pf::TextAlignment::Center);
    std::weak_ptr<VeskImagePickerController> weak = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    auto cancelButton = barButton("button_cancel", pf::Rect(8, kBarTop, 80, kBarHeight));
    cancelButton->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->cancel();
    });
    doneButton_ = barButton("button_done", pf::Rect(width - 88, kBarTop, 80, kBarHeight));
    doneButton_->setEnabled(false);
    doneButton_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->finish();
    });
    for (const auto& part : std::vector<std::shared_ptr<pf::View>>{title, cancelButton, doneButton_}) {
        view()->addSubview(part);
    }
}

void VeskImagePickerController::buildGrid() {
    const pf::Rect bounds = view()->bounds();
    const double top = kBarTop + kBarHeight;
    grid_ = std::make_shared<pf::ScrollView>(pf::Rect(0, top, bounds.size.width, bounds.size.height - top));
    view()->addSubview(grid_);
    const double side = (bounds.size.width - kSpacing * (kColumns + 1)) / kColumns;
    std::weak_ptr<VeskImagePickerController> weak = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    for (size_t index = 0; index < assets_.size(); ++index) {
        const auto& asset = assets_[index];
        const double x = kSpacing + static_cast<double>(index % kColumns) * (side + kSpacing);
        const double y = kSpacing + static_cast<double>(index / kColumns) * (side + kSpacing);
        auto tile = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(x, y, side, side));
        tile->setAccessibilityLabel(asset.name);
        if (asset.mediaType == pf::PhotoAsset::MediaType::Video) {
            tile->setBackgroundColor(kMovieGrey);
            tile->setTitle("\u25B6");
            tile->setTitle("\u2713 \u25B6", pf::ControlStateSelected);
        } else {
            tile->setBackgroundImage(thumbnailOf(asset, side));
            tile->setTitle("\u2713", pf::ControlStateSelected);
        }
        tile->setTitleColor(pf::Color::white());
        tile->layer().setBorderColor(kChosenBlue);
        tile->addTarget(pf::ControlEventTouchUpInside, [weak, index](pf::Control&) {
            if (auto self = weak.lock()) self->toggle(index);
        });
        tiles_.push_back(tile);
        grid_->addSubview(tile);
    }
    const size_t rows = (assets_.size() + kColumns - 1) / kColumns;
    grid_->setContentSize(pf::Size{bounds.size.width, kSpacing + static_cast<double>(rows) * (side + kSpacing)});
}

void VeskImagePickerController::toggle(size_t index) {
    const auto found = std::find(chosen_.begin(), chosen_.end(), index);
    const bool choose = found == chosen_.end();
    if (choose) {
        chosen_.push_back(index);
    } else {
        chosen_.erase(found);
    }
    tiles_[index]->layer().setBorderWidth(choose ? 4 : 0);
    tiles_[index]->setSelected(choose);
    doneButton_->setEnabled(!chosen_.empty());
    if (choose && maxSelectedCount_ != 0 && chosen_.size() >= maxSelectedCount_) finish();
}

pf::Value::Array VeskImagePickerController::exportChosen() const {
    pf::Value::Array info;
    for (size_t index : chosen_) {
        const auto& asset = assets_[index];
        const bool photo = asset.mediaType == pf::PhotoAsset::MediaType::Photo;
        const std::string extension = photo ? "jpg" : Path::pathExtension(asset.name);
        const std::string target =
            Path::fullPathOfTempFile(pf::Uuid::make() + "." + extension, std::string(kExportFolder), true);
        if (target.empty() || !pf::PhotoLibrary::exportAsset(asset, target)) continue;
        info.emplace_back(pf::Value::Dictionary{
            {std::string(kMediaURL), pf::Value(target)},
            {std::string(kMediaType), pf::Value(std::string(photo ? kTypePhoto : kTypeVideo))},
            {std::string(kCreateDate), pf::Value(asset.creationDate)},
        });
    }
    return info;
}

void VeskImagePickerController::finish() {
    auto self = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    if (auto delegate = delegateVesk()) delegate->veskImagePickerControllerWillFinish(*self);
    const pf::Value::Array info = exportChosen();
    if (auto delegate = delegateVesk()) delegate->veskImagePickerControllerDidFinishPickingMediaWithInfo(*self, info);
}

void VeskImagePickerController::cancel() {
    auto self = std::static_pointer_cast<VeskImagePickerController>(shared_from_this());
    if (auto delegate = delegateVesk()) delegate->veskImagePickerControllerDidCancel(*self);
}

}  // namespace qv
