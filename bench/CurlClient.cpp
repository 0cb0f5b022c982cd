/*
 * Runs blocking HTTP requests over one reused libcurl easy handle and returns the status code, or
 * 0 when the transfer itself fails. Each request starts with reset(), which drops the options of
 * the one before, then adds its own range, body and write callback and ends in perform(). Replies
 * go to a string or through a buffered file. The header list built in the constructor serves the
 * get calls directly, while send() copies it into a list that lasts for one request.
 */
#include "bench/CurlClient.h"

#include <sys/stat.h>

#include <algorithm>

namespace qvbench {

namespace {

constexpr size_t kFileBufferBytes = 1024 * 1024;

// libcurl calls this once per chunk, with bytes that are not zero-terminated, so it appends by
// length.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A short write returns fewer bytes than were offered, which libcurl takes as an error: the
// transfer stops and perform() gives 0.
std::size_t toFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(file));
}

}  // namespace

CurlClient::CurlClient(const std::vector<std::string>& headers) : handle_(curl_easy_init(), curl_easy_cleanup) {
    for (const auto& header : headers) headers_ = curl_slist_append(headers_, header.c_str());
    curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L);
}

CurlClient::~CurlClient() { curl_slist_free_all(headers_); }

// The reply is appended to body, so a caller that reuses the string must clear it first. A range
// such as "0-99" asks for 100 bytes.
long CurlClient::get(const std::string& url, std::string& body, const std::string& range) {
    reset(url, headers_);
    if (!range.empty()) curl_easy_setopt(handle_.get(), CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body);
    return perform();
}

long CurlClient::getToFile(const std::string& url, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    // Written in pieces of the size the client writes, not in the library's 16 KiB blocks.
    std::vector<char> buffer(kFileBufferBytes);
    // Must come before the first write to the stream, and the buffer must outlive fclose, which
    // flushes from it.
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    const long status = getInto(url, file);
    std::fclose(file);
    return status;
}

bool CurlClient::getToFileInPieces(const std::string& url, const std::string& path, int64_t size, int64_t piece) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::vector<char> buffer(kFileBufferBytes);
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    // A piece of zero or less would never move the loop forward, so it fails here.
    bool done = piece > 0;
    for (int64_t at = 0; at < size && done; at += piece) {
        // Range ends are inclusive: size 2500 in pieces of 1000 gives 0-999, 1000-1999 and
        // 2000-2499. Only 206 is accepted, since a 200 would carry the whole file for every piece.
        const int64_t last = std::min(size, at + piece) - 1;
        done = getInto(url, file, std::to_string(at) + "-" + std::to_string(last)) == 206;
    }
    // fclose stands first so that it runs even after a failed piece. It also flushes the buffer,
    // so the size read below is complete.
    done = std::fclose(file) == 0 && done;
    struct stat written {};
    return done && ::stat(path.c_str(), &written) == 0 && written.st_size == size;
}

long CurlClient::getInto(const std::string& url, std::FILE* file, const std::string& range) {
    reset(url, headers_);
    if (!range.empty()) curl_easy_setopt(handle_.get(), CURLOPT_RANGE, range.c_str());
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, toFile);
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, file);
    return perform();
}

long CurlClient::send(const std::string& url, const std::string& method, const uint8_t* data, size_t length,
                      const std::string& range) {
    std::vector<std::string> headers;
    for (curl_slist* item = headers_; item; item = item->next) headers.emplace_back(item->data);
    if (!range.empty()) headers.push_back("x-xqs-file-write-range: " + range);
    std::string body;
    return request(url, method, headers, data, length, body);
}

long CurlClient::request(const std::string& url, const std::string& method, const std::vector<std::string>& headers,
                         const uint8_t* data, size_t length, std::string& body) {
    curl_slist* lines = nullptr;
    for (const auto& header : headers) lines = curl_slist_append(lines, header.c_str());
    // An empty Expect line stops libcurl from sending its own and waiting for a 100 reply before
    // larger bodies.
    lines = curl_slist_append(lines, "Expect:");
    reset(url, lines);
    curl_easy_setopt(handle_.get(), CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method != "GET") {
        // libcurl keeps the pointer without copying, so data must stay valid until perform()
        // returns.
        curl_easy_setopt(handle_.get(), CURLOPT_POSTFIELDS, data);
        curl_easy_setopt(handle_.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    }
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &body);
    const long status = perform();
    // Freed only after the transfer, as the handle refers to the list; the next request's reset()
    // drops that stale pointer.
    curl_slist_free_all(lines);
    return status;
}

void CurlClient::reset(const std::string& url, curl_slist* headers) {
    // Clears the options but keeps open connections, so later requests can reuse them. NOSIGNAL is
    // cleared too and is set again.
    curl_easy_reset(handle_.get());
    curl_easy_setopt(handle_.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, headers);
}

long CurlClient::perform() {
    long status = 0;
    // An HTTP error such as 404 is still a completed transfer and comes back as its status.
    if (curl_easy_perform(handle_.get()) != CURLE_OK) return 0;
    curl_easy_getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::string curlUnescaped(CURL* curl, const std::string& piece) {
    int length = 0;
    char* text = curl_easy_unescape(curl, piece.data(), static_cast<int>(piece.size()), &length);
    // The length is passed along because decoded text may contain zero bytes, as from %00. A
    // failed decode gives an empty string.
    std::string out(text ? text : "", text ? static_cast<size_t>(length) : 0);
    curl_free(text);
    return out;
}

}  // namespace qvbench
