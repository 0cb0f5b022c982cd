#pragma once
// A row of the net-print list: four lines (print number or refusal, file name, registration
// date, end date) and a delete button at the right. Made once per reuse identifier; the
// factory refills a cell each time it hands one out. Main thread only.

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class Button;
class Label;
class TableView;
}  // namespace pf

namespace qv {

class QVNetPrintListCell : public pf::TableViewCell {
public:
    static constexpr std::string_view kReuseIdentifier = "QVNetPrintListCell_TYPE_PHONE_IN_OUT";
    static constexpr double kRowHeight = 84;

    using Action = std::function<void(pf::Button& button)>;

    // A cell of the table (reused or new) with the texts and the button's tag and action;
    // nullptr without a table.
    static std::shared_ptr<QVNetPrintListCell> folderListCellFromTableView(pf::TableView* table, const std::string& lab1text,
                                                                           const std::string& lab2text,
                                                                           const std::string& lab3text,
                                                                           const std::string& lab4text, Action action,
                                                                           int64_t btnTag);
    void setTimeAndSize(const std::string& text);
    void setInfoName(const std::string& text);
    void setAuthor(const std::string& text);

    const std::shared_ptr<pf::Label>& lab1() const { return lab1_; }
    const std::shared_ptr<pf::Label>& lab2() const { return lab2_; }
    const std::shared_ptr<pf::Label>& lab3() const { return lab3_; }
    const std::shared_ptr<pf::Label>& lab4() const { return lab4_; }
    const std::shared_ptr<pf::Button>& optionBtn() const { return optionBtn_; }

    void layoutSubviews() override;

private:
    QVNetPrintListCell();

    std::shared_ptr<pf::Label> lab1_, lab2_, lab3_, lab4_;
    std::shared_ptr<pf::Button> optionBtn_;
    Action action_;
};

}  // namespace qv
