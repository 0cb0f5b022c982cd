#pragma once
// The download a screen makes before it opens a file: the record's content into a new
// temporary file, or, for a document shown as page images (PDF with the page viewer on, or a
// slide's page), its first page image.
//
//   target ─▶ server path (page image, slide page, briefcase, picture page) ─▶ overlay
//   ─▶ local file: the target's folder, a fresh random name, "_p" indexes, the extension
//   ─▶ file copy (FileDownloads) ─┬─ failure: the local file goes (a slide's missing page
//                                 │  counts as success); page image with 7: updating alert
//                                 │  and folder refresh
//                                 └─ success: a page image over 8.7e6 points² is halved and
//                                    written back as JPEG; the content's path becomes the
//                                    run-time setting localPathOfCurrentFile; the block runs
//
// A slide's first page outside the user's file spaces (PageRequestPath) is not asked for: the
// block runs at once with the local file missing, as for a page the server does not have.
// Local names made from the display name stay one safe file name inside their category.
// Main thread.

#include "CloudServiceSDK/CloudService/CloudResponse.h"
#include "platform/foundation/Types.h"

#include <functional>
#include <memory>
#include <string_view>

namespace qv {

class PdfInfoModel;
class fileInformation;

class TemporaryFileDownload {
public:
    TemporaryFileDownload() = delete;

    // Page images larger than this many points² are halved once.
    static constexpr double kLargestPageImagePoints = 8.7e6;
    static constexpr std::string_view kIndexPdfOption = "indexPDF2JPGView";
    static constexpr std::string_view kIndexSlideOption = "indexSlide2JPGView";

    // `slidePage` is the slide page model ("ModelPdfInfo") read with "isOpenSlideFirstPage".
    // The block takes true when the content lies in another file than the one asked for.
    static CloudResponse download(const fileInformation& record, const pf::StringMap& option,
                                  const std::shared_ptr<PdfInfoModel>& slidePage,
                                  const std::function<void(bool movedFile)>& successProcess);
};

}  // namespace qv
