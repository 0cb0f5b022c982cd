/*
 * Declares a view that owns its text field, Cancel button and field delegate, and holds its own
 * delegate weakly. Text, placeholder and first responder calls are forwarded to the field, so the
 * bar keeps no second copy of that state.
 */
#pragma once
// A search field with an optional Cancel button. Typing goes to the delegate as text changes;
// the return key is the search button.

#include "platform/ui/NavigationBar.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {

class Button;
class TextField;

class SearchBar : public View {
public:
    static constexpr double kHeight = 56;

    explicit SearchBar(Rect frame = {});
    ~SearchBar() override;

    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
    // Returns a strong reference that keeps the delegate alive during a call, or nullptr once it
    // is gone.
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    std::string text() const;
    void setText(std::string text);
    std::string placeholder() const;
    void setPlaceholder(std::string placeholder);
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }

    std::shared_ptr<TextField> searchTextField() const { return field_; }
    // nullptr while the Cancel button is not shown.
    std::shared_ptr<Button> cancelButton() const { return showsCancelButton_ ? cancel_ : nullptr; }

    bool canBecomeFirstResponder() const override { return true; }
    // Focus goes to the inner field, which does the actual editing; the bar merely stands in for
    // it.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
    void layoutSubviews() override;

private:
    class FieldDelegate;

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<TextField> field_;
    // Exists from construction on, even while hidden, so its title and target survive being hidden
    // and shown again.
    std::shared_ptr<Button> cancel_;
    // Refers back to this bar by plain reference, so it must not be used after the bar is
    // destroyed.
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    bool showsCancelButton_ = false;
    BarStyle barStyle_ = BarStyle::Default;
};

}  // namespace pf
