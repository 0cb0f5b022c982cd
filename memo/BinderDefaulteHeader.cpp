/*
 * Stacks two fixed rows, a label over a button, both in neutral grey on the themed background. The
 * constructor does the whole layout once from the given width; setLinkTitle later turns the button
 * into a coloured link, and the text-field callback hands its decision to MemoNameField.
 */
#include "memo/BinderDefaulteHeader.h"

#include "common/QVCommon.h"
#include "memo/MemoNameField.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace qv {

namespace {

constexpr double kHeaderInset = 15;
// Two rows of 22 make up kHeight (44), so a change here needs the same change there.
constexpr double kHeaderLineHeight = 22;
const pf::Color kGrey(0.5, 0.5, 0.5);

}  // namespace

BinderDefaulteHeader::BinderDefaulteHeader(double width) : pf::View(pf::Rect(0, 0, width, kHeight)) {
    setBackgroundColor(QVCommon::dynamicWhiteColor());
    // Only the left side is inset: for a width of 320 the label starts at 15 and is 305 wide,
    // which ends at 320.
    binderDefaultTitle_ = std::make_shared<pf::Label>(pf::Rect(kHeaderInset, 0, width - kHeaderInset, kHeaderLineHeight));
    binderDefaultTitle_->setBackgroundColor(pf::Color::clear());
    binderDefaultTitle_->setFont(pf::Font::boldSystemFont(14));
    binderDefaultTitle_->setTextColor(kGrey);
    binderDefaultBtn_ =
        std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(kHeaderInset, kHeaderLineHeight, width - kHeaderInset, kHeaderLineHeight));
    binderDefaultBtn_->setBackgroundColor(pf::Color::clear());
    binderDefaultBtn_->titleLabel().setFont(pf::Font::systemFont(14));
    binderDefaultBtn_->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    binderDefaultBtn_->setTitleColor(kGrey);
    addSubview(binderDefaultTitle_);
    addSubview(binderDefaultBtn_);
}

void BinderDefaulteHeader::setLinkTitle(const std::string& title) {
    binderDefaultBtn_->setTitle(title);
    // Replaces the grey set by the constructor, so a button that never gets a link title stays
    // grey.
    binderDefaultBtn_->setTitleColor(themeBlueColor());
    binderDefaultBtn_->setAccessibilityLabel(title);
}

bool BinderDefaulteHeader::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                         const std::string& replacement) {
    return MemoNameField::shouldChange(field, range, replacement);
}

}  // namespace qv
