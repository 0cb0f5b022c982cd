/*
 * Edits one binder memo, either a new one or a stored one that opens read-only. remoteFileUrl_
 * decides which: initViewData sets it before the view loads, viewDidLoad derives the enabled
 * controls from it, and saving branches on it between a fresh upload and a move followed by an
 * upload. contentChanged_ records edits and decides whether cancelling asks first and whether a
 * stored memo is sent at all. Leaving goes through goBack, directly or from closeTimer_, and that
 * also takes the overlay down. The target binder is read from the shared hub whenever it is
 * needed.
 */
#include "memo/MemoCreateViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/Settings.h"
#include "memo/BinderMemoFile.h"
#include "memo/BinderOperations.h"
#include "memo/MemoBottomView.h"
#include "memo/MemoEditView.h"
#include "memo/SelectBinderViewController.h"
#include "screens/FilePickNotification.h"
#include "screens/ScreenRegistry.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/TextUtil.h"
#include "platform/graphics/Font.h"
#include "platform/time/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace qv {

namespace {

// Width left free to the right of the insert bar, both when it is created and each time the
// keyboard moves it.
constexpr double kInsertBarRightGap = 48;
constexpr double kBottomSpace = 100;

std::shared_ptr<CalendarDataManager> editorHub() { return commonAppDelegate::calDataManger(); }

// A missing hub and an unset name both give the localized default; a name that is set but empty is
// returned as it is.
std::string currentBinderOrDefault() {
    const auto hub = editorHub();
    return hub && hub->currentBinderName ? *hub->currentBinderName : pf::localized("word_default_binder");
}

// Taken off both the text height and the operations bar's position, so the two stay in step on
// tall screens.
double iphoneXSpace() { return QVCommon::isIphoneXOverScreenSize() ? 64 : 0; }

}  // namespace

MemoCreateViewController::MemoCreateViewController() {
    if (initialized_) return;
    initialized_ = true;
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("binder_new_note"));
}

MemoCreateViewController::~MemoCreateViewController() {
    // The timer's callback holds the screen weakly, so a late firing would do nothing; this ends
    // the wait itself.
    if (closeTimer_) closeTimer_->invalidate();
}

std::weak_ptr<MemoCreateViewController> MemoCreateViewController::weakSelf() {
    return std::static_pointer_cast<MemoCreateViewController>(shared_from_this());
}

void MemoCreateViewController::initViewData(std::optional<std::string> uk, std::string displayName,
                                            std::optional<std::string> timestamp) {
    // A key marks a stored memo, and only then is the text taken from the settings, where the
    // current file's content must already be. Without a key the editor starts empty.
    remoteFileUrl_ = std::move(uk);
    displayName_ = std::move(displayName);
    timestamp_ = std::move(timestamp);
    if (remoteFileUrl_) {
        const auto settings = commonAppDelegate::settings();
        defaultText_ = settings ? settings->initialContentOfCurrentFile.get().value_or("") : std::string();
    }
    // Clears the new-note title that the constructor gave.
    setTitle({});
}

// Height of the text with no keyboard up. Both keyboard handlers start from this value and not
// from the current frame, so repeated changes do not add up.
double MemoCreateViewController::textHeight() const {
    return CommonAppConfig::getScreenHeight() - kBarHeight - kBottomSpace - iphoneXSpace();
}

void MemoCreateViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    // Every closure below captures this weak pointer; a strong one would make the screen own views
    // and buttons that own the screen.
    const auto weak = weakSelf();
    view()->setBackgroundColor(QVCommon::dynamicWhiteColor());
    groupBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(15, 0, width - 30, kBarHeight));
    groupBtn_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    groupBtn_->setTitleColor(pf::Color(0.5, 0.5, 0.5));
    groupBtn_->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    groupBtn_->setAccessibilityLabel("binder-button");
    groupBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->binderSelect();
    });
    view()->addSubview(groupBtn_);
    auto line = std::make_shared<pf::View>(pf::Rect(0, 39, width, 0.3));
    line->setBackgroundColor(pf::Color(0.5, 0.5, 0.5, 0.3));
    view()->addSubview(line);
    contentsTextField_ = std::make_shared<MemoEditView>(pf::Rect(10, kBarHeight, width - 20, textHeight()));
    contentsTextField_->setFont(pf::Font::systemFont(18));
    contentsTextField_->setTextAlignment(pf::TextAlignment::Left);
    contentsTextField_->setDelegate(std::weak_ptr<pf::TextViewDelegate>(weak));
    contentsTextField_->setAccessibilityLabel("memo-text");
    if (!defaultText_.empty()) contentsTextField_->setText(defaultText_);
    view()->addSubview(contentsTextField_);
    buildOperationsBar(width, height, iphoneXSpace());
    // Starts kBottomSpace below the view's lower edge, out of sight until the keyboard brings it
    // up. Its action is installed then too, not here.
    memoEditExtention_ = std::make_shared<MemoBottomView>(
        pf::Rect(0, view()->bounds().size.height + kBottomSpace, view()->bounds().size.width - kInsertBarRightGap,
                 kInsertBarHeight),
        MemoBottomView::kInsertType);
    memoEditExtention_->setTitles({"word_memo_edit_insert_date", "word_memo_edit_insert_time",
                                   "word_memo_edit_insert_file_path", "word_memo_edit_insert_folder_path"});
    view()->addSubview(memoEditExtention_);
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("alert_cancel"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancelEdit();
        }));
    // Has to exist before viewDidLoad, since setSaveEnabled returns without effect when there is
    // no right button.
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_save"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->saveMemoClick();
        }));
}

// Places the bar for stored memos and gives it its action once; viewDidLoad hides it for a new
// memo.
void MemoCreateViewController::buildOperationsBar(double width, double height, double tall) {
    oprationsView_ = std::make_shared<MemoBottomView>(pf::Rect(0, height - kBarHeight - 64 - tall, width, kBarHeight),
                                                      MemoBottomView::kOperationsType);
    oprationsView_->setTitles({"menu_file_edit", "menu_file_delete", "word_duplicate", "menu_file_copy"});
    oprationsView_->setAction([weak = weakSelf()](pf::Button& button) {
        if (auto self = weak.lock()) self->memoFileEditButtonClick(button);
    });
    view()->addSubview(oprationsView_);
}

void MemoCreateViewController::viewDidLoad() {
    const auto hub = editorHub();
    // Written to the shared hub, not just to this screen, so whatever reads the current binder
    // afterwards sees the default name too.
    if (hub && !hub->currentBinderName) hub->currentBinderName = pf::localized("word_default_binder");
    // A stored memo opens with text, Save and binder button locked and the operations bar showing;
    // a new one is the reverse. The edit and duplicate operations unlock text and Save later.
    const bool existing = remoteFileUrl_.has_value();
    groupBtn_->setUserInteractionEnabled(!existing);
    contentsTextField_->setEditable(!existing);
    setSaveEnabled(!existing);
    oprationsView_->setHidden(!existing);
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    // The handler is tied to the will-show notification, despite its name. The notification center
    // outlives the screen, so these three closures hold it weakly.
    observers_.emplace_back(center, center.addObserver(std::string(pf::kKeyboardWillShowNotification),
                                                       [weak](const pf::Notification&) {
                                                           if (auto self = weak.lock()) self->handleKeyboardDidShow();
                                                       }));
    observers_.emplace_back(center, center.addObserver(std::string(pf::kKeyboardWillHideNotification),
                                                       [weak](const pf::Notification&) {
                                                           if (auto self = weak.lock()) self->handleKeyboardWillHide();
                                                       }));
    observers_.emplace_back(center, center.addObserver(std::string(FilePickNotification::kName),
                                                       [weak](const pf::Notification& note) {
                                                           if (auto self = weak.lock()) self->insertPath(note);
                                                       }));
}

void MemoCreateViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    // Repeated on each appearance, so a binder name changed in the hub while another screen was on
    // top shows on the button.
    refreshBinderButton();
}

void MemoCreateViewController::viewDidAppear(bool /*animated*/) {
    contentsTextField_->setDataDetectorTypes(pf::DataDetectorTypeAll);
    // Brings the keyboard up at once for a new memo; a stored one is not editable yet and is left
    // for reading.
    if (contentsTextField_->isEditable()) (void)contentsTextField_->becomeFirstResponder();
}

void MemoCreateViewController::refreshBinderButton() {
    groupBtn_->setTitle(pf::format("%@ %@", currentBinderOrDefault(), pf::localized("greater_than")));
}

// ---- keyboard and the insert bar

void MemoCreateViewController::handleKeyboardDidShow() {
    contentsTextField_->setEditable(true);
    adjustPanelsWithKeyBordHeight(pf::Keyboard::shownFrame().size.height);
    memoEditExtention_->setHidden(false);
    // Installed at each showing of the keyboard. setAction drops the previous target, so one touch
    // still makes one insertion.
    memoEditExtention_->setAction([weak = weakSelf()](pf::Button& button) {
        if (auto self = weak.lock()) self->memoTextEditButtonSelect(button);
    });
}

void MemoCreateViewController::adjustPanelsWithKeyBordHeight(double keyboardHeight) {
    const auto& size = view()->bounds().size;
    // The bar's lower edge meets the keyboard's top: in a view 700 high with a keyboard of 300,
    // the bar ends at 400.
    memoEditExtention_->setFrame(pf::Rect(0, size.height - keyboardHeight - kInsertBarHeight,
                                          size.width - kInsertBarRightGap, kInsertBarHeight));
    memoEditExtention_->layOutButtons();
    pf::Rect frame = contentsTextField_->frame();
    // With a keyboard of 300 and then one of 250, the height ends at textHeight() - 250, not 550
    // less, because the full height is computed afresh.
    frame.size.height = textHeight() - keyboardHeight;
    contentsTextField_->setFrame(frame);
}

void MemoCreateViewController::handleKeyboardWillHide() {
    pf::Rect frame = contentsTextField_->frame();
    frame.size.height = textHeight();
    contentsTextField_->setFrame(frame);
    const auto& size = view()->bounds().size;
    // Parks the bar just under the lower edge instead of hiding it; the next showing sets its
    // frame and lays the buttons out again.
    memoEditExtention_->setFrame(pf::Rect(0, size.height, size.width - kInsertBarRightGap, kInsertBarHeight));
}

void MemoCreateViewController::memoTextEditButtonSelect(const pf::Button& button) {
    switch (button.tag()) {
        case 0: return insertTime(0);
        case 1: return insertTime(1);
        // Tags 2 and 3 open the same picker. The insert bar gives its fourth button no size, so in
        // practice touches come from tag 2.
        case 2:
        case 3: return selectFile();
        default: return;
    }
}

void MemoCreateViewController::insertTime(int64_t which) {
    (void)contentsTextField_->becomeFirstResponder();
    const std::string now = Path::dateStringWithFormat("yyyy-MM-dd HH:mm:ss");
    // From "2024-05-06 07:08:09" the first choice takes 11 units, "2024-05-06 " with its trailing
    // space, and the second the 8 units "07:08:09". Inserting date and then time therefore needs
    // no extra space.
    insertText(which == 0 ? pf::utf16Substring(now, 0, 11) : pf::utf16Substring(now, 11, 8));
}

void MemoCreateViewController::selectFile() {
    auto picker = ScreenRegistry::make(ScreenKind::memoFilePicker);
    // Nothing is pushed if the registry has no picker to give or the screen is in no navigation
    // stack. The chosen path comes back as a notification, handled by insertPath.
    if (auto navigation = navigationController(); picker && navigation) navigation->pushViewController(picker, true);
}

