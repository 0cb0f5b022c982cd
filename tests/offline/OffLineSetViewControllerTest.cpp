// The offline settings screen over the engine's jobs: sections, row heights, the switches and
// their requests, the status texts, the Share Folder flags, and the engine's redraws of rows
// that are not on screen.
#include "OfflineEngineFixture.h"

#include "offline/OffLineSetViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace qv {
namespace {

class OffLineSetViewControllerTest : public test::OfflineEngineFixture {
protected:
    void SetUp() override {
        OfflineEngineFixture::SetUp();
        for (const char* name : {"Plans", "Q3"}) (void)folder("", name);
        setJobStrings("folderStrings", "Plans^^3^^4^^10");
        setJobStrings("sharefolderStrings", "");
        server->shareFlags().set("Team", 0, std::nullopt);
        startEngine();
    }
    void show() {
        screen = std::make_shared<OffLineSetViewController>();
        navigation = std::make_shared<pf::NavigationController>(screen);
        window->setRootViewController(navigation);
        driver.settle();
    }
    std::shared_ptr<pf::TableViewCell> cell(int64_t section, int64_t row) {
        return screen->setTableView()->cellForRowAtIndexPath({section, row});
    }
    // The row of a job in its section: the jobs of its area in list order (My Folder also
    // holds the account's own folders).
    int64_t rowOf(const std::string& name) {
        const auto wanted = job(name);
        int64_t row = 0;
        for (const auto& each : engine->jobs()) {
            if (each == wanted) return row;
            row += each->folderType == wanted->folderType ? 1 : 0;
        }
        return -1;
    }
    std::shared_ptr<pf::TableViewCell> cellOf(const std::string& name) {
        return cell(job(name)->folderType + 1, rowOf(name));
    }
    int64_t jobsOfType(int64_t type) {
        const auto jobs = engine->jobs();
        return std::count_if(jobs.begin(), jobs.end(), [&](const auto& each) { return each->folderType == type; });
    }
    static std::string text(pf::TableViewCell& row, int64_t tag) {
        auto* label = dynamic_cast<pf::Label*>(row.contentView()->viewWithTag(tag).get());
        return label ? label->text() : "<none>";
    }
    static std::shared_ptr<pf::Switch> switchOf(pf::TableViewCell& row) {
        for (const auto& child : row.contentView()->subviews()) {
            if (auto control = std::dynamic_pointer_cast<pf::Switch>(child)) return control;
        }
        return nullptr;
    }
    // Taps the switch of a job's row, as a person does.
    bool tapSwitchOf(const std::string& name) {
        const auto row = cellOf(name);
        const auto control = row ? switchOf(*row) : nullptr;
        return control && driver.tap(control);
    }
    int posts(std::string_view name) {
        return static_cast<int>(std::count(posted.begin(), posted.end(), std::string(name)));
    }
    void watch() {
        auto& center = pf::NotificationCenter::defaultCenter();
        for (auto name : {JobObject::kOEOnButton, JobObject::kOEOffButton}) {
            observers.emplace_back(center, center.addObserver(std::string(name), [this](const pf::Notification& n) {
                                       posted.push_back(n.name);
                                   }));
        }
    }
    std::shared_ptr<OffLineSetViewController> screen;
    std::shared_ptr<pf::NavigationController> navigation;
    std::vector<std::string> posted;
    std::vector<pf::ScopedObserver> observers;
};

TEST_F(OffLineSetViewControllerTest, SectionsRowsAndTexts) {
    show();
    auto& table = *screen->setTableView();
    EXPECT_EQ(table.numberOfSections(), 3) << "the briefcase is hidden";
    EXPECT_EQ(table.numberOfRowsInSection(1), jobsOfType(0));
    EXPECT_EQ(table.numberOfRowsInSection(2), 1);
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, {1, rowOf("Plans")}), 132) << "Plans is on";
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, {1, rowOf("Q3")}), 44) << "Q3 is off";
    const auto plans = cellOf("Plans");
    ASSERT_TRUE(plans);
    EXPECT_EQ(text(*plans, OffLineSetViewController::kStatusTag), "word_status_download_break");
    EXPECT_EQ(text(*plans, OffLineSetViewController::kProgressTag), "4/10");
    const auto team = cell(2, 0);
    ASSERT_TRUE(team);
    const auto control = switchOf(*team);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->isEnabled()) << "offlineflg 0";

    record->enableOfflineBriefCase = true;
    record->disableOfflineBriefCase = false;
    screen->reloadTable();
    EXPECT_EQ(table.numberOfSections(), 4);
}

TEST_F(OffLineSetViewControllerTest, SwitchesPostTheirRequestsAndABusyJobRefusesOn) {
    show();
    watch();
    const auto q3 = job("Q3");
    ASSERT_TRUE(tapSwitchOf("Q3")) << driver.lastError();
    EXPECT_FALSE(q3->isDel);
    EXPECT_EQ(posts(JobObject::kOEOnButton), 1);
    ASSERT_TRUE(turnUntil([&] { return q3->queuedEvents() == 0; }));

    const auto plans = job("Plans");  // status 3: a download stopped
    ASSERT_TRUE(tapSwitchOf("Plans"));
    EXPECT_TRUE(plans->isDel);
    EXPECT_EQ(posts(JobObject::kOEOffButton), 1) << "off is taken in status 3";
    // The engine takes the switch-off as soon as it is queued; the job is stopped again after.
    ASSERT_TRUE(turnUntil([&] { return plans->queuedEvents() == 0 && plans->status.load() == 0; }));
    plans->status = 3;
    driver.settle();
    ASSERT_TRUE(tapSwitchOf("Plans"));
    EXPECT_TRUE(plans->isDel) << "on is refused in status 3";
    EXPECT_EQ(posts(JobObject::kOEOnButton), 1);
}

TEST_F(OffLineSetViewControllerTest, ValidityOfAKeptShareFolderAndRedrawsOfUnknownOrHiddenRows) {
    server->shareFlags().set("Team", 2, 1);
    CloudServiceCommand::deleteFileForOffLine("/SHAREFOLDER");
    startEngine();
    // After the sign-in's answers, which carry the server's own validity.
    hub->storageConfig->disableUsecacheExpire = 1;
    hub->storageConfig->disapperTimeMyFolder.set(pf::Date(pf::Clock::currentTime() - 10 * 3600));
    show();
    const auto team = cell(2, 0);
    ASSERT_TRUE(team);
    EXPECT_EQ(text(*team, OffLineSetViewController::kValidityTag), "word_enabled_time_end");
    // The screen's appearance switched the expired My Folder jobs off; the engine takes that
    // request as soon as it is queued.
    ASSERT_TRUE(turnUntil([&] { return job("Plans")->queuedEvents() == 0 && job("Plans")->status.load() == 0; }));

    screen->exeSwitchOff("/OTHER/Plans");
    screen->exeSwitchOff("/FOLDER/Nobody");
    auto gone = std::make_shared<JobObject>();
    gone->folderName = "Nobody";
    gone->folderType = 0;
    screen->ChangeLabelStatus(gone);
    screen->setTableView()->setFrame({0, 0, 375, 10});  // every job row scrolled away
    screen->setTableView()->layoutSubviews();
    screen->ChangeLabelStatus(job("Plans"));
    EXPECT_EQ(job("Plans")->status.load(), 0);
}

}  // namespace
}  // namespace qv
