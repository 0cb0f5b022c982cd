#include "offline/OfflineListingLanes.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using qv::OfflineListingLanes;

// A listing function whose listings carry their path's length as their result code, so that
// each is known for its own folder's, and whose "/slow" folder waits until the test opens it.
class FakeFolders {
public:
    OfflineListingLanes::ListFolder function() {
        return [this](const std::string& path) {
            std::unique_lock lock(lock_);
            ++calls_[path];
            listedOn_[path] = std::this_thread::get_id();
            changed_.notify_all();
            if (path == "/slow") changed_.wait(lock, [&] { return open_; });
            auto listing = std::make_shared<qv::CloudServiceCommand>();
            listing->commandRes = static_cast<int64_t>(path.size());
            return listing;
        };
    }
    void waitUntilListing(const std::string& path) {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [&] { return calls_.contains(path); });
    }
    void open() {
        std::lock_guard lock(lock_);
        open_ = true;
        changed_.notify_all();
    }
    int calls(const std::string& path) {
        std::lock_guard lock(lock_);
        return calls_[path];
    }
    std::thread::id listedOn(const std::string& path) {
        std::lock_guard lock(lock_);
        return listedOn_[path];
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool open_ = false;
    std::map<std::string, int> calls_;
    std::map<std::string, std::thread::id> listedOn_;
};

TEST(OfflineListingLanes, EveryFolderIsListedOnceWhetherAskedAheadOrNot) {
    FakeFolders folders;
    OfflineListingLanes lanes(folders.function(), {}, 2);
    const std::vector<std::string> walk{"/a", "/bb", "/ccc", "/dddd", "/eeeee"};
    lanes.ahead(walk);
    lanes.ahead({"/a", "/bb"});  // asked again while queued or under way: not listed twice
    for (const auto& path : walk) {
        const auto listing = lanes.take(path);
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->commandRes, static_cast<int64_t>(path.size()));
        EXPECT_EQ(folders.calls(path), 1) << path;
    }
    ASSERT_TRUE(lanes.take("/never-asked"));
    EXPECT_EQ(folders.listedOn("/never-asked"), std::this_thread::get_id());
    EXPECT_EQ(folders.calls("/never-asked"), 1);
}

TEST(OfflineListingLanes, AFolderNotUnderWayIsListedByTheWalkAtOnce) {
    FakeFolders folders;
    OfflineListingLanes lanes(folders.function(), {}, 1);
    lanes.ahead({"/slow", "/next"});
    folders.waitUntilListing("/slow");  // the one lane is held there
    // "/next" is still queued behind it: the walk lists it itself rather than waiting.
    ASSERT_TRUE(lanes.take("/next"));
    EXPECT_EQ(folders.listedOn("/next"), std::this_thread::get_id());
    folders.open();
    const auto slow = lanes.take("/slow");
    ASSERT_TRUE(slow);
    EXPECT_NE(folders.listedOn("/slow"), std::this_thread::get_id());
    EXPECT_EQ(folders.calls("/next"), 1);
}

TEST(OfflineListingLanes, LanesEndWithTheirRequestWhenTheWalkStopsEarly) {
    FakeFolders folders;
    auto lanes = std::make_unique<OfflineListingLanes>(folders.function(), std::stop_token{}, 1);
    lanes->ahead({"/slow", "/b", "/c"});
    folders.waitUntilListing("/slow");
    // The walk gives up with a lane under way and folders queued: the end waits for the
    // request under way and returns (the queued ones may or may not have been started).
    std::thread ending([&] { lanes.reset(); });
    folders.open();
    ending.join();
    EXPECT_EQ(folders.calls("/slow"), 1);
    EXPECT_LE(folders.calls("/b"), 1);
    EXPECT_LE(folders.calls("/c"), 1);
}

}  // namespace
