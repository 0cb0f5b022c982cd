// A long text in a text view: it opens laid out as far as the view shows, drawing lays out
// nothing again, scrolling lays out what it reaches until the content size is the measured one,
// typing at the end lays out only the last lines, and a new width lays the text out anew.
#include "support/UiTest.h"

#include "platform/foundation/TextUtil.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

namespace {

constexpr double kViewHeight = 230;

// Repeats whole copies until the length is reached, so the result may run over: the 57 unit
// sentence asked for 20,000 gives 351 copies, or 20,007 units. The part must not be empty, or the
// loop would never end.
std::string memoOf(const std::string& part, size_t units) {
    std::string memo;
    for (size_t n = 0; n < units; n += pf::utf16Length(part)) memo += part;
    return memo;
}

class TextViewTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = std::make_shared<pf::TextView>(pf::Rect(0, 0, 298, kViewHeight));
        view->setFont(pf::Font::systemFont(18));
    }
    // Measures the whole text at the current width, whatever has been laid out so far, and so is
    // the figure the content size must end at.
    double measuredHeight() const { return view->sizeThatFits({view->bounds().width(), 0}).height; }
    // Scrolls a page at a time until the bottom of the content is shown.
    void scrollToTheEnd() {
        // The bottom is computed anew on each round, since scrolling lays out more text and
        // replaces part of the estimated height. The cap ends the loop should the bottom keep
        // moving away; content shorter than the view returns at once.
        for (int page = 0; page < 100'000; ++page) {
            const double bottom = view->contentSize().height - kViewHeight;
            if (view->contentOffset().y >= bottom) return;
            view->setContentOffset({0, std::min(bottom, view->contentOffset().y + kViewHeight)});
        }
    }
    std::shared_ptr<pf::TextView> view;
};

TEST_F(TextViewTest, ALongTextIsLaidOutAsFarAsItIsShownAndScrolled) {
    // Three ways to break lines: at spaces, between characters of three bytes each, and inside one
    // endless word.
    const std::string parts[] = {"Lorem ipsum dolor sit amet, consectetur adipiscing elit. ", "日本語の文章を書いています。",
                                 "a"};
    for (const std::string& part : parts) {
        // The view is shared by the three parts and was left scrolled to its end by the one
        // before.
        view->setContentOffset({0, 0});
        const pf::TextLayoutManager& layout = view->layoutManager();
        const size_t passesBefore = layout.layoutPasses();
        view->setText(memoOf(part, 100'000));
        // The layout reports bytes while the limit is in UTF-16 units, so the laid out prefix is
        // cut by bytes and then counted in units.
        EXPECT_LT(pf::utf16Length(std::string_view(view->text()).substr(0, layout.laidOutBytes())),
                  2 * pf::TextLayoutManager::kDefaultPieceCharacters)
            << part;
        EXPECT_LE(layout.layoutPasses() - passesBefore, 2u) << "a piece sized to the lines shown, or one more";
        EXPECT_GT(layout.laidOutHeight(), kViewHeight - 16);
        EXPECT_GT(view->contentSize().height, 100 * kViewHeight) << "the rest estimated";

        const size_t passes = layout.layoutPasses();
        pf::BitmapContext frame({298, kViewHeight}, 2);
        // Recording keeps the drawn texts, which is how the lines shown are read back below.
        frame.setRecording(true);
        view->draw(frame, view->bounds());
        view->draw(frame, view->bounds());
        EXPECT_EQ(layout.layoutPasses(), passes) << "drawing lays out nothing again";
        ASSERT_FALSE(frame.recordedOperations().empty());
        const std::string shown = frame.recordedOperations().back().text;
        // The offset is zero, so the drawn text must be the very start of the memo.
        EXPECT_EQ(view->text().substr(0, shown.size()), shown);
        EXPECT_LT(shown.size(), 800u) << "the lines shown only";

        scrollToTheEnd();
        EXPECT_TRUE(layout.isComplete()) << part;
        EXPECT_DOUBLE_EQ(view->contentSize().height, measuredHeight()) << part;
    }
}

TEST_F(TextViewTest, TypingAtTheEndLaysOutTheLastLinesOnly) {
    auto controller = std::make_shared<pf::ViewController>();
    auto window = std::make_shared<pf::Window>();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    controller->view()->addSubview(view);
    view->setText(memoOf("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ", 20'000));
    // Finishes the layout before the passes are counted; otherwise the keystrokes would be charged
    // for text not yet reached.
    scrollToTheEnd();
    ASSERT_TRUE(view->becomeFirstResponder());
    const size_t passes = view->layoutManager().layoutPasses();
    const double height = view->contentSize().height;
    for (const char* typed : {"A", "n", "d", " ", "m", "o", "r", "e"}) ASSERT_TRUE(view->insertText(typed));
    ASSERT_TRUE(view->deleteBackward());
    // Eight keys and one deletion make nine edits, at two passes each at most 18.
    EXPECT_LE(view->layoutManager().layoutPasses() - passes, 18u) << "a piece or two a keystroke";
    EXPECT_TRUE(view->layoutManager().isComplete());
    EXPECT_GE(view->contentSize().height, height);
    EXPECT_DOUBLE_EQ(view->contentSize().height, measuredHeight());
}

TEST_F(TextViewTest, ANewWidthOrFontLaysTheTextOutAnew) {
    view->setText("One two three four five six seven eight nine ten eleven twelve");
    view->layoutIfNeeded();
    const double wide = view->contentSize().height;
    EXPECT_DOUBLE_EQ(wide, measuredHeight());
    // Narrows the view from 298 to 120, so the same words wrap into more lines and the content
    // grows.
    view->setFrame({0, 0, 120, kViewHeight});
    view->layoutIfNeeded();
    EXPECT_GT(view->contentSize().height, wide);
    EXPECT_DOUBLE_EQ(view->contentSize().height, measuredHeight());
    view->setFont(pf::Font::systemFont(9));
    EXPECT_LT(view->contentSize().height, measuredHeight() + 0.5);
    // No layout is asked for after the font change, so reading the content size must already
    // reflect the new font.
    EXPECT_DOUBLE_EQ(view->contentSize().height, measuredHeight());

    view->setText("");
    // An empty text still takes the height of one line, rounded up, plus the 16 points the view
    // adds around its lines.
    EXPECT_DOUBLE_EQ(view->contentSize().height, std::ceil(pf::Font::systemFont(9).lineHeight()) + 16) << "one empty line";
}

}  // namespace
