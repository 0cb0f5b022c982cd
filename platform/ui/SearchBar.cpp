/*
 * Builds a search bar out of a text field and a Cancel button and turns their events into calls on
 * the bar's delegate. Questions and notices about editing arrive through FieldDelegate, while text
 * changes and Cancel taps arrive through control targets set in the constructor. Both routes look
 * up the weakly held delegate at the moment of the event, so it may be replaced or disappear
 * between events. Layout gives the button its own size at the right and leaves the rest of the
 * width to the field.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace pf {

namespace {
constexpr double kSearchBarMargin = 8;
constexpr double kSearchFieldHeight = 36;
}  // namespace

// Passes the inner field's editing on to the search bar's delegate.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_.delegate();
        // With no delegate the answer is yes, so a bar that nobody listens to can still be edited.
        return !d || d->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override {
        auto d = bar_.delegate();
        return !d || d->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
    }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override {
        auto d = bar_.delegate();
        return !d || d->shouldChangeTextInRange(bar_, range, text);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
        // The answer is false whether or not a delegate took the search; ending the editing is
        // left to the delegate.
        return false;
    }

private:
    SearchBar& bar_;  // owns this delegate
};

SearchBar::SearchBar(Rect frame)
    : View(frame.isEmpty() ? Rect(frame.origin, Size{frame.width(), kHeight}) : frame),
      field_(std::make_shared<TextField>()),
      cancel_(std::make_shared<Button>(ButtonType::System)),
      fieldDelegate_(std::make_shared<FieldDelegate>(*this)) {
    setBackgroundColor(Color(Rgba{0.79, 0.79, 0.81, 1}, Rgba{0.11, 0.11, 0.12, 1}));
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setDelegate(fieldDelegate_);
    field_->addTarget(ControlEventEditingChanged, [this](Control&) {
        if (auto d = delegate()) d->textDidChange(*this, field_->text());
    });
    cancel_->setTitle("Cancel");
    cancel_->sizeToFit();
    cancel_->addTarget(ControlEventTouchUpInside, [this](Control&) {
        if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
    });
    addSubview(field_);
}

SearchBar::~SearchBar() {
    // The field and the button may outlive the bar; their actions point at it.
    field_->removeTargets();
    // Both buttons' and fields' targets capture a raw this, and searchTextField() and
    // cancelButton() hand out shared ownership, so they must be cleared here.
    cancel_->removeTargets();
}

std::string SearchBar::text() const { return field_->text(); }

void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }

std::string SearchBar::placeholder() const { return field_->placeholder(); }

void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancelButton_ = shows;
    // The superview check keeps a repeated call with true from adding the button twice.
    if (shows && !cancel_->superviewPointer()) addSubview(cancel_);
    if (!shows) cancel_->removeFromSuperview();
    setNeedsLayout();
    // Lays out at once, so the field already has its new width when this call returns.
    layoutIfNeeded();
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }

bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }

// Works from the right edge inwards. With bounds of 320 by 56 and a button of 50 by 30, the button
// starts at x 262 and the field spans 8 to 254; without the button the field reaches 312.
void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    double right = b.maxX() - kSearchBarMargin;
    if (showsCancelButton_) {
        const Size size = cancel_->bounds().size;
        right -= size.width;
        cancel_->setFrame(Rect(right, (b.height() - size.height) / 2, size.width, size.height));
        right -= kSearchBarMargin;
    }
    // The width stops at 0 when the bar is too narrow for the margins and the button.
    field_->setFrame(Rect(kSearchBarMargin, (b.height() - kSearchFieldHeight) / 2, std::max(0.0, right - kSearchBarMargin), kSearchFieldHeight));
}

}  // namespace pf
