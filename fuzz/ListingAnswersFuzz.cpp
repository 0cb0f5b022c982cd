// Listing answers from the server: the first byte picks the kind of answer (a folder listing,
// an access list, a chat-room list in CSV); any input gives records or result 2 with an error,
// never a crash, and a failure names its reason.

#include "CloudServiceSDK/CloudService/ListingAnswers.h"
#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/Sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static pf::TemporarySandbox sandbox;  // listings note share folders in the user defaults
    if (size == 0) return 0;
    static const char* const paths[] = {"/SHAREFOLDER/Team", "/ACL/SHAREFOLDER/Team", "/CHAT/CHATROOMLIST", "/FOLDER"};
    const std::string path = paths[data[0] % 4];
    qv::FileInfoList records;
    std::optional<pf::Error> error;
    const int64_t result = qv::ListingAnswers::readListing(qvfuzz::textOf(data + 1, size - 1), path,
                                                           std::string(qv::StorageServiceConfig::kDefaultServerNamespace),
                                                           data[0] & 4, records, error);
    qvfuzz::require(result == 1 || result == 2, "a listing ends in success or failure");
    for (const auto& record : records) qvfuzz::require(record != nullptr, "every record exists");
    return 0;
}
