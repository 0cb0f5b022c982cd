#pragma once
// Where the page viewer keeps a document's pages on the device, all below the temporary
// folder: without the download cache the category "pdf_image" and a name from the document's
// display name (or the file the storage client recorded for that page); with the cache the
// category "CacheFile" joined with the document key's folder and the key's last component.
// Each page file "<name>_p<i>.jpg" has its thumbnail "<stem>_thumb.png" and its low-quality
// copy "<stem>_low.jpg" beside it. Names from the server pass LocalPath::safeComponent, so a
// page file never leaves its category. Where a download really put a page (a fresh name, or
// the cache file the storage client moved it to) is recorded and wins over the computed name.
// Thread-safe: the recorded files are guarded by a mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace qv {

class PdfPageFiles {
public:
    static constexpr std::string_view kPdfImageCategory = "pdf_image";
    static constexpr std::string_view kCacheCategory = "CacheFile";

    PdfPageFiles(std::string documentKey, std::string displayName, bool isUseCache);
    virtual ~PdfPageFiles() = default;

    // +imageFileForPage:ofFile:categoryFolderName:
    static std::string imageFileForPage(int64_t page, const std::string& fileName, const std::string& category);
    // imageFileForPage: ("" when no safe name can be made).
    // The slide viewer's pages (SlidePageFiles) answer these for the page at that place now.
    virtual std::string imageFileForPage(int64_t page) const;
    std::string thumbFilePathAtIndex(int64_t page) const;
    std::string lowQualityFilePathAtIndex(int64_t page) const;
    // A fresh download name beside the page file: the random name, "_p<i>", the extension.
    std::string freshDownloadFile(int64_t page) const;
    // The "pdf_image" category folder.
    static std::string pdfImageFolder();
    bool isUseCache() const { return isUseCache_; }
    // Where page `page` lies now; ignored unless below the temporary folder.
    virtual void recordPageFile(int64_t page, const std::string& file);

protected:
    // The page file's name as computed, before any download recorded where the page lies.
    virtual std::string nominalPageFile(int64_t page) const;

private:
    std::string stemOf(int64_t page) const;

    std::string documentKey_;
    std::string displayName_;
    bool isUseCache_;
    mutable std::mutex mutex_;
    std::map<int64_t, std::string> recorded_;
};

}  // namespace qv
