#pragma once
// Internal to the network stand-in: drives one HttpRequest through libcurl on the calling
// thread and stores the outcome (status, headers, body, error) in it.

#include "platform/foundation/Types.h"
#include "platform/net/HttpRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {

struct HttpRequest::BodySource {
    enum class Kind { memory, file };
    Kind kind = Kind::memory;
    Bytes bytes;                          // memory, owned
    std::shared_ptr<const Bytes> shared;  // memory, shared with the caller (instead of `bytes`)
    std::string path;     // file
    uint64_t offset = 0;  // file
    uint64_t length = 0;  // file

    const Bytes& memory() const { return shared ? *shared : bytes; }
};

// A transfer run by a thread that turns its own loop between the waits (runSyncTurning).
struct HttpRequest::LoopTurns {
    RunLoop& loop;
    const std::function<bool()>& cancelNow;
    double maxWaitSeconds;
};

struct HttpRequest::MultipartPart {
    enum class Kind { field, data, file };
    Kind kind = Kind::field;
    std::string name;
    std::string text;      // field: the value; file: the path
    Bytes data;            // data
    std::string fileName;  // data and file
    std::string contentType;
};

class HttpTransfer {
public:
    // `turns`, when given, must outlive the transfer.
    HttpTransfer(HttpRequest& request, const HttpRequest::LoopTurns* turns = nullptr);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Runs the exchange to its end; the request's cancel flag and time-out are honoured.
    void run();
    // Wakes the transfer's wait so that it sees a cancel at once. Safe from any thread while
    // the transfer is alive.
    void wake();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
