#pragma once
// The dialog in which a person types, or only reads, a photo's title and comment: a heading, a
// one-line title field inside a sideways scroller (a long title scrolls), and a multi-line
// comment box lying on a field that carries its frame and placeholder. The title keeps at most
// 100 and the comment 500 UTF-16 units (a cut never splits a surrogate pair). It stores
// nothing: the caller fills both texts before showing it and reads them back on its button.
//
//   make → setTitle, setButtonTitles, texts, placeholder → [setIsReadOnly] → show → the
//   delegate's button call → the caller closes it
//
// Main thread only.

#include "common/PlovikAlertView.h"


#include <cstddef>
#include <memory>
#include <string>

namespace pf {
class Label;
class ScrollView;
class TextField;
class TextView;
}  // namespace pf

namespace qv {

class PicViewCommitDialogIOS7 : public PlovikAlertView {
public:
    static constexpr size_t kTitleLimit = 100;
    static constexpr size_t kCommentLimit = 500;
    static constexpr int64_t kTitleFieldTag = 0;
    static constexpr int64_t kCommentFieldTag = 1;

    // init — the dialog built (not yet laid out or shown).
    static std::shared_ptr<PicViewCommitDialogIOS7> create();

    // The heading.
    void setTitle(const std::string& heading);
    using PlovikAlertView::show;
    void show(pf::InterfaceOrientation orientation) override;
    // Lays out, then shows over `host`.
    void showOver(pf::InterfaceOrientation orientation, const std::shared_ptr<pf::View>& host);

    bool isReadOnly() const { return isReadOnly_; }
    void setIsReadOnly(bool readOnly);

    // drawRect: — the layout of the scroller, the fields, the width rule and the heading.
    void layoutContent();

    const std::shared_ptr<pf::ScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<pf::TextField>& titleField() const { return titleField_; }
    const std::shared_ptr<pf::TextView>& txtView() const { return txtView_; }
    const std::shared_ptr<pf::TextField>& commitField() const { return commitField_; }
    const std::shared_ptr<pf::Label>& innerLabel() const { return innerLabel_; }

    // ---- the fields' delegate calls
    void textViewDidChange(pf::TextView& view) override;
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textViewShouldBeginEditing(pf::TextView& view) override;
    bool textViewShouldEndEditing(pf::TextView& view) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textFieldShouldEndEditing(pf::TextField& field) override;
    // The title field's editing-changed action: the title limit.
    void TextFieldEditingChangedNotification();
    // A touch ending on the dialog: both texts give up the keyboard.
    void touchesEnded(const pf::Touches& touches) override;

private:
    PicViewCommitDialogIOS7() = default;
    void build();
    // A bezel field of the dialog: its tag, placeholder, white ground, the dialog as delegate.
    std::shared_ptr<pf::TextField> bezelField(int64_t tag, const char* placeholderKey);
    // The title field as wide as its text + 20 (at least the scroller), the scroller's content its size.
    void applyTitleWidthRule();

    std::shared_ptr<pf::ScrollView> titleScrollView_;
    std::shared_ptr<pf::TextField> titleField_;
    std::shared_ptr<pf::TextView> txtView_;
    std::shared_ptr<pf::TextField> commitField_;
    std::shared_ptr<pf::Label> innerLabel_;
    bool isReadOnly_ = false;
};

}  // namespace qv
