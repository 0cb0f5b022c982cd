/*
 * Wraps OpenSSL's EVP interface for MD5 digests, AES-128-CBC and random hexadecimal text. Both
 * cipher directions go through runCipher, and the digests and random bytes become text in hexOf.
 * Nothing is kept between calls; OpenSSL contexts are held by unique_ptr, so early returns free
 * them too.
 */
#include "server/ServerCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <vector>

namespace qvserver {

namespace {

// Writes the high half of each byte first, so 0x0A becomes "0a" and the output is twice as long as
// the input.
std::string hexOf(const unsigned char* data, std::size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0F]);
    }
    return out;
}

// The cipher reads exactly 16 bytes of key and IV, whatever the text's length: a shorter text
// leaves zero bytes at the end, a longer one is cut.
std::array<unsigned char, 16> padded16(std::string_view text) {
    std::array<unsigned char, 16> out{};
    for (std::size_t i = 0; i < text.size() && i < out.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
    return out;
}

std::optional<std::string> runCipher(bool encrypt, std::string_view key, std::string_view iv, std::string_view in) {
    const auto keyBytes = padded16(key);
    const auto ivBytes = padded16(iv);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes.data(), ivBytes.data(),
                                      encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Padding adds up to one block of 16 bytes: 16 bytes of plain text encrypt to 32. The spare 32
    // bytes cover that.
    std::vector<unsigned char> out(in.size() + 32);
    int written = 0;
    int finalWritten = 0;
    // Final writes behind what Update wrote. When decrypting, it fails on bad padding or on input
    // that is not a multiple of 16 bytes.
    if (EVP_CipherUpdate(context.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written + finalWritten));
}

}  // namespace

std::string ServerCrypto::md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    return hexOf(digest, size);
}

std::optional<std::string> ServerCrypto::md5HexOfFile(const FileHandle& file) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr);
    constexpr std::size_t kBlock = 64 * 1024;  // read at a time: many uploads may end at once
    for (int64_t offset = 0;; offset += static_cast<int64_t>(kBlock)) {
        const auto block = file.read(offset, kBlock);
        if (!block) return std::nullopt;
        EVP_DigestUpdate(context.get(), block->data(), block->size());
        // A short block marks the end. A file of exactly 65,536 bytes therefore takes a second
        // read at offset 65,536.
        if (block->size() < kBlock) break;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest, &size);
    return hexOf(digest, size);
}

std::optional<std::string> ServerCrypto::aes128CbcDecrypt(std::string_view key, std::string_view iv,
                                                          std::string_view cipherText) {
    return runCipher(false, key, iv, cipherText);
}

std::optional<std::string> ServerCrypto::aes128CbcEncrypt(std::string_view key, std::string_view iv,
                                                          std::string_view plainText) {
    return runCipher(true, key, iv, plainText);
}

std::string ServerCrypto::randomHex(std::size_t digits) {
    // Rounds up for odd counts: 5 digits take 3 bytes, whose 6 digits are cut to 5 below.
    std::vector<unsigned char> bytes((digits + 1) / 2);
    RAND_bytes(bytes.data(), static_cast<int>(bytes.size()));
    return hexOf(bytes.data(), bytes.size()).substr(0, digits);
}

}  // namespace qvserver
