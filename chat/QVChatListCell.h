#pragma once
// The row of a chat message: its text (at most three lines, links and numbers tappable), the
// "continues" line when the text is cut, the time and author, a menu button and, for a message
// with an attachment, an attachment button at the right. The buttons and the "continues" line
// carry the tag 2000 + the row. Heights and places come from ShowReadMoreModel. Main thread
// only.

#include "chat/ShowReadMoreModel.h"

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {
class Button;
class Label;
class TableView;
class TextView;
}  // namespace pf

namespace qv {

class CalendarLogMemoInfo;

class QVChatListCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QVChatListCell_TYPE";
    static constexpr int64_t kButtonTagBase = 2000;
    using ButtonAction = std::function<void(pf::Button& sender)>;

    QVChatListCell();

    // folderListCellFromTableView:tableViewWidth:detail:timeAndMember:info:btnTarget:action:action:btnTag:
    static std::shared_ptr<QVChatListCell> folderListCellFromTableView(pf::TableView& table, double tableWidth,
                                                                      const std::string& detail,
                                                                      const std::string& timeAndMember,
                                                                      const CalendarLogMemoInfo* info,
                                                                      ButtonAction menuAction,
                                                                      ButtonAction attachAction, int64_t btnTag);
    // folderListCellHeight:tableViewWidth:detail:info:
    [[nodiscard]] static double folderListCellHeight(double tableWidth, const std::string& detail,
                                                     const CalendarLogMemoInfo* info);
    // isShowReadMore:tableViewWidth:font:
    [[nodiscard]] static ShowReadMoreModel isShowReadMore(const std::string& detail, double tableWidth,
                                                          const pf::Font& font);
    [[nodiscard]] static ShowReadMoreModel::Record recordKind(const CalendarLogMemoInfo* info);

    const std::shared_ptr<pf::TextView>& detailTextView() const { return detailTextView_; }
    const std::shared_ptr<pf::Label>& timeAndMemberLabel() const { return timeAndMemberLabel_; }
    const std::shared_ptr<pf::Label>& readMoreLabel() const { return readMoreLabel_; }
    const std::shared_ptr<pf::Button>& menuBtn() const { return menuBtn_; }
    const std::shared_ptr<pf::Button>& attachBtn() const { return attachBtn_; }

private:
    void makeSubviews();
    void layOut(double tableWidth, const ShowReadMoreModel& measure, ShowReadMoreModel::Record record);

    std::shared_ptr<pf::TextView> detailTextView_;
    std::shared_ptr<pf::Label> timeAndMemberLabel_;
    std::shared_ptr<pf::Label> readMoreLabel_;
    std::shared_ptr<pf::Button> menuBtn_;
    std::shared_ptr<pf::Button> attachBtn_;
    ButtonAction menuAction_;
    ButtonAction attachAction_;
};

}  // namespace qv
