/*
 * Supplies what annotation shapes share: finding the handle under a press, following the drag,
 * previewing it and reading numbers and colours from XML text. A start point clears the drag
 * state, each move point updates it for the handle in currentPressStatus_, and the end point
 * clears it again. Between those calls exePoint maps stored points to where the drag puts them,
 * while drawSelectionMarks and strokeDragged show the same change on the screen. Results that are
 * to be kept must therefore be taken from exePoint before the end point is passed. The selection
 * rectangle comes from getCurrentSelectRect, which is empty in the base.
 */
#include "viewer/annotation/PSDrawBaseView.h"

#include "viewer/annotation/PSDrawBaseViewDelegate.h"

#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace qv {

namespace {

constexpr double kMarkFillGrey = 0.8;
constexpr double kMarkFillAlpha = 0.3;
constexpr double kMarkStrokeGrey = 0.5;
constexpr double kMoveBorderDivisor = 40;  // the move bounds and the band's reach: 1/40 of the page
constexpr double kBorderReach = 10;        // page sizes the band reaches past an edge

bool isUnsetValue(double value) { return value == PSDrawBaseView::kUnset; }

// Handles are numbered row by row from the top left, 0 to 8 with 4 in the centre. That makes 0, 2,
// 6 and 8 the corners, 1 and 7 the top and bottom, 3 and 5 the left and right.
bool isCornerStatus(int32_t status) { return status == 0 || status == 2 || status == 6 || status == 8; }

// Distances and angles as the platform's single-precision geometry gives them.
double singleDistance(pf::Point from, pf::Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    return static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
}

double singleAngle(pf::Point from, pf::Point to) {
    return static_cast<double>(std::atan2(static_cast<float>(to.y - from.y), static_cast<float>(to.x - from.x)));
}

// The integer at the start of `text` after white space: an optional sign and digits, clamped to
// [lowest, highest]; 0 when there are no digits.
int64_t leadingInteger(std::string_view text, int64_t lowest, int64_t highest) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // The magnitude is counted unsigned so that the lowest value's own magnitude fits.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(lowest + 1)) + 1 : static_cast<uint64_t>(highest);
    uint64_t magnitude = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - '0');
        // The test is made before multiplying so that nothing overflows. With a limit of
        // 2147483647, the text 2147483648 reaches 214748364 and then meets digit 8: (limit - 8) /
        // 10 is 214748363, so the value is set to the limit, where further digits leave it.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // The lowest value's magnitude has no positive signed counterpart, so one is taken off before
    // the conversion and again after the negation. Zero is answered separately because magnitude -
    // 1 would wrap.
    return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
}

