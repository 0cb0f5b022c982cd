#pragma once
// Folder listings asked for ahead of a walk that takes them one at a time. While the walk
// reads one folder, the folders it will enter next are listed on a few lanes (threads) of
// their own, so that the walk's round trips overlap instead of following one another. The
// walk takes each listing when it reaches its folder: a listing under way is waited for, one
// whose lane has not started yet is made by the walk itself, and one never asked ahead is
// simply made.
//
//   walk: take(A) ─► ahead(A1, A2, A3) ─► take(A1) … take(A2) …
//   lanes:                               list A1 ‖ list A2 ‖ list A3
//
// Threads: the lanes run the listing function outside the lock, with the stop given (the
// requests' retry waits end at it) and as threads whose requests answer to that stop alone.
// The destructor drops the folders not yet started and joins the lanes; a lane ends with its
// request, which has a time-out of its own. Listings never taken are freed by the destructor,
// outside the lock.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace qv {

class CloudServiceCommand;

class OfflineListingLanes {
public:
    using Listing = std::shared_ptr<CloudServiceCommand>;
    // Lists one folder (a URL path); a null listing is a failed one.
    using ListFolder = std::function<Listing(const std::string& path)>;

    static constexpr std::size_t kLanes = 3;
    static constexpr const char* kLaneThreadName = "offline listing lane";

    OfflineListingLanes(ListFolder listFolder, std::stop_token stop, std::size_t lanes = kLanes);
    ~OfflineListingLanes();
    OfflineListingLanes(const OfflineListingLanes&) = delete;
    OfflineListingLanes& operator=(const OfflineListingLanes&) = delete;

    // Queues the folders, in the order given, behind those already queued; a folder asked
    // for already is not asked again.
    void ahead(const std::vector<std::string>& paths);
    // The folder's listing, made by a lane or here.
    Listing take(const std::string& path);

private:
    struct Slot {
        bool started = false;
        bool done = false;
        Listing listing;
    };
    void lane();
    void startLanesFor(std::size_t waiting);

    ListFolder listFolder_;
    std::stop_token stop_;
    std::size_t maxLanes_;
    std::mutex lock_;  // guards the members below
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::map<std::string, Slot> slots_;
    std::size_t idleLanes_ = 0;
    bool closing_ = false;
    std::vector<std::thread> lanes_;
};

}  // namespace qv
