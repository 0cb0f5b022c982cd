// The head of an answer as the transport reads it (pf::AnswerHead, one line at a time), and
// what uploads, downloads and progress read from it: the length, the server's offset, the
// total of a "Content-Range". Any bytes give fields without a CR or LF in a value, lengths and
// totals within their ranges and progress within 0…1, never a crash; the fields written out
// as a head read back to the same fields.

#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/TransferProgress.h"
#include "CloudServiceSDK/CloudService/UploadRequest.h"
#include "fuzz/FuzzInput.h"
#include "platform/net/AnswerHead.h"
#include "platform/net/HttpHeaders.h"

#include <climits>
#include <cmath>
#include <string_view>

namespace {

// The head's lines as the transport hands them over (each with its LF), up to the end of the head.
pf::HttpHeaders readHead(std::string_view text) {
    pf::HttpHeaders headers;
    pf::AnswerHead head;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        if (head.takeLine(text.substr(0, length), headers)) break;
        text.remove_prefix(length);
    }
    return headers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = qvfuzz::textOf(data, size);
    const pf::HttpHeaders headers = readHead(text);

    std::string written;
    pf::HttpHeaders sendable;
    for (const auto& field : headers.fields()) {
        qvfuzz::require(field.value.find_first_of("\r\n") == std::string::npos, "no CR or LF in a value");
        qvfuzz::require(field.name.find_first_of(":\n") == std::string::npos, "no colon or LF in a name");
        if (!pf::HttpHeaders::isValidName(field.name)) continue;
        written += field.name + ": " + field.value + "\r\n";
        sendable.add(field.name, field.value);
    }
    const pf::HttpHeaders again = readHead(written + "\r\n");
    qvfuzz::require(again.fields() == sendable.fields(), "a head written from its fields reads back to them");

    const int64_t length = pf::AnswerHead::contentLength(headers);
    qvfuzz::require(length >= -1 && length < 1'000'000'000'000'000'000, "a length is a count of bytes or unknown");
    const int64_t progressLength = qv::TransferProgress::contentLength(headers);
    qvfuzz::require(progressLength >= 0 && progressLength <= INT32_MAX, "a progress length is a 32-bit count");
    if (const auto range = headers.value("Content-Range")) {
        const auto total = qv::DownloadRequest::contentRangeTotal(*range);
        qvfuzz::require(!total || *total >= 0, "a range's total is a count");
    }
    (void)qv::UploadRequest::offsetInDatabase(headers);
    (void)qv::UploadRequest::statusAnswerOffset(text);

    qv::TransferProgress progress(static_cast<int64_t>(size), 0);
    const double fraction = progress.downloadRead(static_cast<int64_t>(text.size() / 2), static_cast<int64_t>(size),
                                                  progressLength);
    qvfuzz::require(std::isfinite(fraction) && fraction >= 0 && fraction <= 1, "progress stays within 0…1");
    return 0;
}
