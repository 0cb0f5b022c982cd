/*
 * Runs one screen in two roles: writing a new chat post, or showing an existing one, with
 * isViewer() deciding at each step. A shown post is filled by initViewData() before the view
 * loads; a new one collects its text from the text view and its attachment from the file picker,
 * camera or album, which all end in showAttachment(). Sending hands both to ChatPostSender and
 * leaves only on success. hasAttachment_ drives the send button, the discard question and the role
 * of the attach button. Views and members are touched on the main thread; background work comes
 * back there through a weak reference.
 */
#include "chat/ChatEditViewController.h"

#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "chat/ChatAttachmentOpener.h"
#include "chat/ChatAttachmentUploads.h"
#include "chat/ChatListRefreshTarget.h"
#include "chat/ChatPostSender.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "screens/FilePickNotification.h"
#include "screens/ScreenRegistry.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"

namespace qv {

namespace {

constexpr double kMargin = 10;
constexpr double kBarHeight = 50;
constexpr double kButtonSide = 30;
constexpr double kMediaButtonSide = 36;
// The layout always takes the keyboard for 216 points, plus 36 for any other height.
constexpr double kKeyboardExtra = 36;

std::shared_ptr<pf::Button> barButton(const char* image, pf::Rect frame) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, frame);
    button->setImage(pf::Image::named(image));
    return button;
}

void frameBorder(pf::View& view) {
    view.layer().setBorderWidth(1);
    view.layer().setBorderColor(pf::Color::fromRgb255(211, 211, 211));
    view.layer().setCornerRadius(6);
    view.layer().setMasksToBounds(true);
}

// A number rather than a bool, so that layout formulas can multiply their tall-screen offset by
// it.
double tallScreen() { return QVCommon::isIphoneXOverScreenSize() ? 1 : 0; }

// The server has switched the album (and with it the camera) off: says so when the edition asks.
bool albumSwitchedOff() {
    const auto record = commonAppDelegate::configDefine();
    // Without a configuration record the album counts as available.
    if (!record || record->disableAlbum.load() == 0) return false;
    const auto config = commonAppDelegate::config();
    // The alert is optional, but the answer is true either way, so callers stop even when nothing
    // was shown.
    if (config && config->showAlertIfFunctionDisabled) {
        AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
    }
    return true;
}

}  // namespace

// ---- making

ChatEditViewController::ChatEditViewController() {
    setHidesBottomBarWhenPushed(true);
    setTitle(pf::localized("create_new_chat"));
}

// Hands the screen out already owned by a shared_ptr. weakSelf() relies on shared_from_this(),
// which throws when there is no owner, so the constructor must not call it.
std::shared_ptr<ChatEditViewController> ChatEditViewController::create() {
    return std::shared_ptr<ChatEditViewController>(new ChatEditViewController());
}

ChatEditViewController::~ChatEditViewController() = default;

// Every stored callback takes this weak form. Buttons and observers are held by the screen itself,
// so a strong capture would keep it alive for good.
std::weak_ptr<ChatEditViewController> ChatEditViewController::weakSelf() {
    return std::static_pointer_cast<ChatEditViewController>(shared_from_this());
}

// Must run before the view loads: buildTextView() and layOutViewer() read defaultText_, and the
// viewer's bar is laid out from attachPath_. Calling it later would leave the screen showing the
// old values.
void ChatEditViewController::initViewData(std::optional<std::string> uk, std::string displayName,
                                          std::optional<std::string> timestamp) {
    remoteFileUrl_ = uk.value_or("");
    displayName_ = std::move(displayName);
    timestamp_ = std::move(timestamp);
    const ChatPostFormat::NameParts parts = ChatPostFormat::splitName(displayName_);
    // attachPath_ is the attachment of a post being shown, attachment_ the one of a post being
    // written. hasAttachment_ is set for either, and an empty path counts as none.
    if (parts.attachmentPath && !parts.attachmentPath->empty()) {
        attachPath_ = parts.attachmentPath;
        hasAttachment_ = true;
    }
    const auto settings = commonAppDelegate::settings();
    // The body isn't an argument: it is read from the shared settings, which must already hold the
    // text of this post. Without settings or content an empty string is parsed, and defaultText_
    // is set only if that yields a value.
    const auto body = settings ? settings->initialContentOfCurrentFile.get() : std::nullopt;
    if (const auto values = parseeChatTextXMLString(body.value_or("")); values && !values->empty()) {
        defaultText_ = values->front();
    }
    setTitle(pf::UserDefaults::standard().stringForKey(std::string(kAuthorNameKey)).value_or(""));
}

