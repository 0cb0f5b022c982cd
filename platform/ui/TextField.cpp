/*
 * Runs editing, tap handling and drawing for a one-line text field. Typing and deleting both end
 * in replace(), which needs editing_ to be set and the delegate's consent, then updates text and
 * caret and reports through changed(). First responder changes come in two steps: the become and
 * resign calls ask the delegate, and the did hooks then flip editing_, show or hide the keyboard
 * and tell the delegate, the control's targets and notification observers, in that order. editing_
 * also helps decide which side views and clear button take room, and so where the text is drawn.
 */
#include "platform/ui/TextField.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextEditing.h"

#include <cmath>

namespace pf {

namespace {
constexpr double kDisabledFieldAlpha = 0.45;

constexpr double kClearButtonWidth = 30;
constexpr double kTextInset = 7;
const Color kPlaceholderColor(0.7, 0.7, 0.75);
const Color kBorderColor(0.8, 0.8, 0.8);

bool modeShows(TextFieldViewMode mode, bool editing) {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return editing;
        case TextFieldViewMode::UnlessEditing: return !editing;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

void postTextFieldNotification(std::string_view name, const TextField* field) {
    NotificationCenter::defaultCenter().post(std::string(name), field);
}

}  // namespace

TextField::TextField(Rect frame) : Control(frame) {
    setOpaque(false);
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

void TextField::setText(std::string text) {
    PF_REQUIRE_MAIN_THREAD();
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
    setNeedsDisplay();
}

void TextField::setSelectedRange(TextRange range) { selection_ = TextEditing::clamped(text_, range); }

void TextField::setLeftView(std::shared_ptr<View> view, TextFieldViewMode mode) {
    leftView_ = std::move(view);
    leftViewMode_ = mode;
}

void TextField::setRightView(std::shared_ptr<View> view, TextFieldViewMode mode) {
    rightView_ = std::move(view);
    rightViewMode_ = mode;
}

std::string TextField::displayText() const {
    if (text_.empty()) return placeholder_;
    return traits_.secureTextEntry ? TextEditing::masked(text_) : text_;
}

bool TextField::isClearButtonVisible() const { return !text_.empty() && modeShows(clearButtonMode_, editing_); }

// ---- editing

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // A field that is already first responder returns before this, so further taps while editing
    // do not ask the delegate again.
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    // Set before the delegate and targets are told, so that a handler may insert text at once;
    // replace() refuses while this is false.
    editing_ = true;
    if (clearsOnBeginEditing_) text_.clear();
    selection_ = {utf16Length(text_), 0};
    Keyboard::show();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    postTextFieldNotification(kTextFieldTextDidBeginEditingNotification, this);
}

void TextField::didResignFirstResponder() {
    editing_ = false;
    // While first responder status moves to another view the keyboard is left up, since hiding it
    // here could undo what the next input shows.
    if (!View::isTransferringFirstResponder()) Keyboard::hide();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    postTextFieldNotification(kTextFieldTextDidEndEditingNotification, this);
}

// Replaces a range and puts the caret behind the new text: with "abcd", range {1, 2} and "X", the
// text becomes "aXd" and the caret stands at 2. The range is clamped before the delegate sees it,
// so the delegate can apply it to text() as it stands. After a refusal this method changes nothing
// and sends nothing.
bool TextField::replace(TextRange range, const std::string& replacement) {
    if (!editing_) return false;
    range = TextEditing::clamped(text_, range);
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    text_ = TextEditing::replaced(text_, range, replacement);
    selection_ = TextEditing::clamped(text_, {range.location + utf16Length(replacement), 0});
    changed();
    return true;
}

void TextField::changed() {
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    postTextFieldNotification(kTextFieldTextDidChangeNotification, this);
}

bool TextField::insertText(const std::string& text) { return replace(selection_, text); }

bool TextField::deleteBackward() {
    const auto range = TextEditing::rangeToDeleteBackward(text_, selection_);
    return range && replace(*range, {});
}

void TextField::pressReturn() {
    if (!editing_) return;
    auto d = delegate();
    // A delegate that refuses the return key keeps it from doing anything else.
    if (d && !d->textFieldShouldReturn(*this)) return;
    // Looked up before the actions run, because an action may add or remove targets. Without a
    // target for this event the field keeps first responder status.
    const bool endsOnExit = hasActionsForControlEvents(ControlEventEditingDidEndOnExit);
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    if (endsOnExit) resignFirstResponder();
}

bool TextField::tapClearButton() {
    if (!isClearButtonVisible()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    selection_ = {};
    changed();
    return true;
}

void TextField::tappedAt(Point location) {
    // A tap in the strip of the clear button ends here even if the delegate refuses the clearing,
    // so it does not start editing. In bounds from 0 to 200 the strip starts at 170.
    if (isClearButtonVisible() && location.x >= bounds().maxX() - kClearButtonWidth) {
        tapClearButton();
        return;
    }
    becomeFirstResponder();
}

bool TextField::canPerformAction(const std::string& action, const View*) const {
    if (action == "paste:") return editing_;
    // Bullets hide a secure text on screen, so copy and cut must not hand it out in plain form.
    if (action == "copy:" || action == "cut:") return editing_ && selection_.length > 0 && !traits_.secureTextEntry;
    if (action == "select:" || action == "selectAll:") return editing_ && !text_.empty();
    return false;
}

// ---- appearance

Rect TextField::textRect() const {
    // With a border and bounds 200 wide, the text starts with 186. A visible left view 20 wide
    // leaves 166 from x = 27, and a visible clear button then leaves 136. The zero floors keep
    // wide side views from giving a negative width.
    Rect r = bounds().insetBy(borderStyle_ == TextBorderStyle::None ? 0 : kTextInset, 0);
    if (leftView_ && modeShows(leftViewMode_, editing_)) {
        const double w = leftView_->bounds().width();
        r = Rect(r.minX() + w, r.minY(), std::max(0.0, r.width() - w), r.height());
    }
    double trailing = 0;
    if (rightView_ && modeShows(rightViewMode_, editing_)) trailing += rightView_->bounds().width();
    if (isClearButtonVisible()) trailing += kClearButtonWidth;
    return Rect(r.minX(), r.minY(), std::max(0.0, r.width() - trailing), r.height());
}

Size TextField::sizeThatFits(Size size) const {
    // A space is measured for an empty text. The result is at least as wide as the size offered,
    // and its height comes from the font alone: a line height of 20.3 gives 21 + 8 = 29.
    const Size text = font_.sizeOfText(displayText().empty() ? " " : displayText());
    const double inset = borderStyle_ == TextBorderStyle::None ? 0 : 2 * kTextInset;
    return {std::max(size.width, std::ceil(text.width) + inset), std::ceil(font_.lineHeight()) + 8};
}

void TextField::draw(GraphicsContext& context, Rect bounds) const {
    // A disabled field is drawn faded: it takes no typing.
    context.beginTransparencyLayer();
    drawField(context, bounds);
    context.endTransparencyLayer(isEnabled() ? 1 : kDisabledFieldAlpha);
}

void TextField::drawField(GraphicsContext& context, Rect bounds) const {
    if (!background_.isNull()) context.drawImage(background_, bounds);
    switch (borderStyle_) {
        case TextBorderStyle::None: break;
        case TextBorderStyle::Line:
            context.setStrokeColor(Color::black());
            context.setLineWidth(1);
            // Half the line's width lies on either side of its path, so the inset of 0.5 keeps the
            // whole stroke within the bounds.
            context.strokeRect(bounds.insetBy(0.5, 0.5));
            break;
        case TextBorderStyle::Bezel:
        case TextBorderStyle::RoundedRect:
        {
            const double radius = borderStyle_ == TextBorderStyle::RoundedRect ? 5 : 0;
            const Rect edge = bounds.insetBy(0.5, 0.5);
            context.setFillColor(Color(Rgba{1, 1, 1, 1}, Rgba{0.11, 0.11, 0.12, 1}));
            context.beginPath();
            context.addRoundedRect(edge, radius);
            context.fillPath();
            context.setStrokeColor(kBorderColor);
            context.setLineWidth(1);
            context.beginPath();
            context.addRoundedRect(edge, radius);
            context.strokePath();
            break;
        }
    }
    const std::string shown = displayText();
    if (shown.empty()) return;
    const Rect area = textRect();
    const double lineHeight = std::ceil(font_.lineHeight());
    TextLayout layout;
    layout.numberOfLines = 1;
    layout.alignment = alignment_;
    layout.lineBreakMode = LineBreakMode::Clip;
    context.drawText(shown, Rect(area.minX(), area.minY() + (area.height() - lineHeight) / 2, area.width(), lineHeight),
                     font_, text_.empty() ? kPlaceholderColor : textColor_, layout);
}

std::string TextField::dumpState() const {
    std::string state;
    auto add = [&state](const char* word) {
        if (!state.empty()) state += ' ';
        state += word;
    };
    // The words keep a fixed order: an empty secure field with a placeholder, while editing,
    // collects "placeholder secure editing".
    if (text_.empty() && !placeholder_.empty()) add("placeholder");
    if (traits_.secureTextEntry) add("secure");
    if (editing_) add("editing");
    return joinState(state);
}

}  // namespace pf
