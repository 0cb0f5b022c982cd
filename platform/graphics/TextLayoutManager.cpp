#include "platform/graphics/TextLayoutManager.h"

#include "platform/foundation/TextUtil.h"
#include "platform/graphics/PangoText.h"

#include <cairo.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace pf {

namespace {

// Widths the estimate of text not laid out yet takes per character, in ems: a character of
// three or four UTF-8 bytes (kana, kanji, full-width forms) as wide as the font is high, any
// other as an average Latin letter with its share of spaces.
constexpr double kWideAdvance = 1.0;
constexpr double kNarrowAdvance = 0.55;
// The least a piece holds, and how many fonts' line heights each thread keeps.
constexpr size_t kLeastPieceBytes = 64;
constexpr size_t kMostFontsMeasured = 16;

double layoutPoints(int pangoUnits) { return static_cast<double>(pangoUnits) / PANGO_SCALE; }

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The characters of a run (bytes but UTF-8 continuations, 10xxxxxx) and among them the wide
// ones (lead bytes 111xxxxx).
struct RunCounts {
    size_t characters = 0;
    size_t wide = 0;
};

#if defined(__SSE2__)
// Adds the continuations and wide leads of the run's whole blocks of sixteen bytes, counted in
// byte-wide lanes (a match subtracts its all-ones byte, adding one) that are summed before they
// can overflow; answers where the blocks end.
size_t countBlocks(std::string_view run, size_t& continuations, size_t& wide) {
    constexpr size_t kBlock = sizeof(__m128i);
    constexpr size_t kBlocksPerSum = 255;
    const auto byteMask = [](unsigned value) { return _mm_set1_epi8(static_cast<char>(value)); };
    const auto total = [](__m128i lanes) {
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        return static_cast<size_t>(_mm_cvtsi128_si32(sums)) + static_cast<size_t>(_mm_extract_epi16(sums, 4));
    };
    size_t index = 0;
    while (index + kBlock <= run.size()) {
        __m128i continuationLanes = _mm_setzero_si128();
        __m128i wideLanes = _mm_setzero_si128();
        for (size_t blocks = 0; blocks < kBlocksPerSum && index + kBlock <= run.size(); ++blocks, index += kBlock) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.data() + index));
            const __m128i top2 = _mm_and_si128(bytes, byteMask(0xC0));
            const __m128i top3 = _mm_and_si128(bytes, byteMask(0xE0));
            continuationLanes = _mm_sub_epi8(continuationLanes, _mm_cmpeq_epi8(top2, byteMask(0x80)));
            wideLanes = _mm_sub_epi8(wideLanes, _mm_cmpeq_epi8(top3, byteMask(0xE0)));
        }
        continuations += total(continuationLanes);
        wide += total(wideLanes);
    }
    return index;
}
#endif

RunCounts countRun(std::string_view run) {
    size_t continuations = 0;
    size_t wide = 0;
    size_t index = 0;
#if defined(__SSE2__)
    index = countBlocks(run, continuations, wide);
#endif
    for (; index < run.size(); ++index) {
        continuations += isUtf8Continuation(run[index]) ? 1 : 0;
        wide += static_cast<unsigned char>(run[index]) >= 0xE0 ? 1 : 0;
    }
    return {run.size() - continuations, wide};
}

// The estimated width of a run of text in ems.
double estimatedEms(std::string_view run) {
    const RunCounts counts = countRun(run);
    return static_cast<double>(counts.wide) * kWideAdvance +
           static_cast<double>(counts.characters - counts.wide) * kNarrowAdvance;
}

// Text Pango takes as it is: valid UTF-8 without NUL bytes (as g_utf8_validate checks, faster).
bool isLayoutText(std::string_view text) { return text.find('\0') == std::string_view::npos && isValidUtf8(text); }

// The nearest character start at or before `offset`.
size_t characterStartAt(std::string_view text, size_t offset) {
    while (offset > 0 && offset < text.size() && isUtf8Continuation(text[offset])) --offset;
    return offset;
}

}  // namespace

void TextLayoutManager::LayoutUnref::operator()(PangoLayout* layout) const { g_object_unref(layout); }