std::optional<std::vector<std::string>> ChatEditViewController::parseeChatTextXMLString(const std::string& body) {
    return ChatPostFormat::parseBody(body);
}

// ---- building

void ChatEditViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    const double height = CommonAppConfig::getScreenHeight();
    buildTextView(width, height);
    buildAttachmentBar(width, height, tallScreen());
    // buildTextView() leaves the text locked, so only the writing role opens it.
    if (!isViewer()) contentsTextField_->setEditable(true);
}

void ChatEditViewController::buildTextView(double width, double height) {
    // On a 375 by 667 screen the text is 355 wide and 313 high and ends at 323. The bar built next
    // starts at 667 - 339 = 328, five points below.
    contentsTextField_ = std::make_shared<pf::TextView>(pf::Rect(kMargin, kMargin, width - 2 * kMargin, height - 354));
    contentsTextField_->setFont(pf::Font::systemFont(18));
    contentsTextField_->setTextAlignment(pf::TextAlignment::Left);
    contentsTextField_->setEditable(false);
    contentsTextField_->setDelegate(weakSelf());
    contentsTextField_->setAccessibilityLabel("chat-text");
    if (defaultText_) contentsTextField_->setText(*defaultText_);
    view()->addSubview(contentsTextField_);
}

// Only creates the bar and its buttons. What the attach button looks like and does depends on the
// state, so layOutEditorBar(), layOutViewer() and showAttachment() set its image later.
void ChatEditViewController::buildAttachmentBar(double width, double height, double tall) {
    const double barWidth = width - 2 * kMargin;
    attachView_ = std::make_shared<pf::View>(pf::Rect(kMargin, height - 339 - 64 * tall, barWidth, kBarHeight));
    attachView_->setBackgroundColor(QVCommon::createiOS13UIColorlightR(229, 229, 229, 1, 44, 44, 44, 1));
    attachView_->setUserInteractionEnabled(true);
    attachView_->setAccessibilityLabel("chat-attachment-bar");
    view()->addSubview(attachView_);
    // Leaves room for the two media buttons. In a bar 355 wide the attach button sits at 231, the
    // album at 271 and the camera at 313; without them it moves to 315, near the right edge.
    const double x = enableChatAddFolder() ? barWidth - 124 : barWidth - 40;
    addAttachment_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(x, 10, kButtonSide, kButtonSide));
    addAttachment_->setAccessibilityLabel("chat-attach");
    const auto weak = weakSelf();
    addAttachment_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->addFile();
    });
    attachView_->addSubview(addAttachment_);
    // Both media buttons are made even when the edition doesn't show them, because later code
    // hides and shows them without a null check.
    deviceBtn_ = barButton("btn_camera_enter_sel", pf::Rect(barWidth - 42, 4, kMediaButtonSide, kMediaButtonSide));
    deviceBtn_->setAccessibilityLabel("chat-camera");
    deviceBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->deviceAction();
    });
    albumBtn_ = barButton("ic_menu_gallery", pf::Rect(barWidth - 84, 4, kMediaButtonSide, kMediaButtonSide));
    albumBtn_->setAccessibilityLabel("chat-album");
    albumBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->albumAction();
    });
    if (enableChatAddFolder()) {
        attachView_->addSubview(deviceBtn_);
        attachView_->addSubview(albumBtn_);
    }
}

