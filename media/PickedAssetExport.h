#pragma once
// The photo picker's export: each chosen library item copied into a new file of the protected
// temporary category "bin" ("do_not_delete_bin", emptied at start-up and at a forced logout),
// named by a random name with the extension "bin", and described by one dictionary (creation
// date, "ALAssetTypePhoto" or "ALAssetTypeVideo", the file's path).
//
//   per item: path ─▶ picture: data (no network) ─▶ HEIC/HEIF made JPEG, others as delivered ─▶ written
//                    movie:   its last video resource written by the library ─▶ completion waited
//                             for (at most 60 s on pf::Clock: else a failure)
//                    other:   nothing
//             ─▶ progress k ÷ n ─▶ stop asked? the file in hand deleted, an empty list
//
// Every file handed on is complete: an item whose data or write fails is left out and its file
// deleted, and the result says that some were left out. The stop flag (isWillBack) is read
// before each write and after each item; files of earlier items stay for the category's
// clean-up.
//
// Threads: export runs on the caller's thread (a global queue); it touches no screen, and
// reports progress through the callback on that thread. imageFileData is pure; any thread.

#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"
#include "platform/photos/PhotoLibrary.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class PickedAssetExport {
public:
    PickedAssetExport() = delete;

    static constexpr std::string_view kCategoryWord = "bin";
    static constexpr std::string_view kExtension = "bin";
    static constexpr double kJpegQuality = 0.9;
    static constexpr double kVideoWriteSeconds = 60;

    struct Result {
        pf::Value::Array info;
        bool anyLeftOut = false;  // an item whose data or write failed
    };
    using Progress = std::function<void(double fraction)>;

    static Result exportAssets(const std::vector<pf::PhotoAsset>& assets, const std::atomic<bool>& isWillBack,
                               const Progress& progress);

    // The bytes a picture's file holds: HEIC and HEIF decoded (with the image size limits) and
    // encoded as JPEG at 0.9, upright, at the same pixel size; other data as delivered. Nothing
    // for HEIC or HEIF data that does not decode.
    static std::optional<pf::Bytes> imageFileData(const pf::PhotoImageData& data);
    // A new file path in the category; empty when it cannot be made.
    static std::string newFilePath();
};

}  // namespace qv
