/*
 * Declares a button whose look is a set of maps keyed by control state, each read through lookup
 * with the same fallback. Setters store one entry, the ForState getters resolve a given state, and
 * the current getters resolve the state the control is in now. Measuring, layout and drawing all
 * go through the current getters, so a change of state needs no copying between fields.
 */
#pragma once
// A control with a title, an image and a background image per state. The title label and
// image view carry the font and content mode; the button draws them itself, so they are not
// subviews.

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace pf {

class BarButtonItem;

// RoundedRect is another name for System, so the two cannot be told apart and cannot both be cases
// of one switch.
enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5,
                        Close = 7, RoundedRect = System };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});
    static std::shared_ptr<Button> buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }
    // A button showing a bar item, which triggers the item when tapped.
    static std::shared_ptr<Button> forBarItem(const std::shared_ptr<BarButtonItem>& item);

    ButtonType buttonType() const { return type_; }

    void setTitle(std::string title, unsigned state = ControlStateNormal);
    // Gives the title that would show in `state`, fallback included, so a value does not prove
    // that one was set for that very state.
    std::optional<std::string> titleForState(unsigned state) const;
    std::string currentTitle() const;
    void setTitleColor(Color color, unsigned state = ControlStateNormal);
    std::optional<Color> titleColorForState(unsigned state) const;
    Color currentTitleColor() const;
    void setTitleShadowColor(Color color, unsigned state = ControlStateNormal);
    std::optional<Color> titleShadowColorForState(unsigned state) const;
    void setImage(Image image, unsigned state = ControlStateNormal);
    // A null image means that neither the state nor its fallbacks have one.
    Image imageForState(unsigned state) const;
    Image currentImage() const;
    void setBackgroundImage(Image image, unsigned state = ControlStateNormal);
    Image backgroundImageForState(unsigned state) const;
    Image currentBackgroundImage() const;

    // Set the font and line break mode here, but the words through setTitle: text or colour set on
    // the label is not drawn. The reference is valid while the button lives.
    Label& titleLabel() { return *titleLabel_; }
    const Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() { return *imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    // These insets shrink the area for image and title and enlarge sizeThatFits; the title and
    // image insets only shift their own part.
    void setContentEdgeInsets(EdgeInsets insets) { contentInsets_ = insets; }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets) { titleInsets_ = insets; }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets) { imageInsets_ = insets; }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    // When on, the image is drawn with alpha 0.7 while highlighted; the background picture is not
    // affected.
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }

    // Where the image and the title go within the bounds.
    virtual Rect imageRect() const;
    virtual Rect titleRect() const;

    // Ignores the size offered and answers with what the current content needs.
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, Rect bounds) const override;
    std::string visibleText() const override { return currentTitle(); }

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    Size titleSize() const;
    Size imageSize() const;
    // The bounds less the content insets; width or height goes negative when the insets exceed the
    // bounds, so callers check or clamp.
    Rect contentRect() const;
    double contentOriginX(double contentWidth) const;

    ButtonType type_;
    // Keys are ControlState bits, possibly combined: 0 is normal and 6 is disabled and selected.
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Color> titleShadowColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

}  // namespace pf
