#pragma once
// The anchor of the benchmarks that talk to the emulator: one libcurl handle (its connection
// kept from request to request, as the client keeps its own) sending the account's headers.
// Each call answers the HTTP status, 0 when no answer came.

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qvbench {

// A piece of a name decoded by curl_easy_unescape, as a plain program decodes it.
std::string curlUnescaped(CURL* curl, const std::string& piece);

class CurlClient {
public:
    explicit CurlClient(const std::vector<std::string>& headers);
    ~CurlClient();
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // `range` ("0-1048575"), when given, asks for those bytes only.
    long get(const std::string& url, std::string& body, const std::string& range = {});
    long getToFile(const std::string& url, const std::string& path);
    // The client's way: the first `size` bytes in ranged requests of `piece` bytes each, written
    // in order to a new file; true when every piece answered 206 and the file holds `size` bytes.
    bool getToFileInPieces(const std::string& url, const std::string& path, int64_t size, int64_t piece);
    // Appends the answer's body to an open file.
    long getInto(const std::string& url, std::FILE* file, const std::string& range = {});
    // `range`, when given, goes in the storage protocol's write-range header.
    long send(const std::string& url, const std::string& method, const uint8_t* data, size_t length,
              const std::string& range);

    // A request with header lines of its own instead of the account's (a request the emulator
    // recorded, sent again as it came); `data` the body of any method but GET. The answer's body in `body`.
    long request(const std::string& url, const std::string& method, const std::vector<std::string>& headers,
                 const uint8_t* data, size_t length, std::string& body);

private:
    void reset(const std::string& url, curl_slist* headers);
    long perform();

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle_;
    curl_slist* headers_ = nullptr;
};

}  // namespace qvbench