TextLayoutManager::TextLayoutManager(size_t pieceCharacters)
    : context_(PangoText::newContext(nullptr)), pieceCharacters_(pieceCharacters) {}

TextLayoutManager::~TextLayoutManager() {
    pieces_.clear();
    g_object_unref(context_);
}

void TextLayoutManager::setStyle(const Font& font, TextAlignment alignment, double width) {
    width = std::max(width, 0.0);
    if (font == font_ && alignment == alignment_ && width == width_) return;
    font_ = font;
    alignment_ = alignment;
    width_ = width;
    clearLines();
}

void TextLayoutManager::setValidText(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return setText(text);
    text_.assign(text);
    clearLines();
}

void TextLayoutManager::setText(std::string_view text) {
    if (isLayoutText(text)) {
        text_.assign(text);
    } else {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        text_ = valid;
        g_free(valid);
    }
    clearLines();
}

void TextLayoutManager::replaceText(std::string_view text, size_t start) {
    if (pieces_.empty() || !isLayoutText(text)) return setText(text);
    LinePlace place = lineContaining(start);
    // An edit inside a word can move the whole word, and the word may have begun lines earlier
    // (a long word broken between letters): back to a line that starts at a break between words.
    while (!startsAtParagraph(place) && !startsAtWordBreak(place)) place = previousLine(place);
    // The line before may now take up the edited word, and break rules look a few characters
    // ahead: two lines more, within the paragraph.
    for (int i = 0; i < 2 && !startsAtParagraph(place); ++i) place = previousLine(place);
    truncateAt(place);
    text_.assign(text);
}

void TextLayoutManager::layoutThrough(double y) {
    while (!complete_ && laidOutHeight_ <= y) layoutNextPiece(y);
}

double TextLayoutManager::height() const { return complete_ ? laidOutHeight_ : laidOutHeight_ + estimatedRestHeight(); }

std::vector<size_t> TextLayoutManager::lineStarts() const {
    std::vector<size_t> starts;
    for (size_t p = 0; p < pieces_.size(); ++p) {
        for (int line = 0; line < pieces_[p].lines; ++line) starts.push_back(lineStart({p, line}));
    }
    return starts;
}

void TextLayoutManager::drawLines(cairo_t* cr, Point origin, double top, double bottom) const {
    forEachLineCrossing(top, bottom, [&](const Piece& piece, PangoLayoutIter* iter) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double baseline = layoutPoints(pango_layout_iter_get_baseline(iter));
        cairo_move_to(cr, origin.x + layoutPoints(logical.x), origin.y + piece.top + baseline);
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    });
}

std::string TextLayoutManager::textOfLines(double top, double bottom) const {
    size_t first = std::string::npos;
    size_t last = 0;
    forEachLineCrossing(top, bottom, [&](const Piece& piece, PangoLayoutIter* iter) {
        const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        const size_t start = piece.start + static_cast<size_t>(line->start_index);
        first = std::min(first, start);
        last = start + static_cast<size_t>(line->length);
    });
    return first < last ? text_.substr(first, last - first) : std::string();
}

// ---- laying out

void TextLayoutManager::clearLines() {
    pieces_.clear();
    next_ = 0;
    complete_ = false;
    laidOutHeight_ = 0;
    laidOutLines_ = 0;
    restEstimate_ = -1;
}

