#pragma once
// The multi-line field of the contact form's growing rows: a text view with its own grey
// placeholder label (6, 0, W − 18, H − 12; system font 18), which keeps its frame when the view
// grows. The owner sets the texts, sizes the view to its text and keeps the placeholder shown
// exactly while the text is empty. Main thread only.

#include "phonebook/CustomPhoneBookTextViewDelegate.h"

#include "platform/ui/TextView.h"

#include <memory>

namespace pf {
class Label;
}

namespace qv {

class CustomPhoneBookTextView : public pf::TextView {
public:
    // initWithFrame:
    explicit CustomPhoneBookTextView(pf::Rect frame);

    const std::shared_ptr<pf::Label>& infoLabel() const { return infoLabel_; }
    std::shared_ptr<CustomPhoneBookTextViewDelegate> cmDelegate() const { return cmDelegate_.lock(); }
    void setCmDelegate(std::weak_ptr<CustomPhoneBookTextViewDelegate> delegate) { cmDelegate_ = std::move(delegate); }

private:
    std::shared_ptr<pf::Label> infoLabel_;
    std::weak_ptr<CustomPhoneBookTextViewDelegate> cmDelegate_;
};

}  // namespace qv
