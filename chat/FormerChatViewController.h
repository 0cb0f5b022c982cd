#pragma once
// The open room's former years: the year folders of "/CHATROOM{room}/.CHAT." (the newest
// first), listed again behind the overlay each time the screen comes on. A row stores its
// folder's key under "select_year" and opens the year's months (YearChatViewController).
// Portrait only; main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class TableView;
}

namespace qv {

class FormerChatViewController : public QVViewController,
                                 public pf::TableViewDataSource,
                                 public pf::TableViewDelegate {
public:
    static constexpr const char* kSelectYearKey = "select_year";
    static constexpr const char* kSelectMonthKey = "select_month";

    FormerChatViewController();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    virtual void syncTable();

    // A stored folder key as it is listed: a leading "/SHAREFOLDER" becomes "/CHATROOM".
    static std::string listingPathOfKey(const std::string& key);
    // The key stored under a user-defaults name ("" when there is none).
    static std::string storedKey(const char* name);

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    const FileInfoList& tableSource() const { return tableSource_; }
    const std::shared_ptr<pf::TableView>& myTableView() const { return myTableView_; }

protected:
    // The listing of `path` (unescaped) becomes the rows.
    void fillFrom(const std::string& path);
    std::shared_ptr<fileInformation> rowAt(int64_t row) const;
    // Stores the chosen folder's key under `name` (removed first, written at once).
    static void storeChoice(const char* name, const fileInformation& folder);
    virtual std::string rowText(int64_t folderNumber) const;
    virtual double rowHeight() const { return 40; }

private:
    std::shared_ptr<pf::TableView> myTableView_;
    FileInfoList tableSource_;
};

}  // namespace qv
