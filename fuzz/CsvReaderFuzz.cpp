// Comma-separated answers (searches, chat-room lists): records or an error, never a crash;
// a text the reader accepts has no empty record list for a non-empty text.

#include "CloudServiceSDK/CloudService/CsvReader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);
    pf::Error error;
    const auto records = qv::CsvReader::parse(text, &error);
    if (!records) {
        qvfuzz::require(error.code != 0, "a refusal names its reason");
        return 0;
    }
    qvfuzz::require(text.empty() == records->empty(), "a non-empty text gives at least one record");
    return 0;
}
