/*
 * Computes where page files lie and remembers where downloads really put them. A lookup asks the
 * recorded map first and falls back on the computed name; thumbnail and low-quality paths are
 * built from that answer, so they follow a recorded file to its folder. The mutex guards the map
 * alone.
 */
#include "viewer/PdfPageFiles.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "storage/files/ObjectLookup.h"

namespace qv {

namespace {

// The key's folder as a category below "CacheFile": each component made safe.
std::string cacheCategoryOf(const std::string& key) {
    std::string category(PdfPageFiles::kCacheCategory);
    // A key without a slash has no folder, and the category stays "CacheFile". "a/b/c.pdf" gives
    // "CacheFile/a/b" when its components pass unchanged; the empty component in "a//b" is
    // skipped.
    const std::string folder = key.substr(0, key.rfind('/') == std::string::npos ? 0 : key.rfind('/'));
    size_t start = 0;
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        const std::string component = folder.substr(start, end - start);
        if (!component.empty()) category += "/" + LocalPath::safeComponent(component);
        start = end + 1;
    }
    return category;
}

}  // namespace

PdfPageFiles::PdfPageFiles(std::string documentKey, std::string displayName, bool isUseCache)
    : documentKey_(std::move(documentKey)), displayName_(std::move(displayName)), isUseCache_(isUseCache) {}

std::string PdfPageFiles::imageFileForPage(int64_t page, const std::string& fileName, const std::string& category) {
    // A name only: the folder is made where a page is written (freshDownloadFile), so that asking
    // for a page's name after the viewer closed does not make its deleted folder again.
    const std::string file = Path::fullPathOfTempFile(LocalPath::safeComponent(fileName), category, false);
    if (file.empty()) return {};
    // For a path ending in "report.pdf" and page 3 this ends in "report.pdf_p3.jpg".
    return pf::format("%@_p%ld.jpg", file, page);
}

std::string PdfPageFiles::imageFileForPage(int64_t page) const {
    {
        std::lock_guard lock(mutex_);
        if (const auto found = recorded_.find(page); found != recorded_.end()) return found->second;
    }
    // nominalPageFile is virtual and runs after the lock has been released.
    return nominalPageFile(page);
}

void PdfPageFiles::recordPageFile(int64_t page, const std::string& file) {
    if (file.empty() || !LocalPath::isUnder(file, Path::temporaryDirectory())) return;
    std::lock_guard lock(mutex_);
    recorded_[page] = file;
}

std::string PdfPageFiles::stemOf(int64_t page) const {
    const std::string file = imageFileForPage(page);
    const auto dot = file.rfind('.');
    const auto slash = file.rfind('/');
    // A dot before the last slash belongs to a folder: "/a.b/c" is returned whole, while
    // "/a.b/c_p1.jpg" gives "/a.b/c_p1".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file;
    return file.substr(0, dot);
}

std::string PdfPageFiles::thumbFilePathAtIndex(int64_t page) const {
    const std::string stem = stemOf(page);
    // An empty stem stays empty, so a page without a name does not get the path "_thumb.png".
    return stem.empty() ? stem : stem + "_thumb.png";
}

std::string PdfPageFiles::lowQualityFilePathAtIndex(int64_t page) const {
    const std::string stem = stemOf(page);
    return stem.empty() ? stem : stem + "_low.jpg";
}

std::string PdfPageFiles::nominalPageFile(int64_t page) const {
    return imageFileForPage(page, isUseCache_ ? pf::FileUtil::lastComponent(documentKey_) : displayName_,
                            isUseCache_ ? cacheCategoryOf(documentKey_) : std::string(kPdfImageCategory));
}

std::string PdfPageFiles::freshDownloadFile(int64_t page) const {
    // The folder comes from the computed name, not from a recorded file. It is created here, just
    // before a download writes to it; an empty result tells the caller that there is no place to
    // write.
    const std::string pageFile = nominalPageFile(page);
    if (pageFile.empty()) return {};
    const std::string name = pf::format("%@_p%ld.jpg", ObjectLookup::createNewPathUKValue(), page);
    if (!LocalPath::isSafeComponent(name)) return {};
    const std::string folder = pf::FileUtil::parentFolder(pageFile);
    Path::createIfNotExistDir(folder);
    return LocalPath::resolve(folder, name).value_or(std::string());
}

std::string PdfPageFiles::pdfImageFolder() {
    return LocalPath::resolve(Path::temporaryDirectory(), std::string(kPdfImageCategory)).value_or(std::string());
}

}  // namespace qv
