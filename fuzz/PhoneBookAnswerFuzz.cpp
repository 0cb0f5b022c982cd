// The phone book's answers: any input gives contacts with a tab index of their rows, or
// result 2, never a crash.

#include "CloudServiceSDK/CloudService/StorageServiceConfig.h"
#include "fuzz/FuzzInput.h"
#include "storage/phonebook/PhoneBookOperations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto document = qv::XmlDocument::parse(qvfuzz::textOf(data, size));
    if (!document) return 0;
    const std::string ns(qv::StorageServiceConfig::kDefaultServerNamespace);
    for (const bool japanese : {true, false}) {
        qv::PhoneBookOperations::PhoneBookList book;
        const int64_t result = qv::PhoneBookOperations::readPhoneBook(*document, ns, japanese, book);
        qvfuzz::require(result == 1 || result == 2, "a phone-book answer ends in success or failure");
        for (const auto& item : book) {
            const int64_t index = item->kanaIndex;
            qvfuzz::require(japanese ? index >= 100 && index <= 1100 : index >= 100 && index <= 2700,
                            "a tab index stays in its rows");
        }
    }
    return 0;
}
