// The text view's layout manager: its pieces break lines where one layout of each whole
// paragraph does, for Latin, Japanese, long words and blank lines; it lays out only what is
// asked and estimates the rest; an edit keeps the lines before it and ends where a fresh layout
// of the new text does; its lines draw what one layout of the text draws.
#include "platform/graphics/TextLayoutManager.h"

#include "platform/foundation/TextUtil.h"
#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pf::TextLayoutManager;

constexpr double kWidth = 288;  // the memo editor's text on a 320-point screen

std::string repeated(const std::string& part, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

const std::string kLatin = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor. ";
const std::string kJapanese = "日本語の文章を書いています。「メモ」は二〇二六年に保存されました。";

// What two layouts must agree on: the offset at which each line starts, and the total height.
struct Laid {
    std::vector<size_t> starts;
    double height = 0;
};

// Lays out the whole text with a given piece size. The tests pass 0 to get each paragraph laid out
// in one go, which is the reference that the smaller pieces are held to.
Laid laidOut(const std::string& text, size_t pieceCharacters, const pf::Font& font = pf::Font::systemFont(18),
             pf::TextAlignment alignment = pf::TextAlignment::Natural, double width = kWidth) {
    TextLayoutManager layout(pieceCharacters);
    layout.setStyle(font, alignment, width);
    layout.setText(text);
    layout.layoutAll();
    return {layout.lineStarts(), layout.height()};
}

TEST(TextLayoutManager, PiecesBreakLinesWhereWholeParagraphsDo) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"Latin paragraph", repeated(kLatin, 40)},
        {"one long word", std::string(3000, 'a')},
        {"a word longer than a line after short ones", "foo bar " + std::string(700, 'w') + " baz " + repeated(kLatin, 5)},
        {"Japanese", repeated(kJapanese, 60)},
        {"mixed, with blank lines and a last line feed",
         repeated(kLatin, 3) + "\n\n" + repeated(kJapanese, 9) + "\nshort\n" + std::string(900, 'x') + "\n"},
        {"combining marks and emoji", repeated("e\xCC\x81 cafe\xCC\x81 \xF0\x9F\x98\x80\xE2\x80\x8D\xF0\x9F\x98\x80 ", 120)},
        {"empty", ""},
        {"line feeds only", "\n\n\n"},
    };
    // Both alignments are tried because stretching a justified line must not move the place where
    // the line breaks.
    const pf::TextAlignment alignments[] = {pf::TextAlignment::Natural, pf::TextAlignment::Justified};
    for (const auto& c : cases) {
        // Pieces of 64 put many piece ends inside each long paragraph: the 3000 letters of the one
        // long word span more than 46 of them. The default size covers what a layout made without
        // an argument does.
        for (size_t pieceCharacters : {size_t{64}, TextLayoutManager::kDefaultPieceCharacters}) {
            for (const auto alignment : alignments) {
                const Laid whole = laidOut(c.text, 0, pf::Font::systemFont(18), alignment);
                const Laid pieces = laidOut(c.text, pieceCharacters, pf::Font::systemFont(18), alignment);
                EXPECT_EQ(pieces.starts, whole.starts) << c.what << ", pieces of " << pieceCharacters;
                EXPECT_DOUBLE_EQ(pieces.height, whole.height) << c.what << ", pieces of " << pieceCharacters;
            }
        }
        if (c.text.empty()) continue;
        // And as the one layout of the whole text that measured it before.
        const pf::Rect measured = pf::Font::systemFont(18).boundingRect(c.text, {kWidth, 0});
        // This height comes from another route, the font's own measuring, so it is compared within
        // a hundredth of a point, while the two layouts above must match as doubles.
        EXPECT_NEAR(laidOut(c.text, TextLayoutManager::kDefaultPieceCharacters).height, measured.height(), 0.01) << c.what;
    }
}