TextLayoutManager::LayoutPointer TextLayoutManager::newLayout(size_t start, size_t end) {
    LayoutPointer layout(pango_layout_new(context_));
    PangoText::setFont(layout.get(), font_);
    PangoText::setAlignment(layout.get(), alignment_);
    if (width_ > 0) pango_layout_set_width(layout.get(), static_cast<int>(width_ * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout.get(), text_.data() + start, static_cast<int>(end - start));
    ++passes_;
    return layout;
}

size_t TextLayoutManager::pieceBudget(size_t start, size_t paragraphEnd, double y) const {
    if (pieceCharacters_ == 0) return std::numeric_limits<size_t>::max();
    // The characters whose lines reach below `y` by the estimate's widths and the font's line
    // heights, then two lines more, one to give up and one to spare; as many as a piece holds
    // when the text is laid out to its end or unbounded in width.
    const bool fill = width_ <= 0 || y >= kEverything;
    const double lineEms = fill ? 0 : width_ / font_.pointSize();
    const LineHeights heights = lineHeights();
    const double wantedHeight = y - laidOutHeight_;
    double height = 0;
    double spareEms = 2 * lineEms;
    size_t characters = 0;
    size_t end = start;
    for (; end < paragraphEnd; ++end) {
        const auto value = static_cast<unsigned char>(text_[end]);
        if ((value & 0xC0) == 0x80) continue;
        if (characters == pieceCharacters_) break;
        const bool wide = value >= 0xE0;
        const double advance = wide ? kWideAdvance : kNarrowAdvance;
        if (!fill && height >= wantedHeight) {
            if (spareEms <= 0) break;
            spareEms -= advance;
        }
        ++characters;
        if (!fill) height += advance / lineEms * (wide ? heights.wide : heights.narrow);
    }
    return std::max(end - start, kLeastPieceBytes);
}

double TextLayoutManager::averageLineHeight() const {
    return laidOutLines_ > 0 ? laidOutHeight_ / static_cast<double>(laidOutLines_) : lineHeights().narrow;
}

TextLayoutManager::LineHeights TextLayoutManager::lineHeights() const {
    // Fonts are few; each thread keeps its own (a manager lives on one thread).
    thread_local std::vector<std::pair<Font, LineHeights>> measured;
    const auto known = std::find_if(measured.begin(), measured.end(), [&](const auto& entry) { return entry.first == font_; });
    if (known != measured.end()) return known->second;
    const auto lineHeightOf = [&](const char* sample) {
        LayoutPointer layout(pango_layout_new(context_));
        PangoText::setFont(layout.get(), font_);
        pango_layout_set_text(layout.get(), sample, -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        return layoutPoints(logical.height);
    };
    const LineHeights heights{lineHeightOf("x"), lineHeightOf("\xe3\x81\x82")};  // a Latin letter, a kana
    if (measured.size() == kMostFontsMeasured) measured.clear();
    measured.emplace_back(font_, heights);
    return heights;
}

bool TextLayoutManager::layoutNextPiece(double y) {
    if (complete_) return false;
    const size_t start = next_;
    const size_t newline = text_.find('\n', start);
    const size_t paragraphEnd = newline == std::string::npos ? text_.size() : newline;
    size_t budget = pieceBudget(start, paragraphEnd, y);
    for (;;) {
        const bool wholeRest = paragraphEnd - start <= budget;
        const size_t end = wholeRest ? paragraphEnd : characterStartAt(text_, start + budget);
        LayoutPointer layout = newLayout(start, end);
        const int count = pango_layout_get_line_count(layout.get());
        // A piece that stops inside its paragraph needs a line to give up: it grows until it has two.
        if (!wholeRest && count < 2) {
            budget *= 2;
            continue;
        }
        Piece piece;
        piece.layout = std::move(layout);
        piece.start = start;
        piece.top = laidOutHeight_;
        keepLines(piece, wholeRest ? count : count - 1);
        next_ = wholeRest ? paragraphEnd + 1 : piece.end;
        complete_ = wholeRest && paragraphEnd == text_.size();
        laidOutHeight_ += piece.height;
        laidOutLines_ += static_cast<size_t>(piece.lines);
        restEstimate_ = -1;
        pieces_.push_back(std::move(piece));
        return true;
    }
}

void TextLayoutManager::keepLines(Piece& piece, int lines) {
    PangoLayout* layout = piece.layout.get();
    piece.lines = lines;
    piece.height = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int line = 0; line < lines; ++line) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        piece.height = layoutPoints(logical.y + logical.height);
        if (!pango_layout_iter_next_line(iter)) break;
    }
    pango_layout_iter_free(iter);
    const bool allLines = lines >= pango_layout_get_line_count(layout);
    const size_t length = allLines ? std::char_traits<char>::length(pango_layout_get_text(layout))
                                   : static_cast<size_t>(pango_layout_get_line_readonly(layout, lines)->start_index);
    piece.end = piece.start + length;
}

