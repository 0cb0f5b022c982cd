#pragma once
// The annotation tool bar: eleven square buttons along the viewer's bottom edge while annotation
// mode is on. It holds the active tool (edit status 1 drag, 2 select, 3 text, 4 line, 5 curve,
// 6 rect: a status equals its button's id) and what new shapes and texts take (colour, width,
// text size, font type, text back colour), shows the colour on its first button, opens the
// colour and width dialog, and passes undo, redo, save and delete to the viewer.
//
// Buttons: 0 colour and width, 1…6 the tools, 7 undo, 8 redo, 9 save, 10 delete. Main thread only.

#include "viewer/annotation/PSColorSelectViewDelegate.h"

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class PSEditBarButton;
class PhotoShopDelegate;

class PSEditBarView : public pf::View, public PSColorSelectViewDelegate {
public:
    static constexpr int kButtonCount = 11;
    static constexpr double kButtonSide = 48;
    static constexpr int64_t kSwatchTag = 963;

    static std::shared_ptr<PSEditBarView> create(pf::Rect frame);

    // Spreads the buttons over the width with twelve equal gaps; a bar too narrow for that
    // splits its width into eleven equal buttons.
    void updateLayout();
    void clickEditBtn(PSEditBarButton& button);
    void refreshColorShowView();

    // ---- the colour dialog's delegate
    pf::Color PSColorSelectViewColor() const override { return psDrawColor_; }
    void setPSColorSelectViewColor(const pf::Color& color) override;
    double PSColorSelectViewLineWidth() const override { return psDrawLineWidth_; }
    void setPSColorSelectViewLineWidth(double width) override { psDrawLineWidth_ = width; }
    void changeSelectedImageColorAndWidth() override;

    int32_t editStatus() const { return editStatus_; }
    const std::vector<std::shared_ptr<PSEditBarButton>>& btnArray() const { return btnArray_; }
    std::shared_ptr<PhotoShopDelegate> psDelegate() const { return psDelegate_.lock(); }
    void setPsDelegate(std::weak_ptr<PhotoShopDelegate> delegate) { psDelegate_ = std::move(delegate); }
    const pf::Color& psDrawColor() const { return psDrawColor_; }
    void setPsDrawColor(const pf::Color& color) { psDrawColor_ = color; }
    double psDrawLineWidth() const { return psDrawLineWidth_; }
    void setPsDrawLineWidth(double width) { psDrawLineWidth_ = width; }
    double psDrawTextSize() const { return psDrawTextSize_; }
    void setPsDrawTextSize(double size) { psDrawTextSize_ = size; }
    int64_t psDrawTextType() const { return psDrawTextType_; }
    void setPsDrawTextType(int64_t type) { psDrawTextType_ = type; }
    const pf::Color& psDrawTextBackColor() const { return psDrawTextBackColor_; }
    void setPsDrawTextBackColor(const pf::Color& color) { psDrawTextBackColor_ = color; }

private:
    explicit PSEditBarView(pf::Rect frame);
    void build();
    std::shared_ptr<PSEditBarButton> CreatePSEditBarButton(int id, const std::string& imgNormal, const std::string& imgSelected);
    void openColorDialog();

    int32_t editStatus_ = 1;
    std::vector<std::shared_ptr<PSEditBarButton>> btnArray_;
    std::weak_ptr<PhotoShopDelegate> psDelegate_;
    pf::Color psDrawColor_{1, 0, 0};
    double psDrawLineWidth_ = 3;
    double psDrawTextSize_ = 20;
    int64_t psDrawTextType_ = 0;
    pf::Color psDrawTextBackColor_ = pf::Color::white();
};

}  // namespace qv
