#pragma once
// The page viewer: a document shown as page images, from the first page image the opener
// downloaded (the run-time setting localPathOfCurrentFile); in the slide modes it also picks
// pages for a slide list.
// Not built yet: a placeholder screen titled with its name that shows the first page image
// and what it was given. Main thread only.

#include "screens/PlaceholderScreen.h"

#include <memory>
#include <optional>
#include <string>

namespace pf {
class ImageView;
}

namespace qv {

class fileInformation;

class PdfImageViewController : public PlaceholderScreen {
public:
    // initWithIsUseCache:
    explicit PdfImageViewController(bool isUseCache);

    void loadView() override;

    void setIsSlideMode1(bool on);
    void setIsSlideMode2(bool on);
    void setIsSlideMode3(bool on);
    void setSlideFileName(std::string name);
    void setSlideFileInfoForSave(std::shared_ptr<fileInformation> record);

    bool isUseCache() const { return isUseCache_; }
    bool isSlideMode1() const { return slideMode1_; }
    bool isSlideMode2() const { return slideMode2_; }
    bool isSlideMode3() const { return slideMode3_; }
    const std::optional<std::string>& slideFileName() const { return slideFileName_; }
    const std::shared_ptr<fileInformation>& slideFileInfoForSave() const { return slideFileInfoForSave_; }
    // The page image shown: the local file it was read from.
    const std::string& pageImagePath() const { return pageImagePath_; }

private:
    void showState();

    bool isUseCache_;
    bool slideMode1_ = false;
    bool slideMode2_ = false;
    bool slideMode3_ = false;
    std::optional<std::string> slideFileName_;
    std::shared_ptr<fileInformation> slideFileInfoForSave_;
    std::string pageImagePath_;
    std::shared_ptr<pf::ImageView> pageView_;
};

}  // namespace qv
