// The content of a shortcut (".fvrt") file: any bytes give a record, never a crash; bytes over
// the size limit give a record with empty fields.

#include "fuzz/FuzzInput.h"
#include "storage/FvrtFileInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = qv::FvrtFileInfo::createFileInfoFromNSData(pf::Bytes(data, data + size));
    qvfuzz::require(record != nullptr, "present bytes always give a record");
    if (size > qv::FvrtFileInfo::kMaximumFileBytes) {
        qvfuzz::require(record->linkFullPath.empty() && record->uk.empty() && record->linkOwner.empty(),
                        "an oversized file is read as empty");
    }
    return 0;
}
