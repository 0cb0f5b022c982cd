#pragma once
// The 44-point strip above the binder screens' lists: a grey bold title (the binder a new memo
// goes to, or "current binder") above a left-aligned button. The strip does nothing itself:
// the screens holding it set its texts and wire its button. Main thread only.

#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace pf {
class Button;
class Label;
}  // namespace pf

namespace qv {

class BinderDefaulteHeader : public pf::View, public pf::TextFieldDelegate {
public:
    static constexpr double kHeight = 44;

    // The strip across a screen of this width.
    explicit BinderDefaulteHeader(double width);

    const std::shared_ptr<pf::Label>& binderDefaultTitle() const { return binderDefaultTitle_; }
    const std::shared_ptr<pf::Button>& binderDefaultBtn() const { return binderDefaultBtn_; }
    // The button's title in the theme blue (the screens' new-note link).
    void setLinkTitle(const std::string& title);

    // The name fields' length rule (MemoNameField).
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;

private:
    std::shared_ptr<pf::Label> binderDefaultTitle_;
    std::shared_ptr<pf::Button> binderDefaultBtn_;
};

}  // namespace qv
