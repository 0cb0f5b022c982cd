#pragma once
// One download request of the storage protocol: a GET of a server path, or of a byte range
// of it, whose answer body goes to the caller's piece sink (an open file, or a buffer) chunk by
// chunk as it arrives. Listings, searches and the upload status query use it too.
//
// Data is accepted only from 200 and 206. A 416 to a range after the start is the end of the
// data (success, nothing appended); a 416 to the first range of an empty file
// ("Content-Range: bytes */0") is an empty answer (success); a 200 to a ranged request is
// the whole file, of which the asked range is taken. Nothing of an error answer ever reaches
// the buffer: a request that fails after data came takes it back (BodySink::restart).
// A request with the option "isOfflineGet" never reads the cancel flag (RequestWait).

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class HttpRequest;
}

namespace qv {

class BodySink;
class ProgressReceiver;
class RestStorageServiceAdaptor;

class DownloadRequest {
public:
    static constexpr double kOfflineTimeoutSeconds = 60;

    explicit DownloadRequest(RestStorageServiceAdaptor& adaptor) : adaptor_(adaptor) {}

    struct Piece {
        uint64_t start = 0;
        uint64_t length = 0;
        ProgressReceiver* progress = nullptr;
        int64_t targetTotalSize = 0;
        int64_t totalFinishedSize = 0;
    };

    // The result code; `answerTotal` receives the size the answer's "Content-Range" gives for
    // the whole resource (0 when it gives none).
    [[nodiscard]] int64_t get(const std::string& path, BodySink& sink, const std::string& applicationType,
                              const Piece& piece, const CommandOptions& option, std::optional<pf::Date> lastGetDate,
                              int64_t* answerTotal = nullptr);
    // The same, appended to a buffer.
    [[nodiscard]] int64_t get(const std::string& path, const std::shared_ptr<pf::Bytes>& buffer,
                              const std::string& applicationType, const Piece& piece, const CommandOptions& option,
                              std::optional<pf::Date> lastGetDate, int64_t* answerTotal = nullptr);

    // Results after which trying the same request again cannot help (cancel, not modified,
    // refusals and the server's verdicts): retry loops stop at once on them.
    [[nodiscard]] static bool endsRetries(int64_t result);

    // The total of a "Content-Range" value ("bytes 0-9/42" → 42, "bytes */0" → 0); none
    // when it names no total.
    [[nodiscard]] static std::optional<int64_t> contentRangeTotal(std::string_view value);

    // A successful answer's body on its way to the sink: a 200 to a ranged request keeps only
    // the asked range of the whole resource; when `watched`, the kept bytes are searched for a
    // listing's entry (a search through every byte: a file's body that nobody asks about is
    // not searched).
    class SuccessBody {
    public:
        SuccessBody(BodySink& sink, bool ranged, uint64_t start, uint64_t length, bool watched)
            : sink_(sink), ranged_(ranged), start_(start), length_(length), watched_(watched) {}
        bool take(int status, const uint8_t* data, size_t length);
        [[nodiscard]] uint64_t bodyBytes() const { return seen_; }
        [[nodiscard]] bool sawListingEntry() const { return listingEntry_; }

    private:
        bool keep(const uint8_t* data, size_t length);

        BodySink& sink_;
        bool ranged_;
        uint64_t start_;
        uint64_t length_;
        bool watched_;
        uint64_t seen_ = 0;
        bool listingEntry_ = false;
        std::string tail_;  // the last kept bytes, where a marker may begin
    };

private:
    int64_t finish(pf::HttpRequest& request, const std::string& path, const Piece& piece, const CommandOptions& option,
                   bool ranged, const SuccessBody& received, int64_t* answerTotal);

    RestStorageServiceAdaptor& adaptor_;
};

}  // namespace qv
