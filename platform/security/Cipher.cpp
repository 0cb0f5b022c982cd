/*
 * Encrypts and decrypts whole buffers in memory through OpenSSL's EVP interface, and supplies
 * random bytes. Each cipher call checks its sizes, makes its own context, writes into a buffer of
 * the largest possible size and trims it, so calls share no state here. Sealing puts the GCM tag
 * behind the ciphertext and opening splits it off again, so the caller must keep the nonce and
 * associated data itself. Cipher failures return an empty optional and a coded error, while
 * randomBytes throws.
 */
#include "platform/security/Cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace pf {

namespace {

using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The context is freed on every return path. It is null when allocation fails, which is why the
// users test it first.
ContextPtr newContext() { return ContextPtr(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

// Returns false so that a check can report and fail in one statement; a null error just discards
// the details.
bool cipherFailure(Error* error, Cipher::ErrorCode code, std::string message) {
    if (error != nullptr) {
        *error = Error{std::string(kCipherErrorDomain), code, std::move(message), nullptr};
    }
    return false;
}

// OpenSSL gets bare pointers and reads as many bytes as the cipher needs, so a short key or IV
// would be read past its end.
bool checkSizes(const Bytes& key, size_t keyBytes, const Bytes& iv, size_t ivBytes, Error* error) {
    if (key.size() != keyBytes) {
        return cipherFailure(error, Cipher::BadKeyLength,
                    "key must be " + std::to_string(keyBytes) + " bytes, not " + std::to_string(key.size()));
    }
    if (iv.size() != ivBytes) {
        return cipherFailure(error, Cipher::BadIvLength,
                    "IV must be " + std::to_string(ivBytes) + " bytes, not " + std::to_string(iv.size()));
    }
    return true;
}

// The crypto library counts in int; larger inputs are refused up front.
bool fitsOneCall(const Bytes& a, const Bytes& b, Error* error) {
    // Holds back one block because padded output can be longer than its input and must still be
    // counted in an int.
    constexpr size_t kLimit = static_cast<size_t>(INT32_MAX) - Cipher::kAesBlockBytes;
    if (a.size() > kLimit || b.size() > kLimit) {
        return cipherFailure(error, Cipher::CryptoFailure, "input too large for one cipher call");
    }
    return true;
}

// Does no range check, so the length must already be known to fit.
int intLength(size_t length) { return static_cast<int>(length); }

// Runs a whole CBC operation (PKCS#7 padding is the library's default).
std::optional<Bytes> runCbc(bool encrypt, const Bytes& input, const Bytes& key, const Bytes& iv, Error* error) {
    if (!checkSizes(key, Cipher::kAes128KeyBytes, iv, Cipher::kAesBlockBytes, error) ||
        !fitsOneCall(input, iv, error)) {
        return std::nullopt;
    }
    ContextPtr context = newContext();
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                                      encrypt ? 1 : 0) != 1) {
        cipherFailure(error, Cipher::CryptoFailure, "AES-128-CBC is not available");
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes: 5 bytes become 16, 16 become 32, and empty input becomes 16.
    Bytes out(input.size() + Cipher::kAesBlockBytes);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, input.data(), intLength(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
        // Decryption ends here on bad padding or a length that is not a whole number of blocks.
        // CBC carries no tag, so success does not prove the data unchanged, as it does in
        // aes256GcmOpen.
        cipherFailure(error, encrypt ? Cipher::CryptoFailure : Cipher::DecryptFailed,
             encrypt ? "encryption failed" : "decryption failed: wrong key or damaged data");
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

}  // namespace

std::optional<Bytes> Cipher::aes128CbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, Error* error) {
    return runCbc(true, plain, key, iv, error);
}

std::optional<Bytes> Cipher::aes128CbcDecrypt(const Bytes& encrypted, const Bytes& key, const Bytes& iv,
                                              Error* error) {
    return runCbc(false, encrypted, key, iv, error);
}

// A nonce must not be used twice with the same key; GCM's guarantees depend on that, and nothing
// here checks it.
std::optional<Bytes> Cipher::aes256GcmSeal(const Bytes& plain, const Bytes& key, const Bytes& nonce,
                                           const Bytes& associated, Error* error) {
    if (!checkSizes(key, kAes256KeyBytes, nonce, kGcmNonceBytes, error) || !fitsOneCall(plain, associated, error)) {
        return std::nullopt;
    }
    ContextPtr context = newContext();
    Bytes out(plain.size() + kGcmTagBytes);
    int written = 0;
    int last = 0;
    // The order is fixed: associated data first (a null output marks it), then the text, then the
    // tag, which exists only after the final step. The second update overwrites written, so it
    // ends as the text's length. For 20 bytes of text, written is 20 and last is 0, so the tag
    // starts at offset 20.
    bool ok = context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
              EVP_EncryptUpdate(context.get(), nullptr, &written, associated.data(), intLength(associated.size())) == 1 &&
              EVP_EncryptUpdate(context.get(), out.data(), &written, plain.data(), intLength(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagBytes),
                                  out.data() + written + last) == 1;
    if (!ok) {
        cipherFailure(error, CryptoFailure, "AES-256-GCM encryption failed");
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + last) + kGcmTagBytes);
    return out;
}

std::optional<Bytes> Cipher::aes256GcmOpen(const Bytes& sealed, const Bytes& key, const Bytes& nonce,
                                           const Bytes& associated, Error* error) {
    if (!checkSizes(key, kAes256KeyBytes, nonce, kGcmNonceBytes, error) || !fitsOneCall(sealed, associated, error)) {
        return std::nullopt;
    }
    // Keeps the subtraction below from wrapping round. Input of exactly the tag's length passes
    // and stands for empty text.
    if (sealed.size() < kGcmTagBytes) {
        cipherFailure(error, DecryptFailed, "sealed data is shorter than its tag");
        return std::nullopt;
    }
    size_t textBytes = sealed.size() - kGcmTagBytes;
    // Copied because the control call takes a non-const pointer.
    Bytes tag(sealed.begin() + static_cast<std::ptrdiff_t>(textBytes), sealed.end());
    ContextPtr context = newContext();
    Bytes out(textBytes + kAesBlockBytes);
    int written = 0;
    int last = 0;
    bool ready = context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) == 1 &&
                 EVP_DecryptUpdate(context.get(), nullptr, &written, associated.data(), intLength(associated.size())) == 1 &&
                 EVP_DecryptUpdate(context.get(), out.data(), &written, sealed.data(), intLength(textBytes)) == 1 &&
                 EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagBytes), tag.data()) == 1;
    if (!ready) {
        cipherFailure(error, CryptoFailure, "AES-256-GCM decryption could not start");
        return std::nullopt;
    }
    // The tag is compared only in this step, after out has been filled with decrypted bytes.
    // Returning nothing on a mismatch keeps that unverified text from the caller.
    if (EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1) {
        cipherFailure(error, DecryptFailed, "data is not authentic under this key");
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + last));
    return out;
}

Bytes Cipher::randomBytes(size_t count) {
    Bytes out(count);
    // Zero bytes need no call. A failure throws, so a caller cannot mistake the zero-filled buffer
    // for random data.
    if (count > 0 && RAND_bytes(out.data(), intLength(count)) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    return out;
}

}  // namespace pf
