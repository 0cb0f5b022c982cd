#pragma once
// The month folders of the year stored under "select_year" (the newest first), listed again
// each time the screen comes on; a folder whose name is no month 1–12 shows an empty row. A row
// stores its folder's key under "select_month" and opens the month's messages
// (MonthChatListViewController). Portrait only; main thread.

#include "chat/FormerChatViewController.h"

namespace qv {

class YearChatViewController : public FormerChatViewController {
public:
    YearChatViewController();

    void viewWillAppear(bool animated) override;
    void syncTable() override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

protected:
    std::string rowText(int64_t folderNumber) const override;
    double rowHeight() const override { return 44; }
};

}  // namespace qv
