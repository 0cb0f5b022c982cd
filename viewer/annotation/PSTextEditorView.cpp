/*
 * Runs the dialog for typing a text and choosing its font, size and colours. build() creates the
 * controls, then initNew() or initOld() loads the starting values. The choices are held as two row
 * indexes and two colours; the steppers and pickers change these and call the refresh methods,
 * which copy them to the controls. Layout and drawing both take the panel's place from
 * panelFrame(), so a keyboard change needs a new layout as well as a redraw. Nothing reaches the
 * delegate until saveInfo().
 */
#include "viewer/annotation/PSTextEditorView.h"

#include "viewer/annotation/PSColorSelectView.h"
#include "viewer/annotation/PSEditBarButton.h"
#include "viewer/annotation/PSTextShowLayer.h"

#include "common/PickerDialogIOS7.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qv {

namespace {

constexpr double kEditorDimmingAlpha = 0.5;
constexpr double kEditorPanelCap = 16;
constexpr double kSquareButton = 48;
constexpr double kBoxDrop = 3;  // the boxes sit this much lower than the square buttons
constexpr double kTextViewInset = 4;
constexpr double kCornerRadius = 8;
constexpr double kHelpInset = 8;
constexpr double kHelpMeasureHeight = 1000;
constexpr double kSaveCapWidth = 48;
constexpr double kSaveCapHeight = 20;
constexpr const char* kTitleSpaces = "%@      ";
const pf::Color kBoxTitleColor(0.2, 0.2, 0.2);

double marginFor(bool fontTypes) { return fontTypes ? 18 : 20; }

// Drops the fraction, so 10.7 becomes 10. Converting a non-finite or too large double to an
// integer is undefined in C++, hence the 0 and the clamp, whose limits fit int64_t.
int64_t wholePart(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int64_t>(std::clamp(value, -1e15, 1e15));
}

}  // namespace

std::shared_ptr<PSTextEditorView> PSTextEditorView::create(pf::Rect frame) {
    // The constructor is private, so make_shared cannot reach it. build() runs afterwards because
    // selfPointer() needs a shared_ptr that already owns the object.
    std::shared_ptr<PSTextEditorView> dialog(new PSTextEditorView(frame));
    dialog->build();
    return dialog;
}

PSTextEditorView::PSTextEditorView(pf::Rect frame) : pf::View(frame) {}

std::shared_ptr<PSTextEditorView> PSTextEditorView::selfPointer() {
    return std::static_pointer_cast<PSTextEditorView>(shared_from_this());
}

std::shared_ptr<pf::Button> PSTextEditorView::makeButton(const std::string& picture, void (PSTextEditorView::*action)()) {
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    const pf::Image image = pf::Image::named(picture);
    button->setImage(image);
    // The two select boxes keep this picture size in updateLayout(), while the other buttons get
    // their size there.
    button->setFrame(pf::Rect({0, 0}, image.size()));
    // The dialog owns the button and the button owns this handler; a strong pointer here would
    // close the circle and keep the dialog alive after its removal.
    std::weak_ptr<PSTextEditorView> weak = selfPointer();
    button->addTarget(pf::ControlEventTouchUpInside, [weak, action](pf::Control&) {
        if (auto self = weak.lock()) ((*self).*action)();
    });
    addSubview(button);
    btnArray_.push_back(button);
    return button;
}

