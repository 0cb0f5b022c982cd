/*
 * Inspects a window as a person would see it and lists controls, texts, images and web pages that
 * look or behave wrongly. check() lays the window out, since the measures read frames, then
 * reports missed images and a bad title and sends a ScreenLook down the view tree. Each visible
 * view passes through the control, text and web page looks, which hand their results to report(),
 * where exceptions are filtered out. Some looks render a control through Renderer, and one briefly
 * flips its enabled state. Findings gather per call and also accumulate for summary().
 */
#include "platform/ui/ScreenCheck.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScreenTitle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TypeName.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTreeDump.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace pf {

namespace {

constexpr double kSlack = 0.5;         // points a measure may exceed its frame by (rounding)
constexpr double kDimmedAlpha = 0.55;  // an enabled control this transparent looks disabled
constexpr double kStatusAndBarHeight = 64;  // a layer this much shorter than the screen still covers it

// Rounds to one decimal for messages: 12.34 becomes 12.3.
std::string pointsText(double value) { return ViewTreeDump::number(std::round(value * 10) / 10); }

// Looks for one pixel with a nonzero alpha, which sits in the top byte of each 32-bit pixel. A
// null picture counts as drawing nothing.
bool drawsNothing(const Image& picture) {
    if (picture.isNull()) return true;
    const uint8_t* pixels = picture.bitmapData();
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * picture.bytesPerRow());
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            if ((row[x] >> 24) != 0) return false;
        }
    }
    return true;
}

