#pragma once
// A scrolling, optionally editable, multi-line text. Typing goes through the delegate's
// shouldChangeTextInRange; the return key types a line feed. Its layout manager lays the text
// out as far as the view shows it or has been scrolled, once per change; the content size
// counts the rest as estimated until then.

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayoutManager.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <string>
#include <string_view>

namespace pf {

inline constexpr std::string_view kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr std::string_view kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr std::string_view kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

enum DataDetectorTypes : unsigned {
    DataDetectorTypeNone = 0, DataDetectorTypePhoneNumber = 1, DataDetectorTypeLink = 2, DataDetectorTypeAddress = 4,
    DataDetectorTypeCalendarEvent = 8, DataDetectorTypeAll = 0xFFFFFFFFu
};

class TextView : public ScrollView, public TextInput {
public:
    explicit TextView(Rect frame = {});

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return text_; }
    // Set by code: no delegate call; the caret moves to the end.
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(Font font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types) { dataDetectorTypes_ = types; }
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(EdgeInsets insets);
    // At most this many lines are laid out, the last one ending in "…" when the text goes on;
    // 0 (the default) lays out every line.
    int maximumNumberOfLines() const { return maximumNumberOfLines_; }
    void setMaximumNumberOfLines(int lines);
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    bool isEditing() const { return editing_; }
    // The lines laid out so far, at the width the text takes in the view.
    const TextLayoutManager& layoutManager() const { return layout_; }
    TextInputTraits& textInputTraits() override { return traits_; }

    // Typing.
    bool insertText(const std::string& text) override;
    bool deleteBackward() override;
    void pressReturn() override { insertText("\n"); }
    bool hasText() const override { return !text_.empty(); }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string visibleText() const override { return text_; }
    std::string dumpState() const override;

    void touchesEnded(const Touches& touches) override;
    void layoutSubviews() override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    void didScroll() override;

private:
    bool replace(TextRange range, const std::string& replacement);
    // The text as laid out: an empty text takes the height of one line.
    std::string_view laidOutText() const;
    double textWidth(double viewWidth) const;
    // Lays out what the bounds show and sets the content size from the lines and the estimate.
    void updateContentSize();
    TextLayout textLayout() const;
    // The layout manager set to the view's font, alignment and width.
    void matchLayoutStyle() const;

    std::weak_ptr<TextViewDelegate> delegate_;
    std::string text_;
    Font font_ = Font::systemFont(12);
    Color textColor_{Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}};
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    unsigned dataDetectorTypes_ = DataDetectorTypeNone;
    EdgeInsets textContainerInset_{8, 0, 8, 0};
    int maximumNumberOfLines_ = 0;
    TextRange selection_;
    bool editing_ = false;
    TextInputTraits traits_;
    // Laid out further by drawing, too.
    mutable TextLayoutManager layout_;
};

}  // namespace pf
