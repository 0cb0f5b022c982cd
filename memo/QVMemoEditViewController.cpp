/*
 * Edits one memo's text and uploads it on saving. Whether a remote path was given at construction
 * decides between writing back to that path and creating a memo in the upload folder. Typing
 * passes a length check first and then sets the changed flag, which cancelling consults before it
 * closes or asks. Both ways out end in close, which pops the screen.
 */
#include "memo/QVMemoEditViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/CommonAppConfig.h"
#include "config/Settings.h"
#include "memo/BinderMemoFile.h"
#include "memo/MemoEditView.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace qv {

namespace {

// Height kept free below the card for the keyboard, which comes up as soon as the screen appears.
constexpr double kKeyboardSpace = 252;
constexpr double kTallScreenLess = 105;

}  // namespace

QVMemoEditViewController::QVMemoEditViewController(std::optional<std::string> remoteFileUrl, std::string displayName,
                                                   std::optional<std::string> timestamp, std::string defaultText)
    : remoteFileUrl_(std::move(remoteFileUrl)),
      displayName_(std::move(displayName)),
      timestamp_(std::move(timestamp)),
      defaultText_(std::move(defaultText)) {}

void QVMemoEditViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    const double tall = QVCommon::isIphoneXOverScreenSize() ? kTallScreenLess : 0;
    view()->setBackgroundColor(pf::Color(0.85, 0.85, 0.85));
    // On a tall screen of 390 by 844 the card is 380 wide and 844 - 64 - 252 - 10 - 105 = 413
    // high; without the tall-screen part it would be 518.
    backView_ = std::make_shared<pf::View>(pf::Rect(5, 5, width - 10, height - 64 - kKeyboardSpace - 10 - tall));
    backView_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    backView_->layer().setCornerRadius(15);
    backView_->layer().setShadowColor(pf::Color::black());
    backView_->layer().setShadowOffset({0, 1});
    backView_->layer().setShadowRadius(1);
    backView_->layer().setShadowOpacity(0.9);
    view()->addSubview(backView_);
    const pf::Rect card = backView_->frame();
    // Inset by 6 on each side: a card of 380 by 413 at (5, 5) gives a text area of 368 by 401 at
    // (11, 11). The text view is the card's sibling, so its frame is in the outer view's
    // coordinates and it must be added after the card to lie on top.
    textView_ = std::make_shared<MemoEditView>(
        pf::Rect(card.origin.x + 6, card.origin.y + 6, card.size.width - 12, card.size.height - 12));
    textView_->setBackgroundColor(pf::Color::clear());
    textView_->setFont(pf::Font::systemFont(18));
    // shared_from_this needs the screen to be owned by a shared_ptr already, so loadView must not
    // be reached from the constructor.
    textView_->setDelegate(std::weak_ptr<pf::TextViewDelegate>(
        std::static_pointer_cast<QVMemoEditViewController>(shared_from_this())));
    textView_->setAccessibilityLabel("memo-text");
    view()->addSubview(textView_);
    // The bar buttons belong to the screen's own navigation item, so a strong pointer in their
    // handlers would keep the screen alive.
    const std::weak_ptr<QVMemoEditViewController> weak = std::static_pointer_cast<QVMemoEditViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("alert_cancel"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancelAction();
        }));
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_save"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->saveAction();
        }));
    setTitle({});
}

void QVMemoEditViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    textView_->setText(defaultText_);
    (void)textView_->becomeFirstResponder();
}

std::string QVMemoEditViewController::savePath() const {
    // A given remote path is used as it stands; the upload folder and the display name matter only
    // for a new memo.
    if (remoteFileUrl_) return *remoteFileUrl_;
    const auto settings = commonAppDelegate::settings();
    // The memo home folder stands in when there are no settings. A display name "a.txt" then gives
    // that folder's file path followed by "/a.txt".
    const std::string folder = settings ? settings->uploadFolderOfMemo() : std::string("/FOLDER/Memo");
    return pf::format("%@/%@", Path::filePathFromPath(folder), displayName_);
}

void QVMemoEditViewController::saveAction() {
    const std::string urlPath = Path::urlPathFromPath(savePath());
    const pf::Bytes body = BinderMemoFile::body(textView_->text());
    // An existing memo is sent with the timestamp it was opened with; a new one has none and sets
    // the flag the other leaves false. The two paths are equal in both cases, as savePath returns
    // the remote path when there is one.
    if (remoteFileUrl_) {
        (void)StorageServiceLogic::uploadFile({body, Path::urlPathFromPath(*remoteFileUrl_), urlPath, 2, displayName_,
                                               false, timestamp_, std::string()});
    } else {
        (void)StorageServiceLogic::uploadFile({body, urlPath, urlPath, 2, displayName_, true, std::nullopt, std::nullopt});
    }
    // Closes without the discard question even after changes, since the text has just been handed
    // to uploadFile.
    close();
}

void QVMemoEditViewController::cancelAction() {
    (void)view()->endEditing(true);
    // The flag records that an edit happened, not that the text differs: a letter typed and
    // deleted again still leads to the question.
    if (!contentChanged_) return close();
    const std::weak_ptr<QVMemoEditViewController> weak = std::static_pointer_cast<QVMemoEditViewController>(shared_from_this());
    // Only the discard button has a handler; the other one leaves the editor open with its text.
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("message_question_editing_memo_destory"),
                              pf::localized("button_destory"),
                              [weak] {
                                  if (auto self = weak.lock()) self->alertViewTag(kDiscardTag, 0);
                              },
                              pf::localized("alert_cancel"), nullptr);
}

void QVMemoEditViewController::alertViewTag(int64_t /*tag*/, int64_t buttonIndex) {
    // Button 0 is the discard answer; the tag is not looked at, so any alert routed here with 0
    // closes the editor.
    if (buttonIndex == 0) close();
}

void QVMemoEditViewController::close() {
    // Does nothing when the screen is not inside a navigation controller.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void QVMemoEditViewController::textViewDidChange(pf::TextView& /*view*/) { contentChanged_ = true; }

bool QVMemoEditViewController::shouldChangeTextInRange(pf::TextView& view, pf::TextRange range,
                                                       const std::string& replacement) {
    const size_t length = pf::utf16Length(view.text());
    // Capped at the text's length, because the subtraction below is unsigned and a longer range
    // would wrap round to a huge number.
    const size_t replaced = std::min(range.length, length);
    // Works out the length after the edit: 10 units with 3 replaced by 5 make 12. Lengths are
    // UTF-16 units, so a character outside the basic plane counts as two, and a result exactly at
    // the limit is accepted.
    return length - replaced + pf::utf16Length(replacement) <= BinderMemoFile::kMaxTextLength;
}

}  // namespace qv
