/*
 * Computes MD5 and SHA-256 through OpenSSL's EVP interface. In-memory MD5 and file hashing share
 * one incremental path: the constructor readies a context, update() feeds it and finish() closes
 * it. The file functions meet in hashFile, which opens the file and checks the range before
 * hashRange feeds it in pieces. File trouble comes back as nullopt with an Error, while a missing
 * algorithm throws.
 */
#include "platform/security/Digest.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

// The library's implementations, looked up once: an implicit lookup by name on every digest
// costs more than hashing a short text.
const EVP_MD* fetchedMd5() {
    // A function-local static is initialised once even when threads race to the first call. A
    // failed fetch is kept as null too, so callers test for null before use.
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);  // never freed
    return md5;
}

const EVP_MD* fetchedSha256() {
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);  // never freed
    return sha256;
}

}  // namespace

struct Digest::Impl {
    // Owned by this object: allocated in the constructor, freed in the destructor.
    EVP_MD_CTX* context = nullptr;
    // Set by finish(); from then on update() ignores its input.
    bool finished = false;
};

Digest::Digest() : impl_(std::make_unique<Impl>()) {
    impl_->context = EVP_MD_CTX_new();
    if (impl_->context == nullptr || fetchedMd5() == nullptr ||
        EVP_DigestInit_ex(impl_->context, fetchedMd5(), nullptr) != 1) {
        // A destructor does not run when its constructor throws, so the context is released here.
        // Freeing null is a no-op, which covers a failed allocation.
        EVP_MD_CTX_free(impl_->context);
        throw std::runtime_error("MD5 is not available from the crypto library");
    }
}

Digest::~Digest() { EVP_MD_CTX_free(impl_->context); }

void Digest::update(const void* data, size_t length) {
    // Empty input returns early, so a null pointer with length 0 does not reach the library.
    if (impl_->finished || length == 0) {
        return;
    }
    EVP_DigestUpdate(impl_->context, data, length);
}

Bytes Digest::finish() {
    // Sized up front because the library writes straight into it. A repeated finish() returns
    // these 16 zero bytes, not the digest again.
    Bytes out(kMd5Length);
    if (impl_->finished) {
        return out;
    }
    unsigned int written = 0;
    EVP_DigestFinal_ex(impl_->context, out.data(), &written);
    impl_->finished = true;
    out.resize(written);
    return out;
}

Bytes Digest::md5(const void* data, size_t length) {
    Digest digest;
    digest.update(data, length);
    return digest.finish();
}

Bytes Digest::sha256(std::string_view text) {
    Bytes out(kSha256Length);
    unsigned int written = 0;
    if (fetchedSha256() == nullptr ||
        EVP_Digest(text.data(), text.size(), out.data(), &written, fetchedSha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available from the crypto library");
    }
    out.resize(written);
    return out;
}

namespace {

Error fileError(Digest::ErrorCode code, const std::string& path, const std::string& why) {
    return Error{std::string(kDigestErrorDomain), code, path + ": " + why, nullptr};
}

void setError(Error* error, Error value) {
    if (error != nullptr) {
        *error = std::move(value);
    }
}

// Feeds `length` bytes of the open file from `offset` into `digest`; false on a read error
// or when the file ends early.
bool hashRange(int fd, uint64_t offset, uint64_t length, Digest& digest, std::string& why) {
    Bytes piece(Digest::kFilePieceBytes);
    uint64_t done = 0;
    while (done < length) {
        // The last piece is cut to what remains: with full reads, a range of 2.5 MiB goes through
        // as 1, 1 and 0.5 MiB.
        size_t want = static_cast<size_t>(std::min<uint64_t>(piece.size(), length - done));
        // pread takes its position explicitly, so a short read only advances `done` and the next
        // round continues from there.
        ssize_t got = ::pread(fd, piece.data(), want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            why = std::strerror(errno);
            return false;
        }
        // The range was checked against the size beforehand, but the file can shrink while it is
        // being read. Without this exit the loop would spin.
        if (got == 0) {
            why = "the file ended before the range did";
            return false;
        }
        digest.update(piece.data(), static_cast<size_t>(got));
        done += static_cast<uint64_t>(got);
    }
    return true;
}

std::optional<Bytes> hashFile(const std::string& path, std::optional<std::pair<uint64_t, uint64_t>> range,
                              Error* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, fileError(Digest::FileUnreadable, path, std::strerror(errno)));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        setError(error, fileError(Digest::FileUnreadable, path, "not a readable regular file"));
        return std::nullopt;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    uint64_t offset = range ? range->first : 0;
    uint64_t length = range ? range->second : size;
    // Subtracting instead of adding offset and length avoids unsigned wrap-around. For size 100
    // and offset 90, length 20 is refused because only 10 bytes remain; offset 100 with length 0
    // passes and gives the MD5 of no data.
    if (offset > size || length > size - offset) {
        ::close(fd);
        setError(error, fileError(Digest::RangeOutOfFile, path, "the range reaches beyond the end of the file"));
        return std::nullopt;
    }
    Digest digest;
    std::string why;
    bool ok = hashRange(fd, offset, length, digest, why);
    ::close(fd);
    if (!ok) {
        setError(error, fileError(Digest::FileUnreadable, path, why));
        return std::nullopt;
    }
    return digest.finish();
}

}  // namespace

std::optional<Bytes> Digest::md5OfFile(const std::string& path, Error* error) {
    return hashFile(path, std::nullopt, error);
}

std::optional<std::string> Digest::md5HexOfFile(const std::string& path, Error* error) {
    auto digest = md5OfFile(path, error);
    if (!digest) {
        return std::nullopt;
    }
    return hex(*digest);
}

std::optional<Bytes> Digest::md5OfFileRange(const std::string& path, uint64_t offset, uint64_t length,
                                            Error* error) {
    return hashFile(path, std::make_pair(offset, length), error);
}

std::string Digest::hex(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t byte : bytes) {
        // High half first: 0xa7 gives index 10, 'a', then index 7, '7'.
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0f]);
    }
    return out;
}

}  // namespace pf
