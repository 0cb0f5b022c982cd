// The answers of the download-link and net-print requests that are read for their texts: a
// refused link's "Message" and the net-print registration's "detail" and "faultdetail". Any
// bytes give texts (UTF-8) or nothing, never a crash; a body over the 1 MiB limit is not read
// (a first byte of 1 modulo 16 pads the body past it).

#include "CloudServiceSDK/CloudService/PublishingRequests.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/TextUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string body = qvfuzz::textOf(data + 1, size - 1);
    const bool oversized = data[0] % 16 == 1;
    if (oversized) body.append(qv::PublishingRequests::kMaxAnswerBytes + 1, ' ');

    const std::string message = qv::PublishingRequests::refusalMessage(body);
    qvfuzz::require(pf::isValidUtf8(message), "a refusal's message is UTF-8 text");
    const auto registration = qv::PublishingRequests::readNetPrintRegistration(body);
    if (oversized) {
        qvfuzz::require(message.empty() && !registration, "a body over the limit is not read");
        return 0;
    }
    if (registration) {
        qvfuzz::require(pf::isValidUtf8(registration->detail) && pf::isValidUtf8(registration->faultDetail),
                        "the registration's texts are UTF-8 text");
    }
    return 0;
}
