#pragma once
// The storage facade's downloads of file content: into memory or a local file, from the
// server, or from the copy kept in the offline store (which begins with a 100-byte head that
// is not content), and the image download. Each answers a CloudResponse and shows its own
// alert for a failure (DownloadAlerts), except for a page viewer and for offline reads.
//
//   file download ─┬─ offline: the copy without its head into the bytes (1, else 2)
//                  └─ server: get command ("totalSize", "timestamp", the caller's options,
//                     API version for memo and chat paths, the one-shot first-page switch),
//                     run now; "LocalFileMoved" names where the content really lies
//   file copy ─────┬─ server: the file download into the local file
//                  └─ offline: OfflineCopyTransfer (pieces off the caller's thread, cancel)
//
// Server paths are given unescaped; the downloads escape them with Path::requestPathFromPath
// (unless the caller did, to add a query of its own). Main thread, or a page viewer's download thread with isPDFView: the
// synchronous requests turn the run loop while they wait on the main thread.

#include "CloudServiceSDK/CloudService/CloudResponse.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class PdfInfoModel;
class fileInformation;

class FileDownloads {
public:
    FileDownloads() = delete;

    // Option: a slide's first page is being fetched (a missing page is no failure then).
    static constexpr std::string_view kIsOpenSlideFirstPage = "isOpenSlideFirstPage";

    struct Download {
        std::string serverPath;          // unescaped, unless serverPathEscaped
        bool serverPathEscaped = false;  // the caller escaped it (a query of its own follows)
        int64_t targetFileSize = 0;
        std::optional<std::string> timestamp;
        bool offlineFile = false;      // read the offline store's copy
        bool isPDFView = false;        // a page viewer asks: no alert, no overlay progress
        bool isBriefCaseFile = false;  // the copy lies in the briefcase
        pf::StringMap option;          // copied into the request first
    };

    // downloadFile:filePath:targetFileSize:timestamp:offlineFile:isPDFView:localFile:
    // isBriefCaseFile:option: — into `data` (when given) without a local file, else into the
    // local file.
    static CloudResponse downloadFile(pf::Bytes* data, const Download& download,
                                      const std::optional<std::string>& localFile);
    // downloadFileToFile:filePath:… — the content into `localFile`; an offline copy is copied
    // with progress and can be cancelled with the overlay's close button (4).
    static CloudResponse downloadFileToFile(const std::string& localFile, const Download& download);
    // downloadFileToFile:option:successProcess: — the temporary-file download
    // (TemporaryFileDownload).
    static CloudResponse downloadFileToFile(const fileInformation& record, const pf::StringMap& option,
                                            const std::shared_ptr<PdfInfoModel>& slidePage,
                                            const std::function<void(bool movedFile)>& successProcess);
    // The record's content into memory inside the overlay; `successProcess` only on 1.
    static void downloadFileToMemory(const fileInformation& record,
                                     const std::function<void(const pf::Bytes&)>& successProcess);
    // Image bytes of a path used as given; nothing when the offline copy exists but cannot be
    // read.
    static std::optional<CloudResponse> downloadImage(const std::string& serverPath, int64_t targetFileSize,
                                                      const std::optional<std::string>& timestamp, bool offlineFile);

    // The download fields of a record: key, size, version stamp, offline and briefcase marks.
    static Download downloadOf(const fileInformation& record);
};

}  // namespace qv