void PSTextEditorView::build() {
    setBackgroundColor(pf::Color(0, 0, 0, kEditorDimmingAlpha));
    imgBack_ = pf::Image::named("default-panel2").stretchableWithLeftCapWidth(kEditorPanelCap, kEditorPanelCap);
    const bool fontTypes = PSTextShowLayer::fontTypesEnabled();
    // With font types switched off this box stays null, which is why the loops over the boxes and
    // refreshFontTypeAndSize() test for it.
    if (fontTypes) fontSelectBox_ = makeButton("download-buttons01", &PSTextEditorView::selectFontType);
    btnSelectBox_ = makeButton(fontTypes ? "fontsize-buttons01" : "download-buttons01", &PSTextEditorView::selectFontSize);
    // A box's picture is its background: the chosen type or size reads over its left part, the
    // trailing spaces of the title keeping clear of the picture's arrow on the right.
    for (const auto& box : {fontSelectBox_, btnSelectBox_}) {
        if (!box) continue;
        // The picture has to be copied to the background before the next line clears it.
        box->setBackgroundImage(box->currentImage());
        box->setImage(pf::Image());
        box->setTitleColor(kBoxTitleColor);
    }
    fontSizeBigBtn_ = makeButton("ps_sizebig", &PSTextEditorView::fontToBig);
    fontSizeSmallBtn_ = makeButton("ps_sizesmall", &PSTextEditorView::fontToSmall);
    backColorBtn_ = makeButton("ps_colorbuton_paint", &PSTextEditorView::selectBackColor);
    fontColorBtn_ = makeButton("ps_colorbuton_text", &PSTextEditorView::selectTextColor);
    // The tags let refreshColorShowView() find each swatch again without a member for it.
    for (const auto& [button, tag] : {std::pair{backColorBtn_, kBackSwatchTag}, std::pair{fontColorBtn_, kTextSwatchTag}}) {
        auto swatch = std::make_shared<pf::View>(PSEditBarButton::swatchFrame({kSquareButton, kSquareButton}));
        swatch->setTag(tag);
        // Touches on the swatch have to reach the button underneath.
        swatch->setUserInteractionEnabled(false);
        button->addSubview(swatch);
    }
    const pf::Image saveImage = pf::Image::named("ps_button01").stretchableWithLeftCapWidth(kSaveCapWidth, kSaveCapHeight);
    for (auto* slot : {&savebtn_, &cancelbtn_}) {
        const bool save = slot == &savebtn_;
        *slot = makeButton("ps_button01", save ? &PSTextEditorView::saveInfo : &PSTextEditorView::cancelInfo);
        (*slot)->setImage(pf::Image());
        (*slot)->setBackgroundImage(saveImage);
        (*slot)->setTitle(pf::localized(save ? "alert_ok_space" : "alert_cancel"));
        (*slot)->setTitleColor(pf::Color::white());
    }
    contentTxtView_ = std::make_shared<pf::TextView>();
    contentTxtView_->layer().setCornerRadius(kCornerRadius);
    contentTxtView_->setClipsToBounds(true);
    contentTxtView_->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(selfPointer()));
    addSubview(contentTxtView_);
    btnArray_.push_back(contentTxtView_);
    helpLab_ = std::make_shared<pf::Label>();
    helpLab_->setBackgroundColor(pf::Color::clear());
    helpLab_->setTextColor(pf::Color(0.5, 0.5, 0.5));
    helpLab_->setNumberOfLines(0);
    helpLab_->setText(pf::localized("message_text_input"));
    helpLab_->setUserInteractionEnabled(false);
    contentTxtView_->addSubview(helpLab_);
    fontTypeArray_ = {pf::localized("pdfnote_font_gothic"), pf::localized("pdfnote_font_mincho")};
    // Keep these whole numbers in ascending order: rowForSize() compares them as text and relies
    // on the order for ties, and textFont() and saveInfo() convert them back to numbers.
    fontSizeArray_ = {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
    updateLayout();
}

// ---- layout

// The panel keeps its fixed size centred where the screen has room for it, and is lifted while
// the keyboard is up. On a smaller screen (a phone) it shrinks to the screen less a margin, so
// that every control stays within reach; while the keyboard is up there it takes the room above
// the keyboard, since a lift by the fixed amount would carry its top off the screen.
pf::Rect PSTextEditorView::panelFrame() const {
    const pf::Rect centred = centredPanel();
    if (!isTextViewEditing_) return centred;
    if (keyboardLiftFits()) return centred.offsetBy(0, -kKeyboardLift);
    const pf::Rect b = bounds();
    const double keyboard = b.width() > b.height() ? pf::Keyboard::kLandscapeHeight : pf::Keyboard::kPortraitHeight;
    // With the top one margin down and two margins taken off the height, the panel ends at least
    // one margin above the keyboard.
    return pf::Rect(centred.minX(), kScreenMargin, centred.width(),
                    std::min(centred.height(), b.height() - keyboard - 2 * kScreenMargin));
}

