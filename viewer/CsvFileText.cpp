#include "viewer/CsvFileText.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"

namespace qv {

bool CsvFileText::isCsv(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "csv";
}

bool CsvFileText::ensureUtf8(const std::string& path) {
    const auto bytes = pf::FileUtil::read(path);
    if (!bytes) return false;
    if (pf::decodeText(*bytes, "UTF-8")) return true;
    const auto text = pf::decodeText(*bytes, "Shift_JIS");
    return text && pf::FileUtil::writeAtomically(path, *text);
}

}  // namespace qv
