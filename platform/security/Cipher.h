#pragma once
// Symmetric encryption over the system's crypto library.
//
// AES-128-CBC with PKCS#7 padding is what the product's one cipher call uses; AES-256-GCM
// (authenticated) protects the keychain file. Failures come back as an Error, never a crash.

#include "platform/foundation/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace pf {

inline constexpr std::string_view kCipherErrorDomain = "CipherErrorDomain";

class Cipher {
public:
    enum ErrorCode : int64_t {
        BadKeyLength = 1,       // the key is not the size the algorithm needs
        BadIvLength = 2,        // the IV or nonce is not the size the algorithm needs
        DecryptFailed = 3,      // bad padding, truncated input, or (GCM) data not authentic
        CryptoFailure = 4,      // the crypto library refused the operation
    };

    static constexpr size_t kAes128KeyBytes = 16;
    static constexpr size_t kAes256KeyBytes = 32;
    static constexpr size_t kAesBlockBytes = 16;
    static constexpr size_t kGcmNonceBytes = 12;
    static constexpr size_t kGcmTagBytes = 16;

    // AES-128-CBC, PKCS#7 padding; key and IV of 16 bytes each.
    static std::optional<Bytes> aes128CbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv,
                                                 Error* error = nullptr);
    static std::optional<Bytes> aes128CbcDecrypt(const Bytes& encrypted, const Bytes& key, const Bytes& iv,
                                                 Error* error = nullptr);

    // AES-256-GCM with a 32-byte key and a 12-byte nonce. The result of seal is the cipher text
    // followed by the 16-byte tag; open checks the tag (and `associated`) before returning anything.
    static std::optional<Bytes> aes256GcmSeal(const Bytes& plain, const Bytes& key, const Bytes& nonce,
                                              const Bytes& associated, Error* error = nullptr);
    static std::optional<Bytes> aes256GcmOpen(const Bytes& sealed, const Bytes& key, const Bytes& nonce,
                                              const Bytes& associated, Error* error = nullptr);

    // Bytes from the system's cryptographic random source.
    static Bytes randomBytes(size_t count);
};

}  // namespace pf
