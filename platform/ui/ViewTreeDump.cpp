/*
 * Writes a view tree as text by walking it depth first: dumpInto puts out the line that describe
 * builds for a view, then goes on to its subviews, two spaces deeper.
 */
#include "platform/ui/ViewTreeDump.h"

#include "platform/ui/View.h"

#include <sstream>

namespace pf {

namespace {

void dumpInto(std::ostringstream& out, const View& view, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << ViewTreeDump::describe(view) << '\n';
    // The hidden view's own line is already written, with its hidden mark; only its subviews are
    // skipped.
    if (view.isHidden()) return;
    for (const auto& subview : view.subviews()) dumpInto(out, *subview, depth + 1);
}

std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char c : text) {
        // Escaping line breaks keeps a label or text from splitting its view's line.
        if (c == '\n') result += "\\n";
        else if (c == '"') result += "\\\"";
        else result += c;
    }
    return result + "\"";
}

}  // namespace

std::string ViewTreeDump::number(double value) {
    if (value == 0) return "0";  // no "-0"
    std::ostringstream out;
    // The stream's default precision applies: 33.333333 becomes 33.3333, and 100.0 becomes 100.
    out << value;
    return out.str();
}

std::string ViewTreeDump::describe(const View& view) {
    std::ostringstream out;
    const Rect f = view.frame();
    out << view.className() << " (" << number(f.origin.x) << ',' << number(f.origin.y) << ',' << number(f.size.width)
        << ',' << number(f.size.height) << ')';
    if (view.tag() != 0) out << " tag=" << view.tag();
    if (!view.accessibilityLabel().empty()) out << " label=" << quoted(view.accessibilityLabel());
    const std::string text = view.visibleText();
    if (!text.empty()) out << " text=" << quoted(text);
    if (view.isHidden()) out << " hidden";
    // Full opacity is left out; an alpha of 0.5 gives alpha=0.5.
    if (view.alpha() < 1) out << " alpha=" << number(view.alpha());
    const std::string state = view.dumpState();
    if (!state.empty()) out << ' ' << state;
    return out.str();
}

std::string ViewTreeDump::dump(const View& view) {
    std::ostringstream out;
    dumpInto(out, view, 0);
    return out.str();
}

}  // namespace pf
