/*
 * Builds a weekly row once and places its parts at every layout. The constructor creates the
 * labels, lines and icon and fixes fonts and colours; the caller fills in text and image, and
 * layoutSubviews gives the frames, since nothing has a size before then.
 */
#include "calendar/EventListCell.h"

#include "config/CommonAppConfig.h"

#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace qv {

namespace {

constexpr pf::Color kTodayText = pf::Color::fromRgb255(108, 89, 123);
constexpr pf::Color kGreyText = pf::Color::fromRgb255(128, 128, 128);
constexpr pf::Color kSeparator = pf::Color::fromRgb255(255, 149, 0);
constexpr pf::Color kLightGrey = pf::Color::fromRgb255(170, 170, 170);

}  // namespace

EventListCell::EventListCell(pf::TableViewCellStyle style, const std::string& reuseIdentifier)
    : pf::TableViewCell(style, reuseIdentifier) {
    // Colours are never changed later, so a cell must be reused only under the identifier it was
    // made with.
    const bool today = reuseIdentifier != kNotTodayIdentifier;
    timeLabel_ = addLabel(10, false, false, today);
    ownerLabel_ = addLabel(10, false, true, today);
    separatorLineLabel1_ = addSeparator();
    eventContentLabel_ = addLabel(14, true, false, today);
    positionLabel_ = addLabel(13, false, true, today);
    separatorLineLabel2_ = addSeparator();
    cooperatorLabel_ = addLabel(13, false, false, today);
    inputLabel_ = addLabel(13, false, true, today);
    separatorLineLabel3_ = addSeparator();
    rightImageView_ = std::make_shared<pf::ImageView>();
    contentView()->addSubview(rightImageView_);
    bottomLine_ = std::make_shared<pf::Label>();
    bottomLine_->setBackgroundColor(kLightGrey);
    contentView()->addSubview(bottomLine_);
}

std::shared_ptr<pf::Label> EventListCell::addLabel(double fontSize, bool bold, bool secondLine, bool today) {
    auto label = std::make_shared<pf::Label>();
    label->setFont(bold ? pf::Font::boldSystemFont(fontSize) : pf::Font::systemFont(fontSize));
    // Today's colour wins over the line's own: secondLine picks grey only on other days.
    label->setTextColor(today ? kTodayText : secondLine ? kGreyText : pf::Color::black());
    label->setBackgroundColor(pf::Color::clear());
    contentView()->addSubview(label);
    return label;
}

std::shared_ptr<pf::Label> EventListCell::addSeparator() {
    auto line = std::make_shared<pf::Label>();
    line->setBackgroundColor(kSeparator);
    contentView()->addSubview(line);
    return line;
}

void EventListCell::layoutSubviews() {
    pf::TableViewCell::layoutSubviews();
    // Only the right edge follows the screen width; the text columns are fixed. At width 320 the
    // third separator stands at 300, just past the last column's end at 297.
    const double width = CommonAppConfig::getScreenWidth();
    // Two text lines of 24 fill the 48 point row, which is why second-line labels start at y 24.
    timeLabel_->setFrame(pf::Rect(1, 0, 58, 24));
    ownerLabel_->setFrame(pf::Rect(1, 24, 58, 24));
    separatorLineLabel1_->setFrame(pf::Rect(60, 3, 1, 42));
    eventContentLabel_->setFrame(pf::Rect(66, 0, 168, 24));
    positionLabel_->setFrame(pf::Rect(66, 24, 168, 24));
    separatorLineLabel2_->setFrame(pf::Rect(239, 3, 1, 42));
    cooperatorLabel_->setFrame(pf::Rect(243, 0, 54, 24));
    inputLabel_->setFrame(pf::Rect(243, 24, 54, 24));
    separatorLineLabel3_->setFrame(pf::Rect(width - 20, 3, 1, 42));
    // Centred in the row: 16.5 plus half of 15 is 24.
    rightImageView_->setFrame(pf::Rect(width - 17, 16.5, 15, 15));
    // The last half point of the row, from 47.5 to 48.
    bottomLine_->setFrame(pf::Rect(0, 47.5, width, 0.5));
}

}  // namespace qv
