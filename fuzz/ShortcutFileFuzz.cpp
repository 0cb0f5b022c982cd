// The content of a shortcut (".fvrt") file: any bytes give a record, never a crash; bytes over
// the size limit give a record with empty fields. The same bytes, cut into a path, a key and
// an owner, written as a shortcut read back as they were whenever XML can carry them.

#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"
#include "storage/files/FvrtFileInfo.h"

#include <string>
#include <string_view>

namespace {

// XML 1.0 text: valid UTF-8 without the control characters (a carriage return is read as a
// line feed) and without the two non-characters U+FFFE and U+FFFF.
bool xmlCanCarry(std::string_view text) {
    if (!pf::isValidUtf8(text)) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) return false;
    }
    return text.find("\xEF\xBF\xBE") == std::string_view::npos && text.find("\xEF\xBF\xBF") == std::string_view::npos;
}

void roundTrip(std::string_view text, int64_t linkType) {
    qv::FvrtFileInfo written;
    written.linkType = linkType;
    const size_t first = text.find('|');
    const size_t second = first == std::string_view::npos ? first : text.find('|', first + 1);
    written.linkFullPath = std::string(text.substr(0, first));
    written.uk = first == std::string_view::npos ? "" : std::string(text.substr(first + 1, second - first - 1));
    const std::string owner = second == std::string_view::npos ? "" : std::string(text.substr(second + 1));
    if (!xmlCanCarry(written.linkFullPath) || !xmlCanCarry(written.uk) || !xmlCanCarry(owner)) return;
    const pf::Bytes bytes = written.xmlDataWithOwner(owner);
    if (bytes.size() > qv::FvrtFileInfo::kMaximumFileBytes) return;
    const auto read = qv::FvrtFileInfo::createFileInfoFromNSData(bytes);
    qvfuzz::require(read && read->linkType == linkType, "the link type reads back");
    qvfuzz::require(read->linkFullPath == written.linkFullPath, "the path reads back whole");
    qvfuzz::require(read->linkOwner == owner, "the owner reads back");
    qvfuzz::require(read->uk == (written.isFileLink() ? written.uk : ""), "a file target's key reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = qv::FvrtFileInfo::createFileInfoFromNSData(pf::Bytes(data, data + size));
    qvfuzz::require(record != nullptr, "present bytes always give a record");
    if (size > qv::FvrtFileInfo::kMaximumFileBytes) {
        qvfuzz::require(record->linkFullPath.empty() && record->uk.empty() && record->linkOwner.empty(),
                        "an oversized file is read as empty");
    }
    if (size > 0) roundTrip(qvfuzz::textOf(data + 1, size - 1), data[0] % 4);
    return 0;
}
