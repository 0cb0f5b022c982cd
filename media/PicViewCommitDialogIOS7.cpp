/*
 * Builds the title and comment dialog once, then lays it out each time it is shown, because the
 * title field's width depends on the text put in after building. Frames are written in phone
 * measures and stretched for a tablet. Typing comes back through the delegate calls, which cut
 * texts that are too long, refresh the title's width and the comment's placeholder, and tell the
 * base dialog when the keyboard comes and goes.
 */
#include "media/PicViewCommitDialogIOS7.h"

#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kContentWidth = 280;
constexpr double kContentHeight = 200;
// The tablet measures are the phone ones times the two scales: 280 × 1.7 = 476 and 200 × 1.5 =
// 300. A change to a scale has to be carried into these and into the title width rule.
constexpr double kTabletContentWidth = 476;
constexpr double kTabletContentHeight = 300;
constexpr double kFieldWidth = 263;
constexpr double kTitleHeight = 30;
constexpr double kTabletTitleHeight = 45;
constexpr double kPhoneLiftTranslation = 97.5;
constexpr double kTabletLiftTranslation = 186;
constexpr double kSmallPhoneLongerSide = 481;
constexpr double kTabletScaleX = 1.7;
constexpr double kTabletScaleY = 1.5;

pf::Rect scaled(const pf::Rect& frame) {
    return {frame.origin.x * kTabletScaleX, frame.origin.y * kTabletScaleY, frame.width() * kTabletScaleX,
            frame.height() * kTabletScaleY};
}

}  // namespace

// Building is a step of its own because it calls shared_from_this(), which needs the shared
// pointer to own the dialog already; the constructor could not do it.
std::shared_ptr<PicViewCommitDialogIOS7> PicViewCommitDialogIOS7::create() {
    auto dialog = std::shared_ptr<PicViewCommitDialogIOS7>(new PicViewCommitDialogIOS7);
    dialog->build();
    return dialog;
}

void PicViewCommitDialogIOS7::build() {
    const bool tablet = commonAppDelegate::isIPad();
    setKeyboardDefaultTopPad(18);
    const pf::Rect screen = QVCommon::getMainScreenBounds();
    // This applies to phones whose longer side is at most 481, whichever way they are held, since
    // the larger of the two sides is compared.
    if (!tablet && std::max(screen.width(), screen.height()) <= kSmallPhoneLongerSide) setKeyboardDefaultTopPhone(-2);

    auto content = std::make_shared<pf::View>(pf::Rect(0, 0, kContentWidth, kContentHeight));
    innerLabel_ = std::make_shared<pf::Label>(pf::Rect(0, 10, 262, 30));
    innerLabel_->setTextAlignment(pf::TextAlignment::Center);
    innerLabel_->setFont(pf::Font::boldSystemFont(18));
    innerLabel_->setBackgroundColor(pf::Color::clear());
    innerLabel_->setAutoresizingMask(pf::AutoresizingNone);
    content->addSubview(innerLabel_);
    setTransform(pf::AffineTransform::translation(0, -(tablet ? kTabletLiftTranslation : kPhoneLiftTranslation)));

    auto self = std::static_pointer_cast<PicViewCommitDialogIOS7>(shared_from_this());
    titleScrollView_ = std::make_shared<pf::ScrollView>();
    titleScrollView_->setDirectionalLockEnabled(true);
    titleScrollView_->setDelegate(std::static_pointer_cast<pf::TextViewDelegate>(self));
    titleField_ = bezelField(kTitleFieldTag, "message_please_input_title");
    titleField_->setAccessibilityLabel("message_please_input_title");
    // The field keeps this action and the dialog keeps the field, so a strong pointer here would
    // form a ring and the dialog would not be freed.
    std::weak_ptr<PicViewCommitDialogIOS7> weak = self;
    titleField_->addTarget(pf::ControlEventEditingChanged, [weak](pf::Control&) {
        if (auto dialog = weak.lock()) dialog->TextFieldEditingChangedNotification();
    });
    titleScrollView_->addSubview(titleField_);
    content->addSubview(titleScrollView_);

    commitField_ = bezelField(kCommentFieldTag, "message_please_input_comment");

    txtView_ = std::make_shared<pf::TextView>();
    txtView_->textInputTraits().autocapitalizationType = pf::TextAutocapitalizationType::None;
    txtView_->setBackgroundColor(pf::Color::clear());
    txtView_->setDelegate(self);
    // Taking the title field's font gives the comment the larger tablet font too, which
    // bezelField() sets.
    txtView_->setFont(titleField_->font());
    txtView_->setAccessibilityLabel("message_please_input_comment");
    commitField_->addSubview(txtView_);
    content->addSubview(commitField_);
    setContainerView(content);
}

std::shared_ptr<pf::TextField> PicViewCommitDialogIOS7::bezelField(int64_t tag, const char* placeholderKey) {
    auto field = std::make_shared<pf::TextField>();
    field->setBorderStyle(pf::TextBorderStyle::Bezel);
    field->setTag(tag);
    field->setBackgroundColor(QVCommon::dynamicWhiteColor());
    field->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    field->setDelegate(std::static_pointer_cast<PicViewCommitDialogIOS7>(shared_from_this()));
    field->setPlaceholder(pf::localized(placeholderKey));
    if (commonAppDelegate::isIPad()) field->setFont(pf::Font::systemFont(18));
    return field;
}