// ---- finding lines

TextLayoutManager::LinePlace TextLayoutManager::lineContaining(size_t offset) const {
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                        [](size_t value, const Piece& piece) { return value < piece.start; });
    const size_t p = after == pieces_.begin() ? 0 : static_cast<size_t>(after - pieces_.begin()) - 1;
    const Piece& piece = pieces_[p];
    int line = 0;
    while (line + 1 < piece.lines && lineStart({p, line + 1}) <= offset) ++line;
    return {p, line};
}

TextLayoutManager::LinePlace TextLayoutManager::previousLine(LinePlace place) const {
    if (place.line > 0) return {place.piece, place.line - 1};
    return {place.piece - 1, pieces_[place.piece - 1].lines - 1};
}

size_t TextLayoutManager::lineStart(LinePlace place) const {
    const Piece& piece = pieces_[place.piece];
    return piece.start + static_cast<size_t>(pango_layout_get_line_readonly(piece.layout.get(), place.line)->start_index);
}

bool TextLayoutManager::startsAtParagraph(LinePlace place) const {
    const size_t start = lineStart(place);
    return start == 0 || text_[start - 1] == '\n';
}

bool TextLayoutManager::startsAtWordBreak(LinePlace place) const {
    // The piece that laid out the text before the line start knows the break there: the line's
    // own piece, or for a piece's first line the piece before, whose last line it gave up.
    const size_t start = lineStart(place);
    const Piece& piece = place.line > 0 ? pieces_[place.piece] : pieces_[place.piece - 1];
    const char* text = pango_layout_get_text(piece.layout.get());
    int count = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(piece.layout.get(), &count);
    const glong index = g_utf8_pointer_to_offset(text, text + (start - piece.start));
    return index < count && attributes[index].is_line_break;
}

void TextLayoutManager::truncateAt(LinePlace place) {
    next_ = lineStart(place);
    if (place.line == 0) {
        pieces_.resize(place.piece);
    } else {
        keepLines(pieces_[place.piece], place.line);
        pieces_.resize(place.piece + 1);
    }
    complete_ = false;
    laidOutHeight_ = pieces_.empty() ? 0 : pieces_.back().top + pieces_.back().height;
    laidOutLines_ = 0;
    for (const Piece& piece : pieces_) laidOutLines_ += static_cast<size_t>(piece.lines);
    restEstimate_ = -1;
}

template <typename Visit>
void TextLayoutManager::forEachLineCrossing(double top, double bottom, Visit visit) const {
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), top,
                                        [](double value, const Piece& piece) { return value < piece.top; });
    for (auto piece = after == pieces_.begin() ? after : after - 1; piece != pieces_.end() && piece->top < bottom; ++piece) {
        PangoLayoutIter* iter = pango_layout_get_iter(piece->layout.get());
        for (int line = 0; line < piece->lines; ++line) {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const double lineTop = piece->top + layoutPoints(logical.y);
            if (lineTop >= bottom) break;
            if (lineTop + layoutPoints(logical.height) > top) visit(*piece, iter);
            if (!pango_layout_iter_next_line(iter)) break;
        }
        pango_layout_iter_free(iter);
    }
}

// ---- estimating

double TextLayoutManager::estimatedRestHeight() const {
    if (restEstimate_ >= 0) return restEstimate_;
    const double lineEms = width_ > 0 ? width_ / font_.pointSize() : 0;
    double lines = 0;
    for (size_t start = next_;;) {
        const size_t newline = text_.find('\n', start);
        const size_t end = newline == std::string::npos ? text_.size() : newline;
        const double ems = estimatedEms(std::string_view(text_).substr(start, end - start));
        lines += lineEms > 0 ? std::max(1.0, std::ceil(ems / lineEms)) : 1.0;
        if (newline == std::string::npos) break;
        start = newline + 1;
    }
    restEstimate_ = lines * averageLineHeight();
    return restEstimate_;
}

}  // namespace pf
