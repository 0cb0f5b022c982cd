/*
 * Checks MD5 and SHA-256 against known vectors, then checks that the file functions agree with
 * hashing the same bytes in memory. The file tests write into a temporary folder and size their
 * data from kFilePieceBytes, so they keep crossing piece boundaries if that constant changes.
 * Failures are expected as empty results with a domain and code in the error.
 */
#include "platform/security/Digest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using pf::Bytes;
using pf::Digest;

TEST(Digest, KnownVectors) {
    struct Case {
        std::string text;
        std::string md5;
        std::string sha256;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
         "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Digest::md5Hex(c.text), c.md5) << c.text;
        EXPECT_EQ(Digest::md5(c.text).size(), 16u);
        EXPECT_EQ(Digest::hex(Digest::sha256(c.text)), c.sha256) << c.text;
    }
    Digest incremental;
    // The split falls inside the sentence of the third case above, so the digest must match that
    // case's MD5: where the input is cut must not matter.
    incremental.update("The quick brown ");
    incremental.update("fox jumps over the lazy dog");
    EXPECT_EQ(Digest::hex(incremental.finish()), "9e107d9d372bb6826bd81d3542a419d6");
}

// A file longer than several read pieces, with a tail that does not fill the last one.
static Bytes patternBytes(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The i / 7 term keeps the pattern from repeating every 256 bytes: index 0 gives 0 while
        // index 256 gives 36.
        bytes[i] = static_cast<uint8_t>((i * 131u + i / 7u) & 0xff);
    }
    return bytes;
}

TEST(Digest, FileReadInPiecesEqualsInMemory) {
    qvtest::TempFolder folder;
    // Two full pieces, half a piece and three odd bytes make the last read a partial one.
    Bytes content = patternBytes(Digest::kFilePieceBytes * 2 + Digest::kFilePieceBytes / 2 + 3);
    std::string path = folder.write("big.bin", content);

    EXPECT_EQ(Digest::md5HexOfFile(path), Digest::md5Hex(content));

    // The range begins 5 bytes before the first piece boundary and ends 5 bytes after the second,
    // so it is aligned at neither end and needs more than one piece.
    const uint64_t offset = Digest::kFilePieceBytes - 5;
    const uint64_t length = Digest::kFilePieceBytes + 10;
    Bytes slice(content.begin() + static_cast<std::ptrdiff_t>(offset),
                content.begin() + static_cast<std::ptrdiff_t>(offset + length));
    EXPECT_EQ(Digest::md5OfFileRange(path, offset, length), Digest::md5(slice));
    // An empty range exactly at the end of the file is valid and hashes like empty input.
    EXPECT_EQ(Digest::md5OfFileRange(path, content.size(), 0), Digest::md5(Bytes{}));
}

TEST(Digest, UnreadableFileOrRangeIsAnError) {
    qvtest::TempFolder folder;
    std::string path = folder.write("small.bin", Bytes{1, 2, 3});

    pf::Error error;
    EXPECT_FALSE(Digest::md5OfFile(folder.path("missing.bin"), &error));
    EXPECT_EQ(error.domain, pf::kDigestErrorDomain);
    EXPECT_EQ(error.code, Digest::FileUnreadable);

    EXPECT_FALSE(Digest::md5OfFile(folder.path(""), &error)) << "a folder is not a file";

    // The file has 3 bytes, and a range of 2 from offset 2 would end at 4.
    EXPECT_FALSE(Digest::md5OfFileRange(path, 2, 2, &error));
    EXPECT_EQ(error.code, Digest::RangeOutOfFile);
    // In 64 bits UINT64_MAX + 2 wraps to 1, which would look like a valid end within the 3-byte
    // file.
    EXPECT_FALSE(Digest::md5OfFileRange(path, UINT64_MAX, 2, &error)) << "offset + length must not wrap";
}
