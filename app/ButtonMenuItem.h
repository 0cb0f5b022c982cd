#pragma once
// One secondary command of the main menu: a titled image button carrying the name of the
// action it runs, with an enabled and a hidden state. The menu's command sheet lists every
// item that is not hidden, with its current title, enabled as the item is. Main thread only.

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>

namespace pf {
class ImageView;
class Label;
}  // namespace pf

namespace qv {

class ButtonMenuItemDelegate;

class ButtonMenuItem : public pf::Button {
public:
    static constexpr double kTitleFontSize = 11;

    ButtonMenuItem(const std::string& title, const pf::Image& image, std::string action);
    static std::shared_ptr<ButtonMenuItem> initWithTitle(const std::string& title, const pf::Image& image,
                                                         std::string action);

    std::shared_ptr<ButtonMenuItemDelegate> delegate() const { return delegate_.lock(); }
    // Kept weakly; a tap on the button then runs the item's action on it.
    void setDelegate(std::weak_ptr<ButtonMenuItemDelegate> delegate);

    // Enabled: the image opaque and the title black; disabled: the image at half alpha and the
    // title grey.
    void setEnabled(bool enabled) override;

    std::string title() const;
    void setTitle(const std::string& title);
    const std::string& action3() const { return action3_; }
    void setAction3(std::string action) { action3_ = std::move(action); }
    const std::shared_ptr<pf::ImageView>& myImageView() const { return myImageView_; }
    const std::shared_ptr<pf::Label>& myLabel() const { return myLabel_; }

private:
    std::weak_ptr<ButtonMenuItemDelegate> delegate_;
    std::string action3_;
    std::shared_ptr<pf::ImageView> myImageView_;
    std::shared_ptr<pf::Label> myLabel_;
};

}  // namespace qv
