#pragma once
// The binder picker of the binder memo editor: the binders newest first, the current one named
// in the header; a tap picks a binder (checked, made the hub's current binder, the screen
// stays); the search narrows the rows by a case-sensitive part of the display name; the
// new-binder row creates one after refusing a name a row already has (without a request) or
// that the name rules refuse. Listed again on every appearance, synchronously behind the
// overlay. Tag 600: the new-binder dialog. Portrait only; main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/foundation/Types.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class Button;
class SearchBar;
class TableView;
}  // namespace pf

namespace qv {

class BinderDefaulteHeader;

class SelectBinderViewController : public QVViewController,
                                   public pf::TableViewDataSource,
                                   public pf::TableViewDelegate,
                                   public pf::TextFieldDelegate,
                                   public pf::SearchBarDelegate {
public:
    static constexpr int64_t kNewBinderTag = 600;
    static constexpr double kRowHeight = 30;

    SelectBinderViewController();

    void loadView() override;
    void viewDidAppear(bool animated) override;

    void syncTable();
    void searchBinderOfMemo();
    void toMakeDir();
    void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option);
    bool fileAlreadyExistWithName(const std::string& name) const;

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void searchBarSearchButtonClicked(pf::SearchBar& bar) override;
    void searchBarCancelButtonClicked(pf::SearchBar& bar) override;
    // The name field: a change that would pass the limit is refused whole.
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

    const FileInfoList& tableSource() const { return tableSource_; }
    const std::shared_ptr<pf::TableView>& myTableView() const { return myTableView_; }
    const std::shared_ptr<BinderDefaulteHeader>& headerView() const { return headerView_; }
    const std::shared_ptr<pf::Button>& addBinderBtn() const { return addBinderBtn_; }
    const std::optional<std::string>& currentSelectedBinder() const { return currentSelectedBinder_; }
    const std::shared_ptr<pf::SearchBar>& searchBar() const { return searchBar_; }

private:
    std::weak_ptr<SelectBinderViewController> weakSelf();
    void showCurrentBinder();

    bool initialized_ = false;
    FileInfoList tableSource_;
    FileInfoList filterArray_;
    std::shared_ptr<pf::TableView> myTableView_;
    std::shared_ptr<pf::Button> addBinderBtn_;
    std::shared_ptr<BinderDefaulteHeader> headerView_;
    std::optional<std::string> currentSelectedBinder_;
    std::shared_ptr<pf::SearchBar> searchBar_;
};

}  // namespace qv
