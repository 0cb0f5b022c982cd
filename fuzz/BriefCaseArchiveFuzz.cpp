// The briefcase archive read back at start: any bytes give a list of file records (empty for a
// damaged or foreign archive), never a crash, and each record archives again.

#include "CloudServiceSDK/CloudService/CloudArchive.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "fuzz/FuzzInput.h"
#include "platform/foundation/KeyedArchive.h"
#include "storage/offline/OffLineBatchThread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = pf::KeyedArchive::decode(qvfuzz::bytesOf(data, size), qv::CloudArchive::allowedClasses());
    std::optional<pf::Value> archived;
    if (root) archived = root->get(std::string(qv::CloudArchive::kRootKey));
    for (const auto& record : qv::OffLineBatchThread::briefCaseOf(archived)) {
        qvfuzz::require(record != nullptr, "every record exists");
        (void)pf::KeyedArchive::encode(record->archived());
    }
    return 0;
}
