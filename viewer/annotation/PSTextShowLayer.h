#pragma once
// A text box annotation (a plain object despite its name): lines of text over a filled box. Its
// size follows the text at every drawing (the widest line by the sum of the line heights, an
// empty line one line high); its selection rectangle is its top-left corner and that size. It
// shows only the middle row of handles and can only be moved: any press on a selected box, or
// on its side handles, is a move. Font type 0 is the system font, any other the Mincho face.
// Main thread only.

#include "viewer/annotation/PSDrawBaseView.h"

#include "platform/graphics/Font.h"

namespace qv {

class PSTextShowLayer : public PSDrawBaseView {
public:
    static constexpr double kDefaultFontSize = 6;
    static constexpr const char* kMinchoFontName = "HiraMinProN-W3";

    // The font a text of that type and size is drawn in.
    static pf::Font fontOfType(int64_t fontType, double size);
    // Whether the edition's server takes font types (the `font` element, the type choice).
    static bool fontTypesEnabled();

    void drawInContext(pf::GraphicsContext& context) override;
    pf::Rect getCurrentSelectRect() const override;
    bool viewIsInRect(const pf::Rect& rect) const override;
    int32_t getPSSelectViewPressStatus(pf::Point point) const override;
    void setPSSelectViewPressStatusUseEndPoint(pf::Point point) override;
    void writeXMLString(std::string* xml) const override;
    static std::shared_ptr<PSTextShowLayer> parseFromXmlData(const XmlElement* item);
    // The text colour only; the width is not the text's.
    void updateCurrentColorAndWidthBase(const pf::Color& color, double width) override;

    pf::Point startPt() const { return startPt_; }
    void setStartPt(pf::Point point) { startPt_ = point; }
    const std::optional<pf::Color>& backColor() const { return backColor_; }
    void setBackColor(std::optional<pf::Color> color) { backColor_ = color; }
    const std::optional<pf::Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<pf::Color> color) { textColor_ = color; }
    double textFontSize() const { return textFontSize_; }
    void setTextFontSize(double size) { textFontSize_ = size; }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int64_t textFontType() const { return textFontType_; }
    void setTextFontType(int64_t type) { textFontType_ = type; }
    pf::Size currentSize() const { return currentSize_; }
    void setCurrentSize(pf::Size size) { currentSize_ = size; }

protected:
    bool showsOnlyMiddleHandles() const override { return true; }

private:
    // The box's size for the text as it stands.
    pf::Size measuredSize() const;

    std::optional<pf::Color> backColor_;
    std::optional<pf::Color> textColor_;
    double textFontSize_ = kDefaultFontSize;
    std::string text_;
    int64_t textFontType_ = 0;
    pf::Point startPt_;
    pf::Size currentSize_;
};

}  // namespace qv