pf::Rect PSTextEditorView::centredPanel() const {
    const pf::Rect b = bounds();
    // On bounds 320 wide this gives min(600, 280) = 280, and the panel starts at x = 20.
    const double width = std::min(kPanelWidth, b.width() - 2 * kScreenMargin);
    const double height = std::min(kPanelHeight, b.height() - 2 * kScreenMargin);
    // Whole points: the panel's and the buttons' stretched pictures show no seams at any scale.
    return pf::Rect(std::floor((b.width() - width) / 2), std::floor((b.height() - height) / 2), width, height);
}

// Tests whether the lifted panel keeps its top on the screen. Bounds of 768 × 1024 centre the
// panel at y = 262, so it can rise to 112; bounds of 1024 × 768 centre it at 134, less than the
// lift of 150, so panelFrame() fits it above the keyboard instead.
bool PSTextEditorView::keyboardLiftFits() const { return centredPanel().minY() >= kKeyboardLift; }

// An open colour picker covers the dialog, lifted further than the panel while the keyboard
// lifts the panel; where the panel took the room above the keyboard instead, it stays.
double PSTextEditorView::pickerLift() const { return isTextViewEditing_ && keyboardLiftFits() ? kPickerLift : 0; }

void PSTextEditorView::updateLayout() {
    const pf::Rect panel = panelFrame();
    const double left = panel.minX(), top = panel.minY();
    const double m = marginFor(PSTextShowLayer::fontTypesEnabled());
    double x = left + m;
    for (const auto& box : {fontSelectBox_, btnSelectBox_}) {
        // A missing box takes no room, so the next one starts at the left margin.
        if (!box) continue;
        box->setFrame(pf::Rect({x, top + m + kBoxDrop}, box->frame().size));
        x += box->frame().size.width + m;
    }
    // The four square buttons follow the boxes on their row, or take a row of their own below
    // them on a panel too narrow for both.
    double squaresTop = top + m;
    double secondRow = 0;
    // x is where the first square would start, and the sum includes a margin after the last one.
    // With a margin of 18 the four need 4 × 66 = 264 points.
    if (x + 4 * (kSquareButton + m) > panel.maxX()) {
        x = left + m;
        secondRow = kSquareButton + m;
        squaresTop += secondRow;
    }
    for (const auto& button : {fontSizeBigBtn_, fontSizeSmallBtn_, backColorBtn_, fontColorBtn_}) {
        button->setFrame(pf::Rect(x, squaresTop, kSquareButton, kSquareButton));
        x += kSquareButton + m;
    }
    // Two equal buttons share the width left by three margins: (600 - 3 × 18) / 2 = 273.
    const double buttonWidth = std::floor((panel.width() - 3 * m) / 2);
    const double buttonTop = panel.maxY() - kSquareButton - m;
    savebtn_->setFrame(pf::Rect(left + m, buttonTop, buttonWidth, kSquareButton));
    cancelbtn_->setFrame(pf::Rect(left + 2 * m + buttonWidth, buttonTop, buttonWidth, kSquareButton));
    // The text takes the height left by four margins and two rows of 48: 500 - 72 - 96 = 332 with
    // a margin of 18. A second row of squares moves its top down and shortens it by the same
    // amount, so it still ends one margin above the buttons.
    const pf::Rect textFrame(left + m + kTextViewInset, top + 2 * m + kSquareButton + secondRow,
                             panel.width() - 2 * m - 2 * kTextViewInset,
                             panel.height() - 4 * m - 2 * kSquareButton - secondRow);
    contentTxtView_->setFrame(textFrame);
    // A height measured by refreshHelpLabel() is kept; before the first measurement the label
    // fills the text view.
    helpLab_->setFrame(pf::Rect(kHelpInset, kHelpInset, textFrame.width() - 2 * kHelpInset, helpLab_->frame().height() > 0
                                                                                                ? helpLab_->frame().height()
                                                                                                : textFrame.height()));
    // An open colour picker has to follow when the keyboard comes or goes, since its lift depends
    // on the editing state.
    if (const auto picker = openColorPickerView()) {
        picker->setFrame(bounds().offsetBy(0, -pickerLift()));
        picker->setNeedsDisplay();
    }
}

