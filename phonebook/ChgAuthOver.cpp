/*
 * Sends a notification without payload and lets an observer react to it on the main queue.
 */
#include "phonebook/ChgAuthOver.h"

#include "platform/time/DispatchQueue.h"

#include <string>

namespace qv {

void ChgAuthOver::post() {
    pf::NotificationCenter::defaultCenter().post(pf::Notification{std::string(kName), nullptr, {}});
}

pf::ScopedObserver ChgAuthOver::observe(std::function<void()> react) {
    auto& center = pf::NotificationCenter::defaultCenter();
    return pf::ScopedObserver(center, center.addObserver(std::string(kName), [react](const pf::Notification&) {
        // The block holds its own copy of react, so one already queued still runs after the
        // observer has gone; react must cope with that.
        pf::DispatchQueue::main()->async(react);
    }));
}

}  // namespace qv
