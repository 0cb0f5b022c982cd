#pragma once
// One slide of a slide list: a page of a PDF document or a whole picture, where it comes from
// and where it sits in the list. The slide-list file (SlideListFile) reads and writes it; the
// downloads read it to fetch a slide's page image. A plain value, copied whole for a deep
// copy; any thread, one at a time.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class PdfInfoModel {
public:
    bool isImagePIC = false;    // the slide is a picture, fetched as it is
    std::string fullPathPDF;    // server path of the slide's PDF or picture
    int64_t slideNum = 0;       // 0-based place in the slide list
    int64_t indexPageNo = 0;    // 0-based page of that document; no meaning for pictures
    std::string registerUser;   // user ID of whoever added the slide
    bool isSelected = false;    // the slide belongs to the list (false: removed, not yet saved)
    int64_t imagePathSlide = 0; // place in its list when a working copy was made
    std::string imagePageInfo;  // the page image: local path, "" pending, "error_access_failed"
    // Display name of the source file's owner; absent when the list gave none.
    std::optional<std::string> OwnerName;

    // fullPathPDF on the page-image road: "/FILE/…" below "/PDF", "/SHAREFILE/…" below
    // "/SHAREPDF"; other paths unchanged.
    [[nodiscard]] std::string pageImageDocumentPath() const;

    // isSamePdfInfoModel:model2: — both present and equal in every field but imagePathSlide,
    // imagePageInfo and OwnerName (what a working list changes when it is edited).
    [[nodiscard]] static bool isSamePdfInfoModel(const PdfInfoModel* model1, const PdfInfoModel* model2);

    // The record as a dictionary under its archive keys ("isImagePIC", "fullPathPDF",
    // "slideNum" …; "OwnerName" only when present), as notifications carry slides, and back.
    [[nodiscard]] pf::Value asValue() const;
    [[nodiscard]] static std::shared_ptr<PdfInfoModel> fromValue(const pf::Value& value);
};

}  // namespace qv
