// The phone book's work across threads, for the thread sanitizer: a group reload that outlives
// its list, the call histories loading while a call's upload retries on a global queue, and
// "CHG_AUTH_OVER" reaching three observers from the main thread and from another.
#include "GroupScreensTest.h"

#include "config/PhoneCallApps.h"
#include "phonebook/ChgAuthOver.h"
#include "phonebook/PhoneInViewController.h"
#include "phonebook/PhoneOutViewController.h"
#include "storage/facade/HubListCaches.h"

#include "platform/time/DispatchQueue.h"
#include "platform/ui/Application.h"

#include <atomic>
#include <chrono>
#include <future>

namespace qv {
namespace {

// Starts phone-book work that ends on another thread or comes from one, lets the main thread go on
// meanwhile, and checks what reaches the hub, the overlay and the observers. Results are awaited
// through waitForServer, a future or the test clock, since none of them is there when the starting
// call returns.
class PhoneBookThreadsTest : public test::GroupScreensTest {};

TEST_F(PhoneBookThreadsTest, AGroupReloadThatOutlivesItsListIsDroppedAndItsOverlayHidden) {
    openGroupList();
    qvserver::FaultRule slow;
    slow.pathPattern = "/PHONEBOOKGROUP";
    // The delay keeps the answer away until the list has been popped and released below.
    slow.delay = std::chrono::milliseconds(200);
    slow.remaining = 1;
    server->faults().add(slow);
    const size_t before = hub->listCaches->phoneGroupAllArray.size();
    // Emptied first, so that a late answer still being applied would show as a size above 0.
    hub->listCaches->phoneGroupAllArray.replace({});
    list->refreshPhoneGroupBackGround();
    book->navigationController()->popViewControllerAnimated(false);  // Back while it runs
    driver.settle();
    std::weak_ptr<PhoneGroupListView> gone = list;
    // This drops the test's own reference; expired() then proves that the running reload does not
    // keep the list alive.
    list.reset();
    EXPECT_TRUE(gone.expired());
    ASSERT_TRUE(waitForServer([this] { return overlayCount() == 0 && !answeredRequests().empty(); }));
    ASSERT_TRUE(waitForServer([this] { return overlayCount() == 0; }));
    EXPECT_EQ(hub->listCaches->phoneGroupAllArray.size(), 0u) << "the answer went with its list";
    EXPECT_GT(before, 0u);
}

TEST_F(PhoneBookThreadsTest, BothHistoriesLoadWhileACallUploadRetries) {
    pf::Application::shared().setOpenableSchemes({"tel"});
    // Two answers of 503 leave the third try to succeed.
    answerWith("POST", "/CALLOUT", 503, "", 2);
    openPhoneBook();
    config->callApps->selectSendMethodByName(std::string("x"), "0311", {});
    driver.settle();
    const auto upload = hub->listCaches->lastCallUpload();
    for (size_t tab : {0u, 1u}) {
        tabs->setSelectedIndex(tab);
        driver.settle();
        ASSERT_TRUE(waitForServer([this] { return overlayCount() == 0; }));
    }
    // The upload sleeps on the test clock between tries, so it ends only if the clock is moved.
    // The clock advances only when the upload's thread is found asleep.
    while (upload.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (clock_->waitForSleeper(HubListCaches::kCallUploadThreadName, 0.01)) clock_->advance(1);
    }
    EXPECT_EQ(upload.get(), 1) << "within its three tries";
    EXPECT_TRUE(hub->noNeedRefreshPhoneOut.load() && hub->noNeedRefreshPhoneIn.load());
}

TEST_F(PhoneBookThreadsTest, ChgAuthOverReachesThreeObserversOnTheMainThread) {
    std::atomic<int> heard{0};
    std::atomic<bool> offMain{false};
    std::vector<pf::ScopedObserver> observers;
    for (int i = 0; i < 3; ++i) {
        observers.push_back(ChgAuthOver::observe([&] {
            if (!pf::RunLoop::isMainThread()) offMain = true;
            ++heard;
        }));
    }
    ChgAuthOver::post();
    std::promise<void> posted;
    pf::DispatchQueue::global()->async([&posted] {
        ChgAuthOver::post();
        posted.set_value();
    });
    // This blocks the main thread, so a post from elsewhere must return without waiting for the
    // observers there. Three observers and two posts make 6.
    posted.get_future().wait();
    ASSERT_TRUE(waitForServer([&] { return heard.load() == 6; }));
    EXPECT_FALSE(offMain.load());
    observers.clear();
    ChgAuthOver::post();
    driver.settle();
    EXPECT_EQ(heard.load(), 6) << "no observer after its end";
}

}  // namespace
}  // namespace qv
