#include "platform/ui/HardwareKeyboard.h"
#include "platform/ui/MainThreadCheck.h"

#include "platform/foundation/TextUtil.h"
#include "platform/ui/Driver.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <optional>

namespace pf {

namespace {

TextInput* focusedInput() { return dynamic_cast<TextInput*>(View::currentFirstResponder().get()); }

// Where each character of the text starts, in UTF-16 units, and the end.
std::vector<size_t> characterEdges(const std::string& text) {
    std::vector<size_t> edges{0};
    for (const auto& character : TextEditing::characters(text)) edges.push_back(edges.back() + utf16Length(character));
    return edges;
}

// The caret (or selection) of a text field or text view; nullopt for any other input.
struct Caret {
    std::string text;
    TextRange selection;
};
std::optional<Caret> caretOf(View* view) {
    if (auto* field = dynamic_cast<TextField*>(view)) return Caret{field->text(), field->selectedRange()};
    if (auto* textView = dynamic_cast<TextView*>(view)) return Caret{textView->text(), textView->selectedRange()};
    return std::nullopt;
}
void setSelection(View* view, TextRange range) {
    if (auto* field = dynamic_cast<TextField*>(view)) field->setSelectedRange(range);
    if (auto* textView = dynamic_cast<TextView*>(view)) textView->setSelectedRange(range);
}

// The character edge next to `at` on the given side.
size_t neighbourEdge(const std::vector<size_t>& edges, size_t at, bool forward) {
    if (forward) {
        auto next = std::upper_bound(edges.begin(), edges.end(), at);
        return next == edges.end() ? edges.back() : *next;
    }
    auto before = std::lower_bound(edges.begin(), edges.end(), at);
    return before == edges.begin() ? 0 : *std::prev(before);
}

}  // namespace

bool HardwareKeyboard::typeText(const std::string& text) {
    PF_REQUIRE_MAIN_THREAD();
    auto* input = focusedInput();
    if (!input) return false;
    bool took = false;
    for (const auto& character : TextEditing::characters(text)) took = input->insertText(character) || took;
    return took;
}

bool HardwareKeyboard::press(Window& window, HardwareKey key) {
    PF_REQUIRE_MAIN_THREAD();
    if (key == HardwareKey::Escape) return Driver(std::static_pointer_cast<Window>(window.shared_from_this())).goBack();
    if (key == HardwareKey::Tab) return focusNextInput(window);
    auto* input = focusedInput();
    if (!input) return false;
    switch (key) {
        case HardwareKey::Backspace: return input->deleteBackward();
        case HardwareKey::Delete: return deleteForward();
        case HardwareKey::Return: input->pressReturn(); return true;
        case HardwareKey::Left:
        case HardwareKey::Right:
        case HardwareKey::Up:
        case HardwareKey::Down: return moveCaret(key);
        case HardwareKey::Tab:
        case HardwareKey::Escape: break;
    }
    return false;
}

// Left and Right step one character (or collapse a selection to that side); Up and Down go to
// the start and the end of the text.
bool HardwareKeyboard::moveCaret(HardwareKey key) {
    auto responder = View::currentFirstResponder();
    const auto caret = caretOf(responder.get());
    if (!caret) return false;
    const auto edges = characterEdges(caret->text);
    const TextRange selection = caret->selection;
    size_t to = 0;
    switch (key) {
        case HardwareKey::Left: to = selection.length ? selection.location : neighbourEdge(edges, selection.location, false); break;
        case HardwareKey::Right: to = selection.length ? selection.end() : neighbourEdge(edges, selection.location, true); break;
        case HardwareKey::Down: to = edges.back(); break;
        default: to = 0; break;
    }
    if (TextRange{to, 0} == selection) return false;
    setSelection(responder.get(), {to, 0});
    return true;
}

// The character after the caret, or the selection.
bool HardwareKeyboard::deleteForward() {
    auto responder = View::currentFirstResponder();
    const auto caret = caretOf(responder.get());
    auto* input = dynamic_cast<TextInput*>(responder.get());
    if (!caret || !input) return false;
    if (caret->selection.length == 0) {
        const size_t next = neighbourEdge(characterEdges(caret->text), caret->selection.location, true);
        if (next == caret->selection.location) return false;
        setSelection(responder.get(), {caret->selection.location, next - caret->selection.location});
    }
    return input->deleteBackward();
}

// The text input after the one that has the keyboard, in the order of the view tree, round
// to the first; the first when none has it.
bool HardwareKeyboard::focusNextInput(Window& window) {
    Driver driver(std::static_pointer_cast<Window>(window.shared_from_this()));
    const auto inputs = driver.findAll([](const View& view) {
        return dynamic_cast<const TextInput*>(&view) && view.canBecomeFirstResponder() && view.isUserInteractionEnabled();
    });
    if (inputs.empty()) return false;
    const auto current = std::find(inputs.begin(), inputs.end(), View::currentFirstResponder());
    const auto next = current == inputs.end() || std::next(current) == inputs.end() ? inputs.begin() : std::next(current);
    if (*next == View::currentFirstResponder()) return false;
    return (*next)->becomeFirstResponder();
}

}  // namespace pf
