/*
 * Holds a slide's path mapping, its comparison and its conversion to and from a dictionary;
 * asValue and fromValue must use the same keys, or a field is lost on the way.
 */
#include "storage/opening/PdfInfoModel.h"

namespace qv {

std::string PdfInfoModel::pageImageDocumentPath() const {
    // The prefix goes in front and nothing is cut: "/FILE/a.pdf" becomes "/PDF/FILE/a.pdf".
    if (fullPathPDF.starts_with("/FILE/")) return "/PDF" + fullPathPDF;
    if (fullPathPDF.starts_with("/SHAREFILE/")) return "/SHAREPDF" + fullPathPDF;
    return fullPathPDF;
}

bool PdfInfoModel::isSamePdfInfoModel(const PdfInfoModel* model1, const PdfInfoModel* model2) {
    // Two null pointers do not count as the same slide.
    if (!model1 || !model2) return false;
    return model1->isImagePIC == model2->isImagePIC && model1->fullPathPDF == model2->fullPathPDF &&
           model1->slideNum == model2->slideNum && model1->indexPageNo == model2->indexPageNo &&
           model1->registerUser == model2->registerUser && model1->isSelected == model2->isSelected;
}

pf::Value PdfInfoModel::asValue() const {
    // isImagePIC travels as 1 or 0 and is read back as non-zero, while isSelected travels as a
    // bool.
    pf::Value::Dictionary fields = {{"isImagePIC", int64_t{isImagePIC ? 1 : 0}}, {"indexPageNo", indexPageNo},
                                    {"slideNum", slideNum},           {"fullPathPDF", fullPathPDF},
                                    {"registerUser", registerUser},   {"isSelected", isSelected},
                                    {"imagePathSlide", imagePathSlide}, {"imagePageInfo", imagePageInfo}};
    // The key is left out when there is no name, so that fromValue can tell an absent owner from
    // an empty name.
    if (OwnerName) fields["OwnerName"] = *OwnerName;
    return pf::Value(std::move(fields));
}

std::shared_ptr<PdfInfoModel> PdfInfoModel::fromValue(const pf::Value& value) {
    // Anything but a dictionary gives null, so callers must test the result.
    if (!value.asDictionary()) return nullptr;
    auto slide = std::make_shared<PdfInfoModel>();
    slide->isImagePIC = value.get("isImagePIC").toInteger() != 0;
    slide->indexPageNo = value.get("indexPageNo").toInteger();
    slide->slideNum = value.get("slideNum").toInteger();
    slide->fullPathPDF = value.get("fullPathPDF").toString();
    slide->registerUser = value.get("registerUser").toString();
    slide->isSelected = value.get("isSelected").toBool();
    slide->imagePathSlide = value.get("imagePathSlide").toInteger();
    slide->imagePageInfo = value.get("imagePageInfo").toString();
    if (!value.get("OwnerName").isNull()) slide->OwnerName = value.get("OwnerName").toString();
    return slide;
}

}  // namespace qv
