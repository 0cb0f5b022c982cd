#pragma once
// The year folders of the hub's current binder, newest first, listed again behind the overlay
// each time the screen comes on; a row opens the year's months (YearMemoViewController).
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

class FormerMemoViewController : public QVViewController, public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    static constexpr double kRowHeight = 40;

    FormerMemoViewController();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    virtual void syncTable();

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    const FileInfoList& tableSource() const { return tableSource_; }
    const std::shared_ptr<pf::TableView>& myTableView() const { return myTableView_; }

protected:
    // The listing of `path` (unescaped) becomes the rows.
    void fillFrom(const std::string& path);
    // The row's text for a folder name.
    virtual std::string rowText(const std::string& folderName) const;
    std::shared_ptr<fileInformation> rowAt(int64_t row) const;

private:
    std::shared_ptr<pf::TableView> myTableView_;
    FileInfoList tableSource_;
};

}  // namespace qv