// No member holds the colour picker, so the subviews are searched by type; null means that none is
// open.
std::shared_ptr<pf::View> PSTextEditorView::openColorPickerView() const {
    for (const auto& view : subviews()) {
        if (std::dynamic_pointer_cast<PSColorSelectView>(view)) return view;
    }
    return nullptr;
}

void PSTextEditorView::draw(pf::GraphicsContext& context, pf::Rect /*bounds*/) const {
    context.drawImage(imgBack_, panelFrame());
}

// ---- preparing

int64_t PSTextEditorView::rowForSize(double size, bool tryNeighbours) const {
    const auto rowOf = [this](int64_t whole) -> int64_t {
        const std::string key = pf::format("%ld", static_cast<long>(whole));
        for (size_t row = 0; row < fontSizeArray_.size(); ++row) {
            if (fontSizeArray_[row] == key) return static_cast<int64_t>(row);
        }
        return -1;
    };
    const int64_t whole = wholePart(size);
    // The order decides the result: 13 tries 13, 14, 12 and gives 14. Without neighbours 13 goes
    // to the nearest-size search below and gives 12.
    for (const int64_t tried : tryNeighbours ? std::vector<int64_t>{whole, wholePart(size + 1), wholePart(size - 1)}
                                             : std::vector<int64_t>{whole}) {
        if (const int64_t row = rowOf(tried); row >= 0) return row;
    }
    // None listed: the nearest listed size, the smaller on a tie (the list ascends).
    int64_t nearest = 0;
    for (size_t row = 1; row < fontSizeArray_.size(); ++row) {
        const int64_t listed = std::atoll(fontSizeArray_[row].c_str());
        const int64_t best = std::atoll(fontSizeArray_[static_cast<size_t>(nearest)].c_str());
        // The strict comparison keeps the earlier row on a tie: 32 is four away from both 28 and
        // 36, and 28 stays.
        if (std::llabs(listed - whole) < std::llabs(best - whole)) nearest = static_cast<int64_t>(row);
    }
    return nearest;
}

void PSTextEditorView::initNew() {
    const auto source = delegate();
    // Without a delegate the size is 0, for which the nearest listed size is the first row, and
    // the colours keep their initial black on white.
    colorPickerSelectedRow_ = rowForSize(source ? source->getPSDrawTextSizeForTextEditor() : 0, false);
    const auto record = commonAppDelegate::configDefine();
    fontTypeSelectedRow_ = record ? record->fontTypeSetting.load() : 0;
    refreshFontTypeAndSize();
    if (source) {
        currentTextColor_ = source->getPSDrawColorForTextEditor();
        currentBackColor_ = source->getPSDrawTextBackColorForTextEditor();
    }
    refreshColorShowView();
    // Comes after the font refresh because the label copies the text view's font and is measured
    // with it.
    refreshHelpLabel();
}

void PSTextEditorView::initOld(const std::string& text, double fontSize, int64_t fontType, const pf::Color& textColor,
                               const pf::Color& backColor) {
    // The text goes in before refreshHelpLabel(), which hides the hint only if it finds text.
    contentTxtView_->setText(text);
    colorPickerSelectedRow_ = rowForSize(fontSize, true);
    fontTypeSelectedRow_ = fontType;
    refreshFontTypeAndSize();
    currentTextColor_ = textColor;
    currentBackColor_ = backColor;
    refreshColorShowView();
    refreshHelpLabel();
}

// ---- refreshing

pf::Font PSTextEditorView::textFont() const {
    // Needs a valid size row. rowForSize(), the steppers and the picker callback each keep the
    // index inside the list.
    const double size = static_cast<double>(std::atoll(fontSizeArray_[static_cast<size_t>(colorPickerSelectedRow_)].c_str()));
    return PSTextShowLayer::fontOfType(fontTypeSelectedRow_, size);
}

void PSTextEditorView::refreshFontTypeAndSize() {
    // Only types 0 and 1 have a name in fontTypeArray_. For another value the type title and the
    // text font stay as they were, while the size title is still updated.
    const bool knownType = fontTypeSelectedRow_ == 0 || fontTypeSelectedRow_ == 1;
    if (fontSelectBox_ && knownType) {
        fontSelectBox_->setTitle(pf::format(kTitleSpaces, fontTypeArray_[static_cast<size_t>(fontTypeSelectedRow_)]));
    }
    btnSelectBox_->setTitle(pf::format(kTitleSpaces, fontSizeArray_[static_cast<size_t>(colorPickerSelectedRow_)]));
    if (knownType) contentTxtView_->setFont(textFont());
}