void ChatEditViewController::viewDidLoad() {
    QVViewController::viewDidLoad();
    const auto weak = weakSelf();
    frameBorder(*contentsTextField_);
    frameBorder(*attachView_);
    if (isViewer()) {
        layOutViewer(CommonAppConfig::getScreenHeight(), tallScreen());
    } else {
        // Exists only in the writing role. In the viewer buttonSave_ stays null, which is why
        // other methods test it before use.
        buttonSave_ = std::make_shared<pf::BarButtonItem>(pf::localized("chat_cmnt_send"), pf::BarButtonItemStyle::Plain,
                                                          [weak](pf::BarButtonItem&) {
                                                              if (auto self = weak.lock()) self->saveChatClick();
                                                          });
        // Nothing can be sent yet. Text or an attachment enables it later.
        buttonSave_->setEnabled(false);
        buttonSave_->setTintColor(themeBlueColor());
        navigationItem().setRightBarButtonItem(buttonSave_);
        layOutEditorBar();
    }
    auto cancel = std::make_shared<pf::BarButtonItem>(pf::localized("alert_cancel"), pf::BarButtonItemStyle::Plain,
                                                      [weak](pf::BarButtonItem&) {
                                                          if (auto self = weak.lock()) self->cancelEditChat();
                                                      });
    cancel->setTintColor(themeBlueColor());
    navigationItem().setLeftBarButtonItem(cancel);
    observe();
}

// The look of the bar with no attachment. Used at the start and again by removeAttachment(), so it
// has to undo everything showAttachment() changes on the three buttons.
void ChatEditViewController::layOutEditorBar() {
    const double barWidth = attachView_->frame().size.width;
    addAttachment_->setTitle("");
    addAttachment_->setBackgroundImage(pf::Image::named("chat_file_add"));
    addAttachment_->setFrame(pf::Rect(enableChatAddFolder() ? barWidth - 124 : barWidth - 40, 10, kButtonSide, kButtonSide));
    deviceBtn_->setHidden(false);
    albumBtn_->setHidden(false);
}

void ChatEditViewController::layOutViewer(double height, double tall) {
    contentsTextField_->setText(defaultText_.value_or(""));
    contentsTextField_->setEditable(false);
    contentsTextField_->setContentInset({});
    const pf::Rect text = contentsTextField_->frame();
    // With nothing attached the bar goes away and the text takes its space: 667 - 84 = 583 points
    // high on a 667-point screen.
    if (!hasAttachment_ || !attachPath_) {
        contentsTextField_->setFrame(pf::Rect(text.origin.x, kMargin, text.size.width, height - 84));
        attachView_->removeFromSuperview();
        return;
    }
    // The text gives up space for the bar. At a height of 667 it runs from 10 to 537 and the bar
    // from 543 to 593; a tall screen moves both edges up by 64.
    contentsTextField_->setFrame(pf::Rect(text.origin.x, kMargin, text.size.width, height - 140 - 64 * tall));
    attachView_->setFrame(pf::Rect(kMargin, height - 124 - 64 * tall, text.size.width, kBarHeight));
    // Passes false for the picture flag, so an attached photo gets the icon that belongs to its
    // file name here, not the one used for fresh uploads.
    showAttachmentIcon(*attachPath_, ChatPostFormat::lastPathComponent(*attachPath_), false);
    addAttachment_->setBackgroundImage(pf::Image::named("icon_view_file"));
    addAttachment_->setFrame(pf::Rect(attachView_->frame().size.width - 40, 10, kButtonSide, kButtonSide));
    deviceBtn_->setHidden(true);
    albumBtn_->setHidden(true);
}

