#pragma once
// The upload requests of the storage protocol: the status query that asks how much of an
// upload the server already holds, and one piece of an upload.
//
// A piece succeeds only on a 2xx answer. 416 names the server's offset
// ("X-Xqs-Offset-In-Database") and gives 12 after the resume wait (never slept on the main
// thread); 406 gives 25; a 409 with a lock answer keeps its body as the adaptor's error
// body and gives 5. A request running off the main thread ends with 4 when the batch-stop
// flag of its thread's scope is set (BatchThread::StopFlagScope; except offline-log uploads).
// A piece never reads the cancel flag, on any thread; the status query reads it as every
// other request does (RequestWait).

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class HttpHeaders;
}

namespace qv {

class ProgressReceiver;
class RestStorageServiceAdaptor;

class UploadRequest {
public:
    static constexpr uint64_t kStatusAnswerBytes = 10240;
    static constexpr int64_t kFirstResumeWaitSeconds = 3;
    static constexpr int64_t kMaxResumeWaitSeconds = 1920;
    // Characters escaped in the name headers.
    static constexpr std::string_view kNameEscapes = ":/?-=.";

    explicit UploadRequest(RestStorageServiceAdaptor& adaptor) : adaptor_(adaptor) {}

    [[nodiscard]] int64_t getCurrentPutStatus(const std::string& path, const std::string& md5,
                                              const std::string& applicationType, int64_t& uploadedDataSize,
                                              const CommandOptions& option);
    [[nodiscard]] int64_t put(const std::string& path, int64_t& uploadedDataLength, int64_t fileTotalLength,
                              const std::string& md5, const std::shared_ptr<pf::Bytes>& piece,
                              const std::string& applicationType, bool postOrPut, ProgressReceiver* progress,
                              const CommandOptions& option);

    // Only file uploads name their content's digest (in the status query and the pieces'
    // address); records, notes and the rest go without it.
    [[nodiscard]] static bool sendsContentDigest(std::string_view applicationType) { return applicationType == "file"; }

    // The text between the first `begin` and the first `end` after it; none when either is
    // missing.
    [[nodiscard]] static std::optional<std::string> beginEnd2Str(std::string_view text, std::string_view begin,
                                                                 std::string_view end);
    // The server's offset a 416 answer names ("X-Xqs-Offset-In-Database"), and the one in the
    // status answer ("<offset>…</offset>"); 0 when there is none. Read as a number may be
    // (leading digits, saturated): the upload checks it against the file's size.
    [[nodiscard]] static int64_t offsetInDatabase(const pf::HttpHeaders& headers);
    [[nodiscard]] static int64_t statusAnswerOffset(std::string_view answer);
    // The wait before the next try after a 416, in seconds (one value for the process).
    static int64_t resumeWaitSeconds();
    // Every answer the status map leaves to the request moves the wait on.
    static void noteAnswer(int status);
    static void resetResumeWait();

private:
    RestStorageServiceAdaptor& adaptor_;
};

}  // namespace qv
