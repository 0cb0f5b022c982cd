// A successful answer's body as the transfer hands it over, in chunks of any size: every byte
// reaches the sink once, and a listing's entry marker is seen wherever the chunks cut it.
#include "CloudServiceSDK/CloudService/DownloadRequest.h"
#include "CloudServiceSDK/CloudService/MemoryBodySink.h"

#include <gtest/gtest.h>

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
    for (const Split& split : splits) {
        pf::Bytes kept;
        MemoryBodySink sink(kept);
        DownloadRequest::SuccessBody body(sink, false, 0, 0);
        const auto* bytes = reinterpret_cast<const uint8_t*>(split.body.data());
        for (size_t at = 0; at < split.body.size(); at += split.chunk) {
            ASSERT_TRUE(body.take(200, bytes + at, std::min(split.chunk, split.body.size() - at))) << split.what;
        }
        EXPECT_EQ(body.sawListingEntry(), split.listing) << split.what;
        EXPECT_EQ(std::string(kept.begin(), kept.end()), split.body) << split.what;
        EXPECT_EQ(body.bodyBytes(), split.body.size()) << split.what;
    }
}

}  // namespace
}  // namespace qv
