#pragma once
// The group list and editor over the phone book, against the emulator's demo records: alice's
// group "Sales" of the department "Team", her standard group, the departments "Team" and
// "Board". Keys show as themselves.

#include "PhoneBookScreenTest.h"

#include "phonebook/PhoneGroupEditView.h"
#include "phonebook/PhoneGroupListView.h"
#include "storage/phonebook/PhoneGroupItem.h"

#include "platform/ui/AlertController.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class GroupScreensTest : public PhoneBookScreenTest {
protected:
    void TearDown() override {
        list.reset();
        PhoneBookScreenTest::TearDown();
    }
    // The phone book's menu item pushes the list.
    void openGroupList() {
        openPhoneBook();
        book->openGroupList();
        driver.settle();
        list = std::dynamic_pointer_cast<PhoneGroupListView>(book->navigationController()->topViewController());
        ASSERT_TRUE(list);
    }
    std::shared_ptr<PhoneGroupEditView> editorOnTop() const {
        return std::dynamic_pointer_cast<PhoneGroupEditView>(book->navigationController()->topViewController());
    }
    std::vector<std::string> alertButtons() const {
        std::vector<std::string> titles;
        if (const auto alert = driver.visibleAlert()) {
            for (const auto& action : alert->actions()) titles.push_back(action->title());
        }
        return titles;
    }
    static std::shared_ptr<PhoneGroupItem> group(const std::string& name, int64_t range, const std::string& detail = "",
                                                 const std::string& key = "") {
        auto made = std::make_shared<PhoneGroupItem>();
        made->groupName = name;
        made->shareRange = range;
        made->sharerangedetail = detail;
        if (!key.empty()) made->keyid = key;
        return made;
    }
    std::shared_ptr<PhoneGroupItem> cachedGroup(const std::string& name) const {
        for (const auto& cached : hub->listCaches->phoneGroupAllArray.copy()) {
            if (cached->groupName.value_or("") == name) return cached;
        }
        return nullptr;
    }
    // "section: names" of what each section would show expanded.
    std::vector<std::string> filed() const {
        std::vector<std::string> lines;
        for (size_t i = 0; i < list->dataArray().size(); ++i) {
            std::string line = list->sectionDataArray()[i] + ":";
            for (const auto& row : list->dataArray()[i]) line += " " + row->groupName.value_or("");
            lines.push_back(line);
        }
        return lines;
    }
    // "METHOD target status" of the group and department requests; a whole answer that came as
    // 206 (answers are read in pieces) counts as 200.
    std::vector<std::string> groupRequests() const {
        std::vector<std::string> lines;
        for (auto line : answeredRequests()) {
            if (line.ends_with(" 206")) line.replace(line.size() - 3, 3, "200");
            if (line.find("PHONEBOOKGROUP") != std::string::npos || line.find("SHAREFOLDER") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    [[nodiscard]] bool reloadedList() {
        return waitForServer([this] { return !list->isReloading() && overlayCount() == 0; });
    }

    std::shared_ptr<PhoneGroupListView> list;
};

}  // namespace qv::test
