/*
 * Checks AES-128-CBC and AES-256-GCM through the Cipher functions, using published vectors, round
 * trips and deliberately damaged input. The CBC tests pin down the padding arithmetic and the
 * error codes for bad keys, IVs and ciphertext. The GCM test seals one item and then changes the
 * data, the key or the header in turn, expecting each attempt to open it to be refused. Results
 * are optionals, so a failure shows as an empty result with the reason in the error argument.
 */
#include "platform/security/Cipher.h"
#include "platform/security/Digest.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

using pf::Bytes;
using pf::Cipher;

// Reads two digits per byte, so "2b7e" gives 0x2b and 0x7e. A leftover odd digit is ignored, and
// std::stoi throws if a pair does not start with a hex digit.
static Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

using qvtest::bytesOf;

TEST(Cipher, Aes128CbcKnownVectorWithPadding) {
    // First block of the standard CBC-AES128 example; the second block is the PKCS#7 padding.
    Bytes key = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    Bytes iv = fromHex("000102030405060708090a0b0c0d0e0f");
    Bytes plain = fromHex("6bc1bee22e409f96e93d7e117393172a");

    auto encrypted = Cipher::aes128CbcEncrypt(plain, key, iv);
    ASSERT_TRUE(encrypted);
    // The 16-byte input already fills a block, yet PKCS#7 must add at least one byte, so a whole
    // padding block follows: 16 + 16 = 32.
    ASSERT_EQ(encrypted->size(), 32u);
    EXPECT_EQ(pf::Digest::hex(Bytes(encrypted->begin(), encrypted->begin() + 16)), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(Cipher::aes128CbcDecrypt(*encrypted, key, iv), plain);
}

TEST(Cipher, Aes128CbcRoundTripOfEveryPaddingLength) {
    Bytes key = bytesOf("0123456789abcdef");
    Bytes iv = bytesOf("fedcba9876543210");
    // The lengths sit on both sides of the block boundary: 0 and 15 encrypt to 16 bytes, 16 and 17
    // to 32, and 100 to 112.
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
        Bytes plain(length, 0x5a);
        auto encrypted = Cipher::aes128CbcEncrypt(plain, key, iv);
        ASSERT_TRUE(encrypted);
        EXPECT_EQ(encrypted->size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Cipher::aes128CbcDecrypt(*encrypted, key, iv), plain) << length;
    }
}

TEST(Cipher, Aes128CbcErrorsAreReported) {
    Bytes key = bytesOf("0123456789abcdef");
    Bytes iv = bytesOf("fedcba9876543210");
    pf::Error error;

    EXPECT_FALSE(Cipher::aes128CbcEncrypt(bytesOf("x"), bytesOf("short"), iv, &error));
    EXPECT_EQ(error.code, Cipher::BadKeyLength);
    EXPECT_FALSE(Cipher::aes128CbcEncrypt(bytesOf("x"), key, Bytes{}, &error));
    EXPECT_EQ(error.code, Cipher::BadIvLength);

    auto encrypted = Cipher::aes128CbcEncrypt(bytesOf("secret text"), key, iv);
    ASSERT_TRUE(encrypted);
    // Ten bytes are not a whole number of 16-byte blocks, so this cannot be a CBC ciphertext.
    EXPECT_FALSE(Cipher::aes128CbcDecrypt(Bytes(encrypted->begin(), encrypted->begin() + 10), key, iv, &error));
    EXPECT_EQ(error.domain, pf::kCipherErrorDomain);
    EXPECT_EQ(error.code, Cipher::DecryptFailed);

    // "secret text" pads with five 0x05 bytes; flipping the IV's last bit turns the final one
    // into 0x04, which no longer matches the bytes before it.
    Bytes flippedIv = iv;
    // CBC XORs the IV into the first decrypted block only. The 11-byte text and its padding fit in
    // that block, so the flipped bit lands in the padding.
    flippedIv.back() ^= 0x01;
    EXPECT_FALSE(Cipher::aes128CbcDecrypt(*encrypted, key, flippedIv, &error));
    EXPECT_EQ(error.code, Cipher::DecryptFailed);
}

TEST(Cipher, Aes256GcmRefusesTamperingAndOtherKeys) {
    Bytes key = Cipher::randomBytes(32);
    Bytes nonce = Cipher::randomBytes(12);
    Bytes header = bytesOf("hdr");
    auto sealed = Cipher::aes256GcmSeal(bytesOf("item"), key, nonce, header);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(Cipher::aes256GcmOpen(*sealed, key, nonce, header), bytesOf("item"));

    pf::Error error;
    Bytes tampered = *sealed;
    tampered[0] ^= 0x80;
    EXPECT_FALSE(Cipher::aes256GcmOpen(tampered, key, nonce, header, &error));
    EXPECT_EQ(error.code, Cipher::DecryptFailed);
    EXPECT_FALSE(Cipher::aes256GcmOpen(*sealed, Cipher::randomBytes(32), nonce, header, &error));
    // The header is authenticated though not part of the item, so a change of letter case alone
    // must make opening fail.
    EXPECT_FALSE(Cipher::aes256GcmOpen(*sealed, key, nonce, bytesOf("HDR"), &error));
    // Input too short to hold a usual 16-byte GCM tag must be reported as an error, not read past
    // its end.
    EXPECT_FALSE(Cipher::aes256GcmOpen(Bytes(5), key, nonce, header, &error));
    EXPECT_EQ(error.code, Cipher::DecryptFailed);
    // Two equal 16-byte draws are so unlikely that equality would mean the generator repeats
    // itself.
    EXPECT_NE(Cipher::randomBytes(16), Cipher::randomBytes(16));
}