void ChatEditViewController::showAttachmentIcon(const std::string& path, const std::string& shownName, bool picture) {
    // The icon and label are made once and reused. removeAttachment() only takes them off the bar,
    // so they are added to it again at the end.
    if (!fileImageView_) fileImageView_ = std::make_shared<pf::ImageView>();
    // Tested first: something uploaded from the device gets the picture icon whatever its path or
    // name says.
    if (picture) {
        fileImageView_->setImage(pf::Image::named("icon_picture"));
        fileImageView_->setFrame(pf::Rect(4, 10, 42, 30));
    } else if (ChatPostFormat::isFolderAttachment(path)) {
        fileImageView_->setImage(pf::Image::named("icon_folder"));
        fileImageView_->setFrame(pf::Rect(10, 10, 30, 30));
    } else {
        fileImageView_->setImage(pf::Image::named(StorageServiceLogic::getFileImageByFileName(shownName, false)));
        fileImageView_->setFrame(pf::Rect(4, 10, 42, 30));
    }
    if (!fileNameLabel_) {
        fileNameLabel_ = std::make_shared<pf::Label>(pf::Rect(55, 0, 200, kBarHeight));
        fileNameLabel_->setFont(pf::Font::systemFont(12));
        fileNameLabel_->setAccessibilityLabel("chat-attachment-name");
    }
    fileNameLabel_->setText(shownName);
    attachView_->addSubview(fileImageView_);
    attachView_->addSubview(fileNameLabel_);
}

void ChatEditViewController::observe() {
    auto& center = pf::NotificationCenter::defaultCenter();
    const auto weak = weakSelf();
    // These two observers last from loading until the screen goes away, not just while it is
    // visible. The file picker is pushed on top of this screen, so its pick arrives while the
    // screen is covered.
    batchObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(BatchThread::kBatchCommandCompleted), [weak](const pf::Notification& note) {
            // Posted on the upload worker's thread: the screen reacts on the main one.
            pf::DispatchQueue::main()->async([weak, info = note.userInfo] {
                if (auto self = weak.lock()) self->batchCommandCompleted(info);
            });
        }));
    pickObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(FilePickNotification::kName), [weak](const pf::Notification& note) {
            if (auto self = weak.lock()) self->insertFile(note.userInfo);
        }));
}

void ChatEditViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    auto& center = pf::NotificationCenter::defaultCenter();
    // Registered before viewDidAppear() raises the keyboard, so the first appearance already
    // adjusts the layout.
    keyboardObserver_ = pf::ScopedObserver(
        center, center.addObserver(std::string(pf::kKeyboardWillShowNotification),
                                   [weak = weakSelf()](const pf::Notification& note) {
                                       if (auto self = weak.lock()) self->handleKeyboardDidShow(note.userInfo);
                                   }));
    contentsTextField_->setDataDetectorTypes(pf::DataDetectorTypeAll);
}

void ChatEditViewController::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    // A viewer's text isn't editable, so no keyboard comes up for it.
    if (contentsTextField_->isEditable()) (void)contentsTextField_->becomeFirstResponder();
}

void ChatEditViewController::viewWillDisappear(bool animated) {
    QVViewController::viewWillDisappear(animated);
    // Replacing the observer with an empty one ends the subscription, so a keyboard raised on
    // another screen doesn't move this layout.
    keyboardObserver_ = pf::ScopedObserver();
}

bool ChatEditViewController::enableChatAddFolder() const {
    const auto config = commonAppDelegate::config();
    // A missing configuration counts as enabled.
    return !config || config->enableChatAddFolder;
}

// Looks the room up anew on each call, so the answer follows whichever room is current at that
// moment. It is empty when there is no calendar manager or no current room.
std::string ChatEditViewController::roomPath() const {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->currentChatRoomFullPath.value_or("") : std::string();
}

// ---- text

