/*
 * Builds one styled label that belongs to no view yet; the caller adds it and may change its
 * frame.
 */
#include "phonebook/FormCaption.h"

#include "config/CommonAppConfig.h"

#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"

namespace qv {

std::shared_ptr<pf::Label> formCaption(const std::string& text, double left, double top) {
    // On a screen 320 points wide the label is 300 wide, whatever left is.
    auto label = std::make_shared<pf::Label>(pf::Rect(left, top, CommonAppConfig::getScreenWidth() - 20, 20));
    label->setFont(pf::Font::systemFont(14));
    label->setTextColor(pf::Color::black());
    label->setBackgroundColor(pf::Color::clear());
    label->setText(text);
    return label;
}

}  // namespace qv
