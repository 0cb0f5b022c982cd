#pragma once
// Thumbnails of the storage facade: from the server at n × n (the file lists ask for 50
// asynchronously, the picture viewer waits for 512), or made on the device from the offline
// copy: decoded, redrawn upright with its longer side n, encoded as JPEG of quality 1.0 (PNG
// when JPEG fails) into the temporary category "image" under offlineThumbnailPath. Also the
// redrawing itself, scaleAndRotateImage.
//
//   offline:  copy missing ─▶ no response; unreadable (under 100 bytes) ─▶ 0; else 1
//   server:   asynchronous ─▶ the hub's pending list, the operation queue, 1 at once
//             synchronous  ─▶ run now; 1 with bytes and an image; alerts by DownloadAlerts
//
// Main thread for the server requests and alerts; scaleAndRotateImage on any thread.

#include "CloudServiceSDK/CloudService/CloudResponse.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class Image;
}  // namespace pf

namespace qv {

class ThumbnailDownloads {
public:
    ThumbnailDownloads() = delete;

    // The upload type that marks an asynchronous thumbnail command.
    static constexpr int64_t kThumbnailCommandType = 4;
    static constexpr std::string_view kInvalidOrientation = "Invalid?image?orientation";

    static std::optional<CloudResponse> downloadThumbnailImage(const std::string& serverPath, int64_t size,
                                                               const std::optional<std::string>& timestamp,
                                                               bool offlineFile, bool isAsynchronousType,
                                                               bool isBriefCaseFile);

    // The image redrawn upright into a bitmap of the bounds (width and height swapped for the
    // turned orientations), the stored bitmap scaled by bounds ÷ its pixel size on each axis.
    // The bounds are in the stored bitmap's proportions. An orientation the image cannot have
    // gives a null image and `error` (when given) with the message "Invalid?image?orientation".
    static pf::Image scaleAndRotateImage(const pf::Image& image, double boundsWidth, double boundsHeight,
                                         pf::Error* error = nullptr);
};

}  // namespace qv
