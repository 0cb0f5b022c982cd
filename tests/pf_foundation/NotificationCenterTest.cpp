/*
 * Checks who receives a posted notification, in which order, and what happens when observers come
 * and go during delivery or on other threads. Adding an observer returns a token, which is later
 * used to remove it, either by hand or through a scoped owner. Posting runs the handlers before it
 * returns, so the tests can compare recorded calls straight after a post. The threaded tests use
 * latches and joins to fix the order of steps that matter.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

using pf::Notification;
using pf::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSenderWithUserInfo) {
    NotificationCenter center;
    int senderA = 0;
    int senderB = 0;
    std::vector<std::string> seen;
    // Without a sender argument the observer hears posts from any sender, or from none.
    auto anySender = center.addObserver("Changed", [&](const Notification& n) {
        seen.push_back("any:" + n.userInfo.get("k").toString());
    });
    // The sender is matched by address only, so plain local integers are enough to tell two
    // senders apart.
    auto onlyA = center.addObserver("Changed", &senderA, [&](const Notification&) { seen.push_back("a"); });
    // An empty name subscribes to every notification.
    auto everything = center.addObserver("", [&](const Notification& n) { seen.push_back("all:" + n.name); });
    // Observers of one name and of every name are called in the order they were added.
    auto later = center.addObserver("Changed", [&](const Notification&) { seen.push_back("later"); });

    // senderB skips the observer tied to senderA, giving three entries. The next post gives four,
    // with an empty text after "any:" for lack of user info, and "Other" gives one.
    center.post("Changed", &senderB, pf::Value::dictionary({{"k", "v"}}));
    center.post("Changed", &senderA);
    center.post("Other");
    EXPECT_EQ(seen, (std::vector<std::string>{"any:v", "all:Changed", "later", "any:", "a", "all:Changed", "later",
                                              "all:Other"}));
    center.removeObserver(later);

    center.removeObserver(anySender);
    center.removeObserver(anySender);  // twice is harmless
    center.removeObserver(onlyA);
    center.removeObserver(everything);
    EXPECT_EQ(center.observerCount(), 0u);
}

// A poster whose details cost something posts only when the post reaches anyone, by name and
// sender, observers of every name included; the details are made only for such a post.
TEST(NotificationCenter, PostsOnlyWhenObservedMakingTheDetailsOnlyThen) {
    NotificationCenter center;
    int sender = 0;
    int other = 0;
    int made = 0;
    std::vector<std::string> seen;
    // Counts its own calls, so the test can tell that the details were not built for a post nobody
    // hears.
    const auto details = [&] {
        ++made;
        return pf::Value::dictionary({{"k", "v"}});
    };
    EXPECT_FALSE(center.postIfObserved("N", nullptr, details));
    auto fromSender = center.addObserver("N", &sender, [&](const Notification& n) {
        seen.push_back(n.name + ":" + n.userInfo.get("k").toString());
    });
    EXPECT_TRUE(center.postIfObserved("N", &sender, details));
    // Three near misses follow: another sender, no sender and another name. None may build the
    // details, so the count stays at 1.
    EXPECT_FALSE(center.postIfObserved("N", &other, details));
    EXPECT_FALSE(center.postIfObserved("N", nullptr, details));
    EXPECT_FALSE(center.postIfObserved("M", &sender, details));
    EXPECT_EQ(made, 1);
    auto everything = center.addObserver("", [&](const Notification& n) { seen.push_back("all:" + n.name); });
    // The observer of every name is enough to make this post count as observed, though nobody
    // asked for "M".
    EXPECT_TRUE(center.postIfObserved("M", &other, details));
    EXPECT_EQ(made, 2);
    center.removeObserver(everything);
    center.removeObserver(fromSender);
    EXPECT_FALSE(center.postIfObserved("N", &sender, details));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"N:v", "all:M"}));
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesAndOthersDuringDelivery) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // The tokens are declared ahead of the handlers because these capture them by reference and
    // read them only during the post, after they have been assigned.
    pf::ObserverToken first;
    pf::ObserverToken second;
    pf::ObserverToken third;
    first = center.addObserver("N", [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(first);
        // The second observer has not had its turn yet, so it must be skipped within this same
        // delivery.
        center.removeObserver(second);
    });
    second = center.addObserver("N", [&](const Notification&) { calls.push_back("second"); });
    third = center.addObserver("N", [&](const Notification&) {
        calls.push_back("third");
        // Adding during delivery is allowed; the new observer sees the next post only.
        (void)center.addObserver("N", [&](const Notification&) { calls.push_back("late"); });
    });
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    center.removeObserver(third);
    calls.clear();
    center.post("N");
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

TEST(NotificationCenter, ScopedObserverRemovesOnDestruction) {
    NotificationCenter center;
    int count = 0;
    {
        pf::ScopedObserver scoped(center, center.addObserver("N", [&](const Notification&) { ++count; }));
        center.post("N");
        // Ownership moves along with the object. Were the emptied one still to remove the
        // observer, or the move to drop it, the second post would not be counted.
        pf::ScopedObserver moved = std::move(scoped);
        center.post("N");
    }
    center.post("N");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(center.observerCount(), 0u);
}

// The removing thread must not go on (and free what the handler uses) while a delivery to the
// observer is still running on another thread; an observer removing itself does not wait.
TEST(NotificationCenter, RemovalWaitsForADeliveryRunningOnAnotherThread) {
    NotificationCenter center;
    // The latches mark three points: the handler has started, the handler may finish, and the
    // remover is about to remove.
    std::latch entered(1), release(1), removing(1);
    std::atomic<bool> removalReturned{false}, returnedDuringDelivery{false};
    auto scoped = std::make_unique<pf::ScopedObserver>(center, center.addObserver("N", [&](const Notification&) {
        entered.count_down();
        release.wait();
        // Read as the handler's last step. If the removal had returned while the delivery was
        // running, the flag would already be set.
        returnedDuringDelivery = removalReturned.load();
    }));
    std::thread poster([&] { center.post("N"); });
    entered.wait();
    std::thread remover([&] {
        // Signalled before the reset, because the reset blocks until the handler ends and the main
        // thread releases the handler only after this signal.
        removing.count_down();
        scoped.reset();
        removalReturned = true;
    });
    removing.wait();
    release.count_down();
    // Both threads use locals of this test, so they must be joined before the results are read and
    // the locals go away.
    remover.join();
    poster.join();
    EXPECT_FALSE(returnedDuringDelivery.load());
    EXPECT_EQ(center.observerCount(), 0u);

    pf::ObserverToken self;
    int calls = 0;
    self = center.addObserver("N", [&](const Notification&) {
        ++calls;
        // Here the removal runs inside the delivery it would have to wait for; waiting would never
        // end.
        center.removeObserver(self);
    });
    center.post("N");
    center.post("N");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostingAddingAndRemovingFromManyThreads) {
    NotificationCenter center;
    // Atomic because posts from four threads may run this handler at the same time.
    std::atomic<int> delivered{0};
    auto counter = center.addObserver("Tick", [&](const Notification&) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // These short-lived observers do nothing; they only keep the list changing while
                // other threads deliver from it.
                auto token = center.addObserver("Tick", [](const Notification&) {});
                center.post("Tick");
                center.removeObserver(token);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Four threads post 500 times each, and every post must reach the lasting observer exactly
    // once, whatever is added or removed around it.
    EXPECT_EQ(delivered.load(), 2000);
    center.removeObserver(counter);
    EXPECT_EQ(center.observerCount(), 0u);
}
