/*
 * Holds the state of a one-line text field and offers it to control, keyboard and drawing code.
 * The text is kept as UTF-8, while selections and delegate ranges count UTF-16 units, so the two
 * must not be mixed as indexes. Setters change the state directly; typing, deleting and clearing
 * go through the delegate first. The protected did hooks run when first responder status has
 * changed and are where editing begins and ends.
 */
#pragma once
// A one-line editable text. Typing goes through the delegate's shouldChangeCharactersInRange
// (UTF-16 range of the selection, the typed text) and, when accepted, sends editing changed.
// Becoming first responder asks textFieldShouldBeginEditing, then begins editing and shows the
// keyboard; resigning asks textFieldShouldEndEditing. The return key asks
// textFieldShouldReturn and sends editing did end on exit.

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <string>
#include <string_view>

namespace pf {

// Posted with the field as the object, so an observer can tell which field changed.
inline constexpr std::string_view kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr std::string_view kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr std::string_view kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// WhileEditing and UnlessEditing follow editing_, so what is visible can change when editing
// starts or stops.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextField : public Control, public TextInput {
public:
    explicit TextField(Rect frame = {});

    // Held weakly, so the field does not keep its delegate alive and the two cannot own each other
    // in a cycle.
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    // The result is null when no delegate is set or it is gone, so it must be tested; holding it
    // keeps the delegate alive during a call.
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return text_; }
    // Set by code: no delegate call and no events, the caret moves to the end.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    const Image& background() const { return background_; }
    void setBackground(Image image) { background_ = std::move(image); }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size) { minimumFontSize_ = size; }
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    // Passing a view without a mode makes it visible in both states, since the default here is
    // Always; the stored mode starts as Never.
    void setLeftView(std::shared_ptr<View> view, TextFieldViewMode mode = TextFieldViewMode::Always);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view, TextFieldViewMode mode = TextFieldViewMode::Always);

    // Keyboard traits.
    TextInputTraits& textInputTraits() override { return traits_; }
    // Secure entry changes what is shown and blocks copy and cut; text() still returns the plain
    // text.
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure) { traits_.secureTextEntry = secure; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    TextAutocapitalizationType autocapitalizationType() const { return traits_.autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { traits_.autocapitalizationType = type; }
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type) { traits_.autocorrectionType = type; }

    bool isEditing() const { return editing_; }
    TextRange selectedRange() const { return selection_; }
    // A range beyond the text is clamped: on "abc", {2, 5} becomes {2, 1}. No delegate call or
    // event follows.
    void setSelectedRange(TextRange range);
    // What the field shows: the text (bullets when secure), else the placeholder.
    std::string displayText() const;
    bool isClearButtonVisible() const;
    // A person tapped the clear button.
    bool tapClearButton();

    // Typing.
    bool insertText(const std::string& text) override;
    // An emoji or other grapheme cluster goes as a whole, even when it takes several UTF-16 units.
    bool deleteBackward() override;
    void pressReturn() override;
    bool hasText() const override { return !text_.empty(); }

    // A disabled field refuses here, before the delegate is asked.
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool canPerformAction(const std::string& action, const View* sender) const override;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;

    std::string visibleText() const override { return displayText(); }
    std::string dumpState() const override;
    // Where the text goes within the bounds.
    Rect textRect() const;

protected:
    void tappedAt(Point location) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void drawField(GraphicsContext& context, Rect bounds) const;
    // The shared path for typing and deleting; it returns false when the field is not editing or
    // the delegate refuses.
    bool replace(TextRange range, const std::string& replacement);
    // Called after text_ and selection_ are both updated, because targets and observers may read
    // them at once.
    void changed();

    std::weak_ptr<TextFieldDelegate> delegate_;
    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_{Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}};
    TextAlignment alignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    Image background_;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextInputTraits traits_;
    // Set and cleared in the did hooks, so it stays true while the delegate considers
    // textFieldShouldEndEditing.
    bool editing_ = false;
    // Must stay within text_ in UTF-16 units: code that changes text_ sets this in the same step.
    TextRange selection_;
};

}  // namespace pf