void PSTextEditorView::refreshHelpLabel() {
    if (!contentTxtView_->text().empty()) {
        helpLab_->setHidden(true);
        return;
    }
    helpLab_->setFont(contentTxtView_->font());
    const pf::Rect frame = helpLab_->frame();
    // The hint is measured wrapped to the label's width, then the frame is cut to the height used,
    // so it sits at the top of the text view rather than in the middle of a tall label.
    const pf::Rect used = helpLab_->font().boundingRect(helpLab_->text(), {frame.width(), kHelpMeasureHeight});
    helpLab_->setFrame(pf::Rect(frame.origin, {frame.width(), used.height()}));
    helpLab_->setHidden(false);
}

void PSTextEditorView::refreshColorShowView() {
    if (auto swatch = backColorBtn_->viewWithTag(kBackSwatchTag)) swatch->setBackgroundColor(currentBackColor_);
    if (auto swatch = fontColorBtn_->viewWithTag(kTextSwatchTag)) swatch->setBackgroundColor(currentTextColor_);
    // The text view shows the chosen colours directly, so it previews the result while the user
    // types.
    contentTxtView_->setTextColor(currentTextColor_);
    contentTxtView_->setBackgroundColor(currentBackColor_);
}

// ---- steppers and pickers

void PSTextEditorView::fontToBig() {
    // Stops at the last row instead of wrapping: with 17 sizes, row 16 ("72") stays selected.
    if (colorPickerSelectedRow_ + 1 < static_cast<int64_t>(fontSizeArray_.size())) ++colorPickerSelectedRow_;
    refreshFontTypeAndSize();
    refreshHelpLabel();
}

void PSTextEditorView::fontToSmall() {
    if (colorPickerSelectedRow_ > 0) --colorPickerSelectedRow_;
    refreshFontTypeAndSize();
    refreshHelpLabel();
}

void PSTextEditorView::openPicker(int64_t tag, const std::string& titleKey, const std::vector<std::string>& rows, int64_t row) {
    // The member keeps the dialog reachable until plovikdialogButtonTouchUpInside() takes it over;
    // the tag tells that method which list the row belongs to.
    pickerDialogIOS7_ = PickerDialogIOS7::create();
    pickerDialogIOS7_->setBackgroundColor(pf::Color::white());
    pickerDialogIOS7_->setButtonTitles({pf::localized("alert_ok"), pf::localized("alert_cancel")});
    pickerDialogIOS7_->setTag(tag);
    pickerDialogIOS7_->setDelegate(std::static_pointer_cast<PlovikAlertViewDelegate>(selfPointer()));
    pickerDialogIOS7_->setTitle(pf::localized(titleKey));
    pickerDialogIOS7_->setDataArray(rows);
    pickerDialogIOS7_->setSelectedRow(row);
    const auto source = delegate();
    pickerDialogIOS7_->show(source ? source->getPDFViewControllerInterfaceOrientation() : pf::InterfaceOrientation::Portrait);
}

void PSTextEditorView::selectFontType() { openPicker(kTypePickerTag, "pdfnote_font", fontTypeArray_, fontTypeSelectedRow_); }

void PSTextEditorView::selectFontSize() {
    openPicker(kSizePickerTag, "button_select_font_size", fontSizeArray_, colorPickerSelectedRow_);
}

void PSTextEditorView::plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) {
    const int64_t tag = dialog.tag();
    // Moving the pointer out clears the member and also keeps the picker alive, since its row is
    // read after the dialog is closed.
    const auto picker = std::move(pickerDialogIOS7_);
    dialog.close();
    // Button 0 is the OK button, the first title set in openPicker(). Another button closes the
    // dialog and leaves the choice unchanged.
    if (clickedButtonAtIndex != 0 || !picker || (tag != kTypePickerTag && tag != kSizePickerTag)) return;
    // The picker view's own selection is preferred; the dialog's stored row serves when there is
    // no picker view.
    const int64_t row = picker->pickerView() ? picker->pickerView()->selectedRowInComponent(0) : picker->selectedRow();
    const auto& rows = tag == kTypePickerTag ? fontTypeArray_ : fontSizeArray_;
    // The row becomes an index into the list without further checks elsewhere, so one outside it
    // must be dropped here.
    if (row < 0 || row >= static_cast<int64_t>(rows.size())) return;
    (tag == kTypePickerTag ? fontTypeSelectedRow_ : colorPickerSelectedRow_) = row;
    refreshFontTypeAndSize();
    refreshHelpLabel();
}

