#pragma once
// The slide viewer: the pages of a slide list, whose XML the run-time settings hold
// (initialContentOfCurrentFile), from page images cached under a local page-file stem.
// Not built yet: a placeholder screen titled with its name that shows what it was given and
// how many pages the list holds. Main thread only.

#include "screens/PlaceholderScreen.h"
#include "storage/SlideListFile.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class SlideImageViewController : public PlaceholderScreen {
public:
    // initWithIsUseCache:
    explicit SlideImageViewController(bool isUseCache);

    // The slides of the slide list the run-time settings hold, sorted by slide number.
    static SlideListFile::Slides getSlideDataFromXML();
    // The first page of the slide list the run-time settings hold; nothing without pages.
    static std::shared_ptr<PdfInfoModel> getFirstPageSlideDataFromXML();

    void setLocalPathOfCacheFile(std::string stem);
    // Reads the slide pages from the run-time settings.
    void initSlideData();

    bool isUseCache() const { return isUseCache_; }
    const std::optional<std::string>& localPathOfCacheFile() const { return localPathOfCacheFile_; }
    size_t slideCount() const { return slideCount_; }

private:
    void showState();

    bool isUseCache_;
    std::optional<std::string> localPathOfCacheFile_;
    size_t slideCount_ = 0;
};

}  // namespace qv
