/*
 * Prefixes the path by its root: "/FILE/a.pdf" becomes "/PDF/FILE/a.pdf", and "/SHAREFILE/a.pdf"
 * becomes "/SHAREPDF/SHAREFILE/a.pdf".
 */
#include "storage/PdfInfoModel.h"

namespace qv {

std::string PdfInfoModel::pageImageDocumentPath() const {
    if (fullPathPDF.starts_with("/FILE/")) return "/PDF" + fullPathPDF;
    if (fullPathPDF.starts_with("/SHAREFILE/")) return "/SHAREPDF" + fullPathPDF;
    return fullPathPDF;
}

}  // namespace qv
