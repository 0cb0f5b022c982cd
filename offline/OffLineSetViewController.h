#pragma once
// The offline settings: one row per offline job of the engine (My Folder jobs, then Share
// Folder jobs) with its switch, status, progress and time left, a start button per switched-on
// job, an "all sync" button per area, the notice switch of server differences and, when the
// briefcase is enabled, the briefcase's time left and its delete button.
//
//   sections: notice │ [briefcase] │ My Folder │ Share Folder
//   switch on ─► "OEON_BUTTON"; off ─► "OEOFF_BUTTON"; start ─► "OESTART_DOWNLOAD_BUTTON"
//
// The screen owns no offline data: every row reads the engine's job list afresh. While it is
// on screen it is the engine's controller, and the engine redraws rows through it.
// Main thread only.

#include "screens/QVViewController.h"

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Control;
class Label;
class TableView;
class TableViewCell;
class View;
}  // namespace pf

namespace qv {

class JobObject;
class OffLineBatchThread;

class OffLineSetViewController : public QVViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kJobRowHeight = 132;
    static constexpr int64_t kNameTag = 88;
    static constexpr int64_t kStatusTag = 89;
    static constexpr int64_t kProgressTag = 90;
    static constexpr int64_t kProgressCaptionTag = 190;
    static constexpr int64_t kValidityTag = 91;
    static constexpr int64_t kStartButtonTag = 92;
    static constexpr int64_t kAllSyncTag = 93;
    static constexpr int64_t kBriefCaseValidityTag = 94;
    static constexpr int64_t kBriefCaseDeleteTag = 95;
    static constexpr int64_t kTagsPerJob = 100;

    OffLineSetViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<pf::TableView> setTableView() const { return table_; }

    // ---- what the engine calls (main thread)
    // The job's row gets new status, progress and validity texts when it is on screen.
    void ChangeLabelStatus(const std::shared_ptr<JobObject>& job);
    // The row of the job the key names ("/FOLDER/<name>" or "/SHAREFOLDER/<name>") and the job
    // sections redrawn; any other key, or a name without a job, changes nothing.
    void exeSwitchOn(const std::string& key);
    void exeSwitchOff(const std::string& key);
    void reloadTable();

    // ---- the texts of a job's status and progress ("" for no job)
    static std::string getStatusStringFromJob(const JobObject* job);
    static std::string getPercentStringFromJob(const JobObject* job);

    // ---- table
    int64_t numberOfSectionsInTableView(pf::TableView& table) override;
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForHeaderInSection(pf::TableView& table, int64_t section) override;
    double heightForFooterInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int64_t section) override;

    // ---- actions
    void DidSwitch(pf::Control& sender);
    void DidSwitchCheckData(pf::Control& sender);
    void doClickStartButton(pf::Control& sender);
    void clickAreaUpdate(int64_t folderType);
    void doClickBriefCaseDelete();

private:
    enum Logical : int64_t { kNotice = 0, kBriefCase = 1, kMyFolder = 2, kShareFolder = 3 };
    bool briefCaseHidden() const;
    int64_t logicalSection(int64_t section) const;
    int64_t tableSection(int64_t folderType) const;
    std::shared_ptr<OffLineBatchThread> engine() const;
    std::vector<std::shared_ptr<JobObject>> jobs() const;
    // The row-th job of the type, and its index in the engine's list.
    std::shared_ptr<JobObject> jobAt(int64_t folderType, int64_t row, int64_t& index) const;
    // The row of the named job among the jobs of its type; -1 when none has the name.
    int64_t rowOfJob(int64_t folderType, const std::string& name) const;
    std::shared_ptr<pf::TableViewCell> noticeCell(pf::TableView& table);
    std::shared_ptr<pf::TableViewCell> briefCaseCell(pf::TableView& table);
    std::shared_ptr<pf::TableViewCell> jobCell(pf::TableView& table, int64_t folderType, int64_t row);
    void fillJobRow(pf::TableViewCell& cell, const std::shared_ptr<JobObject>& job, int64_t index);
    void fillStatus(pf::View& content, const JobObject& job);
    std::string validityText(const JobObject& job) const;
    bool areaPermitted(int64_t folderType) const;
    bool allSyncEnabled(int64_t folderType) const;
    void redrawJobRow(const std::string& key);
    std::weak_ptr<OffLineSetViewController> weakSelf();

    std::shared_ptr<pf::TableView> table_;
};

}  // namespace qv
