// Base64 texts of both alphabets: decoding any text is safe, and encoding any data decodes back
// to the same data.

#include "common/Base64EncDec.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);
    (void)qv::Base64EncDec::dataWithBase64String(text);
    (void)qv::Base64EncDec::dataWithCustBase64String(text);
    (void)qv::Base64EncDec::dataWithBase64CString(text.c_str(), static_cast<int64_t>(size));
    (void)qv::Base64EncDec::dataWithCustBase64CString(text.c_str(), static_cast<int64_t>(size));

    const pf::Bytes bytes = qvfuzz::bytesOf(data, size);
    qvfuzz::require(qv::Base64EncDec::dataWithBase64String(qv::Base64EncDec::stringEncodedWithBase64(bytes)) == bytes,
                    "standard Base64 decodes what it encoded");
    qvfuzz::require(
        qv::Base64EncDec::dataWithCustBase64String(qv::Base64EncDec::stringEncodedWithCustBase64(bytes)) == bytes,
        "the custom alphabet decodes what it encoded");
    return 0;
}
