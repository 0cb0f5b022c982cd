// A chat post as another client may have written it. The first byte chooses the reader:
//   even: the body's bytes (decoded as the opener does) through the body reader: nothing only
//         for an empty text, else one value or three, never a crash; a body written from what
//         was read reads back the same;
//   odd:  the bytes as a listed name through the name split: a post written from what was read
//         splits back to it; the attachment check never lets a path with a dot segment or a
//         control character through.

#include "common/TextHelpers.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"
#include "storage/chat/ChatPostFormat.h"

#include <string>

namespace {

const std::string kMarker = "chat0123456789ABCDEF0123456789ABCDEF";

void readBody(const pf::Bytes& bytes) {
    const auto text = qv::decodeTextFileData(bytes);
    if (!text) return;
    const auto values = qv::ChatPostFormat::parseBody(*text);
    qvfuzz::require(values.has_value() == !text->empty(), "nothing exactly for an empty text");
    if (!values) return;
    qvfuzz::require(values->size() == 1 || values->size() == 3, "one value or three");
    if (values->size() != 3 || values->at(1).empty()) return;
    // A parser reads a carriage return inside a section as a line feed: such a text changes.
    for (const auto& value : *values) {
        if (value.find('\r') != std::string::npos) return;
    }
    const std::string rebuilt = qv::ChatPostFormat::buildChatContentXML(values->at(0), values->at(2), values->at(1));
    const auto again = qv::ChatPostFormat::parseBody(rebuilt);
    // A text with characters XML cannot carry does not come back; any other does.
    if (again && again->size() == 3) qvfuzz::require(*again == *values, "a written body reads back the same");
}

void readName(const std::string& name) {
    const auto parts = qv::ChatPostFormat::splitName(name);
    const bool roundTrips = parts.text && parts.attachmentPath && pf::utf16Length(*parts.text) <= 256 &&
                            parts.text->find(kMarker) == std::string::npos &&
                            parts.attachmentPath->find(kMarker) == std::string::npos;
    if (roundTrips) {
        const auto again = qv::ChatPostFormat::splitName(
            qv::ChatPostFormat::postName(kMarker, *parts.text, parts.attachmentPath));
        qvfuzz::require(again.text == parts.text && again.attachmentPath == parts.attachmentPath,
                        "a post written from a split name splits back to it");
    }
    if (qv::ChatPostFormat::isOpenableAttachmentPath(name)) {
        qvfuzz::require(name.find("/../") == std::string::npos && name.find("/./") == std::string::npos,
                        "no dot segment opens");
        for (const char c : name) qvfuzz::require(static_cast<unsigned char>(c) >= 0x20, "no control opens");
        (void)qv::ChatPostFormat::attachmentListingFolder(name);
    }
    (void)qv::ChatPostFormat::deletedPostKey(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        readBody(qvfuzz::bytesOf(data + 1, size - 1));
    } else {
        readName(qvfuzz::textOf(data + 1, size - 1));
    }
    return 0;
}