TEST(TextLayoutManager, LaysOutWhatIsAskedAndEstimatesTheRest) {
    for (const std::string& part : {kLatin, kJapanese}) {
        // 100,000 characters in paragraphs of about a thousand.
        std::string memo;
        // The count is in UTF-16 units, not bytes. A Latin part has 80 units and advances the
        // count by 81, so the remainder drops below 80 about once in every thousand units and ends
        // a paragraph there. It is also below 80 at the start, so the first paragraph is a single
        // part.
        for (size_t units = 0; units < 100'000; units += pf::utf16Length(part) + 1) memo += part + (units % 1000 < 80 ? "\n" : " ");
        TextLayoutManager layout;
        layout.setStyle(pf::Font::systemFont(18), pf::TextAlignment::Natural, kWidth);
        layout.setText(memo);
        EXPECT_EQ(layout.layoutPasses(), 0u) << "nothing before it is asked";
        layout.layoutThrough(230);
        EXPECT_GT(layout.laidOutHeight(), 230);
        // The laid out bytes are turned back into UTF-16 units before the comparison, since a
        // piece is sized in characters and a Japanese character here takes three bytes.
        EXPECT_LT(pf::utf16Length(std::string_view(memo).substr(0, layout.laidOutBytes())),
                  2 * TextLayoutManager::kDefaultPieceCharacters);
        EXPECT_FALSE(layout.isComplete());
        // Read before layoutAll(), while the height is still partly an estimate; afterwards it is
        // exact and there would be nothing left to judge.
        const double estimate = layout.height();
        const size_t passes = layout.layoutPasses();
        // 100 lies above the height already reached, so this call must find its lines ready and
        // add no pass.
        layout.layoutThrough(100);
        EXPECT_EQ(layout.layoutPasses(), passes) << "laid out once";

        layout.layoutAll();
        EXPECT_TRUE(layout.isComplete());
        EXPECT_DOUBLE_EQ(layout.height(), laidOut(memo, 0).height);
        EXPECT_NEAR(estimate / layout.height(), 1, 0.15) << part;
    }
}

// A long paragraph's first piece is sized by the font's own line heights (a line of kana is
// taller than one of Latin letters): the lines asked for and two more at most.
TEST(TextLayoutManager, ThePiecesForAScreenHoldItsLinesAndLittleMore) {
    for (const std::string& part : {kLatin, kJapanese}) {
        TextLayoutManager layout;
        layout.setStyle(pf::Font::systemFont(18), pf::TextAlignment::Natural, kWidth);
        // No line feed anywhere, so this is one paragraph, 60 * 80 = 4800 characters for the Latin
        // text, and the layout has to stop in the middle of it.
        layout.setText(repeated(part, 60));
        layout.layoutThrough(300);
        const double lineHeight = layout.laidOutHeight() / static_cast<double>(layout.lineStarts().size());
        EXPECT_GT(layout.laidOutHeight(), 300) << part;
        // The line that crosses 300 ends less than one line height below it, and two more lines
        // keep the total under three.
        EXPECT_LT(layout.laidOutHeight(), 300 + 3 * lineHeight) << part;
    }
}

TEST(TextLayoutManager, AnEditKeepsTheLinesBeforeItAndEndsAsAFreshLayout) {
    const std::string latin = repeated(kLatin, 12);
    // The long word fills bytes 4 to 603. A space at 300 splits it into 296 and 304 letters.
    // Removing 590 bytes from 10 leaves 6 + 4 = 10 letters, which fit beside "foo", so a line that
    // began before the edit changes as well.
    const std::string longWord = "foo " + std::string(600, 'a') + " bar " + repeated(kLatin, 3);
    const std::string japanese = repeated(kJapanese, 20) + "\n" + repeated(kJapanese, 5);
    const struct {
        const char* what;
        std::string text;
        // Offsets and lengths are in bytes and must fall on character boundaries. Every character
        // of the Japanese sentence takes three bytes, so 3 * 50 is the place after the fiftieth.
        size_t at;
        size_t removed;
        std::string inserted;
    } cases[] = {
        {"a letter typed mid-paragraph", latin, 500, 0, "x"},
        {"a word deleted so the next moves up", latin, 300, 12, ""},
        {"a space splits a long word lines after it began", longWord, 300, 0, " "},
        {"the long word cut short enough to fit after foo", longWord, 10, 590, ""},
        {"a line feed typed", latin, 400, 0, "\n"},
        {"two paragraphs joined", japanese, japanese.find('\n'), 1, ""},
        {"Japanese typed", japanese, 3 * 50, 0, "新しい"},
        {"typed at the end", latin, latin.size(), 0, "more words at the end"},
    };
    for (const auto& c : cases) {
        TextLayoutManager layout(64);
        layout.setStyle(pf::Font::systemFont(18), pf::TextAlignment::Natural, kWidth);
        layout.setText(c.text);
        layout.layoutAll();
        const std::vector<size_t> before = layout.lineStarts();
        const std::string edited = c.text.substr(0, c.at) + c.inserted + c.text.substr(c.at + c.removed);
        // The manager gets the complete new text and the first byte that differs; the lines it
        // still lists afterwards are the ones it kept.
        layout.replaceText(edited, c.at);
        const std::vector<size_t> kept = layout.lineStarts();
        // std::equal reads as many entries of the old list as there are kept ones, so this also
        // rests on an edit never leaving more lines than there were.
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), before.begin())) << c.what << ": kept lines are the old ones";
        const size_t passes = layout.layoutPasses();
        layout.layoutAll();
        // The reference uses whole paragraphs, so this checks the resumed layout and the breaks
        // between pieces at once.
        const Laid fresh = laidOut(edited, 0);
        EXPECT_EQ(layout.lineStarts(), fresh.starts) << c.what;
        EXPECT_DOUBLE_EQ(layout.height(), fresh.height) << c.what;
        if (c.at == c.text.size()) {
            // At most three of the old lines may be dropped when text is added at the end.
            EXPECT_GE(kept.size() + 3, before.size()) << "typing at the end keeps all but the last lines";
            EXPECT_LE(layout.layoutPasses() - passes, 2u) << "and lays those out again";
        }
    }
}

