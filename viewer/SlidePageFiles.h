#pragma once
// Where the slide viewer's pages lie on the device. Every page comes from its own source, so a
// page's file is found by its request path (PageRequestPath) in the storage client, which the
// page download fills: without the download cache in its map of request paths to local files,
// with the cache in the download history (the entry of the escaped request path). The
// computed page file, "<stem>_p<i>.jpg", only names the folder a download goes to. The stem
// (localPathOfCacheFile) is the opener's; one outside the temporary folder names nothing.
// Thread-safe: the pages are a SlidePageList, the storage client guards its own maps.

#include "viewer/PdfPageFiles.h"

#include <memory>
#include <optional>
#include <string>

namespace qv {

class SlidePageList;

class SlidePageFiles : public PdfPageFiles {
public:
    SlidePageFiles(std::shared_ptr<const SlidePageList> pages, std::string stem, bool isUseCache);

    // imageFileForPage2: — the file the page's image was fetched into, when there is one.
    std::optional<std::string> imageFileForPage2(int64_t page) const;
    // The fetched file, else the computed one.
    std::string imageFileForPage(int64_t page) const override;
    // The storage client records where a page lies, by its request path.
    void recordPageFile(int64_t /*page*/, const std::string& /*file*/) override {}

protected:
    std::string nominalPageFile(int64_t page) const override;

private:
    std::shared_ptr<const SlidePageList> pages_;
    std::string stem_;
};

}  // namespace qv
