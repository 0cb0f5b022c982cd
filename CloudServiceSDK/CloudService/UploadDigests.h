#pragma once
// The MD5 digests of queued in-memory uploads, worked out on a background queue as soon as the
// upload is queued, while the hand-over waits on its disk writes, so that the batch worker finds
// each digest ready instead of hashing the bytes on its way to the server.
//
// Guarantees:
//  - Only a head start: a digest not ready when asked for (still being worked out, forgotten,
//    or never asked ahead, as after a restart) is computed by the caller; nobody ever waits on
//    a digest under way.
//  - A digest is handed out only for the command file it was asked for and bytes of the same
//    size, once (it is forgotten when taken); at most kMostDigests are kept, the oldest
//    forgotten first, so uploads cancelled before they ran cost a bounded table.
//  - One lock guards the table, held only to look up, insert or erase: never while hashing.

#include "platform/foundation/Types.h"

#include <cstddef>
#include <memory>
#include <string>

namespace qv {

class UploadDigests {
public:
    static constexpr size_t kMostDigests = 256;

    // Starts working out the digest of `data`, the bytes queued in the command file
    // `commandFile` (which must not change them afterwards).
    static void computeAhead(const std::string& commandFile, std::shared_ptr<const pf::Bytes> data);
    // The MD5 digest (lowercase hex) of `data`, queued in `commandFile`: the one worked out
    // ahead when it is ready, else computed now.
    static std::string md5Of(const std::string& commandFile, const pf::Bytes& data);
};

}  // namespace qv
