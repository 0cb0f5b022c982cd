// A successful answer's body as the transfer hands it over, in chunks of any size: every byte
// reaches the sink once, and a watched listing's entry marker is seen wherever the chunks cut it. A
// file's pieces land at their offsets whatever the chunking, a restarted piece leaves only its
// second sending, and a write the file refuses fails the piece.
#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/FileBodySink.h"
#include "CloudServiceSDK/CloudService/MemoryBodySink.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qv {
namespace {

struct Split {
    const char* what;
    std::string body;
    size_t chunk;  // every chunk this long, the last one shorter
    bool listing;
};

TEST(DownloadBody, TheListingMarkerIsFoundAcrossAnyChunking) {
    const std::string listing = "<?xml version=\"1.0\"?><List><Contents><Name>a</Name></Contents></List>";
    const std::vector<Split> splits = {
        {"whole", listing, listing.size(), true},
        {"one byte at a time", listing, 1, true},
        {"chunks shorter than the marker", listing, 4, true},
        {"chunks cutting the marker", listing, 25, true},
        {"no marker", "<List><Content><Name>a</Name></Content></List>", 3, false},
        {"the marker's head at the very end", "<List></List><Contents", 5, false},
    };
    // An answer nobody watches (its path cannot refresh the access time) is kept unsearched.
    for (const bool watched : {true, false}) {
        for (const Split& split : splits) {
            pf::Bytes kept;
            MemoryBodySink sink(kept);
            DownloadRequest::SuccessBody body(sink, false, 0, 0, watched);
            const auto* bytes = reinterpret_cast<const uint8_t*>(split.body.data());
            for (size_t at = 0; at < split.body.size(); at += split.chunk) {
                ASSERT_TRUE(body.take(200, bytes + at, std::min(split.chunk, split.body.size() - at))) << split.what;
            }
            EXPECT_EQ(body.sawListingEntry(), watched && split.listing) << split.what;
            EXPECT_EQ(std::string(kept.begin(), kept.end()), split.body) << split.what;
            EXPECT_EQ(body.bodyBytes(), split.body.size()) << split.what;
        }
    }
}

constexpr size_t kBlock = pf::HttpRequest::kReceiveChunkBytes;

pf::Bytes numbered(size_t size, uint8_t salt) {
    pf::Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9) + salt);
    return bytes;
}

// Hands `bytes` to the sink in chunks of `chunk` bytes; false as soon as one is refused.
bool sendInChunks(BodySink& sink, const pf::Bytes& bytes, size_t chunk) {
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        if (!sink.append(bytes.data() + at, std::min(chunk, bytes.size() - at))) return false;
    }
    return true;
}

TEST(DownloadBody, AFilesPiecesLandAtTheirOffsetsWhateverTheChunking) {
    pf::TemporarySandbox sandbox;
    const std::string path = pf::FileUtil::join(sandbox.path(), "pieces.bin");
    const pf::Bytes head(100, 'h');
    // Two pieces: the first over two gathered blocks and a tail, the second shorter than one.
    const pf::Bytes first = numbered(2 * kBlock + 4321, 1);
    const pf::Bytes second = numbered(kBlock / 2 + 3, 2);
    pf::Bytes expected = head;
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    for (const size_t chunk : {size_t{1000}, size_t{16 * 1024}, size_t{16 * 1024 + 1}, kBlock, kBlock + 1}) {
        SCOPED_TRACE("chunks of " + std::to_string(chunk));
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_TRUE(FileBodySink::writeAt(descriptor, 0, head.data(), head.size()));
        FileBodySink sink(descriptor);
        sink.startPieceAt(head.size());
        // A first attempt broken off after more than a block is taken back and sent again.
        const pf::Bytes broken(first.begin(), first.begin() + static_cast<ptrdiff_t>(kBlock + 777));
        ASSERT_TRUE(sendInChunks(sink, numbered(broken.size(), 9), chunk));
        sink.restart();
        EXPECT_EQ(sink.received(), 0u);
        ASSERT_TRUE(sendInChunks(sink, first, chunk));
        ASSERT_TRUE(sink.settle());
        EXPECT_EQ(sink.received(), first.size());
        sink.startPieceAt(head.size() + first.size());
        ASSERT_TRUE(sendInChunks(sink, second, chunk));
        ASSERT_TRUE(sink.settle());
        EXPECT_EQ(sink.received(), second.size());
        ASSERT_EQ(::close(descriptor), 0);
        EXPECT_EQ(pf::FileUtil::read(path), expected);
    }
}

TEST(DownloadBody, AWriteTheFileRefusesFailsThePiece) {
    pf::TemporarySandbox sandbox;
    const std::string path = pf::FileUtil::join(sandbox.path(), "read-only.bin");
    ASSERT_TRUE(pf::FileUtil::writeCrashSafe(path, pf::Bytes{'x'}));
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    FileBodySink whole(descriptor);
    EXPECT_FALSE(sendInChunks(whole, numbered(kBlock + 1, 3), 16 * 1024)) << "a full block is written at once";
    FileBodySink tail(descriptor);
    ASSERT_TRUE(sendInChunks(tail, numbered(10, 4), 16 * 1024));
    EXPECT_FALSE(tail.settle()) << "the last bytes are written when the piece is settled";
    ::close(descriptor);
}

}  // namespace
}  // namespace qv
