#pragma once
// The base of the annotation shapes (line, curve, rectangle, text box). Despite the name a shape
// is a plain object: the drawing layer asks each to draw itself into its context. The base holds
// what all shapes share: the selection flag, the nine handles of a selected shape and the hit
// test that tells which one a press holds, the state of a drag (a move, a one-axis stretch, or a
// rotate-and-scale about the opposite corner), the rectangle rules of the rubber band and of the
// move bounds, and the parsers of the values of the notes XML.
//
// Geometry is in pixels of the full page image (the editing surface's bounds), y downwards.
//
// Press states:  idle (-1) → pressed (0…8 a handle, 9 the move zone; press start resets the drag
// state) → dragging (each step fills the fixed edge or anchor once, then follows the finger;
// stored points stay, drawing shows the change) → released (the shape writes the transform into
// its points once; the drag state is unset again).
//
// Main thread only; the shapes take no lock (the surface holds the list's monitor).

#include "viewer/annotation/PSDrawItem.h"

#include "common/XmlDocument.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class PSDrawBaseViewDelegate;

class PSDrawBaseView : public PSDrawItem {
public:
    // Marks a scalar, or a point by its x, as unset.
    static constexpr double kUnset = 1e8;
    static constexpr double kHandleSide = 24;       // × the size proportion
    static constexpr double kMarkLineWidth = 3;     // × the size proportion
    static constexpr int kMoveStatus = 9;
    static constexpr int kNoStatus = -1;

    PSDrawBaseView();

    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected) { isSelected_ = selected; }
    int32_t currentPressStatus() const { return currentPressStatus_; }
    void setCurrentPressStatus(int32_t status) { currentPressStatus_ = status; }
    std::shared_ptr<PSDrawBaseViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PSDrawBaseViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // ---- what every shape answers
    // The selection marks (under the shape); shapes draw themselves after calling it.
    void drawInContext(pf::GraphicsContext& context) override;
    virtual bool viewIsInRect(const pf::Rect& rect) const;
    virtual pf::Rect getCurrentSelectRect() const;
    // -1, a handle 0…8 (never 4), or 9 for the move zone; -1 unless selected.
    virtual int32_t getPSSelectViewPressStatus(pf::Point point) const;
    virtual void setPSSelectViewPressStatusUseStartPoint(pf::Point point);
    virtual void setPSSelectViewPressStatusUseMovePoint(pf::Point point);
    virtual void setPSSelectViewPressStatusUseEndPoint(pf::Point point);
    // Appends the shape's item element; nothing for no string.
    virtual void writeXMLString(std::string* xml) const;
    virtual void updateCurrentColorAndWidthBase(const pf::Color& color, double width);

    // Where the current drag takes a point of the shape (the point itself while its state is
    // unset).
    pf::Point exePoint(pf::Point point) const;

    // ---- rectangle rules
    // The rubber band's rectangle reaching far past a page edge it comes near.
    pf::Rect getBorderRect(pf::Rect rect) const;
    // The area in which a move follows the finger freely.
    pf::Rect getMoveNeedInRect() const;

    // ---- value parsers of the notes XML
    static std::optional<pf::Color> parsecolorFromXmlString(const std::optional<std::string>& text);
    static double parseweightFromXmlString(const std::optional<std::string>& text);
    static std::string parseTextFromXmlString(const std::string& text) { return text; }
    static int64_t parseIntegerFromXmlString(const std::string& text);
    static pf::Point parsePointFromXmlString(const std::optional<std::string>& text);

    // ---- drag state (read by drawing and tests)
    double baseLineY() const { return baseLineY_; }
    double baseLineX() const { return baseLineX_; }
    double baseDisScale() const { return baseDisScale_; }
    double baseAngleRotate() const { return baseAngleRotate_; }
    pf::Point basePointCenter() const { return basePointCenter_; }
    pf::Point basePointMoveStart() const { return basePointMoveStart_; }
    pf::Point basePointMoveEnd() const { return basePointMoveEnd_; }

protected:
    double sizeProportion() const;
    pf::Rect viewBounds() const;
    void requestRedraw() const;
    // Whether the state the current status needs is set (anchor, fixed edge or move start).
    bool hasDragState() const;
    // The offset of a move drag.
    pf::Point moveOffset() const;
    // The corner of `rect` that stays during a corner drag of the current status.
    pf::Point anchorCornerOf(const pf::Rect& rect) const;
    // A text box shows only the middle row of handles.
    virtual bool showsOnlyMiddleHandles() const { return false; }
    // The square of handle `index` around `rect`.
    static pf::Rect handleSquare(const pf::Rect& rect, int index, double side);
    // Where a point of the shape is drawn within the context `strokeDragged` sets up.
    using PointMap = std::function<pf::Point(pf::Point)>;
    // Strokes the shape as the drag in progress shows it, in `color` and `lineWidth`: moved by a
    // translation, stretched point by point through exePoint (nothing while a stretch has no
    // fixed edge), or translated to the anchor, scaled and rotated with the width divided by the
    // scale; the stored points otherwise. `stroke` builds and strokes the shape's paths with the
    // points mapped as it is told.
    void strokeDragged(pf::GraphicsContext& context, const pf::Color& color, double lineWidth,
                       const std::function<void(const PointMap&)>& stroke) const;

private:
    void resetDragState();
    void stepCorner(pf::Point point);
    void stepSide(pf::Point point);
    void stepMove(pf::Point point);
    void drawSelectionMarks(pf::GraphicsContext& context) const;

    bool isSelected_ = false;
    int32_t currentPressStatus_ = kNoStatus;
    std::weak_ptr<PSDrawBaseViewDelegate> delegate_;
    double baseLineY_ = kUnset;
    double baseLineH_ = kUnset;
    double baseLineHBei_ = 0;
    double baseLineX_ = kUnset;
    double baseLineW_ = kUnset;
    double baseLineWBei_ = 0;
    double baseDisOld_ = 0;
    double baseDisScale_ = 0;
    double baseAngleOld_ = 0;
    double baseAngleRotate_ = 0;
    pf::Point basePointCenter_{kUnset, kUnset};
    pf::Point basePointStart_{kUnset, kUnset};
    pf::Point basePointMoved_;
    pf::Point basePointMoveStart_{kUnset, kUnset};
    pf::Point basePointMoveEnd_{kUnset, kUnset};
};

}  // namespace qv
