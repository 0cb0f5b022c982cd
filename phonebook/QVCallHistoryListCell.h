#pragma once
// A row of the call histories: the call's icon at the left, its time on the top line and the
// name and number on the bottom line (system font 15 each). Built once per reuse identifier;
// the factory refills a cell each time it hands one out. The author label and the accessory
// image of the program's other list cells are not built for call rows. Main thread only.

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <string_view>

namespace pf {
class ImageView;
class Label;
class TableView;
}  // namespace pf

namespace qv {

class QVCallHistoryListCell : public pf::TableViewCell {
public:
    static constexpr std::string_view kReuseIdentifier = "QVCallHistoryListCell_TYPE_PHONE_IN_OUT";

    // folderListCellFromTableView:time:nameAndPhone:iconName: a cell of the table (reused or
    // new), filled; nullptr without a table. An empty icon name shows no icon.
    static std::shared_ptr<QVCallHistoryListCell> folderListCellFromTableView(pf::TableView* table,
                                                                              const std::string& time,
                                                                              const std::string& nameAndPhone,
                                                                              const std::string& iconName);

    void setTimeAndSize(const std::string& text);
    void setInfoName(const std::string& text);

    const std::shared_ptr<pf::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<pf::Label>& labTimeSize() const { return labTimeSize_; }
    const std::shared_ptr<pf::Label>& labName() const { return labName_; }

private:
    QVCallHistoryListCell();

    std::shared_ptr<pf::ImageView> iconImageView_;
    std::shared_ptr<pf::Label> labTimeSize_;
    std::shared_ptr<pf::Label> labName_;
};

}  // namespace qv