TEST(TextLayoutManager, ItsLinesDrawAsOneLayoutOfTheText) {
    const std::string text = repeated(kLatin, 3) + "\n" + repeated(kJapanese, 3);
    const pf::Font font = pf::Font::systemFont(18);
    TextLayoutManager layout(64);
    layout.setStyle(font, pf::TextAlignment::Natural, kWidth);
    layout.setText(text);
    layout.layoutAll();

    pf::BitmapContext whole({300, 400}, 2);
    whole.drawText(text, {6, 8, kWidth, 400}, font, pf::Color(0, 0, 0));
    pf::BitmapContext pieces({300, 400}, 2);
    pieces.setRecording(true);
    // The text starts 8 below the top of a canvas 400 high, so a band of 392 reaches its lower
    // edge.
    pieces.drawLaidOutText(layout, {6, 8}, 0, 392, pf::Color(0, 0, 0));
    // Equal files mean that the two drawings agree in every pixel, as PNG is lossless.
    EXPECT_EQ(pieces.pngData(), whole.pngData());
    // Lines drawn from several pieces must still be recorded as one operation holding the full
    // text, line feed included.
    ASSERT_EQ(pieces.recordedOperations().size(), 1u);
    EXPECT_EQ(pieces.recordedOperations()[0].text, text);

    // Only the lines that cross the band are drawn.
    const std::string band = layout.textOfLines(50, 60);
    EXPECT_FALSE(band.empty());
    // A band 10 high is thinner than a line at 18 points, so it can touch two lines at most.
    EXPECT_LT(band.size(), 80u);
    EXPECT_NE(text.find(band), std::string::npos);
}

}  // namespace
