#pragma once
// The phone-book screens against quorvane-server in process with the demo company and its
// records, "alice" signed in, the key window's navigation over a plain "home" screen onto which
// the tab bar is pushed as the main menu pushes it. Keys show as themselves.

#include "support/NavigationEmulatorTest.h"

#include "config/CalendarDataManager.h"
#include "common/PageSelectScrollView.h"
#include "phonebook/PhoneBookTabBarController.h"
#include "phonebook/PhoneBookViewController.h"
#include "server/DemoData.h"
#include "server/ServerConfig.h"
#include "storage/facade/HubListCaches.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "screens/ActivityOverlay.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class PhoneBookScreenTest : public NavigationEmulatorTest {
protected:
    static constexpr double kHalfSecond = PhoneBookViewController::kNewContactDelaySeconds + 0.01;

    Identity identity() const override { return {"demo", "alice", "alice123", "dc03DEMODEVICE"}; }
    std::unique_ptr<qvserver::Server> startServer(std::string& error) override {
        auto started = qvtest::startEmulatorAtDefaults(qvserver::ServerConfig::demo(), error);
        if (started) qvserver::DemoData::addRecords(started->records(), started->store(), started->config());
        return started;
    }
    void SetUp() override {
        NavigationEmulatorTest::SetUp();
        hub->setLoginStatus(CalendarDataManager::kSignedIn);
        // A Japanese device: the kana tabs.
        pf::UserDefaults::standard().setObject(pf::Value(pf::Value::Array{pf::Value("ja")}), "AppleLanguages");
    }
    void TearDown() override {
        book.reset();
        tabs.reset();
        NavigationEmulatorTest::TearDown();
    }

    // The tab bar pushed as the main menu pushes it; the phone book's first reload waited for.
    void openPhoneBook() {
        tabs = PhoneBookTabBarController::create();
        navigation->pushViewController(tabs, false);
        driver.settle();
        const auto inner = std::dynamic_pointer_cast<pf::NavigationController>(tabs->selectedViewController());
        ASSERT_TRUE(inner);
        book = std::dynamic_pointer_cast<PhoneBookViewController>(inner->viewControllers().front());
        ASSERT_TRUE(book);
        ASSERT_TRUE(reloaded());
    }
    [[nodiscard]] bool reloaded() {
        return waitForServer([this] { return !book->isNeedRefresh() && overlayCount() == 0; });
    }
    // Turns the main loop until `done`, the virtual clock held: the requests of the global
    // queues time out on pf::Clock, so a jump to the next timer would age them.
    [[nodiscard]] bool waitForServer(const std::function<bool()>& done) {
        const bool reached = pf::RunLoop::main()->runUntil(done, 10, pf::RunLoop::VirtualTime::hold);
        driver.settle();
        return reached;
    }
    int64_t overlayCount() { return application->overlay().activityCount(); }

    // A contact of alice's, stored on the server: fields as (name, value) pairs.
    void addContact(const std::vector<std::pair<std::string, std::string>>& fields, int64_t shareRange = 2) {
        PhoneBookItem item;
        item.shareRange = shareRange;
        for (const auto& [name, value] : fields) {
            for (const auto& child : PhoneBookItem::ownChildren()) {
                if (child.name != name) continue;
                if (auto text = std::get_if<CalendarLogInfo::Text PhoneBookItem::*>(&child.member)) item.**text = value;
            }
        }
        ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(item, true), 1);
    }
    // Taps a tab of the strip, scrolled into view as a person would.
    [[nodiscard]] bool tapTab(const std::string& title) {
        const auto& strip = book->kataTabBar()->scrollView();
        for (const auto& view : strip->subviews()) {
            const auto tab = std::dynamic_pointer_cast<pf::Button>(view);
            if (!tab || tab->titleForState(pf::ControlStateNormal).value_or("") != title) continue;
            strip->setContentOffset({std::max(0.0, tab->frame().origin.x - strip->bounds().size.width / 2), 0});
            driver.settle();
            const bool tapped = driver.tap(tab);
            if (!tapped) ADD_FAILURE() << driver.lastError();
            return tapped;
        }
        return false;
    }
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& contact : book->dataArray()) names.push_back(contact->name_sei.value_or(""));
        return names;
    }
    std::shared_ptr<PhoneBookItem> rowNamed(const std::string& family) const {
        for (const auto& contact : book->dataArray()) {
            if (contact->name_sei.value_or("") == family) return contact;
        }
        return nullptr;
    }
    // "METHOD target status" of every request since the recorder was cleared.
    std::vector<std::string> answeredRequests() const {
        std::vector<std::string> lines;
        for (const auto& request : server->recorder().requests()) {
            lines.push_back(request.method + " " + request.target + " " + std::to_string(request.status));
        }
        return lines;
    }
    std::vector<std::string> phoneBookRequests() const {
        std::vector<std::string> lines;
        for (const auto& line : targets()) {
            if (line.find("PHONEBOOK") != std::string::npos || line.find("SHAREFOLDER") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::string alertText() const {
        return qvtest::visibleAlertTitle(driver) + " / " + qvtest::visibleAlertMessage(driver);
    }

    std::shared_ptr<PhoneBookTabBarController> tabs;
    std::shared_ptr<PhoneBookViewController> book;
};

}  // namespace qv::test