void MemoCreateViewController::insertPath(const pf::Notification& note) {
    const auto* path = note.userInfo.get(std::string(FilePickNotification::kPathKey)).asString();
    // A notification without a string under the path key is ignored.
    if (!path) return;
    insertText(*path);
    contentsTextField_->setEditable(true);
    (void)contentsTextField_->becomeFirstResponder();
}

void MemoCreateViewController::insertText(const std::string& text) {
    const std::string current = contentsTextField_->text();
    // Positions count UTF-16 units, and the clamp keeps a stale selection inside the text. Nothing
    // selected is replaced: in "abcd" with the selection starting at 1, inserting "XY" gives
    // "aXYbcd" and puts the cursor at 3.
    const size_t at = std::min(contentsTextField_->selectedRange().location, pf::utf16Length(current));
    contentsTextField_->setText(pf::utf16Replace(current, at, 0, text));
    contentsTextField_->setSelectedRange({at + pf::utf16Length(text), 0});
    // Set by hand so that cancelling and saving count an inserted date, time or path as an edit.
    contentChanged_ = true;
}

// ---- the text

void MemoCreateViewController::textViewDidChange(pf::TextView& /*view*/) { contentChanged_ = true; }

bool MemoCreateViewController::shouldChangeTextInRange(pf::TextView& view, pf::TextRange range,
                                                       const std::string& replacement) {
    const size_t length = pf::utf16Length(view.text());
    // The clamp keeps the unsigned subtraction below from wrapping. Replacing 3 of 10 units with 5
    // gives 10 - 3 + 5 = 12, and a result of exactly kMaxTextLength is still accepted.
    const size_t replaced = std::min(range.length, length);
    return length - replaced + pf::utf16Length(replacement) <= BinderMemoFile::kMaxTextLength;
}

// ---- the operations bar and its questions

void MemoCreateViewController::memoFileEditButtonClick(const pf::Button& button) {
    const int64_t tag = button.tag();
    // Editing starts at once, without a question; it discards nothing and keeps the key, so a
    // later save updates the same memo.
    if (tag == 0) {
        setSaveEnabled(true);
        contentsTextField_->setEditable(true);
        (void)contentsTextField_->becomeFirstResponder();
        return;
    }
    // Both tables are indexed by button tag; entry 0 only fills the place of the edit button. The
    // message keys do not follow the button titles: tag 2, duplicate, asks with message_memo_copy,
    // and tag 3, copy, with message_memo_paste.
    static const char* const kTitles[] = {"", "message_memo_delete", "message_memo_copy", "message_memo_paste"};
    static const int64_t kTags[] = {0, kDeleteTag, kDuplicateTag, kCopyTag};
    if (tag < 1 || tag > 3) return;
    const int64_t answerTag = kTags[tag];
    const auto weak = weakSelf();
    // Only the OK button has a handler, and it always passes index 0, the one index alertViewTag
    // acts on.
    AlertView::alertWithTitle(pf::localized(kTitles[tag]), "", pf::localized("alert_ok"),
                              [weak, answerTag] {
                                  if (auto self = weak.lock()) self->alertViewTag(answerTag, 0);
                              },
                              pf::localized("alert_cancel"), nullptr);
}

