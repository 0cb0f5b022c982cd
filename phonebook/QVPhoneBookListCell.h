#pragma once
// A row of the phone book and of the group list: two lines of text (system font 15), the
// access icon at the right and the menu button at the right end. Built once per reuse
// identifier; the factory refills a cell each time it hands one out. The menu button's action
// is attached when the cell is built, so a reused cell keeps the action of its first use and
// only takes the new row's tag. Main thread only.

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

class QVPhoneBookListCell : public pf::TableViewCell {
public:
    static constexpr std::string_view kReuseIdentifier = "QVPhoneBookListCell_TYPE_PHONE_IN_OUT";
    static constexpr std::string_view kMenuImage = "ic_menu_group";

    using Action = std::function<void(pf::Button& button)>;

    // folderListCellFromTableView:time:nameAndPhone:accessImageName:btnTarget:action:btnTag:
    // isHiddenRightBtn: a cell of the table (reused or new), filled; nullptr without a table.
    // An empty action attaches none.
    static std::shared_ptr<QVPhoneBookListCell> folderListCellFromTableView(pf::TableView* table, const std::string& time,
                                                                            const std::string& nameAndPhone,
                                                                            const std::string& accessImageName,
                                                                            const Action& action, int64_t btnTag,
                                                                            bool isHiddenRightBtn);

    void setTimeAndSize(const std::string& text);
    void setInfoName(const std::string& text);
    // The named image of the resources; an empty name removes the icon.
    void setAccessImage(const std::string& imageName);

    const std::shared_ptr<pf::Label>& labTimeSize() const { return labTimeSize_; }
    const std::shared_ptr<pf::Label>& labName() const { return labName_; }
    const std::shared_ptr<pf::ImageView>& accessImageView() const { return accessImageView_; }
    const std::shared_ptr<pf::Button>& optionBtn() const { return optionBtn_; }

private:
    explicit QVPhoneBookListCell(const Action& action);

    std::shared_ptr<pf::Label> labTimeSize_;
    std::shared_ptr<pf::Label> labName_;
    std::shared_ptr<pf::ImageView> accessImageView_;
    std::shared_ptr<pf::Button> optionBtn_;
};

}  // namespace qv
