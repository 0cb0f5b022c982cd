/*
 * Creates the placeholder label with the view and adds it without a text, leaving its wording and
 * visibility to the owner.
 */
#include "phonebook/CustomPhoneBookTextView.h"

#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"

namespace qv {

CustomPhoneBookTextView::CustomPhoneBookTextView(pf::Rect frame) : pf::TextView(frame) {
    // A frame of 300 by 50 gives a label of 282 by 38.
    infoLabel_ = std::make_shared<pf::Label>(pf::Rect(6, 0, frame.size.width - 18, frame.size.height - 12));
    infoLabel_->setTextColor(pf::Color(179.0 / 255, 179.0 / 255, 179.0 / 255, 1));
    infoLabel_->setFont(pf::Font::systemFont(18));
    infoLabel_->setBackgroundColor(pf::Color::clear());
    addSubview(infoLabel_);
}

}  // namespace qv