int32_t leadingInt32(std::string_view text) {
    return static_cast<int32_t>(leadingInteger(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The text without its space characters, cut at each comma.
std::vector<std::string> spacelessParts(const std::string& text) {
    // There is at least one part, even for a text of spaces, so front() is valid on the result.
    // "1, 2" gives "1" and "2", and a trailing comma adds an empty part.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ' ') continue;
        if (c == ',') parts.emplace_back();
        else parts.back() += c;
    }
    return parts;
}

// One axis of a stretch's marks: the span from the fixed edge to where the finger put the far
// edge; `towardsStart` when the handle dragged is the edge nearer the origin.
void previewStretch(double& origin, double& extent, double fixedEdge, double fingerOffset, double extentAtPress,
                    bool towardsStart) {
    // While the stored extent is still the one at the press, the span is just the finger's offset.
    // With the bottom edge fixed at 150 and the finger at 90, the offset is -60, so the marks
    // start at 90 and are 60 high.
    const double span = extent * fingerOffset / extentAtPress;
    origin = towardsStart ? fixedEdge + span : fixedEdge;
    extent = towardsStart ? -span : span;
}

}  // namespace

PSDrawBaseView::PSDrawBaseView() = default;

// ---- delegate

double PSDrawBaseView::sizeProportion() const {
    const auto surface = delegate();
    // Without a surface the handles and marks keep their unscaled size.
    return surface ? surface->getSizeProportion() : 1;
}

pf::Rect PSDrawBaseView::viewBounds() const {
    const auto surface = delegate();
    return surface ? surface->getViewBounds() : pf::Rect();
}

void PSDrawBaseView::requestRedraw() const {
    if (const auto surface = delegate()) surface->setViewNeedDisplay();
}

// ---- what the base answers

bool PSDrawBaseView::viewIsInRect(const pf::Rect&) const { return false; }

pf::Rect PSDrawBaseView::getCurrentSelectRect() const { return {}; }

void PSDrawBaseView::writeXMLString(std::string*) const {}

void PSDrawBaseView::updateCurrentColorAndWidthBase(const pf::Color&, double) {}

pf::Rect PSDrawBaseView::handleSquare(const pf::Rect& rect, int index, double side) {
    const double half = side / 2;
    // The remainder is the column and the quotient the row, each counted in half sides. In a 100
    // by 60 rectangle at the origin, handle 5 has column 2 and row 1 and is centred on (100, 30).
    return pf::Rect(rect.origin.x + rect.size.width * (index % 3) / 2 - half,
                    rect.origin.y + rect.size.height * (index / 3) / 2 - half, side, side);
}

int32_t PSDrawBaseView::getPSSelectViewPressStatus(pf::Point point) const {
    if (!isSelected_) return kNoStatus;
    const pf::Rect r = getCurrentSelectRect();
    const double side = kHandleSide * sizeProportion();
    // Handles are tried before the body, as they overlap it. Where handles overlap each other on a
    // small selection, the lowest number wins.
    for (int index = 0; index < 9; ++index) {
        if (index != 4 && handleSquare(r, index, side).contains(point)) return index;
    }
    const double half = side / 2;
    // The body is widened by half a handle on each side, so a press just outside an edge between
    // two handles still moves the shape.
    if (pf::Rect(r.origin.x - half, r.origin.y - half, r.size.width + side, r.size.height + side).contains(point)) {
        return kMoveStatus;
    }
    return kNoStatus;
}

// ---- press, drag, release

void PSDrawBaseView::resetDragState() {
    // Positions get the kUnset mark because 0 is a valid coordinate; the first step of a drag
    // tests for the mark to know that it must record its references. The move points are not
    // touched here, as the callers set them.
    baseLineY_ = baseLineH_ = baseLineX_ = baseLineW_ = kUnset;
    baseLineHBei_ = baseLineWBei_ = 0;
    basePointCenter_ = basePointStart_ = {kUnset, kUnset};
    basePointMoved_ = {0, 0};
    baseDisOld_ = baseDisScale_ = baseAngleOld_ = baseAngleRotate_ = 0;
}

void PSDrawBaseView::setPSSelectViewPressStatusUseStartPoint(pf::Point point) {
    resetDragState();
    // The pressed handle has to be in currentPressStatus_ before this call. Only a move needs the
    // press point itself; corner and side drags take their references from the selection at their
    // first step.
    if (currentPressStatus_ == kMoveStatus) basePointMoveStart_ = basePointMoveEnd_ = point;
}

void PSDrawBaseView::setPSSelectViewPressStatusUseMovePoint(pf::Point point) {
    const int32_t status = currentPressStatus_;
    // The centre handle and values out of range start no step and ask for no redraw.
    if (status < 0 || status > kMoveStatus || status == 4) return;
    if (isCornerStatus(status)) stepCorner(point);
    else if (status == kMoveStatus) stepMove(point);
    else stepSide(point);
    requestRedraw();
}

// Gives the corner opposite the pressed one, which stays in place while the shape is scaled and
// turned.
pf::Point PSDrawBaseView::anchorCornerOf(const pf::Rect& r) const {
    const double left = r.origin.x, top = r.origin.y;
    const double right = left + r.size.width, bottom = top + r.size.height;
    switch (currentPressStatus_) {
    case 0: return {right, bottom};
    case 2: return {left, bottom};
    case 6: return {right, top};
    default: return {left, top};
    }
}

void PSDrawBaseView::stepCorner(pf::Point point) {
    // The references are taken once per drag, so later steps are measured against the selection as
    // it was at the start. The grabbed corner is the anchor mirrored in the rectangle: with x from
    // 10 to 110 and the anchor at 110, it is 2 * 10 + 100 - 110 = 10.
    if (isUnsetValue(basePointCenter_.x)) {
        const pf::Rect r = getCurrentSelectRect();
        const pf::Point anchor = anchorCornerOf(r);
        // The grabbed corner is the one opposite the anchor.
        const pf::Point grabbed{2 * r.origin.x + r.size.width - anchor.x, 2 * r.origin.y + r.size.height - anchor.y};
        const double reference = singleDistance(anchor, grabbed);
        // A selection of no size has no distance to scale by: the drag changes nothing.
        if (!(reference > 0)) return;
        basePointCenter_ = anchor;
        basePointStart_ = grabbed;
        baseDisOld_ = reference;
        baseAngleOld_ = singleAngle(anchor, grabbed);
    }
    const double distance = singleDistance(basePointCenter_, point);
    // A finger on the anchor itself would scale the shape to nothing: the step is left out.
    if (!(distance > 0)) return;
    // These three values change together, so a step left out above keeps the last complete state.
    // With the anchor at (0,0), the grabbed corner at (100,0) and the finger at (0,200), the scale
    // is 2 and the turn 90°.
    basePointMoved_ = point;
    baseDisScale_ = distance / baseDisOld_;
    baseAngleRotate_ = singleAngle(basePointCenter_, point) - baseAngleOld_;
}

void PSDrawBaseView::stepSide(pf::Point point) {
    const int32_t status = currentPressStatus_;
    const pf::Rect r = getCurrentSelectRect();
    if (status == 1 || status == 7) {
        // The edge opposite the handle is recorded as the fixed one. A selection without height
        // leaves it unset, so hasDragState stays false and exePoint does not divide by zero.
        if (isUnsetValue(baseLineY_) && r.size.height != 0) {
            baseLineY_ = status == 1 ? r.origin.y + r.size.height : r.origin.y;
            baseLineH_ = r.size.height;
        }
        // Kept as the finger's offset from the fixed edge, so it is negative when the top handle
        // is dragged in its usual place above the bottom edge.
        if (!isUnsetValue(baseLineY_)) baseLineHBei_ = point.y - baseLineY_;
        return;
    }
    // The same for the left and right handles, with the width and the x axis.
    if (isUnsetValue(baseLineX_) && r.size.width != 0) {
        baseLineX_ = status == 3 ? r.origin.x + r.size.width : r.origin.x;
        baseLineW_ = r.size.width;
    }
    if (!isUnsetValue(baseLineX_)) baseLineWBei_ = point.x - baseLineX_;
}

void PSDrawBaseView::stepMove(pf::Point point) {
    if (isUnsetValue(basePointMoveStart_.x)) return;
    const pf::Rect allowed = getMoveNeedInRect();
    // Steps are compared with the last accepted point, so a finger already outside may still come
    // back. With the right limit at 390 and the last point at 395, 393 is accepted and 397
    // refused. One refused axis refuses the whole step.
    const pf::Point last = basePointMoveEnd_;
    const double left = allowed.origin.x, top = allowed.origin.y;
    const double right = left + allowed.size.width, bottom = top + allowed.size.height;
    // A step further out than the last accepted one, beyond the allowed area, is refused.
    if ((point.x < left && point.x < last.x) || (point.x > right && point.x > last.x) ||
        (point.y < top && point.y < last.y) || (point.y > bottom && point.y > last.y)) {
        return;
    }
    basePointMoveEnd_ = point;
}

void PSDrawBaseView::setPSSelectViewPressStatusUseEndPoint(pf::Point) {
    // From here on exePoint returns its points unchanged and moveOffset is zero.
    resetDragState();
    basePointMoveStart_ = basePointMoveEnd_ = {kUnset, kUnset};
}

bool PSDrawBaseView::hasDragState() const {
    switch (currentPressStatus_) {
    // The scale must be above zero because the drawing code divides by it.
    case 0: case 2: case 6: case 8: return !isUnsetValue(basePointCenter_.x) && baseDisScale_ > 0;
    case 1: case 7: return !isUnsetValue(baseLineY_);
    case 3: case 5: return !isUnsetValue(baseLineX_);
    case kMoveStatus: return !isUnsetValue(basePointMoveStart_.x);
    default: return false;
    }
}

pf::Point PSDrawBaseView::moveOffset() const {
    if (isUnsetValue(basePointMoveStart_.x)) return {0, 0};
    return {basePointMoveEnd_.x - basePointMoveStart_.x, basePointMoveEnd_.y - basePointMoveStart_.y};
}

pf::Point PSDrawBaseView::exePoint(pf::Point q) const {
    if (!hasDragState()) return q;
    switch (currentPressStatus_) {
    // The bottom edge stays and the top follows the finger. With the top at 100, the bottom at 150
    // and the finger at 90, the factor is (-60 + 50) / 50 = -0.2: a point at 100 goes to 90, one
    // at 125 to 120, and one at 150 stays.
    case 1: return {q.x, q.y + (baseLineY_ - q.y) * (baseLineHBei_ + baseLineH_) / baseLineH_};
    // Here the top edge stays. With the top at 100, a height of 50 and the finger at 180, a point
    // at 150 goes to 150 - 50 * (50 - 80) / 50 = 180.
    case 7: return {q.x, q.y + (baseLineY_ - q.y) * (baseLineH_ - baseLineHBei_) / baseLineH_};
    case 3: return {q.x + (baseLineX_ - q.x) * (baseLineWBei_ + baseLineW_) / baseLineW_, q.y};
    case 5: return {q.x + (baseLineX_ - q.x) * (baseLineW_ - baseLineWBei_) / baseLineW_, q.y};
    case kMoveStatus: {
        const pf::Point offset = moveOffset();
        return {q.x + offset.x, q.y + offset.y};
    }
    default: break;
    }
    // Corner drags turn and scale about the anchor; s points to the grabbed corner and m to the
    // finger.
    const pf::Point c = basePointCenter_;
    const pf::Point s{basePointStart_.x - c.x, basePointStart_.y - c.y};
    const pf::Point m{basePointMoved_.x - c.x, basePointMoved_.y - c.y};
    const double k = baseDisScale_, d = baseDisOld_;
    // The length of s is d and that of m is k * d, so the cross and dot products divided by d * k
    // * d are the sine and cosine of the turn. With s = (100,0) and m = (0,200) they are 1 and 0,
    // and the grabbed corner lands on the finger.
    const double sine = (s.x * m.y - s.y * m.x) / (d * k * d);
    const double cosine = (s.x * m.x + s.y * m.y) / (d * k * d);
    const double x = (q.x - c.x) * k, y = (q.y - c.y) * k;
    return {c.x + x * cosine - y * sine, c.y + x * sine + y * cosine};
}

// ---- rectangle rules

pf::Rect PSDrawBaseView::getMoveNeedInRect() const {
    const pf::Rect b = viewBounds();
    // The margin is a fortieth of the shorter side: a 400 by 800 page gives 10 and an allowed area
    // of 380 by 780.
    const double m = std::min(b.size.width, b.size.height) / kMoveBorderDivisor;
    return pf::Rect(b.origin.x + m, b.origin.y + m, b.size.width - 2 * m, b.size.height - 2 * m);
}

pf::Rect PSDrawBaseView::getBorderRect(pf::Rect r) const {
    const pf::Rect b = viewBounds();
    const double w = b.size.width, h = b.size.height;
    const double m = std::min(w, h) / kMoveBorderDivisor;
    // A rectangle close to a page edge is stretched far beyond it. On a page 400 wide, x = 5 with
    // width 50 becomes x = -3995 with width 4050. The right edge stays at 55, so the right-hand
    // test below is not affected by this step.
    if (r.origin.x < m) {
        r.origin.x -= kBorderReach * w;
        r.size.width += kBorderReach * w;
    }
    if (r.origin.y < m) {
        r.origin.y -= kBorderReach * h;
        r.size.height += kBorderReach * h;
    }
    if (r.origin.x + r.size.width > w - m) r.size.width += kBorderReach * w;
    if (r.origin.y + r.size.height > h - m) r.size.height += kBorderReach * h;
    return r;
}

// ---- drawing

void PSDrawBaseView::drawInContext(pf::GraphicsContext& context) {
    if (isSelected_) drawSelectionMarks(context);
}

void PSDrawBaseView::drawSelectionMarks(pf::GraphicsContext& context) const {
    const pf::Rect r = getCurrentSelectRect();
    double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    double side = kHandleSide * sizeProportion();
    double lineWidth = kMarkLineWidth * sizeProportion();
    const int32_t status = currentPressStatus_;
    const bool dragging = hasDragState();
    const pf::Point offset = status == kMoveStatus ? moveOffset() : pf::Point{0, 0};
    const bool moved = status == kMoveStatus && dragging;
    // A move shifts the whole context; the matching shift at the end takes it back.
    if (moved) context.translate(offset.x, offset.y);
    // A stretch changes the rectangle instead of scaling the context, so the handles stay square
    // and the lines keep their thickness.
    if (dragging && (status == 1 || status == 7)) previewStretch(y, h, baseLineY_, baseLineHBei_, baseLineH_, status == 1);
    if (dragging && (status == 3 || status == 5)) previewStretch(x, w, baseLineX_, baseLineWBei_, baseLineW_, status == 3);
    context.setFillColor(pf::Color(kMarkFillGrey, kMarkFillGrey, kMarkFillGrey, kMarkFillAlpha));
    const bool turned = dragging && isCornerStatus(status);
    pf::Rect marked(x, y, w, h);
    pf::Point anchor;
    if (turned) {
        anchor = anchorCornerOf(marked);
        // Scaling and rotation act about the context's origin, so the anchor is made the origin
        // first and the rectangle is then given relative to it.
        context.translate(anchor.x, anchor.y);
        context.scaleBy(baseDisScale_, baseDisScale_);
        context.rotate(baseAngleRotate_);
        marked = pf::Rect(x - anchor.x, y - anchor.y, w, h);
        // Divided by the scale that the context will apply, so that handles and lines keep their
        // size on the screen: at scale 2 a side is halved here and doubled in drawing.
        side /= baseDisScale_;
        lineWidth /= baseDisScale_;
    }
    context.fillRect(marked);
    context.setStrokeColor(pf::Color(kMarkStrokeGrey, kMarkStrokeGrey, kMarkStrokeGrey, 1));
    context.setLineWidth(lineWidth);
    context.beginPath();
    // Either the middle row, 3 to 5, or the full set. The centre square is drawn in both cases,
    // though getPSSelectViewPressStatus does not report it as a handle.
    for (int index = showsOnlyMiddleHandles() ? 3 : 0; index < (showsOnlyMiddleHandles() ? 6 : 9); ++index) {
        context.addRect(handleSquare(marked, index, side));
    }
    context.strokePath();
    if (turned) {
        // The steps are undone in reverse order, so that what is drawn next in this context is not
        // scaled or turned.
        context.rotate(-baseAngleRotate_);
        context.scaleBy(1 / baseDisScale_, 1 / baseDisScale_);
        context.translate(-anchor.x, -anchor.y);
    }
    if (moved) context.translate(-offset.x, -offset.y);
}

// The caller's stroke function receives a map and has to pass its stored points through it.
// Depending on the handle, the drag is shown by changing the context, by changing the points, or
// by both.
void PSDrawBaseView::strokeDragged(pf::GraphicsContext& context, const pf::Color& color, double lineWidth,
                                   const std::function<void(const PointMap&)>& stroke) const {
    context.setStrokeColor(color);
    context.setLineWidth(lineWidth);
    const auto stored = [](pf::Point p) { return p; };
    const int32_t status = currentPressStatus_;
    if (status == kMoveStatus) {
        const pf::Point offset = moveOffset();
        context.translate(offset.x, offset.y);
        stroke(stored);
        context.translate(-offset.x, -offset.y);
        return;
    }
    if (status == 1 || status == 7 || status == 3 || status == 5) {
        // For a side handle the points are mapped and the context is left alone, since uneven
        // scaling of the context would also distort the line's thickness.
        if (hasDragState()) stroke([this](pf::Point p) { return exePoint(p); });
        return;
    }
    // A corner press that has not moved yet, or no drag at all, shows the shape as stored.
    if (!isCornerStatus(status) || !hasDragState()) {
        stroke(stored);
        return;
    }
    const pf::Point anchor = anchorCornerOf(getCurrentSelectRect());
    const pf::Point center = basePointCenter_;
    // The context's scale multiplies the line width, so it is divided out first: width 4 at scale
    // 2 is set as 2 and shows as 4.
    context.setLineWidth(lineWidth / baseDisScale_);
    context.translate(anchor.x, anchor.y);
    context.scaleBy(baseDisScale_, baseDisScale_);
    context.rotate(baseAngleRotate_);
    // The anchor is the context's origin now, so the points are given relative to it.
    stroke([center](pf::Point p) { return pf::Point{p.x - center.x, p.y - center.y}; });
    context.rotate(-baseAngleRotate_);
    context.scaleBy(1 / baseDisScale_, 1 / baseDisScale_);
    context.translate(-anchor.x, -anchor.y);
}

// ---- value parsers

std::optional<pf::Color> PSDrawBaseView::parsecolorFromXmlString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const std::vector<std::string> parts = spacelessParts(*text);
    // A colour needs exactly four parts; any other number reads as no colour.
    if (parts.size() != 4) return std::nullopt;
    // A component beyond 0…255 means nothing on the screen: it is taken at the nearest end, so
    // that what is read writes back as it was read.
    double components[4];
    for (size_t i = 0; i < 4; ++i) {
        components[i] = std::clamp(static_cast<double>(static_cast<float>(leadingInt32(parts[i])) / 255.0f), 0.0, 1.0);
    }
    // The text puts alpha first and the constructor takes it last: "255,255,0,0" is opaque red.
    return pf::Color(components[1], components[2], components[3], components[0]);
}

double PSDrawBaseView::parseweightFromXmlString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return 0;
    // Only the part before the first comma counts, and only its leading whole number: "3.7" gives
    // 3.
    return leadingInt32(spacelessParts(*text).front());
}

int64_t PSDrawBaseView::parseIntegerFromXmlString(const std::string& text) {
    // Unlike the other parsers, this one does not remove spaces inside the text: "1 2" gives 1
    // here, while a weight of "1 2" reads as 12.
    return leadingInteger(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

pf::Point PSDrawBaseView::parsePointFromXmlString(const std::optional<std::string>& text) {
    if (!text || text->empty()) return {0, 0};
    const std::vector<std::string> parts = spacelessParts(*text);
    // A text of another shape reads as the origin, so callers cannot tell it from a real (0, 0).
    // "10, -20" gives (10, -20).
    if (parts.size() != 2) return {0, 0};
    return {static_cast<double>(leadingInt32(parts[0])), static_cast<double>(leadingInt32(parts[1]))};
}

}  // namespace qv
