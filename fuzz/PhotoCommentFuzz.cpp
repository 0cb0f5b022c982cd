// Photos and their comment bytes: reading the title and comment of any file is safe, and a
// comment that setPhotoComment reports written is there when the photo is read again.

#include "common/PhotoComment.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    (void)qv::parsePhotoCommentXml(qvfuzz::textOf(data, size));
    (void)qv::decodeCodeUnits(qvfuzz::textOf(data, size));
    (void)qv::readPhotoComment(bytes);

    const std::string title = "T\xC3\xA9", comment = "line\nnext";
    if (auto written = qv::setPhotoComment(bytes, title, comment)) {
        auto texts = qv::readPhotoComment(*written);
        qvfuzz::require(texts && (*texts)[0] == title && (*texts)[1] == comment,
                        "a comment reported written reads back");
    }
    return 0;
}
