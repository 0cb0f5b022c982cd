/*
 * Measures, draws, hit-tests and serialises a text box whose text is broken into lines at newlines
 * only. Each drawing measures the text again and stores the size; the selection rectangle, the
 * press test and the XML corners read that stored size, so after a change of text or font they
 * keep the earlier one until the next drawing. A drag shifts only the drawing until the release
 * adds its offset to the corner. The XML written here is what the parser reads back, which takes
 * the place and size from two opposite corners and passes over the derived points.
 */
#include "viewer/annotation/PSTextShowLayer.h"

#include "viewer/annotation/AnnotationItemXml.h"

#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "platform/graphics/GraphicsContext.h"

#include <algorithm>
#include <map>
#include <vector>

namespace qv {

namespace {

// The result has at least one line, so an empty text still measures one line high. A trailing
// newline counts too: "a\n" gives "a" and an empty line.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

// A line's height, an empty one taking the font's line height.
double lineHeightOf(const pf::Font& font, const std::string& line) {
    const double height = font.sizeOfText(line).height;
    return height > 0 ? height : font.lineHeight();
}

// The system font's ascender at a size. Measuring a font is dear and a document's texts share a
// few sizes, so each thread keeps the sizes it measured (up to a bound).
double systemAscender(double size) {
    constexpr size_t kKeptSizes = 64;
    thread_local std::map<double, double> measured;
    if (const auto it = measured.find(size); it != measured.end()) return it->second;
    // The 65th distinct size empties the whole map before it is added, so the map stays within the
    // bound without tracking which sizes are in use.
    if (measured.size() >= kKeptSizes) measured.clear();
    return measured[size] = pf::Font::systemFont(size).ascender();
}

}  // namespace

bool PSTextShowLayer::fontTypesEnabled() {
    // Without a configuration font types count as off, and writeXMLString then leaves the `font`
    // element out.
    const auto config = commonAppDelegate::config();
    return config && config->isEnableFontType();
}

pf::Font PSTextShowLayer::fontOfType(int64_t fontType, double size) {
    return fontType == 0 ? pf::Font::systemFont(size) : pf::Font::fontWithName(kMinchoFontName, size);
}

pf::Size PSTextShowLayer::measuredSize() const {
    const pf::Font font = fontOfType(textFontType_, textFontSize_);
    pf::Size size;
    // Lines measuring 30 x 12 and 50 x 12 with an empty one of line height 14 between them give 50
    // x 38.
    for (const std::string& line : textLines(text_)) {
        size.width = std::max(size.width, font.sizeOfText(line).width);
        size.height += lineHeightOf(font, line);
    }
    return size;
}

void PSTextShowLayer::drawInContext(pf::GraphicsContext& context) {
    // Must come before the background fill below, which uses the stored size.
    currentSize_ = measuredSize();
    PSDrawBaseView::drawInContext(context);
    // During a move startPt_ keeps its old value and the whole box is drawn shifted. The opposite
    // translation at the end keeps the shapes drawn after this one in the same context in their
    // places.
    const pf::Point offset = currentPressStatus() == kMoveStatus ? moveOffset() : pf::Point{0, 0};
    context.translate(offset.x, offset.y);
    if (backColor_) {
        context.setFillColor(*backColor_);
        context.fillRect(pf::Rect(startPt_, currentSize_));
    }
    const pf::Font font = fontOfType(textFontType_, textFontSize_);
    double y = 0;
    for (const std::string& line : textLines(text_)) {
        if (textColor_) context.drawText(line, pf::Point{startPt_.x, startPt_.y + y}, font, *textColor_);
        y += lineHeightOf(font, line);
    }
    context.translate(-offset.x, -offset.y);
}

pf::Rect PSTextShowLayer::getCurrentSelectRect() const { return pf::Rect(startPt_, currentSize_); }

bool PSTextShowLayer::viewIsInRect(const pf::Rect& rect) const {
    const pf::Rect reach = getBorderRect(rect);
    // Two opposite corners are enough: a rectangle holding both holds the whole box, so a partial
    // overlap does not count.
    return reach.contains(startPt_) &&
           reach.contains({startPt_.x + currentSize_.width, startPt_.y + currentSize_.height});
}

int32_t PSTextShowLayer::getPSSelectViewPressStatus(pf::Point point) const {
    if (!isSelected()) return kNoStatus;
    pf::Rect box(startPt_, currentSize_);
    const double side = kHandleSide * sizeProportion();
    if (handleSquare(box, 3, side).contains(point) || handleSquare(box, 5, side).contains(point)) return kMoveStatus;
    // A box smaller than a handle is hit within a handle-sized square about its centre.
    if (box.size.width < side) {
        // With a side of 20 and a box 8 wide, the left edge moves 6 to the left and the width
        // becomes 20, which keeps the centre. Only this local copy grows.
        box.origin.x -= (side - box.size.width) / 2;
        box.size.width = side;
    }
    if (box.size.height < side) {
        box.origin.y -= (side - box.size.height) / 2;
        box.size.height = side;
    }
    return box.contains(point) ? kMoveStatus : kNoStatus;
}

void PSTextShowLayer::setPSSelectViewPressStatusUseEndPoint(pf::Point point) {
    // The release point goes through the base class's move step before the offset is read. Once
    // the offset is part of startPt_, a drawing must not add it again, and drawInContext does so
    // only under the move status.
    PSDrawBaseView::setPSSelectViewPressStatusUseMovePoint(point);
    if (currentPressStatus() == kMoveStatus && hasDragState()) {
        const pf::Point offset = moveOffset();
        startPt_ = {startPt_.x + offset.x, startPt_.y + offset.y};
    }
    PSDrawBaseView::setPSSelectViewPressStatusUseEndPoint(point);
}

void PSTextShowLayer::writeXMLString(std::string* xml) const {
    if (!xml) return;
    using Xml = AnnotationItemXml;
    const double x = startPt_.x, y = startPt_.y;
    // The size is truncated by itself and then added to the untruncated corner. The baseline below
    // differs: there y is truncated first.
    const double right = x + static_cast<double>(Xml::truncated(currentSize_.width));
    const double bottom = y + static_cast<double>(Xml::truncated(currentSize_.height));
    // The first line's baseline, measured with the system font whatever the type.
    const double ascender = systemAscender(textFontSize_);
    const double baseline = ascender + static_cast<double>(static_cast<float>(Xml::truncated(y)));
    Xml::openItem(*xml, "text");
    Xml::appendColor(*xml, "color", textColor_);
    Xml::appendInteger(*xml, "weight", textFontSize_);
    Xml::appendCharacterData(*xml, "text", text_);
    Xml::appendPoint(*xml, "start", {x, baseline});
    Xml::appendPoint(*xml, "lefttop", {x, y});
    Xml::appendPoint(*xml, "righttop", {right, y});
    Xml::appendPoint(*xml, "rightbottom", {right, bottom});
    Xml::appendPoint(*xml, "leftbottom", {x, bottom});
    Xml::appendColor(*xml, "bgcolor", backColor_);
    if (fontTypesEnabled()) Xml::appendInteger(*xml, "font", static_cast<double>(textFontType_));
    Xml::closeItem(*xml);
}

std::shared_ptr<PSTextShowLayer> PSTextShowLayer::parseFromXmlData(const XmlElement* item) {
    if (!item) return nullptr;
    // Elements missing from the item leave the defaults: no colours, the default font size and
    // font type 0.
    auto box = std::make_shared<PSTextShowLayer>();
    AnnotationItemXml::forEachChildElement(item, [&](std::string_view name, const std::string& value) {
        if (name == "color") box->textColor_ = parsecolorFromXmlString(value);
        else if (name == "weight") box->textFontSize_ = parseweightFromXmlString(value);
        else if (name == "text") box->text_ = parseTextFromXmlString(value);
        else if (name == "lefttop") box->startPt_ = parsePointFromXmlString(value);
        else if (name == "bgcolor") box->backColor_ = parsecolorFromXmlString(value);
        else if (name == "font") box->textFontType_ = parseIntegerFromXmlString(value);
        else if (name == "rightbottom") {
            // Relies on `lefttop` having been read already, which the order in writeXMLString
            // ensures. A `lefttop` of 10,20 and a `rightbottom` of 60,45 give 50 x 25, which
            // stands until the first drawing measures the text.
            const pf::Point corner = parsePointFromXmlString(value);
            box->currentSize_ = {corner.x - box->startPt_.x, corner.y - box->startPt_.y};
        }
    });
    return box;
}

void PSTextShowLayer::updateCurrentColorAndWidthBase(const pf::Color& color, double) { textColor_ = color; }

}  // namespace qv
