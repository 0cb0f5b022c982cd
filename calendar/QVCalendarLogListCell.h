#pragma once
// A row of the activity-log day page, 80 points high: the kind's icon at the left, the name
// (bold 15 when the edition keeps file names small, else 20), the time line and the action
// line (system font 15), all truncated in the middle. Built once per reuse identifier; the
// factory refills a cell each time it hands one out. The author label and the accessory image
// of the program's other list cells are not built for log rows. Main thread only.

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

class QVCalendarLogListCell : public pf::TableViewCell {
public:
    static constexpr std::string_view kReuseIdentifier = "QVCalendarLogListCell_TYPE_MYFILE";

    // folderListCellFromTableView:text:subText:image:subText3: (time line, name, icon name,
    // action line): a cell of the table (reused or new), filled; nullptr without a table.
    static std::shared_ptr<QVCalendarLogListCell> folderListCellFromTableView(pf::TableView* table,
                                                                              const std::string& text,
                                                                              const std::string& subText,
                                                                              const std::string& iconName,
                                                                              const std::string& subText3);

    // The icon at (6, 24, 48, 34) when its height is that of the short pictures (60, 62, 31,
    // 30 or 34 points), else at (6, 16, 48, 48); an empty name clears it.
    void setIconImage(const std::string& iconName);
    void setInfoName(const std::string& text);
    void setTimeAndSize(const std::string& text);
    void setLab3Text(const std::string& text);

    const std::shared_ptr<pf::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<pf::Label>& labName() const { return labName_; }
    const std::shared_ptr<pf::Label>& labTimeSize() const { return labTimeSize_; }
    const std::shared_ptr<pf::Label>& lab3() const { return lab3_; }

private:
    QVCalendarLogListCell();

    std::shared_ptr<pf::ImageView> iconImageView_;
    std::shared_ptr<pf::Label> labName_;
    std::shared_ptr<pf::Label> labTimeSize_;
    std::shared_ptr<pf::Label> lab3_;
};

}  // namespace qv
