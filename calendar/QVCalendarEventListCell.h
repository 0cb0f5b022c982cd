#pragma once
// A row of the events day page: the time line, the owner line and the event's text (system
// font 15 each), the access icon at the right and the option button ("ic_menu_group") below
// it, whose tag is the row. Built once per reuse identifier; the factory refills a cell each
// time it hands one out, and a reused cell keeps the option action it was made with. The
// option button is labelled "ic_menu_group" and the row's text, so that a person's assistive
// reader (and the walk) can tell the rows' buttons apart. Main thread only.

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace pf

namespace qv {

class QVCalendarEventListCell : public pf::TableViewCell {
public:
    static constexpr std::string_view kReuseIdentifier = "QVCalendarEventListCell_TYPE_SHAREFILE";
    static constexpr std::string_view kOptionImage = "ic_menu_group";
    // The option button's tap, with the button (its tag is the row).
    using OptionAction = std::function<void(pf::Button& sender)>;

    // folderListCellFromTableView:textTop:textMiddle:textBottom:accessType:shareRange:
    // editpermission:btnTarget:action:btnTag: a cell of the table (reused or new), filled;
    // nullptr without a table. An empty action adds none.
    static std::shared_ptr<QVCalendarEventListCell> folderListCellFromTableView(
        pf::TableView* table, const std::string& textTop, const std::string& textMiddle, const std::string& textBottom,
        int64_t accessType, int64_t shareRange, int64_t editpermission, OptionAction action, int64_t btnTag);

    void setInfoName(const std::string& text);
    void setTimeAndSize(const std::string& text);
    void setAuthor(const std::string& text);
    // An empty name clears the image.
    void setAccessImage(const std::string& imageName);

    const std::shared_ptr<pf::Label>& labTimeSize() const { return labTimeSize_; }
    const std::shared_ptr<pf::Label>& labAuthor() const { return labAuthor_; }
    const std::shared_ptr<pf::Label>& labName() const { return labName_; }
    const std::shared_ptr<pf::ImageView>& accessImageView() const { return accessImageView_; }
    const std::shared_ptr<pf::Button>& optionBtn() const { return optionBtn_; }

private:
    explicit QVCalendarEventListCell(OptionAction action);

    std::shared_ptr<pf::Label> labTimeSize_;
    std::shared_ptr<pf::Label> labAuthor_;
    std::shared_ptr<pf::Label> labName_;
    std::shared_ptr<pf::ImageView> accessImageView_;
    std::shared_ptr<pf::Button> optionBtn_;
};

}  // namespace qv
