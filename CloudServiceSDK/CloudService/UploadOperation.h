#pragma once
// The upload side of the command service: putByFile() and putByMemory() send a put command's
// data in pieces of the configured maximum upload size, identified by the MD5 digest and size
// of the whole upload, resuming where the server says its copy ends.
//
//   status query (server offset) ─▶ piece ─┬─ 1: next piece, until nothing remains
//                                          ├─ 12 (416): go on from the offset the server names
//                                          └─ else: stop with that result
//
// Guarantees: only one piece is in memory at a time (a file upload reads it from the file);
// sizes and offsets are 64-bit; an offset from the server outside 0…size fails the upload
// (2) instead of reading outside the data, and so does the kMaxConsecutiveResumes-th 416
// answer in a row (no further piece is sent). The local file is deleted only once the server has confirmed the
// whole upload. A cancelled upload (4) keeps its file and saves its count in its archive.
//
// Runs on the thread of its command.

#include <cstdint>
#include <string>

namespace qv {

class CloudServiceCommand;
class StorageServiceAdaptor;

class UploadOperation {
public:
    static constexpr int kMaxConsecutiveResumes = 10;
    // Upload kinds (the command's userInfo) sent whole in one request, without a status query.
    static constexpr int64_t kPageAnnotationUpload = 8;
    static constexpr int64_t kLockUpload = 10;
    static constexpr int64_t kSlideListUpload = 12;

    UploadOperation() = delete;

    // Set the command's result, error and (memory) error body.
    static void putByFile(StorageServiceAdaptor& storage, CloudServiceCommand& command);
    static void putByMemory(StorageServiceAdaptor& storage, CloudServiceCommand& command);

    // MD5 of the file as 32 lower-case hexadecimal digits; empty when it cannot be read.
    static std::string fileMD5(const std::string& localPath);
    // 16 shows the device alert and stays 16; 19 stays; anything else becomes 2.
    [[nodiscard]] static int64_t checkPutFailedResult(int64_t result);
};

}  // namespace qv