// ---- colours

void PSTextEditorView::openColorPicker(bool back) {
    // One picker serves both colours. The flag is set before the picker exists, because the
    // delegate methods below use it to choose which colour to read or write.
    isOpeningBackColorSelect_ = back;
    auto picker = std::make_shared<PSColorSelectView>(bounds());
    picker->setDelegate(std::static_pointer_cast<PSColorSelectViewDelegate>(selfPointer()));
    picker->ChangeToOnlyColorSelectView();
    addSubview(picker);
    picker->setFrame(picker->frame().offsetBy(0, -pickerLift()));
}

void PSTextEditorView::selectBackColor() { openColorPicker(true); }

void PSTextEditorView::selectTextColor() { openColorPicker(false); }

pf::Color PSTextEditorView::PSColorSelectViewColor() const {
    return isOpeningBackColorSelect_ ? currentBackColor_ : currentTextColor_;
}

void PSTextEditorView::setPSColorSelectViewColor(const pf::Color& color) {
    (isOpeningBackColorSelect_ ? currentBackColor_ : currentTextColor_) = color;
    // The new colour shows at once but stays inside the dialog until Save, so Cancel can drop it.
    refreshColorShowView();
}

// ---- save and cancel

void PSTextEditorView::closeDialog() {
    const auto keepAlive = weak_from_this().lock();  // the superview may hold the last reference
    // Editing is ended while the dialog is still in the view tree, and only if the focus is inside
    // it, so a text field elsewhere keeps its keyboard.
    if (auto responder = pf::View::currentFirstResponder(); responder && responder->isDescendantOfView(this)) {
        responder->endEditing(true);
    }
    removeFromSuperview();
}

void PSTextEditorView::saveInfo() {
    // One strong pointer is held throughout, so the settings and the text reach the same delegate
    // even if closing the dialog releases other owners.
    const auto target = delegate();
    if (target) {
        target->setPSDrawTextTypeForTextEditor(fontTypeSelectedRow_);
        target->setPSDrawTextSizeForTextEditor(
            static_cast<double>(std::atoll(fontSizeArray_[static_cast<size_t>(colorPickerSelectedRow_)].c_str())));
        target->setPSDrawColorForTextEditor(currentTextColor_);
        target->setPSDrawTextBackColorForTextEditor(currentBackColor_);
    }
    // The text is copied before closing and delivered last: by then the delegate has the settings
    // that go with it, and the dialog has been removed from its superview.
    const std::string text = contentTxtView_->text();
    closeDialog();
    if (target) target->showCurrentEditingTextShowView(text);
}

void PSTextEditorView::cancelInfo() { closeDialog(); }

// ---- keyboard

bool PSTextEditorView::textViewShouldBeginEditing(pf::TextView&) {
    if (isTextViewEditing_) return true;
    // Set before the layout, since panelFrame() reads it. The redraw is needed too, because the
    // panel picture is painted in draw() and is not a subview that updateLayout() could move.
    isTextViewEditing_ = true;
    updateLayout();
    setNeedsDisplay();
    return true;
}

void PSTextEditorView::textViewDidEndEditing(pf::TextView&) {
    // Without a matching start there is no lift to undo, so layout and redraw are skipped.
    if (!isTextViewEditing_) return;
    isTextViewEditing_ = false;
    updateLayout();
    setNeedsDisplay();
}

// Typing the first character hides the hint, and deleting the last one brings it back, measured in
// the current font.
void PSTextEditorView::textViewDidChange(pf::TextView&) { refreshHelpLabel(); }

void PSTextEditorView::touchesEnded(const pf::Touches&) { contentTxtView_->resignFirstResponder(); }

}  // namespace qv
