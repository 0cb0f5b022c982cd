/*
 * Tells the two encodings apart by trial decoding, UTF-8 first, and rewrites a file only when the
 * second trial succeeds.
 */
#include "viewer/CsvFileText.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"

namespace qv {

bool CsvFileText::isCsv(const std::string& path) {
    return pf::compareCaseInsensitive(Path::pathExtension(path), "csv") == 0;
}

bool CsvFileText::ensureUtf8(const std::string& path) {
    const auto bytes = pf::FileUtil::read(path);
    if (!bytes) return false;
    // Plain ASCII reads the same in both encodings; trying UTF-8 first leaves such a file
    // unwritten.
    if (pf::decodeText(*bytes, "UTF-8")) return true;
    const auto text = shiftJisAsUtf8(*bytes);
    return text && pf::FileUtil::writeCrashSafe(path, *text);  // made again from the download
}

std::optional<std::string> CsvFileText::shiftJisAsUtf8(const pf::Bytes& bytes) {
    if (pf::decodeText(bytes, "UTF-8")) return std::nullopt;
    return pf::decodeText(bytes, "Shift_JIS");
}

}  // namespace qv
