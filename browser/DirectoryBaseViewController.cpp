#include "browser/DirectoryBaseViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVCommon.h"
#include "config/CalendarDataManager.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"

namespace qv {

namespace {

constexpr int64_t kPictureFileExt = 2;

}  // namespace

// The folder screens draw their rows; the base has none to redraw.
void DirectoryBaseViewController::refreshLayoutAndData(const pf::Value& /*data*/) {}

// The row's key is part of the command's path.
bool DirectoryBaseViewController::takeThumbnail(const std::string& remoteName, const pf::Image& picture) {
    if (dataArray.empty()) return false;
    const pf::Image thumbnail = QVCommon::rescaleImage(picture, CalendarDataManager::kThumbnailRowSide);
    for (size_t index = 0; index < dataArray.size(); ++index) {
        const auto& row = dataArray[index];
        if (!row || row->fileExt != kPictureFileExt || !row->uk) continue;
        if (remoteName.find(*row->uk) == std::string::npos) continue;
        row->imgThumnails()[std::string(CalendarDataManager::kThumbnailSizeKey)] = std::make_shared<pf::Image>(thumbnail);
        const auto weakScreen = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
        const auto rowIndex = static_cast<int64_t>(index);
        pf::DispatchQueue::main()->async([weakScreen, rowIndex] {
            if (auto target = weakScreen.lock()) {
                target->refreshLayoutAndData(pf::Value::dictionary({{std::string(kIndexThumbnailKey), pf::Value(rowIndex)}}));
            }
        });
        return true;
    }
    return false;
}

bool DirectoryBaseViewController::editableFvrt(const fileInformation& target) { return target.canEdit != 0; }

}  // namespace qv
