/*
 * Makes labels in two looks and fits their bounds to their text. Fitting measures with the text
 * and font the label holds at that moment, so both must be set first, and a later change of either
 * leaves the bounds as they were until the next fitting.
 */
#include "common/QVLabel.h"

#include "common/QVCommon.h"
#include "common/QVViewUtils.h"

namespace qv {

namespace {

constexpr double kFittingMargin = 12;

std::shared_ptr<QVLabel> makeLabel(double fontSize, const pf::Color& textColor) {
    auto label = std::make_shared<QVLabel>();
    label->setFont(pf::Font::systemFont(fontSize));
    label->setTextColor(textColor);
    label->setBackgroundColor(pf::Color::clear());
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

std::shared_ptr<QVLabel> QVLabel::createNewQVLabelGraySmall() {
    return makeLabel(14, QVCommon::createiOS13UIColorlightR(111, 113, 121, 1, 165, 167, 173, 1));
}

std::shared_ptr<QVLabel> QVLabel::createNewQVLabelBlackBig() { return makeLabel(17, QVCommon::dynamicBlackColor()); }

void QVLabel::setDefaultBoundAfterTextSet(double width) {
    const pf::Size text = QVViewUtils::exeTextHeight(this->text(), width, font(), lineBreakMode());
    setBounds(pf::Rect(0, 0, width, text.height + kFittingMargin));
}

void QVLabel::setMinBoundAfterTextSet(double width) {
    const pf::Size text = QVViewUtils::exeTextHeight(this->text(), width, font(), lineBreakMode());
    setBounds(pf::Rect(0, 0, text.width, text.height + kFittingMargin));
}

// Leaves out kFittingMargin: a text measured 40 high gives 40 here, while the fitting methods make
// the bounds 52 high.
double QVLabel::textHeight() const {
    return QVViewUtils::exeTextHeight(text(), frame().width(), font(), lineBreakMode()).height;
}

}  // namespace qv
