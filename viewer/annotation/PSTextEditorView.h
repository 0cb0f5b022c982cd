#pragma once
// The dialog in which a text annotation is typed and its font type, size, text colour and back
// colour chosen: it dims the viewer and shows a fixed 600 × 500 panel in its centre. Save hands
// the four settings and then the text (as typed, also empty) to the delegate and closes; Cancel
// closes and reports nothing. While the text view has the keyboard everything moves 150 points
// up (an open colour picker 170).
//
// Life: create → initNew or initOld → added over the viewer → Save or Cancel removes it. Nothing
// survives from one dialog to the next. Main thread only.

#include "viewer/annotation/PSColorSelectViewDelegate.h"
#include "viewer/annotation/PSTextEditorViewDelegate.h"

#include "common/PlovikAlertViewDelegate.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace pf {
class Button;
class Label;
class TextView;
}  // namespace pf

namespace qv {

class PickerDialogIOS7;

class PSTextEditorView : public pf::View,
                         public PSColorSelectViewDelegate,
                         public pf::TextViewDelegate,
                         public PlovikAlertViewDelegate {
public:
    static constexpr double kPanelWidth = 600;
    static constexpr double kPanelHeight = 500;
    static constexpr double kKeyboardLift = 150;
    static constexpr double kPickerLift = 170;
    static constexpr double kScreenMargin = 20;  // around a panel shrunk to a small screen
    static constexpr int64_t kTypePickerTag = 9002;
    static constexpr int64_t kSizePickerTag = 9003;
    static constexpr int64_t kBackSwatchTag = 963;
    static constexpr int64_t kTextSwatchTag = 964;

    static std::shared_ptr<PSTextEditorView> create(pf::Rect frame);

    void setDelegate(std::weak_ptr<PSTextEditorViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PSTextEditorViewDelegate> delegate() const { return delegate_.lock(); }

    // A new text: size from the delegate, type from the user's setting, colours from the delegate.
    void initNew();
    // An existing text: its size (the nearest listed when neither it nor one more or one less is
    // listed), type and colours.
    void initOld(const std::string& text, double fontSize, int64_t fontType, const pf::Color& textColor,
                 const pf::Color& backColor);
    void updateLayout();

    // ---- controls
    void selectFontType();
    void selectFontSize();
    void fontToBig();
    void fontToSmall();
    void selectBackColor();
    void selectTextColor();
    void saveInfo();
    void cancelInfo();
    void refreshFontTypeAndSize();
    void refreshColorShowView();
    void refreshHelpLabel();

    // ---- the colour picker's delegate
    pf::Color PSColorSelectViewColor() const override;
    void setPSColorSelectViewColor(const pf::Color& color) override;
    double PSColorSelectViewLineWidth() const override { return 3; }
    void setPSColorSelectViewLineWidth(double) override {}
    void changeSelectedImageColorAndWidth() override {}

    // ---- the text view's delegate
    bool textViewShouldBeginEditing(pf::TextView& view) override;
    void textViewDidEndEditing(pf::TextView& view) override;
    void textViewDidChange(pf::TextView& view) override;

    // ---- the picker dialogs' delegate
    void plovikdialogButtonTouchUpInside(PlovikAlertView& dialog, int64_t clickedButtonAtIndex) override;

    void draw(pf::GraphicsContext& context, pf::Rect bounds) const override;
    // A touch ending on the dialog outside its controls puts the keyboard down.
    void touchesEnded(const pf::Touches& touches) override;

    // ---- state
    const std::vector<std::string>& fontTypeArray() const { return fontTypeArray_; }
    const std::vector<std::string>& fontSizeArray() const { return fontSizeArray_; }
    int64_t fontTypeSelectedRow() const { return fontTypeSelectedRow_; }
    int64_t colorPickerSelectedRow() const { return colorPickerSelectedRow_; }
    const pf::Color& currentTextColor() const { return currentTextColor_; }
    const pf::Color& currentBackColor() const { return currentBackColor_; }
    bool isTextViewEditing() const { return isTextViewEditing_; }
    const std::shared_ptr<PickerDialogIOS7>& pickerDialogIOS7() const { return pickerDialogIOS7_; }
    const std::shared_ptr<pf::TextView>& contentTxtView() const { return contentTxtView_; }
    const std::shared_ptr<pf::Label>& helpLab() const { return helpLab_; }
    const std::shared_ptr<pf::Button>& fontSelectBox() const { return fontSelectBox_; }
    const std::shared_ptr<pf::Button>& btnSelectBox() const { return btnSelectBox_; }
    const std::shared_ptr<pf::Button>& fontSizeBigBtn() const { return fontSizeBigBtn_; }
    const std::shared_ptr<pf::Button>& fontSizeSmallBtn() const { return fontSizeSmallBtn_; }
    const std::shared_ptr<pf::Button>& backColorBtn() const { return backColorBtn_; }
    const std::shared_ptr<pf::Button>& fontColorBtn() const { return fontColorBtn_; }
    const std::shared_ptr<pf::Button>& savebtn() const { return savebtn_; }
    const std::shared_ptr<pf::Button>& cancelbtn() const { return cancelbtn_; }

private:
    explicit PSTextEditorView(pf::Rect frame);
    void build();
    std::shared_ptr<PSTextEditorView> selfPointer();
    std::shared_ptr<pf::Button> makeButton(const std::string& picture, void (PSTextEditorView::*action)());
    // The row of the listed size, trying one more and one less, else the nearest (smaller on a tie).
    int64_t rowForSize(double size, bool tryNeighbours) const;
    pf::Font textFont() const;
    void openColorPicker(bool back);
    void openPicker(int64_t tag, const std::string& titleKey, const std::vector<std::string>& rows, int64_t row);
    // Where the panel is drawn and its controls laid out, for the bounds and the keyboard.
    pf::Rect panelFrame() const;
    pf::Rect centredPanel() const;
    bool keyboardLiftFits() const;
    double pickerLift() const;
    std::shared_ptr<pf::View> openColorPickerView() const;
    void closeDialog();

    std::weak_ptr<PSTextEditorViewDelegate> delegate_;
    std::vector<std::string> fontTypeArray_;
    std::vector<std::string> fontSizeArray_;
    int64_t fontTypeSelectedRow_ = 0;
    int64_t colorPickerSelectedRow_ = 0;  // the size row, despite the name
    pf::Color currentTextColor_ = pf::Color::black();
    pf::Color currentBackColor_ = pf::Color::white();
    bool isOpeningBackColorSelect_ = false;
    bool isTextViewEditing_ = false;
    std::shared_ptr<PickerDialogIOS7> pickerDialogIOS7_;
    pf::Image imgBack_;
    std::vector<std::shared_ptr<pf::View>> btnArray_;
    std::shared_ptr<pf::TextView> contentTxtView_;
    std::shared_ptr<pf::Label> helpLab_;
    std::shared_ptr<pf::Button> fontSelectBox_;
    std::shared_ptr<pf::Button> btnSelectBox_;
    std::shared_ptr<pf::Button> fontSizeBigBtn_;
    std::shared_ptr<pf::Button> fontSizeSmallBtn_;
    std::shared_ptr<pf::Button> backColorBtn_;
    std::shared_ptr<pf::Button> fontColorBtn_;
    std::shared_ptr<pf::Button> savebtn_;
    std::shared_ptr<pf::Button> cancelbtn_;
};

}  // namespace qv
