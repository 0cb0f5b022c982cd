#pragma once
// MD5 digests of bytes and of files (files are read in pieces, never loaded whole), and SHA-256
// digests of bytes.
//
// One-shot helpers for the common cases, and an incremental digest for callers that
// hash data as it passes (an upload reading a file piece by piece).

#include "platform/foundation/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

inline constexpr std::string_view kDigestErrorDomain = "DigestErrorDomain";

class Digest {
public:
    enum ErrorCode : int64_t {
        FileUnreadable = 1,   // the file could not be opened or read
        RangeOutOfFile = 2,   // the byte range reaches beyond the end of the file
    };

    static constexpr size_t kMd5Length = 16;
    static constexpr size_t kSha256Length = 32;
    static constexpr size_t kFilePieceBytes = 1024 * 1024;

    // Incremental MD5: update() any number of times, then finish() once.
    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void update(const void* data, size_t length);
    void update(std::string_view text) { update(text.data(), text.size()); }
    void update(const Bytes& bytes) { update(bytes.data(), bytes.size()); }
    // The 16 raw bytes of the digest; the digest cannot be updated afterwards.
    Bytes finish();

    static Bytes md5(const void* data, size_t length);
    static Bytes md5(const Bytes& bytes) { return md5(bytes.data(), bytes.size()); }
    static Bytes md5(std::string_view text) { return md5(text.data(), text.size()); }
    static std::string md5Hex(const Bytes& bytes) { return hex(md5(bytes)); }
    static std::string md5Hex(std::string_view text) { return hex(md5(text)); }
    // The 32 raw bytes of the SHA-256 digest.
    static Bytes sha256(std::string_view text);

    // MD5 of a whole file; nullopt (and `error` when given) if it cannot be read.
    static std::optional<Bytes> md5OfFile(const std::string& path, Error* error = nullptr);
    static std::optional<std::string> md5HexOfFile(const std::string& path, Error* error = nullptr);
    // MD5 of `length` bytes of a file starting at `offset`.
    static std::optional<Bytes> md5OfFileRange(const std::string& path, uint64_t offset, uint64_t length,
                                               Error* error = nullptr);

    // Lower-case hexadecimal text of bytes.
    static std::string hex(const Bytes& bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