void MemoCreateViewController::alertViewTag(int64_t tag, int64_t buttonIndex) {
    if (buttonIndex != 0) return;
    switch (tag) {
        case kDeleteTag:
            commonAppDelegate::showActivitorWithCancelButton(pf::localized("word_deleting"));
            (void)BinderOperations::deleteBinderItem(BinderMemoFile::escapedPath(remoteFileUrl_.value_or("")), true);
            // The screen closes from the timer, so the overlay stays up until goBack hides it.
            return closeAfter(kCloseAfterDeleteSeconds);
        case kDuplicateTag:
            // Counts the copy as edited, so that leaving without a save asks first.
            contentChanged_ = true;
            setSaveEnabled(true);
            contentsTextField_->setEditable(true);
            (void)contentsTextField_->becomeFirstResponder();
            // Without a key the editor holds a new memo: the next save goes through postNewMemo
            // under a fresh marker, and the stored memo is left alone. Nothing is uploaded until
            // then.
            remoteFileUrl_.reset();
            memoEditExtention_->setHidden(false);
            return;
        case kCopyTag: return pf::Pasteboard::general().setString(contentsTextField_->text());
        case kDiscardTag:
            commonAppDelegate::showActivitor();
            return goBack();
        default: return;
    }
}

void MemoCreateViewController::setSaveEnabled(bool enabled) {
    const auto save = navigationItem().rightBarButtonItem();
    if (!save) return;
    save->setEnabled(enabled);
    navigationItem().setRightBarButtonItem(save);
}

void MemoCreateViewController::binderSelect() {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<SelectBinderViewController>(), true);
    }
}

void MemoCreateViewController::cancelEdit() {
    (void)view()->endEditing(true);
    // The flag is not reset when typing restores the old text, so that case still asks.
    if (!contentChanged_) {
        commonAppDelegate::showActivitor();
        return goBack();
    }
    const auto weak = weakSelf();
    AlertView::alertWithTitle(pf::localized("warning"), pf::localized("message_question_editing_memo_destory"),
                              pf::localized("button_destory"),
                              [weak] {
                                  if (auto self = weak.lock()) self->alertViewTag(kDiscardTag, 0);
                              },
                              pf::localized("alert_cancel"), nullptr);
}

void MemoCreateViewController::goBack() {
    // A close still waiting must not fire after this one, or it could pop a second time.
    if (closeTimer_) closeTimer_->invalidate();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    // Callers that put the overlay up before leaving rely on this line to remove it.
    commonAppDelegate::hideActivitor();
}

void MemoCreateViewController::closeAfter(double seconds) {
    // At most one close is pending; a newer request replaces the older one and starts its own
    // wait.
    if (closeTimer_) closeTimer_->invalidate();
    closeTimer_ = pf::Timer::scheduled(seconds, false, [weak = weakSelf()](pf::Timer&) {
        if (auto self = weak.lock()) self->goBack();
    });
}

// ---- saving

void MemoCreateViewController::saveMemoClick() {
    const std::string text = contentsTextField_->text();
    // Checked before the overlay goes up, so the early return has nothing to take down. Only a
    // truly empty text is refused; spaces or line breaks alone pass.
    if (text.empty()) {
        AlertView::alertWithTitle(pf::localized("alert"), pf::localized("blank_memo_saved"));
        return;
    }
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    const bool isNew = !remoteFileUrl_;
    const auto hub = editorHub();
    // The order of the tests matters: createBinder runs only for a new memo when the hub exists
    // and has no binder name.
    if (isNew && hub && !hub->currentBinderName &&
        BinderOperations::createBinder(std::nullopt) != ResultCode::kSuccess) {
        commonAppDelegate::hideActivitor();  // the creation has said why; the text stays
        return;
    }
    // An untouched stored memo is not sent again; goBack also removes the overlay shown above.
    if (!isNew && !contentChanged_) return goBack();
    const int64_t result = willPostText(text);
    // A failure keeps the screen and its text, so the user can try again; success leaves the
    // overlay up until the timed close.
    if (result != ResultCode::kSuccess) return reportFailedSave(result);
    closeAfter(kCloseAfterSaveSeconds);
}

