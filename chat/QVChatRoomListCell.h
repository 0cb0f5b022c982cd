#pragma once
// A row of the chat-room list: the room's name (bold, cut in the middle) over the folder it
// lies in, which scrolls sideways when long, and a menu button (tagged with the row) at the
// right, hidden on a row with neither text. Built by the one factory, which reuses cells by
// identifier and lays the lower line out again for its text each time. Main thread only.

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pf {
class Button;
class ImageView;
class Label;
class ScrollView;
class TableView;
}  // namespace pf

namespace qv {

class fileInformation;

class QVChatRoomListCell : public pf::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QVChatRoomListCell_TYPE_PHONE_IN_OUT";
    using MenuAction = std::function<void(pf::Button& optionButton)>;

    explicit QVChatRoomListCell(const std::string& reuseIdentifier = kReuseIdentifier);

    // folderListCellFromTableView:time:nameAndPhone:btnTarget:action:btnTag: `time` is the
    // lower line, `nameAndPhone` the upper; no action attaches nothing. Null without a table.
    static std::shared_ptr<QVChatRoomListCell> folderListCellFromTableView(pf::TableView* table, const std::string& time,
                                                                           const std::string& nameAndPhone,
                                                                           MenuAction action, int64_t btnTag);

    void setUpText(const std::string& text);
    void setDownText(const std::string& text);
    // The optional setters (the room list does not call them).
    void setIconImage(const std::shared_ptr<fileInformation>& record);
    void setAuthor(const std::string& author);
    void setAccessImage(const std::string& imageName);

    const std::shared_ptr<pf::Label>& labUpText() const { return labUpText_; }
    const std::shared_ptr<pf::Label>& labDownText() const { return labDownText_; }
    const std::shared_ptr<pf::ScrollView>& scView() const { return scView_; }
    const std::shared_ptr<pf::Button>& optionBtn() const { return optionBtn_; }

private:
    void makeSubviews();
    void layOutDownText();

    std::shared_ptr<pf::Label> labUpText_;
    std::shared_ptr<pf::Label> labDownText_;
    std::shared_ptr<pf::ScrollView> scView_;
    std::shared_ptr<pf::Button> optionBtn_;
    std::shared_ptr<pf::ImageView> iconImageView_;
    std::shared_ptr<pf::Label> labAuthor_;
    std::shared_ptr<pf::ImageView> accessImageView_;
    MenuAction action_;
};

}  // namespace qv