void ChatEditViewController::handleKeyboardDidShow(const pf::Value& userInfo) {
    const pf::Rect keyboard = pf::Keyboard::rectFromValue(userInfo.get(std::string(pf::kKeyboardFrameEndUserInfoKey)));
    // Only the exact portrait height goes without the extra. On a 667-point screen the text is
    // then 313 high with the bar at 328; any other keyboard height gives 277 and 292.
    const double extra = keyboard.size.height == pf::Keyboard::kPortraitHeight ? 0 : kKeyboardExtra;
    const double height = CommonAppConfig::getScreenHeight();
    const double tall = tallScreen();
    contentsTextField_->setContentInset({});
    pf::Rect text = contentsTextField_->frame();
    // The text height and the bar's origin must subtract the same extra and tall-screen amounts.
    // That keeps the gap between them at five points in every combination.
    text.size.height = height - 354 - extra - 104 * tall;
    contentsTextField_->setFrame(text);
    pf::Rect bar = attachView_->frame();
    bar.origin.y = height - 339 - extra - 104 * tall;
    attachView_->setFrame(bar);
}

// A post may be sent with text, with an attachment, or with both. Does nothing in the viewer,
// which has no send button.
void ChatEditViewController::updateSendButton(size_t textUnits) {
    if (buttonSave_) buttonSave_->setEnabled(textUnits > 0 || hasAttachment_);
}

// Works out the length the text would have before the change is made. With 10 units present, 3
// selected and 2 pasted, 10 - 3 + 2 = 9 is checked against the limit, and reaching the limit
// exactly is still allowed.
bool ChatEditViewController::shouldChangeTextInRange(pf::TextView& view, pf::TextRange range,
                                                     const std::string& replacement) {
    // Counted in UTF-16 units, so a character outside the basic plane, such as most emoji, counts
    // as two.
    const size_t current = pf::utf16Length(view.text());
    // The subtraction below is unsigned. Capping the range at the current length keeps it from
    // wrapping round to a huge number.
    const size_t replaced = std::min(range.length, current);
    const size_t length = current - replaced + pf::utf16Length(replacement);
    const bool allowed = length <= ChatPostFormat::kMaxBodyUnits;
    // A refused change leaves the text as it is, so the button then follows the present length.
    updateSendButton(allowed ? length : current);
    return allowed;
}

void ChatEditViewController::textViewDidChange(pf::TextView& view) {
    // Keeps the end of the text in sight while typing at the end.
    if (view.selectedRange().location < pf::utf16Length(view.text())) return;
    // The part of the content below the visible edge. Content 500 high, scrolled by 180 in a
    // 313-point view, overflows by 7, so the offset becomes 180 + 7 + 7 = 194, leaving a small
    // space under the last line.
    const double overflow = view.contentSize().height - (view.contentOffset().y + view.bounds().size.height);
    if (overflow > 0) view.setContentOffset({view.contentOffset().x, view.contentOffset().y + overflow + 7}, true);
}

// ---- sending and leaving

void ChatEditViewController::saveChatClick() {
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    (void)contentsTextField_->resignFirstResponder();
    // The overlay stays up until the send has returned its result, and is taken down before any
    // alert or pop that answers it.
    const int64_t result = ChatPostSender::send(roomPath(), contentsTextField_->text(), attachment_);
    commonAppDelegate::hideActivitor();
    answerSendResult(result);
}

// Only success leaves the screen. On any other result the text and attachment stay as they are, so
// the user can press send again.
void ChatEditViewController::answerSendResult(int64_t result) {
    switch (result) {
        case ResultCode::kSuccess:
            return leaveAfterSend();
        // The sender reports an overlong text itself, apart from the check made while typing.
        case ChatPostSender::kTooLong:
            return AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_max_text_count"));
        case ResultCode::kNoNetwork:
            return AlertView::alertWithTitle("Network Error", "Can't connect to network.");
        case ResultCode::kStorageFull:
        case ResultCode::kTooLarge:
        case ResultCode::kUnauthorized:
            return;  // the storage client has said so itself
        default:
            return AlertView::alertWithTitle(pf::localized("warning"),
                                             pf::localized("message_save_failed_please_try_again"));
    }
}

