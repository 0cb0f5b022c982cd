#pragma once
// A row of the weekly list: the time and the owner on the left, the event's text and place in
// the middle, the companions and who entered it on the right, the access icon at the end, with
// orange separator lines and a closing grey line. The colour set is chosen once, by the reuse
// identifier: kNotTodayIdentifier gives the ordinary set, any other the set of today's rows.
// Main thread only.

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <string_view>

namespace pf {
class ImageView;
class Label;
}  // namespace pf

namespace qv {

class EventListCell : public pf::TableViewCell {
public:
    static constexpr std::string_view kTodayIdentifier = "TodayEventListCell";
    static constexpr std::string_view kNotTodayIdentifier = "NotTodayEventListCell";
    static constexpr double kHeight = 48;

    EventListCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier);

    void layoutSubviews() override;

    const std::shared_ptr<pf::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<pf::Label>& ownerLabel() const { return ownerLabel_; }
    const std::shared_ptr<pf::Label>& eventContentLabel() const { return eventContentLabel_; }
    const std::shared_ptr<pf::Label>& positionLabel() const { return positionLabel_; }
    const std::shared_ptr<pf::Label>& cooperatorLabel() const { return cooperatorLabel_; }
    const std::shared_ptr<pf::Label>& inputLabel() const { return inputLabel_; }
    const std::shared_ptr<pf::ImageView>& rightImageView() const { return rightImageView_; }

private:
    std::shared_ptr<pf::Label> addLabel(double fontSize, bool bold, bool secondLine, bool today);
    std::shared_ptr<pf::Label> addSeparator();

    std::shared_ptr<pf::Label> timeLabel_;
    std::shared_ptr<pf::Label> ownerLabel_;
    std::shared_ptr<pf::Label> separatorLineLabel1_;
    std::shared_ptr<pf::Label> eventContentLabel_;
    std::shared_ptr<pf::Label> positionLabel_;
    std::shared_ptr<pf::Label> separatorLineLabel2_;
    std::shared_ptr<pf::Label> cooperatorLabel_;
    std::shared_ptr<pf::Label> inputLabel_;
    std::shared_ptr<pf::Label> separatorLineLabel3_;
    std::shared_ptr<pf::ImageView> rightImageView_;
    std::shared_ptr<pf::Label> bottomLine_;
};

}  // namespace qv
