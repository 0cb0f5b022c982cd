#pragma once
// The storage facade's uploads of bytes held in memory: the image upload, the memory upload
// and the memo upload (each with and without an edit permission). They build the put command
// (UploadCommandBuilder) and then run it now or hand it to the persisted batch queue:
//
//   image upload ──────────────────────────────────────────────▶ queued, 1
//   memory upload: type 7 ("uptype" by isForceUploadFvrt), 8, 12 ("uptype" 0 when replacing) ─▶ now
//                  other types                                 ─▶ queued, 1
//   memo upload:   "/MEMOFILE/", "/CHATPLAIN/" paths, types 7, 8 ─▶ now (API version 2.0, or 2.1
//                  for chat text); other paths                 ─▶ queued, 1
//
// A memory or memo upload that replaces a file (newFlag false) lists its path among the
// uploads in progress, so the file is not opened meanwhile; one run now takes it off again
// when it returns, whatever its result. An upload run now shows no alert. Main thread.

#include "storage/files/UploadCommandBuilder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class UploadOperations {
public:
    UploadOperations() = delete;

    // uploadImage:imagePath:createDate:options: — always 1.
    static int64_t uploadImage(const pf::Bytes& data, const std::string& imagePath, pf::Date createDate,
                               const pf::StringMap& options);
    // uploadFile:datePath:urlPath:uploadType:displayName:newFlag:timestamp:[editpermission:]
    static int64_t uploadFile(const UploadCommandBuilder::MemoryUpload& upload);
    // uploadFileNewMemoApi:datePath:urlPath:uploadType:displayName:newFlag:timestamp:[editpermission:]
    static int64_t uploadFileNewMemoApi(const UploadCommandBuilder::MemoryUpload& upload);
};

}  // namespace qv