void ChatEditViewController::leaveAfterSend() {
    // Cleared before the pop, so the flag already allows a refresh when the list comes back.
    if (const auto hub = commonAppDelegate::calDataManger()) hub->noNeedRefresh = false;
    const auto navigation = navigationController();
    if (navigation) (void)navigation->popViewControllerAnimated(true);
    // Read after the pop, when the top screen is the one this post was opened from.
    const auto list = navigation ? std::dynamic_pointer_cast<ChatListRefreshTarget>(navigation->topViewController())
                                 : nullptr;
    // A list that is showing search results is left alone. Without a navigation controller, or
    // over some other kind of screen, the notification still goes out.
    if (list && list->isSearchResultStatus()) return;
    // The task captures nothing, so it can run after this screen has been released.
    pf::RunLoop::main()->postAfter(kRefreshDelaySeconds, [] {
        pf::NotificationCenter::defaultCenter().post(std::string(kChatListRefreshNotification));
    });
}

void ChatEditViewController::cancelEditChat() {
    (void)contentsTextField_->resignFirstResponder();
    // Asks only when something would be lost. A viewer, or a post with neither text nor
    // attachment, closes at once.
    if (isViewer() || (contentsTextField_->text().empty() && !hasAttachment_)) return goBack();
    const auto weak = weakSelf();
    (void)AlertView::alertWithTitle(
        pf::localized("word_editing_chat_destory"), pf::localized("message_question_editing_chat_destory"),
        pf::localized("button_destory"),
        [weak] {
            if (auto self = weak.lock()) self->alertViewTag(kDiscardQuestionTag, 0);
        },
        pf::localized("alert_cancel"), nullptr);
}

void ChatEditViewController::alertViewTag(int64_t tag, int64_t buttonIndex) {
    if (tag == kDiscardQuestionTag && buttonIndex == 0) goBack();
}

// The way out for cancelling, discarding and a viewer closed by a finished upload. The
// notification is posted even when there is no navigation controller to pop.
void ChatEditViewController::goBack() {
    pf::NotificationCenter::defaultCenter().post(std::string(kNeedRefreshNotification));
    const auto navigation = navigationController();
    if (!navigation) return;
    // The pop may drop the navigation controller's reference, perhaps the last one, while this
    // method is still running.
    const auto self = shared_from_this();  // kept through the pop
    (void)navigation->popViewControllerAnimated(true);
    const auto list = std::dynamic_pointer_cast<ChatListRefreshTarget>(navigation->topViewController());
    // The list is synchronised directly here, without the delay used after sending, and again not
    // while it shows search results.
    if (list && !list->isSearchResultStatus()) list->syncTable2();
}

void ChatEditViewController::batchCommandCompleted(const pf::Value& userInfo) {
    // Someone else's upload never discards what is being typed.
    if (!isViewer()) return;
    const pf::Value& paths = userInfo.get(std::string(BatchThread::kCompletedPathsKey));
    // Only the first completed path is examined. A batch without paths, or whose first entry isn't
    // a string, closes the viewer.
    const std::string* first = paths.size() > 0 ? paths.at(0).asString() : nullptr;
    if (first) {
        const std::string decoded = Path::pathFromUrlPath(*first);
        // The parent folder of the completed path, or an empty string when there is no slash. An
        // empty folder can't end in the suffix below, so the viewer closes.
        const std::string folder = decoded.substr(0, decoded.rfind('/') == std::string::npos ? 0 : decoded.rfind('/'));
        const std::string suffix = "/" + std::string(ChatPostFormat::kAttachmentFolderName);
        // Files landing directly in a room's attachment folder belong to a post, so their upload
        // leaves the viewer open. The folder must both lie under the share root and end with the
        // attachment folder's name.
        if (folder.starts_with(ChatPostFormat::kShareFileRoot) && folder.ends_with(suffix)) return;
    }
    goBack();
}

// ---- the attachment bar

