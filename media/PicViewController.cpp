#include "media/PicViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"

#include <string>

namespace qv {

void PicViewController::setPicIndex(int64_t index) {
    picIndex_ = index;
    showState();
}

void PicViewController::loadImage(const std::shared_ptr<fileInformation>& record) {
    loaded_ = record;
    showState();
}

void PicViewController::showState() {
    setDetailLines({"index " + std::to_string(picIndex_),
                    loaded_ ? fileInformation::textOf(loaded_->uk) : std::string()});
}

}  // namespace qv