bool samePixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    // Compares only the pixels of a row, four bytes each, and steps by bytesPerRow, because a row
    // may end in padding whose content means nothing.
    const size_t rowBytes = static_cast<size_t>(a.pixelWidth()) * 4;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        if (std::memcmp(a.bitmapData() + static_cast<ptrdiff_t>(y) * a.bytesPerRow(),
                        b.bitmapData() + static_cast<ptrdiff_t>(y) * b.bytesPerRow(), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// One look at one window.
class ScreenLook {
public:
    // Keeps references to the window, the exceptions and the result list, so all three must
    // outlive the look; check() creates it for a single pass.
    ScreenLook(Window& window, std::string screen, const std::vector<ScreenCheck::Exception>& exceptions,
               std::vector<ScreenCheck::Finding>& found)
        : window_(window), screen_(std::move(screen)), exceptions_(exceptions), found_(found) {}

    void visit(View& view, double alpha, bool insideDisabledControl) {
        if (view.isHidden()) return;
        // Alpha multiplies down the tree: a view at 0.5 inside another at 0.5 is judged at 0.25.
        // Once it falls below 0.01 the whole subtree is skipped, as for a hidden view.
        alpha *= view.alpha();
        if (alpha < 0.01) return;
        auto* control = dynamic_cast<Control*>(&view);
        // A control inside a disabled one is not judged on its own, since the outer one already
        // keeps it from use; its texts still are.
        if (control && !insideDisabledControl) lookAtControl(*control, alpha);
        lookAtText(view);
        lookAtWebPage(view);
        const bool disabled = insideDisabledControl || (control && !control->isEnabled());
        // Subviews may go while a control is drawn in its other state: walk a copy.
        const auto subviews = view.subviews();
        for (const auto& subview : subviews) visit(*subview, alpha, disabled);
    }

    // A null view marks a finding about the whole screen: no exception can silence it, and its
    // view description stays empty.
    void report(const View* view, ScreenCheck::Fault fault, std::string reason) {
        if (view && excepted(*view, fault)) return;
        found_.push_back({screen_, view ? ViewTreeDump::describe(*view) : std::string(), fault, std::move(reason)});
    }

private:
    bool excepted(const View& view, ScreenCheck::Fault fault) const {
        // Climbing the superviews lets an exception for a container cover what lies inside it. An
        // empty label in the exception matches any label.
        for (const View* v = &view; v; v = v->superviewPointer()) {
            for (const auto& exception : exceptions_) {
                if (exception.fault == fault && exception.viewClass == v->className() &&
                    (exception.label.empty() || exception.label == v->accessibilityLabel())) {
                    return true;
                }
            }
        }
        return false;
    }

    // Takes the questions in order: a disabled control only has to look disabled, while an enabled
    // one has to show something, not look dimmed, and be within reach. An enabled control that
    // shows nothing gets no further looks.
    void lookAtControl(Control& control, double alpha) {
        const Rect b = control.bounds();
        // A control that takes no touches is a picture to a person.
        if (b.width() < 1 || b.height() < 1 || !control.isUserInteractionEnabled()) return;
        if (!control.isEnabled()) {
            // Not for touching: only its look counts.
            if (drawnAsWhenEnabled(control)) report(&control, ScreenCheck::Fault::EnabledLook, "disabled, but drawn as when it is enabled");
            return;
        }
        if (!showsSomething(control)) {
            if (isTapArea(control)) return;
            report(&control, ScreenCheck::Fault::ShowsNothing, "an enabled control that shows nothing");
        }
        // This is the alpha accumulated from the ancestors, so a control at 0.8 in a container at
        // 0.6 comes to 0.48 and is reported.
        if (alpha < kDimmedAlpha) {
            report(&control, ScreenCheck::Fault::EnabledLook,
                   "enabled, but drawn dimmed as a disabled control (alpha " + pointsText(alpha) + ")");
        }
        lookAtReach(control);
    }

    // A control that draws nothing on purpose: the backmost view filling its superview (the taps
    // beside the fields), or a tap area over what a sibling below it shows.
    static bool isTapArea(const Control& control) {
        const View* parent = control.superviewPointer();
        if (!parent) return false;
        const Rect frame = control.frame();
        bool backmost = true;
        for (const auto& sibling : parent->subviews()) {
            // Stopping at the control itself limits the search to the siblings that come before
            // it, which are the ones drawn beneath it.
            if (sibling.get() == &control) break;
            if (sibling->isHidden() || sibling->alpha() < 0.01) continue;
            // One visible overlapping sibling beneath is enough. A visible one that does not
            // overlap only rules out the backmost case.
            if (sibling->frame().intersects(frame)) return true;
            backmost = false;
        }
        const auto* scroll = dynamic_cast<const ScrollView*>(parent);
        // In a scroll view the control need only be as high as the content or the visible height,
        // whichever is smaller: content of 300 in a view 500 high asks for 300, content of 900
        // asks for 500.
        const Size filled = scroll ? scroll->contentSize() : parent->bounds().size;
        return backmost && frame.size.width >= parent->bounds().width() && frame.size.height >= std::min(filled.height, parent->bounds().height());
    }

    static bool showsSomething(Control& control) {
        // A button with a title or an image passes without the cost of a rendering; other controls
        // are drawn and their pixels inspected.
        if (const auto* button = dynamic_cast<const Button*>(&control)) {
            if (!button->currentTitle().empty() || !button->currentImage().isNull() ||
                !button->currentBackgroundImage().isNull()) {
                return true;
            }
        }
        return !drawsNothing(Renderer::render(control));
    }

    // Renders the live control in both states and puts it back to disabled. Call it only for a
    // disabled control, as an enabled one would be left disabled.
    static bool drawnAsWhenEnabled(Control& control) {
        const Image disabled = Renderer::render(control);
        control.setEnabled(true);
        const Image enabled = Renderer::render(control);
        control.setEnabled(false);
        return samePixels(disabled, enabled);
    }

    // Whether a finger can reach the control: on the screen, inside what clips it and its scroll
    // view's content, and not under another view that takes the touch.
    void lookAtReach(Control& control) {
        const Rect b = control.bounds();
        // Reach is judged by the centre alone, so a control partly cut off still passes while its
        // middle can be touched.
        const Point centre{b.midX(), b.midY()};
        for (const View* above = control.superviewPointer(); above; above = above->superviewPointer()) {
            if (above == &window_) break;
            const Point at = control.convertPointToView(centre, above);
            if (const auto* scroll = dynamic_cast<const ScrollView*>(above)) {
                // Visible in this scroll view, but a container further up may still clip it, so
                // the climb goes on.
                if (scroll->bounds().contains(at)) continue;
                const EdgeInsets inset = scroll->contentInset();
                // The area that scrolling can reveal is the content, at least as large as the
                // view, widened by the insets. With a top inset of 20, content 300 high and a view
                // 500 high, it runs from -20 to 500.
                const Rect content(-inset.left, -inset.top,
                                   std::max(scroll->contentSize().width, scroll->bounds().width()) + inset.left + inset.right,
                                   std::max(scroll->contentSize().height, scroll->bounds().height()) + inset.top + inset.bottom);
                if (!content.contains(at)) {
                    report(&control, ScreenCheck::Fault::OutOfReach,
                           "outside the content of its scroll view " + ViewTreeDump::describe(*scroll));
                }
                return;  // scrolled away for now: reached by scrolling
            }
            if (above->clipsToBounds() && !above->bounds().contains(at)) {
                report(&control, ScreenCheck::Fault::OutOfReach, "outside " + ViewTreeDump::describe(*above) + ", which clips it");
                return;
            }
        }
        const Point onScreen = control.convertPointToView(centre, nullptr);
        if (!window_.bounds().contains(onScreen)) {
            report(&control, ScreenCheck::Fault::OutOfReach, "off the screen");
            return;
        }
        const auto hit = window_.hitTest(onScreen);
        // The touch arrives if it hits the control, something inside it or one of its ancestors.
        // No hit at all is not reported as covered.
        if (!hit || hit.get() == &control || hit->isDescendantOfView(&control) || control.isDescendantOfView(hit.get())) return;
        if (coversOnPurpose(*hit, control)) return;
        // An exception may name the covering view as well as the control; report() checks the
        // control's side.
        if (excepted(*hit, ScreenCheck::Fault::Covered)) return;
        report(&control, ScreenCheck::Fault::Covered, "under " + ViewTreeDump::describe(*hit) + ", which takes its touches");
    }

    // The views from the covering one up to (not including) the first that also holds the
    // control: a layer over the whole screen among them (the overlay, an alert, a dialog, the
    // keyboard, a screen over the screen) covers on purpose, and an opaque one over the middle
    // of the control hides it from sight.
    bool coversOnPurpose(const View& hit, const Control& control) const {
        const Rect screen = window_.bounds();
        const Rect b = control.bounds();
        // The middle half in each direction: a 100 by 40 control leaves 50 by 20, so a cover that
        // misses only the edges still counts as hiding it.
        const Rect middle = control.convertRectToView(b.insetBy(b.width() / 4, b.height() / 4), nullptr);
        for (const View* v = &hit; v && v != &window_ && !control.isDescendantOfView(v); v = v->superviewPointer()) {
            const Rect onScreen = v->convertRectToView(v->bounds(), nullptr);
            // On a screen 667 points high, a layer of full width and at least 603 high passes as
            // covering the screen.
            if (onScreen.width() >= screen.width() && onScreen.height() >= screen.height() - kStatusAndBarHeight) return true;
            if (isOpaque(*v) && contains(onScreen, middle)) return true;
        }
        return false;
    }

    static bool isOpaque(const View& view) {
        if (view.alpha() < 0.99) return false;
        const auto& background = view.backgroundColor();
        if (background && view.resolvedColor(*background).a > 0.99) return true;
        // A field with a bezel or rounded border fills its bounds.
        const auto* field = dynamic_cast<const TextField*>(&view);
        return field && (field->borderStyle() == TextBorderStyle::RoundedRect || field->borderStyle() == TextBorderStyle::Bezel);
    }

    // Allows kSlack on each side, so rounding in converted coordinates does not turn a full cover
    // into a partial one.
    static bool contains(const Rect& outer, const Rect& inner) {
        return inner.minX() >= outer.minX() - kSlack && inner.minY() >= outer.minY() - kSlack &&
               inner.maxX() <= outer.maxX() + kSlack && inner.maxY() <= outer.maxY() + kSlack;
    }

    // The first matching type decides, and views of other types have no text look.
    void lookAtText(View& view) {
        if (const auto* button = dynamic_cast<const Button*>(&view)) return lookAtButtonTitle(*button);
        if (const auto* label = dynamic_cast<const Label*>(&view)) return lookAtLabel(*label);
        if (const auto* text = dynamic_cast<const TextView*>(&view)) return lookAtTextView(*text);
    }

    void lookAtButtonTitle(const Button& button) {
        const std::string title = button.currentTitle();
        if (title.empty() || button.bounds().width() < 1 || button.bounds().height() < 1) return;
        const double needed = std::ceil(button.titleLabel().font().sizeOfText(title).width);
        const Rect shown = button.titleRect();
        // Only the part of the title rect within the button counts: a rect from -10 to 110 in a
        // button 100 wide leaves 100.
        const double width = std::min(shown.maxX(), button.bounds().width()) - std::max(shown.minX(), 0.0);
        if (width + kSlack < needed) {
            report(&button, ScreenCheck::Fault::CutText,
                   "the title \"" + title + "\" needs " + pointsText(needed) + " points, it has " + pointsText(width));
        }
    }

    void lookAtLabel(const Label& label) {
        const std::string& text = label.text();
        const Rect b = label.bounds();
        if (text.empty() || b.width() < 1 || b.height() < 1) return;
        const Font font = label.fittingFont();
        // A single line can only be cut in width; with more lines the text wraps to the label's
        // width and height becomes the measure.
        if (label.numberOfLines() == 1) {
            const double needed = font.sizeOfText(text).width;
            if (b.width() + kSlack < needed) {
                report(&label, ScreenCheck::Fault::CutText,
                       "\"" + text + "\" needs " + pointsText(needed) + " points, it has " + pointsText(b.width()));
            }
            return;
        }
        TextLayout wrapped;
        const double needed = font.boundingRect(text, Size{b.width(), 0}, wrapped).height();
        TextLayout limited = wrapped;
        limited.numberOfLines = label.numberOfLines();
        // Text is lost either to the line limit or to the frame, so the smaller height counts. If
        // the text needs 60, its two allowed lines give 40 and the label is 50 high, the room is
        // 40. A limit of 0 leaves only the frame to cut.
        const double lines = label.numberOfLines() > 0 ? font.boundingRect(text, Size{b.width(), 0}, limited).height() : needed;
        const double room = std::min(lines, b.height());
        if (room + kSlack < needed) {
            report(&label, ScreenCheck::Fault::CutText,
                   "\"" + text + "\" needs " + pointsText(needed) + " points of height, it has " + pointsText(room));
        }
    }

    void lookAtTextView(const TextView& view) {
        // A maximum line count cuts on purpose; a view that scrolls shows the rest when scrolled.
        if (view.text().empty() || view.maximumNumberOfLines() > 0 || view.isScrollEnabled()) return;
        // Asks for the height at the current width, with the same slack as the labels.
        const double needed = view.sizeThatFits({view.bounds().width(), 0}).height;
        if (view.bounds().height() + kSlack < needed) {
            report(&view, ScreenCheck::Fault::CutText,
                   "the text needs " + pointsText(needed) + " points of height, it has " + pointsText(view.bounds().height()));
        }
    }

    // A page of the web engine counts as drawn once the engine has painted it after its load; a
    // view still empty (the load under way, or finished and not yet painted) shows nothing.
    void lookAtWebPage(const View& view) {
        const auto* web = dynamic_cast<const WebView*>(&view);
        // A web view without an engine page, without a load or smaller than a point has nothing to
        // be judged by.
        if (!web || !web->enginePage() || web->loads().empty() || web->bounds().width() < 1 || web->bounds().height() < 1) return;
        if (web->isPageDrawn()) return;
        report(web, ScreenCheck::Fault::ShowsNothing, "a web page the engine has not drawn since its load");
    }

    Window& window_;
    std::string screen_;
    const std::vector<ScreenCheck::Exception>& exceptions_;
    std::vector<ScreenCheck::Finding>& found_;
};

// A title that reads as a class of the code: one word ending in "Controller" or "View", or the
// class name of a screen on the way down.
bool isClassName(const std::string& title, const std::shared_ptr<ViewController>& top) {
    if (title.empty() || title.find(' ') != std::string::npos) return false;
    for (const char* suffix : {"Controller", "View"}) {
        const size_t length = std::strlen(suffix);
        // The title must be longer than the suffix and start with a capital: "LoginView" matches,
        // "View" alone does not, nor does "Preview", whose ending is in lower case.
        if (title.size() > length && title.compare(title.size() - length, length, suffix) == 0 &&
            std::isupper(static_cast<unsigned char>(title[0]))) {
            return true;
        }
    }
    // typeid on the dereferenced pointer yields the controller's actual class, which catches names
    // without either suffix.
    return top && title == unqualifiedTypeName(typeid(*top));
}

}  // namespace

ScreenCheck::ScreenCheck(Options options) : options_(std::move(options)) {}

std::vector<ScreenCheck::Finding> ScreenCheck::check(Window& window) {
    // Counts calls, so a screen checked twice counts as two in the summary.
    ++screens_;
    window.layoutIfNeeded();
    const auto top = ViewController::topmost(window.rootViewController());
    const std::string screen = ScreenTitle::of(top, options_.applicationName);
    std::vector<Finding> found;
    ScreenLook look(window, screen, options_.exceptions, found);
    // Missed lookups belong to no particular view, hence the null.
    for (const auto& name : Image::takeMissedLookups()) {
        look.report(nullptr, Fault::MissingImage, "the image \"" + name + "\" does not exist");
    }
    if (isClassName(screen, top)) look.report(nullptr, Fault::ClassNameTitle, "the window's title is a class name");
    look.visit(window, 1, false);
    // The caller gets this call's findings alone, while findings_ keeps those of all calls for
    // summary().
    findings_.insert(findings_.end(), found.begin(), found.end());
    return found;
}

const char* ScreenCheck::faultName(Fault fault) {
    switch (fault) {
        case Fault::MissingImage: return "missing image";
        case Fault::ShowsNothing: return "shows nothing";
        case Fault::EnabledLook: return "enabled look";
        case Fault::OutOfReach: return "out of reach";
        case Fault::Covered: return "covered";
        case Fault::CutText: return "cut text";
        case Fault::ClassNameTitle: return "class-name title";
    }
    // Reached only by a value outside the enumerators above.
    return "fault";
}

std::string ScreenCheck::describe(const Finding& finding) {
    std::string line = "screen \"" + finding.screen + "\": " + faultName(finding.fault) + ": ";
    // Findings about the whole screen have no view, so that part is left out and the reason
    // follows the fault name directly.
    if (!finding.view.empty()) line += finding.view + ": ";
    return line + finding.reason;
}

std::string ScreenCheck::summary() const {
    std::ostringstream out;
    out << "screens checked: " << screens_ << ", found ";
    if (findings_.empty()) {
        out << "nothing";
        return out.str();
    }
    out << findings_.size() << ':';
    // Each finding starts a new indented line after the count, so the text ends without a line
    // break.
    for (const auto& finding : findings_) out << "\n  " << describe(finding);
    return out.str();
}

}  // namespace pf