void ChatEditViewController::addFile() {
    if (isViewer()) {
        if (attachPath_) ChatAttachmentOpener::open(*attachPath_, navigationController());
        return;
    }
    if (hasAttachment_) return removeAttachment();
    const auto picker = ScreenRegistry::make(ScreenKind::chatFilePicker);
    if (!picker) return;
    picker->setModalPresentationStyle(pf::ModalPresentationStyle::FullScreen);
    if (const auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void ChatEditViewController::removeAttachment() {
    attachment_.reset();
    // Must be cleared before the button is judged below, as both the send rule and the attach
    // button's role depend on it.
    hasAttachment_ = false;
    if (fileImageView_) fileImageView_->removeFromSuperview();
    if (fileNameLabel_) fileNameLabel_->removeFromSuperview();
    layOutEditorBar();
    // Remaining text is still enough to send, so the button is switched off only when that is
    // missing too.
    if (isEmptyString(contentsTextField_->text()) && buttonSave_) buttonSave_->setEnabled(false);
}

void ChatEditViewController::insertFile(const pf::Value& pick) {
    // A viewer observes the same notification, but a pick is never meant for it.
    if (isViewer()) return;
    // For a My Folder file this call already starts the copy to the current room. A pick that
    // yields nothing leaves any present attachment in place.
    auto attachment = ChatAttachmentUploads::fromFilePick(pick, roomPath());
    if (attachment) showAttachment(std::move(*attachment));
}

// The common end of the file picker, camera and album routes; must run on the main thread. It puts
// the bar into its "attached" state, in which the attach button removes the attachment.
void ChatEditViewController::showAttachment(ChatAttachment attachment) {
    showAttachmentIcon(attachment.path, attachment.shownName, attachment.isUploadedFromDevice());
    // Moved only after the icon and label have read the path and name from it.
    attachment_ = std::move(attachment);
    hasAttachment_ = true;
    addAttachment_->setBackgroundImage(pf::Image::named("chat_file_del"));
    addAttachment_->setTitle("");
    addAttachment_->setTitleColor(themeBlueColor());
    // Takes the right edge, which is free now that the camera and album buttons are hidden.
    addAttachment_->setFrame(pf::Rect(attachView_->frame().size.width - 40, 10, kButtonSide, kButtonSide));
    deviceBtn_->setHidden(true);
    albumBtn_->setHidden(true);
    // Collapses a selection to a caret, so that the next key typed doesn't replace the selected
    // text.
    contentsTextField_->setSelectedRange({contentsTextField_->selectedRange().location, 0});
    contentsTextField_->setEditable(true);
    (void)contentsTextField_->becomeFirstResponder();
    // An attachment alone is enough to send, so the text isn't checked.
    if (buttonSave_) buttonSave_->setEnabled(true);
}

// ---- camera

void ChatEditViewController::deviceAction() {
    // The checks run from the edition's switch over the hardware to the permission, and each stops
    // with its own message. A permission not yet decided passes, and the camera is shown.
    if (albumSwitchedOff()) return;
    if (!pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::camera)) {
        return AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("word_camera_not_exist"));
    }
    const auto status = pf::CaptureDevice::authorizationStatusForVideo();
    if (status == pf::PhotoAuthorizationStatus::Restricted || status == pf::PhotoAuthorizationStatus::Denied) {
        return AlertView::alertWithMessage(pf::localized("messgae_privacy_camera_setting"));
    }
    imagePicker_ = std::make_shared<pf::ImagePickerController>();
    imagePicker_->setDelegate(weakSelf());
    imagePicker_->setSourceType(pf::ImagePickerSourceType::camera);
    // Takes whatever the camera offers, so both photos and movies can come back to the finish
    // callback.
    imagePicker_->setMediaTypes(pf::ImagePickerController::availableMediaTypesForSourceType(pf::ImagePickerSourceType::camera));
    imagePicker_->setVideoQuality(pf::ImagePickerController::kQualityType640x480);
    imagePicker_->setShowsCameraControls(true);
    presentViewController(imagePicker_, true);
}