void PicViewCommitDialogIOS7::setTitle(const std::string& heading) { innerLabel_->setText(heading); }

void PicViewCommitDialogIOS7::show(pf::InterfaceOrientation orientation) {
    // Layout comes before showing, since the texts and the heading may have been set after
    // create().
    layoutContent();
    PlovikAlertView::show(orientation);
}

void PicViewCommitDialogIOS7::showOver(pf::InterfaceOrientation orientation, const std::shared_ptr<pf::View>& host) {
    layoutContent();
    PlovikAlertView::show(orientation, host);
}

void PicViewCommitDialogIOS7::setIsReadOnly(bool readOnly) {
    isReadOnly_ = readOnly;
    titleField_->setEnabled(!readOnly);
    commitField_->setEnabled(true);  // the comment view inside still scrolls
    txtView_->setEditable(!readOnly);
}

// Every part is first put back to its phone frame, so laying out again on a tablet does not scale
// an already scaled frame.
void PicViewCommitDialogIOS7::layoutContent() {
    titleScrollView_->setFrame({10, 50, kFieldWidth, kTitleHeight});
    commitField_->setFrame({10, 85, kFieldWidth, 110});
    txtView_->setFrame(commitField_->bounds());
    applyTitleWidthRule();
    innerLabel_->setFrame({0, 10, 262, 30});
    if (!commonAppDelegate::isIPad()) return;
    // This reaches the direct children of the container: the comment field goes from (10, 85, 263,
    // 110) to (17, 127.5, 447.1, 165). The title field and the comment view lie one level deeper
    // and are sized separately.
    for (const auto& part : containerView()->subviews()) part->setFrame(scaled(part->frame()));
    // The comment view took the phone bounds above, so it has to take the field's new ones after
    // the scaling.
    txtView_->setFrame(commitField_->bounds());
    containerView()->setFrame({0, 0, kTabletContentWidth, kTabletContentHeight});
}

// Measures the title and widens the field past the scroller when needed. On a phone a text 242
// wide gives 262, which is raised to 263, the scroller's own width; a text 300 wide gives 320, so
// the title scrolls sideways.
void PicViewCommitDialogIOS7::applyTitleWidthRule() {
    const bool tablet = commonAppDelegate::isIPad();
    double width = titleField_->font().sizeOfText(titleField_->text()).width + 20;
    if (!tablet && width <= 262) width = kFieldWidth;
    // These are the phone numbers times 1.7: 262 becomes 445.4 and 263 becomes 447.1.
    if (tablet && width <= 445.4) width = 447.1;
    titleField_->setFrame({0, 0, width, tablet ? kTabletTitleHeight : kTitleHeight});
    titleScrollView_->setContentSize(titleField_->frame().size);
}

void PicViewCommitDialogIOS7::textViewDidChange(pf::TextView& view) {
    // The comment view is clear and lies over the field, so a placeholder left there would show
    // through the typed text.
    commitField_->setPlaceholder(view.text().empty() ? pf::localized("message_please_input_comment") : std::string());
    if (pf::utf16Length(view.text()) > kCommentLimit) view.setText(pf::utf16Prefix(view.text(), kCommentLimit));
}

// This runs before the edit is applied and so measures the old text; the editing-changed action
// measures again afterwards. No edit is refused here, as the title limit is enforced by cutting
// later.
bool PicViewCommitDialogIOS7::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange /*range*/,
                                                            const std::string& /*replacement*/) {
    if (&field == titleField_.get()) applyTitleWidthRule();
    return true;
}

void PicViewCommitDialogIOS7::TextFieldEditingChangedNotification() {
    // The cut comes before the width rule, so that the field is fitted to the text that stays.
    if (pf::utf16Length(titleField_->text()) > kTitleLimit) {
        titleField_->setText(pf::utf16Prefix(titleField_->text(), kTitleLimit));
    }
    applyTitleWidthRule();
}

bool PicViewCommitDialogIOS7::textFieldShouldBeginEditing(pf::TextField& field) {
    // The comment field is just the frame around the comment view. Refusing the keyboard here
    // leaves the typing to that view.
    if (field.tag() == kCommentFieldTag) return false;
    keyboardWillShow();
    return true;
}

bool PicViewCommitDialogIOS7::textViewShouldBeginEditing(pf::TextView& /*view*/) {
    keyboardWillShow();
    return true;
}

bool PicViewCommitDialogIOS7::textViewShouldEndEditing(pf::TextView& /*view*/) {
    keyboardWillHide();
    return true;
}

bool PicViewCommitDialogIOS7::textFieldShouldReturn(pf::TextField& /*field*/) { return true; }

bool PicViewCommitDialogIOS7::textFieldShouldEndEditing(pf::TextField& /*field*/) {
    keyboardWillHide();
    return true;
}

void PicViewCommitDialogIOS7::touchesEnded(const pf::Touches& touches) {
    // Giving up the keyboard leads to the should-end handlers above for the text being edited, and
    // through them to keyboardWillHide().
    titleField_->resignFirstResponder();
    txtView_->resignFirstResponder();
    PlovikAlertView::touchesEnded(touches);
}

}  // namespace qv
