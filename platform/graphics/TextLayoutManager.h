#pragma once
// A text laid out in lines of one width, as a scrolling text view needs it: contiguously from
// the top, only as far as someone asks (what is shown, and what scrolling reaches), and once per
// change. The height of the text not laid out yet is estimated from its characters, so a long
// text costs what its first screen costs until someone scrolls down.
//
// The text is laid out a piece at a time: a few hundred characters of one paragraph, starting at a
// line start. A piece's lines are final except its last, which the text after the piece could
// lengthen; so a piece that ends inside its paragraph keeps all its lines but the last, and the
// next piece starts where that line started. Besides laying out only what is needed, the pieces
// keep Pango's cost linear: it shapes the rest of a run again at each line it breaks off, which
// grows with the square of a long run (a paragraph of 100,000 letters took it half a minute).
//
// An edit keeps the lines well before it (up to a line that starts at a word boundary, two lines
// back) and lays out again from there on demand.
//
// Main thread only.

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using cairo_t = struct _cairo;
using PangoContext = struct _PangoContext;
using PangoLayout = struct _PangoLayout;

namespace pf {

class TextLayoutManager {
public:
    // `pieceCharacters`: the largest usual piece (a piece for the lines a view still shows is
    // sized to them); 0 lays out whole paragraphs (to compare with). Counted in characters, as
    // Pango's work is: a screenful of kanji is as cheap as one of letters in as many bytes.
    explicit TextLayoutManager(size_t pieceCharacters = kDefaultPieceCharacters);
    ~TextLayoutManager();
    TextLayoutManager(const TextLayoutManager&) = delete;
    TextLayoutManager& operator=(const TextLayoutManager&) = delete;

    static constexpr size_t kDefaultPieceCharacters = 512;

    // A width of 0 or less is unbounded. A change lays the text out anew.
    void setStyle(const Font& font, TextAlignment alignment, double width);
    // The whole text anew.
    void setText(std::string_view text);
    // The same for a text the caller has found to be valid UTF-8 (not looked through again).
    void setValidText(std::string_view text);
    // The text after an edit that changed it from byte `start` on (the bytes before are the same).
    void replaceText(std::string_view text, size_t start);

    // Lays out lines until they reach below `y` (from the text's top), or the text ends.
    void layoutThrough(double y);
    void layoutAll() { layoutThrough(kEverything); }

    bool isComplete() const { return complete_; }
    double laidOutHeight() const { return laidOutHeight_; }
    // The laid-out height and the estimate of the rest.
    double height() const;
    // How far the lines reach into the text, in bytes.
    size_t laidOutBytes() const { return complete_ ? text_.size() : next_; }
    // The byte offsets where the laid-out lines start.
    std::vector<size_t> lineStarts() const;
    // Pango layouts made so far (each piece one, a piece that grows more).
    size_t layoutPasses() const { return passes_; }
    double width() const { return width_; }

    // The laid-out lines that cross [top, bottom), drawn in the current source with the text's
    // top left at `origin`; and their text.
    void drawLines(cairo_t* cr, Point origin, double top, double bottom) const;
    std::string textOfLines(double top, double bottom) const;

private:
    struct LayoutUnref {
        void operator()(PangoLayout* layout) const;
    };
    using LayoutPointer = std::unique_ptr<PangoLayout, LayoutUnref>;
    // Lines [0, lines) of `layout`, which holds the text from byte `start`.
    struct Piece {
        LayoutPointer layout;
        size_t start = 0;
        size_t end = 0;  // after the last kept line
        int lines = 0;
        double top = 0;
        double height = 0;
    };
    // A line's height in the font: of Latin letters, and of kana and kanji (a taller font).
    struct LineHeights {
        double narrow = 0;
        double wide = 0;
    };
    struct LinePlace {
        size_t piece = 0;
        int line = 0;
    };
    static constexpr double kEverything = 1e300;

    void clearLines();
    // Lays out the next piece, sized for the lines still wanted above `y`.
    bool layoutNextPiece(double y);
    size_t pieceBudget(size_t start, size_t paragraphEnd, double y) const;
    double averageLineHeight() const;
    LineHeights lineHeights() const;
    LayoutPointer newLayout(size_t start, size_t end);
    static void keepLines(Piece& piece, int lines);
    LinePlace lineContaining(size_t offset) const;
    LinePlace previousLine(LinePlace place) const;
    size_t lineStart(LinePlace place) const;
    bool startsAtParagraph(LinePlace place) const;
    bool startsAtWordBreak(LinePlace place) const;
    void truncateAt(LinePlace place);
    template <typename Visit>
    void forEachLineCrossing(double top, double bottom, Visit visit) const;
    double estimatedRestHeight() const;

    PangoContext* context_ = nullptr;
    size_t pieceCharacters_;
    Font font_;
    TextAlignment alignment_ = TextAlignment::Natural;
    double width_ = 0;
    std::string text_;
    std::vector<Piece> pieces_;
    size_t next_ = 0;  // where the next piece starts: a line start
    bool complete_ = false;
    double laidOutHeight_ = 0;
    size_t laidOutLines_ = 0;
    size_t passes_ = 0;
    mutable double restEstimate_ = -1;  // for next_; -1 until asked
};

}  // namespace pf
