/*
 * Builds the row of image buttons and turns a tap on one into a new active tool, the colour dialog
 * or a call to the viewer's delegate. A button's tag decides both its place in the row and the
 * branch taken in the one click handler. The delegate is held weakly and may be absent; tool taps
 * then still change the bar's own state. The dialog writes its choices back through the interface
 * the bar implements.
 */
#include "viewer/annotation/PSEditBarView.h"

#include "viewer/annotation/PSColorSelectView.h"
#include "viewer/annotation/PSEditBarButton.h"
#include "viewer/annotation/PhotoShopDelegate.h"

#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/graphics/Image.h"

namespace qv {

namespace {

constexpr double kBarAlpha = 0.5;
constexpr int kDragTool = 1;
constexpr int kLastTool = 6;
// The layout of a bar 1024 wide, as the buttons are first placed (single-precision constants).
constexpr double kFirstGap = static_cast<double>(41.33333206176758f);
// At 1024 wide, 11 × 48 = 528 goes to the buttons and 496 to twelve gaps of about 41.33; adding 48
// gives the pitch of about 89.33.
constexpr double kFirstPitch = static_cast<double>(89.33333206176758f);

struct BarButtonPictures {
    const char* normal;
    const char* selected;
};

// Indexed by button id, so the order must match the branches of clickEditBtn. Two different names
// make a button that can stay selected; a repeated name makes one that cannot.
constexpr BarButtonPictures kBarButtonPictures[PSEditBarView::kButtonCount] = {
    {"ps_colorbuton_text", "ps_colorbuton_text"}, {"ps_drag_nor", "ps_drag_sel"},   {"ps_select_nor", "ps_select_sel"},
    {"ps_moji_nor", "ps_moji_sel"},               {"ps_line_nor", "ps_line_sel"},   {"ps_curve_nor", "ps_curve_sel"},
    {"ps_rect_nor", "ps_rect_sel"},               {"ps_undo", "ps_undo"},           {"ps_redo", "ps_redo"},
    {"ps_save", "ps_save"},                       {"ps_trash", "ps_trash"},
};

}  // namespace

// Building is a step of its own because it calls shared_from_this, which needs a shared_ptr to own
// the bar already; the constructor would be too early.
std::shared_ptr<PSEditBarView> PSEditBarView::create(pf::Rect frame) {
    std::shared_ptr<PSEditBarView> bar(new PSEditBarView(frame));
    bar->build();
    return bar;
}

PSEditBarView::PSEditBarView(pf::Rect frame) : pf::View(frame) {}

void PSEditBarView::build() {
    setBackgroundColor(pf::Color(1, 1, 1, kBarAlpha));
    if (const auto record = commonAppDelegate::configDefine()) psDrawTextType_ = record->fontTypeSetting.load();
    for (int id = 0; id < kButtonCount; ++id) {
        btnArray_.push_back(CreatePSEditBarButton(id, kBarButtonPictures[id].normal, kBarButtonPictures[id].selected));
    }
    // In a 48 × 48 button the swatch lies at (4, 39) and measures 40 × 6.
    auto swatch = std::make_shared<pf::View>(PSEditBarButton::swatchFrame({kButtonSide, kButtonSide}));
    swatch->setTag(kSwatchTag);
    swatch->setUserInteractionEnabled(false);
    btnArray_[0]->addSubview(swatch);
    refreshColorShowView();
    editStatus_ = kDragTool;
    // No delegate can be set yet, so this only highlights the drag button and stores its status;
    // scrollCanMove is not called.
    clickEditBtn(*btnArray_[kDragTool]);
}

std::shared_ptr<PSEditBarButton> PSEditBarView::CreatePSEditBarButton(int id, const std::string& imgNormal,
                                                                      const std::string& imgSelected) {
    auto button = std::make_shared<PSEditBarButton>();
    button->setImage(pf::Image::named(imgNormal));
    button->setImage(pf::Image::named(imgSelected), pf::ControlStateSelected);
    button->setCanSelectedPS(imgNormal != imgSelected);
    button->setTag(id);
    button->setFrame(pf::Rect(id * kFirstPitch + kFirstGap, 0, kButtonSide, kButtonSide));
    // The bar owns the button and the button keeps this handler, so a strong capture would form a
    // cycle and the bar would never be freed.
    std::weak_ptr<PSEditBarView> weak = std::static_pointer_cast<PSEditBarView>(shared_from_this());
    button->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control& sender) {
        if (auto self = weak.lock()) self->clickEditBtn(static_cast<PSEditBarButton&>(sender));
    });
    addSubview(button);
    return button;
}

