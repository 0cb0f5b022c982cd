#pragma once
// MD5 digests and the AES-128-CBC cipher of the new-style password change, over OpenSSL.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/FileHandle.h"

namespace qvserver {

class ServerCrypto {
public:
    // 32 lower-case hexadecimal digits.
    [[nodiscard]] static std::string md5Hex(std::string_view data);
    // MD5 of an open file read in blocks; nothing when it cannot be read.
    [[nodiscard]] static std::optional<std::string> md5HexOfFile(const FileHandle& file);

    // AES-128 in CBC mode with PKCS#7 padding; key and IV are texts of up to 16 bytes,
    // filled up with zero bytes. Nothing when the cipher fails (bad padding included).
    [[nodiscard]] static std::optional<std::string> aes128CbcDecrypt(std::string_view key, std::string_view iv,
                                                                     std::string_view cipherText);
    [[nodiscard]] static std::optional<std::string> aes128CbcEncrypt(std::string_view key, std::string_view iv,
                                                                     std::string_view plainText);
    [[nodiscard]] static std::string randomHex(std::size_t digits);
};

}  // namespace qvserver
