#pragma once
// The members of the open chat room (the hub's currentChatRoomFullPath), read-only: the access
// list "/ACL{room}" listed again behind the overlay each time the screen is about to show,
// without the entries whose "flg" is "0" (an entry without "flg" stays), one name a row.
// A failed listing shows an empty list and says nothing. Portrait only; main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"
#include "platform/ui/TableViewDataSource.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class TableView;
}

namespace qv {

class MemberListViewController : public QVViewController, public pf::TableViewDataSource {
public:
    static constexpr double kRowHeight = 44;

    MemberListViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void syncTable();

    // Whether an access-list entry is listed as a member.
    static bool isListedMember(const fileInformation& entry);

    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    const std::string& homeDirPath() const { return homeDirPath_; }
    const FileInfoList& tableSource() const { return tableSource_; }
    const std::shared_ptr<pf::TableView>& myTableView() const { return myTableView_; }

private:
    void initialize();

    bool initialized_ = false;
    std::string homeDirPath_;
    FileInfoList tableSource_;
    std::shared_ptr<pf::TableView> myTableView_;
};

}  // namespace qv