void PSEditBarView::updateLayout() {
    double width = kButtonSide;
    // Zero at a width of 528 and negative below it: 320 gives −208 ÷ 12, so the branch below makes
    // each button 320 ÷ 11, about 29, wide.
    double gap = (bounds().width() - kButtonCount * width) / (kButtonCount + 1);
    // Narrower than eleven buttons (a phone held upright): equal shares of the width, no gaps,
    // rather than buttons over each other and past the edges.
    if (gap < 0) {
        width = bounds().width() / kButtonCount;
        gap = 0;
    }
    for (const auto& button : btnArray_) {
        button->setFrame(pf::Rect(gap + (gap + width) * static_cast<double>(button->tag()), 0, width, kButtonSide));
    }
    if (auto swatch = btnArray_.empty() ? nullptr : btnArray_[0]->viewWithTag(kSwatchTag)) swatch->setFrame(PSEditBarButton::swatchFrame({width, kButtonSide}));
}

void PSEditBarView::refreshColorShowView() {
    if (btnArray_.empty()) return;
    if (auto swatch = btnArray_[0]->viewWithTag(kSwatchTag)) swatch->setBackgroundColor(psDrawColor_);
}

// Only a selectable button moves the highlight. A tap on colour, undo, redo, save or delete leaves
// the active tool highlighted and the edit status unchanged.
void PSEditBarView::clickEditBtn(PSEditBarButton& button) {
    if (button.canSelectedPS()) {
        for (const auto& other : btnArray_) {
            if (other->canSelectedPS()) other->setSelected(false);
        }
        button.setSelected(true);
    }
    const auto controller = psDelegate();
    const int64_t id = button.tag();
    if (id == 0) {
        openColorDialog();
    } else if (id == kDragTool) {
        editStatus_ = kDragTool;
        if (controller) {
            controller->scrollCanMove();
            controller->unselectedPSInfo();
        }
    } else if (id <= kLastTool) {
        editStatus_ = static_cast<int32_t>(id);
        if (controller) controller->scrollCannotMove();
    } else if (controller) {
        if (id == 7) controller->undoStep();
        else if (id == 8) controller->redoStep();
        else if (id == 9) controller->savePSInfo();
        else if (id == 10) controller->deleteCurrentSelectedView();
    }
}

void PSEditBarView::openColorDialog() {
    auto host = superview();
    if (!host) return;
    auto dialog = std::make_shared<PSColorSelectView>(pf::Rect({0, 0}, host->bounds().size));
    dialog->setDelegate(std::static_pointer_cast<PSColorSelectViewDelegate>(std::static_pointer_cast<PSEditBarView>(shared_from_this())));
    const auto controller = psDelegate();
    if (controller && !controller->canShowLineWidthSelected()) dialog->ChangeToOnlyColorSelectViewForOnlySelectText();
    host->addSubview(dialog);
}

// Repaints the swatch as well; setPsDrawColor only stores the colour, so its callers need
// refreshColorShowView.
void PSEditBarView::setPSColorSelectViewColor(const pf::Color& color) {
    psDrawColor_ = color;
    refreshColorShowView();
}

void PSEditBarView::changeSelectedImageColorAndWidth() {
    if (const auto controller = psDelegate()) controller->changeSelectedImageColorAndWidthPS();
}

}  // namespace qv