void MemoCreateViewController::reportFailedSave(int64_t result) {
    commonAppDelegate::hideActivitor();
    // No network and the general failure each get their own alert; kTooLarge and kStorageFull only
    // have the overlay removed here.
    if (result == ResultCode::kNoNetwork) {
        AlertView::alertWithTitle("Network Error", "Can't connect to network.");
    } else if (result != ResultCode::kTooLarge && result != ResultCode::kStorageFull) {
        AlertView::alertWithTitle(pf::localized("warning"), pf::localized("message_save_failed_please_try_again"));
    }
}

int64_t MemoCreateViewController::willPostText(const std::string& text) {
    (void)view()->endEditing(true);
    // The key is tested here, after a duplicate may have dropped it, and this test is what lets
    // postEditedMemo dereference it.
    if (!remoteFileUrl_) return postNewMemo(text);
    postEditedMemo(text);
    return ResultCode::kSuccess;
}

int64_t MemoCreateViewController::postNewMemo(const std::string& text) {
    const auto config = commonAppDelegate::config();
    // Without a configuration the marker is made from an empty identifier.
    const std::string marker = BinderMemoFile::newMarker(config ? config->baseUUID.get() : std::string());
    const std::string name = BinderMemoFile::nameFor(marker, text);
    // The path is made of the current binder, the folder of the current month and the name,
    // escaped as a whole and used for both path fields of the upload.
    const std::string urlPath =
        BinderMemoFile::escapedPath(BinderMemoFile::memoPath(currentBinderOrDefault(), Path::partialCurrentMouthPathFromDate(), name));
    const int64_t result = StorageServiceLogic::uploadFileNewMemoApi(
        {BinderMemoFile::body(text), urlPath, urlPath, 2, name, true, std::nullopt, std::nullopt});
    // Left false whether or not the upload succeeded; postEditedMemo sets the same flag to true.
    if (const auto hub = editorHub()) hub->noNeedRefresh = false;
    return result;
}

void MemoCreateViewController::postEditedMemo(const std::string& text) {
    const auto settings = commonAppDelegate::settings();
    // The path in the settings wins; the key given to initViewData stands in when there are no
    // settings or no path in them.
    const std::string oldPath =
        (settings ? settings->remotePathOfCurrentFile.get() : std::nullopt).value_or(remoteFileUrl_.value_or(""));
    const std::string oldUrlPath = BinderMemoFile::escapedPath(oldPath);
    // The target uses today's month and the hub's current binder, not the memo's old folder. A
    // memo stored in March and saved in May therefore moves to May's folder, under its old name
    // reworked for the new text.
    const std::string newUrlPath = BinderMemoFile::escapedPath(BinderMemoFile::memoPath(
        currentBinderOrDefault(), Path::partialCurrentMouthPathFromDate(), BinderMemoFile::renamed(BinderMemoFile::lastComponent(oldPath), text)));
    // The key as the listing wrote it, escaped once: the server decodes the source header once.
    const std::string source = BinderMemoFile::escapedPath(*remoteFileUrl_);
    // Any value but success would do as a start: if no move is needed it stays, and the upload
    // below goes to the existing key.
    int64_t moved = ResultCode::kConflict;
    // The old path is reduced by memoAreaPathOfKey before the comparison, and equal paths skip the
    // move.
    if (BinderOperations::memoAreaPathOfKey(oldUrlPath) != newUrlPath) {
        moved = StorageServiceLogic::moveFile(newUrlPath, source, {{"isGoRunUpdateNewMemo", "1"}}, nullptr);
    }
    if (const auto hub = editorHub()) hub->noNeedRefresh = true;
    // The move comes first because its outcome picks the upload's target: the new path after a
    // successful move, otherwise the old key, so the text is still sent when the move fails.
    const bool atNewPlace = moved == ResultCode::kSuccess;
    (void)StorageServiceLogic::uploadFileNewMemoApi({BinderMemoFile::body(text), atNewPlace ? newUrlPath : source,
                                                     atNewPlace ? newUrlPath : oldUrlPath, 2, text, false, timestamp_,
                                                     std::string()});
}

}  // namespace qv
