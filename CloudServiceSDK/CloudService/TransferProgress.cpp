/*
 * Turns the byte counts of one request into fractions of the whole file and hooks them to the
 * request's callbacks. attach installs handlers that share one TransferProgress; they pass counts
 * to uploadSent or downloadRead, and fraction() bounds every result. Those two methods also
 * remember what they learn on the way, the buffer size or the missing total, so later fractions
 * depend on earlier reports.
 */
#include "CloudServiceSDK/CloudService/TransferProgress.h"

#include "CloudServiceSDK/CloudService/ProgressReceiver.h"
#include "platform/net/HttpRequest.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

namespace {

int64_t int32Field(const pf::HttpHeaders& headers, std::string_view name) {
    const auto value = headers.value(name);
    if (!value) return 0;
    int32_t number = 0;
    const char* begin = value->data();
    const char* end = begin + value->size();
    // from_chars stops at the first character that is no digit, so the stop != end test rejects
    // "12kb" instead of reading it as 12; 2147483648 fails as out of range.
    const auto [stop, error] = std::from_chars(begin, end, number);
    // A negative length names nothing.
    if (error != std::errc() || stop != end || number < 0) return 0;
    return number;
}

}  // namespace

double TransferProgress::fraction(double done, double total) {
    // Written as a negation so that NaN is caught too; a total that is zero or negative once the
    // buffer is subtracted also ends here.
    if (!(total > 0)) return 0;
    const double value = done / total;
    if (!std::isfinite(value) || value < 0) return 0;
    return value > 1 ? 1 : value;
}

double TransferProgress::uploadStarted() const {
    return fraction(static_cast<double>(offset_), static_cast<double>(totalSize_));
}

double TransferProgress::uploadSent(int64_t sent, int64_t bodyLength) {
    // With a body and file of 1000 bytes and a first report of 200, the buffer becomes 200: that
    // report gives 0/800 = 0, a report of 600 gives 400/800 = 0.5, and 1000 gives 1.
    if (bufferSize_ < 0 && sent != 0 && sent != bodyLength) bufferSize_ = sent;
    const double buffer = bufferSize_ < 0 ? 0 : static_cast<double>(bufferSize_);
    return fraction(static_cast<double>(sent + offset_) - buffer, static_cast<double>(totalSize_) - buffer);
}

double TransferProgress::downloadHeadersArrived(int64_t resumed) const {
    return fraction(static_cast<double>(offset_ + resumed), static_cast<double>(totalSize_));
}

double TransferProgress::downloadRead(int64_t resumed, int64_t read, int64_t contentLength) {
    // An unknown length leaves the total at 0, so the next report tries again. Once 4000 is taken
    // over, it stays, and 1000 bytes read give 0.25.
    if (totalSize_ == 0) totalSize_ = contentLength;
    return fraction(static_cast<double>(offset_ + resumed + read), static_cast<double>(totalSize_));
}

int64_t TransferProgress::contentLength(const pf::HttpHeaders& headers) {
    if (headers.contains("Content-Length")) return int32Field(headers, "Content-Length");
    return int32Field(headers, "X-Xqs-Thumbnail-Length");
}

void TransferProgress::attach(pf::HttpRequest& request, std::shared_ptr<TransferProgress> progress,
                              ProgressReceiver* uploadReceiver, ProgressReceiver* downloadReceiver, int64_t resumed) {
    if (uploadReceiver) {
        uploadReceiver->setProgress(static_cast<float>(progress->uploadStarted()));
        const int64_t bodyLength = request.bodyLength();
        // The handler holds a share of the progress object, which keeps it alive as long as the
        // handler; the receiver is captured as a bare pointer.
        request.setUploadProgressHandler([progress, uploadReceiver, bodyLength](int64_t done, int64_t) {
            uploadReceiver->setProgress(static_cast<float>(progress->uploadSent(done, bodyLength)));
        });
    }
    if (!downloadReceiver) return;
    // A shared cell, because the headers handler writes the length and the download handler reads
    // it later; until then its 0 means unknown.
    auto length = std::make_shared<int64_t>(0);
    request.setResponseHeadersHandler([progress, downloadReceiver, length, resumed](pf::HttpRequest& answered) {
        *length = contentLength(answered.responseHeaders());
        downloadReceiver->setProgress(static_cast<float>(progress->downloadHeadersArrived(resumed)));
    });
    request.setDownloadProgressHandler([progress, downloadReceiver, length, resumed](int64_t done, int64_t) {
        downloadReceiver->setProgress(static_cast<float>(progress->downloadRead(resumed, done, *length)));
    });
}

}  // namespace qv
