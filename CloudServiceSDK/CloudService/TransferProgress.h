#pragma once
// Progress over the whole file for transfers split into several requests: each request of
// a transfer knows how many bytes of the file earlier requests moved (`offset`) and the
// file's size (`totalSize`), so a bar rises once from 0 to 1 over all pieces.
//
//   upload:   (sent + offset − buffer) / (totalSize − buffer); the buffer is the first sent
//             count that is neither 0 nor the whole body (bytes the stream took before any
//             were really sent), fixed for the rest of the request;
//   download: (offset + resumed + read) / totalSize; a totalSize of 0 is taken from the
//             answer's length once known, and the fraction is 0 while it stays below 1.
//
// Fractions are always finite and within 0…1. An answer's length comes from
// "Content-Length", else from "X-Xqs-Thumbnail-Length" (thumbnails are sent without one).
// Handlers run on the transfer's thread; the receiver updates screens on the main thread.

#include "platform/net/HttpHeaders.h"

#include <cstdint>
#include <memory>

namespace pf {
class HttpRequest;
}

namespace qv {

class ProgressReceiver;

class TransferProgress {
public:
    TransferProgress(int64_t offset, int64_t totalSize) : offset_(offset), totalSize_(totalSize) {}

    int64_t offset() const { return offset_; }
    int64_t totalSize() const { return totalSize_; }

    // The fraction when the request starts sending, then on each report of sent bytes.
    [[nodiscard]] double uploadStarted() const;
    [[nodiscard]] double uploadSent(int64_t sent, int64_t bodyLength);

    // `resumed`: bytes of a partial download already on disk. `contentLength` 0 when unknown.
    [[nodiscard]] double downloadHeadersArrived(int64_t resumed) const;
    [[nodiscard]] double downloadRead(int64_t resumed, int64_t read, int64_t contentLength);

    // "Content-Length", else "X-Xqs-Thumbnail-Length", as a 32-bit number; 0 when neither, or
    // when the one there is not a number from 0 to 2^31 − 1.
    [[nodiscard]] static int64_t contentLength(const pf::HttpHeaders& headers);

    // Wires a request's progress to receivers (either may be null; not owned, they must
    // outlive the request). The upload receiver gets the start fraction at once.
    static void attach(pf::HttpRequest& request, std::shared_ptr<TransferProgress> progress,
                       ProgressReceiver* uploadReceiver, ProgressReceiver* downloadReceiver, int64_t resumed = 0);

private:
    static double fraction(double done, double total);

    int64_t offset_;
    int64_t totalSize_;
    int64_t bufferSize_ = -1;  // not known yet
};

}  // namespace qv