void ChatEditViewController::imagePickerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                                      const pf::ImagePickerMediaInfo& info) {
    // Detached before the dismissal, so this picker can't call the screen again.
    picker.setDelegate({});
    picker.dismissViewControllerAnimated(true);
    imagePicker_.reset();
    std::optional<ChatAttachment> attachment;
    // An image is uploaded from memory and anything else from its file. With neither an image type
    // nor a URL, nothing is attached.
    if (info.mediaType == pf::ImagePickerController::kMediaTypeImage) {
        attachment = ChatAttachmentUploads::cameraPhoto(info.originalImage, roomPath());
    } else if (info.mediaURL) {
        attachment = ChatAttachmentUploads::cameraMovie(*info.mediaURL, roomPath());
    }
    if (!attachment) return;
    // Shown in a later turn of the main queue, after this callback has returned, because
    // showAttachment() also raises the keyboard.
    pf::DispatchQueue::main()->async([weak = weakSelf(), shown = std::move(*attachment)] {
        if (auto self = weak.lock()) self->showAttachment(shown);
    });
}

void ChatEditViewController::imagePickerDidCancel(pf::ImagePickerController& picker) {
    picker.setDelegate({});
    picker.dismissViewControllerAnimated(true);
    imagePicker_.reset();
}

// ---- album

void ChatEditViewController::albumAction() {
    if (albumSwitchedOff()) return;
    using Status = pf::PhotoAuthorizationStatus;
    auto& library = pf::PhotoLibrary::shared();
    switch (library.authorizationStatus()) {
        case Status::Authorized:
        case Status::Limited:
            return albumClickStep2();
        case Status::Denied:
            return AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("messgae_load_image_setting"));
        case Status::NotDetermined:
        // Both remaining states go on to ask the user for access.
        case Status::Restricted:
            break;
    }
    library.requestAuthorization([weak = weakSelf()](Status answer) {
        // The answer leads to an alert or a picker, so it is handled on the main thread whichever
        // thread delivers it.
        pf::DispatchQueue::main()->async([weak, answer] {
            if (answer != Status::Authorized) {
                AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_album_not_exist"));
            } else if (auto self = weak.lock()) {
                self->albumClickStep2();
            }
        });
    });
}

void ChatEditViewController::albumClickStep2() {
    photoPicker_ = pf::PhotoLibrary::shared().isSavedPhotosAlbumAvailable()
                       ? ScreenRegistry::makePhotoPicker(1, weakSelf(), ScreenRegistry::PhotoPickMode::firstTapFinishes)
                       : nullptr;
    // Covers both cases: no saved photo album, and a registry that returns no picker.
    if (!photoPicker_) {
        return AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_album_not_exist"));
    }
    presentViewController(photoPicker_, true);
}

void ChatEditViewController::veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& /*picker*/,
                                                                                   const pf::Value::Array& info) {
    // Moving the pointer out empties the member before the dismissal, so a repeated callback finds
    // no picker to dismiss.
    if (auto picker = std::move(photoPicker_)) picker->dismissViewControllerAnimated(true);
    if (!info.empty()) albumItemsPicked(info);
}

void ChatEditViewController::veskImagePickerControllerDidCancel(VeskImagePickerController& /*picker*/) {
    if (auto picker = std::move(photoPicker_)) picker->dismissViewControllerAnimated(true);
}

void ChatEditViewController::albumItemsPicked(pf::Value::Array items) {
    // doUploadTask: the uploads are queued off the main thread; the attachment comes back to it.
    pf::DispatchQueue::global()->async([weak = weakSelf(), items = std::move(items), room = roomPath()] {
        auto attachment = ChatAttachmentUploads::albumItems(items, room);
        if (!attachment) return;
        pf::DispatchQueue::main()->async([weak, shown = std::move(*attachment)] {
            if (auto self = weak.lock()) self->showAttachment(shown);
        });
    });
}

}  // namespace qv
