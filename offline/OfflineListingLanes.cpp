/*
 * Runs folder listings ahead of a walk on a few threads and hands each one over once. ahead()
 * makes a slot and a queue entry per path, a lane moves the slot to started and then to done, and
 * take() collects the listing and erases the slot. One lock guards queue, slots and counters; it
 * is released around each call of the listing function, so that requests can overlap.
 */
#include "offline/OfflineListingLanes.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/RequestWait.h"
#include "CloudServiceSDK/CloudService/RetryStop.h"
#include "platform/time/Thread.h"

#include <algorithm>
#include <utility>

namespace qv {

OfflineListingLanes::OfflineListingLanes(ListFolder listFolder, std::stop_token stop, std::size_t lanes)
    : listFolder_(std::move(listFolder)), stop_(std::move(stop)), maxLanes_(lanes) {}

OfflineListingLanes::~OfflineListingLanes() {
    std::vector<std::thread> lanes;
    {
        std::lock_guard lock(lock_);
        closing_ = true;
        waiting_.clear();
        // Joined outside the lock, since a lane needs it to store its listing and to see closing_.
        lanes = std::move(lanes_);
    }
    changed_.notify_all();
    for (auto& lane : lanes) lane.join();
}

void OfflineListingLanes::ahead(const std::vector<std::string>& paths) {
    {
        std::lock_guard lock(lock_);
        if (closing_ || maxLanes_ == 0) return;
        for (const auto& path : paths) {
            if (slots_.try_emplace(path).second) waiting_.push_back(path);
        }
        startLanesFor(waiting_.size());
    }
    changed_.notify_all();
}

// Called with lock_ held. A new lane counts as idle at once: with one lane, idle, 3 folders
// waiting and a limit of 3, two lanes are added.
void OfflineListingLanes::startLanesFor(std::size_t waiting) {
    while (lanes_.size() < maxLanes_ && idleLanes_ < waiting) {
        lanes_.emplace_back([this] { lane(); });
        ++idleLanes_;
    }
}

OfflineListingLanes::Listing OfflineListingLanes::take(const std::string& path) {
    std::unique_lock lock(lock_);
    const auto found = slots_.find(path);
    if (found == slots_.end() || !found->second.started) {
        // Not under way: listed here, at once, rather than behind the folders queued before it.
        if (found != slots_.end()) {
            slots_.erase(found);
            waiting_.erase(std::find(waiting_.begin(), waiting_.end(), path));
        }
        lock.unlock();
        return listFolder_(path);
    }
    // The lane's request ends by its own time-out at the latest.
    changed_.wait(lock, [&] { return found->second.done; });
    Listing listing = std::move(found->second.listing);
    slots_.erase(found);
    return listing;
}

void OfflineListingLanes::lane() {
    pf::Thread::nameCurrentThread(kLaneThreadName);
    RetryStop::setForThisThread(stop_);
    const RequestWait::OwnStopScope ownStop;
    std::unique_lock lock(lock_);
    while (true) {
        changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
        if (closing_) return;
        const std::string path = std::move(waiting_.front());
        waiting_.pop_front();
        --idleLanes_;
        auto slot = slots_.find(path);
        // Set under the same hold of the lock as the removal from the queue, so take() finds a
        // folder either still queued or started.
        slot->second.started = true;
        lock.unlock();
        Listing listing = listFolder_(path);
        lock.lock();
        // The slot stays until the walk takes it: only take() erases a started one.
        slot->second.listing = std::move(listing);
        slot->second.done = true;
        ++idleLanes_;
        // Wakes all: lanes and take() wait on the same condition, and a single wake could reach a
        // lane instead of the walk.
        changed_.notify_all();
    }
}

}  // namespace qv
