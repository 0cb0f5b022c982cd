/*
 * Shows a room's messages for the current month in a table and runs the actions on a message. A
 * reload lists the month folder through ChatListLoaders, swaps the rows under rowsMutex_ and then
 * has the table read them again. A tap on a cell's button comes back as a tag, which is turned
 * into a row, and that row's message is kept in currentFile_. The sheet and alert callbacks carry
 * no message of their own: they act on currentFile_, so it has to be set before a sheet opens.
 * Callbacks into the screen hold it weakly and do nothing once it is gone.
 */
#include "chat/ChatListViewController.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "chat/ChatAttachmentOpener.h"
#include "chat/ChatEditViewController.h"
#include "chat/FormerChatViewController.h"
#include "chat/QVChatListCell.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/ConfigInfo.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/chat/ChatPostFormat.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/TextUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace qv {

namespace {

constexpr int64_t kTextKind = 5;

// Empty when there is no data manager or no room has been chosen.
std::string currentRoom() {
    const auto hub = commonAppDelegate::calDataManger();
    return hub ? hub->currentChatRoomFullPath.value_or("") : std::string();
}

std::string signedInUser() {
    const auto record = commonAppDelegate::configDefine();
    return record ? record->userName.get() : std::string();
}

// "Today" means the same calendar day, not the last 24 hours: a post from 23:50 read at 00:10
// already gets the longer form with year, month and day. A text that is not an RFC 1123 date gives
// an empty string.
std::string timeText(const std::string& rfc1123Date) {
    const auto date = Rfc1123Date::dateFromRFC1123(rfc1123Date);
    if (!date) return {};
    const pf::Calendar calendar;
    const pf::DateComponents parts = calendar.components(*date);
    const pf::DateComponents today = calendar.components(pf::Date::now());
    if (parts.year == today.year && parts.month == today.month && parts.day == today.day) {
        return pf::format(pf::localized("chat_time_today"), static_cast<long>(parts.hour), static_cast<long>(parts.minute));
    }
    return pf::format(pf::localized("chat_time_past"), static_cast<long>(parts.year), static_cast<long>(parts.month),
                      static_cast<long>(parts.day), static_cast<long>(parts.hour), static_cast<long>(parts.minute));
}

std::shared_ptr<OpenFileOption> chatApiOption() {
    auto option = std::make_shared<OpenFileOption>();
    option->texts.emplace("x-xqs-api-version", ChatListViewController::kChatApiVersion);
    return option;
}

}  // namespace

ChatListViewController::ChatListViewController() {
    if (initialized_) return;
    initialized_ = true;
    const std::string room = currentRoom();
    // The month is worked out once, here, so a screen left open past the end of a month does not
    // move to the new folder by itself. For the room "/Sales" the path starts with
    // "/CHATROOM/Sales/.CHAT./" and ends with the month part.
    homeDirPath_ = pf::format("/CHATROOM%@/.CHAT./%@", room, Path::partialCurrentMouthPathFromDate());
    setHidesBottomBarWhenPushed(true);
    setTitle(ChatPostFormat::lastPathComponent(room));
}

// shared_from_this needs a shared_ptr that already owns the object, so this must not be called
// from the constructor; the table is wired up in loadView instead.
std::weak_ptr<ChatListViewController> ChatListViewController::weakSelf() {
    return std::static_pointer_cast<ChatListViewController>(shared_from_this());
}

void ChatListViewController::loadView() {
    QVViewController::loadView();
    const double width = CommonAppConfig::getScreenWidth();
    chatTableView_ = std::make_shared<pf::TableView>(pf::Rect(0, 0, width, CommonAppConfig::getScreenHeight() - 64));
    const auto weak = weakSelf();
    chatTableView_->setDataSource(weak);
    chatTableView_->setDelegate(weak);
    chatTableView_->setAccessibilityLabel("chat-table");
    view()->addSubview(chatTableView_);
    for (const auto& item : {navigationItem().leftBarButtonItem(), navigationItem().rightBarButtonItem()}) {
        if (item) item->setTintColor(themeBlueColor());
    }
}

void ChatListViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// ---- rows

ChatListLoaders::Messages ChatListViewController::dataArray() const {
    // Hands out a copy, so the caller can walk the rows without the lock while a reload replaces
    // them.
    std::lock_guard hold(rowsMutex_);
    return dataArray_;
}

// Gives null for a row outside the list, which can happen when the table or a button still refers
// to rows that a reload has replaced. The returned pointer keeps the message alive after the lock
// is released.
std::shared_ptr<CalendarLogMemoInfo> ChatListViewController::rowAt(int64_t row) const {
    std::lock_guard hold(rowsMutex_);
    if (row < 0 || row >= static_cast<int64_t>(dataArray_.size())) return nullptr;
    return dataArray_[static_cast<size_t>(row)];
}

void ChatListViewController::replaceRows(ChatListLoaders::Messages rows) {
    // Declared outside the locked block on purpose: the old rows are released when the method
    // returns, after the mutex is free, so readers do not wait for their destruction.
    ChatListLoaders::Messages old;
    {
        std::lock_guard hold(rowsMutex_);
        old.swap(dataArray_);
        dataArray_ = std::move(rows);
    }
}

void ChatListViewController::reloadRows() {
    // Before loadView there is no table; the new rows are simply held until one asks for them.
    if (!chatTableView_) return;
    chatTableView_->reloadData();
    chatTableView_->setScrollsToTop(true);
}

std::string ChatListViewController::textOf(const CalendarLogMemoInfo& message) { return message.fileName.value_or(""); }

// The author's identity decides whether the post is the user's own, while the authorname is only
// shown. The result is the time, two spaces and the member; if the date cannot be read, the time
// part is empty.
std::string ChatListViewController::timeAndMemberText(const CalendarLogMemoInfo& message) {
    const auto& post = message.fileInfo;
    if (!post) return {};
    const bool mine = fileInformation::textOf(post->author) == signedInUser();
    const std::string member = mine ? pf::localized("chat_my_message") : fileInformation::textOf(post->authorname);
    return timeText(fileInformation::textOf(post->creationdate)) + pf::format("  %@", member);
}

int64_t ChatListViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    std::lock_guard hold(rowsMutex_);
    return static_cast<int64_t>(dataArray_.size());
}

// Must measure with the same width and text that cellForRowAtIndexPath passes to the cell, or the
// content will not fit its row. A row that has gone is measured as an empty one.
double ChatListViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto message = rowAt(indexPath.row);
    const double width = CommonAppConfig::getScreenWidth();
    if (!message) return QVChatListCell::folderListCellHeight(width, "", nullptr);
    return QVChatListCell::folderListCellHeight(width, textOf(*message), message.get());
}

std::shared_ptr<pf::TableViewCell> ChatListViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                 pf::IndexPath indexPath) {
    const double width = CommonAppConfig::getScreenWidth();
    const auto message = rowAt(indexPath.row);
    if (!message) return QVChatListCell::folderListCellFromTableView(table, width, "", "", nullptr, nullptr, nullptr, 0);
    const auto weak = weakSelf();
    // The row number goes in last so that the buttons can report it: optionOpenMenu and
    // optionAttach subtract kButtonTagBase from the sender's tag, so a tag of base + 4 means row
    // 4.
    return QVChatListCell::folderListCellFromTableView(
        table, width, textOf(*message), timeAndMemberText(*message), message.get(),
        [weak](pf::Button& sender) {
            if (auto self = weak.lock()) self->optionOpenMenu(sender);
        },
        [weak](pf::Button& sender) {
            if (auto self = weak.lock()) self->optionAttach(sender);
        },
        indexPath.row);
}

// ---- reloads

void ChatListViewController::syncTable() { reload(true); }

void ChatListViewController::syncTable2() { reload(false); }

// Blocks until the listing is in. The rows are replaced whatever came back, so a listing without
// entries empties the table. The swap has to come before reloadRows, because the table reads its
// rows through this object.
void ChatListViewController::reload(bool showOverlay) {
    if (showOverlay) commonAppDelegate::showActivitor();
    ChatListLoaders::Messages loaded = ChatListLoaders::loadChatListEntries(homeDirPath_, showOverlay);
    if (showOverlay) commonAppDelegate::hideActivitor();
    replaceRows(std::move(loaded));
    reloadRows();
}

// ---- footer

void ChatListViewController::addTableFooter() {
    // The footer hangs on the table, so a call made before loadView has no effect.
    if (!chatTableView_) return;
    const double width = CommonAppConfig::getScreenWidth();
    auto footer = std::make_shared<pf::View>(pf::Rect(0, 0, width, kFooterHeight));
    // Two hairlines 0.3 high, at the top and at 49.7, the lower one ending at 50.0. The button
    // below spans 1 to 50 and so fills the space between them.
    for (const double y : {0.0, 49.7}) {
        auto line = std::make_shared<pf::View>(pf::Rect(15, y, width, 0.3));
        line->setBackgroundColor(pf::Color(0.5, 0.5, 0.5, 0.3));
        footer->addSubview(line);
    }
    auto former = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(15, 1, width - 15, 49));
    former->setBackgroundColor(pf::Color::clear());
    former->setContentHorizontalAlignment(pf::ContentHorizontalAlignment::Left);
    former->setTitle(pf::localized("former_chat_list"));
    former->setAccessibilityLabel("former_chat_list");
    former->titleLabel().setFont(pf::Font::systemFont(12));
    former->setTitleColor(themeBlueColor());
    former->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->getFormerChat();
    });
    footer->addSubview(former);
    chatTableView_->setTableFooterView(footer);
}

void ChatListViewController::getFormerChat() {
    if (auto navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<FormerChatViewController>(), true);
    }
}

// ---- the message menu

void ChatListViewController::optionOpenMenu(const pf::Button& sender) {
    const auto message = rowAt(sender.tag() - QVChatListCell::kButtonTagBase);
    if (!message) return;
    // Uses the row's own text and width, so "read more" is offered only for a message the measure
    // finds too long for its cell.
    const ShowReadMoreModel measure = QVChatListCell::isShowReadMore(
        textOf(*message), CommonAppConfig::getScreenWidth(), ShowReadMoreModel::textFont());
    currentFile_ = message;
    const auto weak = weakSelf();
    // Wraps a member function as a sheet block. The screen is locked only when the block runs, so
    // an open sheet does not keep it alive.
    const auto run = [weak](void (ChatListViewController::*action)()) {
        return [weak, action] {
            if (auto self = weak.lock()) ((*self).*action)();
        };
    };
    // The two lists run in parallel: the title at an index belongs to the block at the same index.
    // An entry must be pushed to both or to neither.
    std::vector<std::string> titles;
    std::vector<SheetView::Block> blocks;
    if (measure.isShowReadMore()) {
        titles.push_back(pf::localized("read_more_text"));
        blocks.push_back(run(&ChatListViewController::doReadMoreAction));
    }
    titles.push_back(pf::localized("menu_file_copy"));
    blocks.push_back(run(&ChatListViewController::doContentCopyAction));
    // Deleting is offered on the post's owner field, not on the author field that
    // timeAndMemberText compares.
    if (message->fileInfo && fileInformation::textOf(message->fileInfo->owner) == signedInUser()) {
        titles.push_back(pf::localized("menu_file_delete"));
        blocks.push_back(run(&ChatListViewController::doContentDeleteConfirm));
    }
    // Cancel passes -1, which actionSheetTag ignores. The other entries run their own blocks and
    // must not be sent there, since index 0 would open an attachment.
    SheetView::sheetWithTitle("", "", titles, blocks, pf::localized("button_cancel_japanese"), [weak] {
        if (auto self = weak.lock()) self->actionSheetTag(kSheetTag, -1);
    });
}

void ChatListViewController::doReadMoreAction() {
    if (!currentFile_ || !currentFile_->fileInfo) return;
    const auto& post = currentFile_->fileInfo;
    // Stored before the post is opened, because the viewer takes its title from this key.
    pf::UserDefaults::standard().setString(fileInformation::textOf(post->authorname),
                                           std::string(ChatEditViewController::kAuthorNameKey));
    // Written to the entry shared with the list row, so the value stays on that row's message
    // after the viewer closes.
    post->fileExt = kTextKind;
    StorageServiceLogic::openFile(post, chatApiOption(), true, navigationController());
}

void ChatListViewController::doContentCopyAction() {
    if (!currentFile_) return;
    const std::string text = textOf(*currentFile_);
    // Lengths count UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two. A text within the limit is copied straight from the row; a longer one is read
    // from the posted body on the server.
    if (pf::utf16Length(text) <= ShowReadMoreModel::kNameTextLimit) return pf::Pasteboard::general().setString(text);
    copyFromServer(*currentFile_);
}

// The callback captures nothing of the screen or the message, so it does not depend on either when
// the data arrives. A body that cannot be decoded, is empty or yields no values leaves the
// pasteboard as it was.
void ChatListViewController::copyFromServer(const CalendarLogMemoInfo& message) {
    if (!message.fileInfo) return;
    StorageServiceLogic::downloadFileToMemory(*message.fileInfo, [](const pf::Bytes& data) {
        const std::optional<std::string> body = decodeTextFileData(data);
        if (!body || body->empty()) return;
        // The limit applies to the whole decoded body before parsing, not to the text taken out of
        // it.
        if (pf::utf16Length(*body) > ChatPostFormat::kMaxBodyUnits) {
            return AlertView::alertWithTitle(pf::localized("alert"), pf::localized("message_max_text_count"));
        }
        const auto values = ChatPostFormat::parseBody(*body);
        if (values && !values->empty()) pf::Pasteboard::general().setString(values->front());
    });
}

// The message is not captured with the question: doContentDeleteAction deletes whatever
// currentFile_ holds when OK is tapped.
void ChatListViewController::doContentDeleteConfirm() {
    const auto weak = weakSelf();
    AlertView::alertWithTitle(pf::localized("chatmessage_delete"), "", pf::localized("alert_ok"),
                              [weak] {
                                  if (auto self = weak.lock()) self->doContentDeleteAction();
                              },
                              pf::localized("alert_cancel"), nullptr);
}

void ChatListViewController::doContentDeleteAction() {
    // Checked before the overlay goes up, so this return has nothing to take down.
    if (!currentFile_ || !currentFile_->fileInfo) return;
    commonAppDelegate::showActivitor();
    const std::string path = Path::urlPathFromPath(Path::pathFromUk(fileInformation::textOf(currentFile_->fileInfo->uk)));
    const int64_t result = StorageServiceLogic::deleteFile(path, pf::StringMap{{"x-xqs-api-version", kChatApiVersion}});
    // The refresh runs while the overlay is still showing, and a failed delete leaves the rows as
    // they are.
    if (result == ResultCode::kSuccess) refreshViewAfterContentDeleteAction();
    commonAppDelegate::hideActivitor();
}

// ---- the attachment

void ChatListViewController::optionAttach(const pf::Button& sender) {
    const auto message = rowAt(sender.tag() - QVChatListCell::kButtonTagBase);
    if (!message) return;
    currentFile_ = message;
    const auto weak = weakSelf();
    // Builds the block for one answer. It passes through the main queue, so actionSheetTag runs in
    // a later turn, after the sheet's own callback has returned, and the screen is locked only
    // then.
    const auto answer = [weak](int64_t index) {
        return [weak, index] {
            pf::DispatchQueue::main()->async([weak, index] {
                if (auto self = weak.lock()) self->actionSheetTag(kSheetTag, index);
            });
        };
    };
    // The sheet's single entry is the attachment's file name: "/Sales/plan.pdf" is offered as
    // "plan.pdf".
    const std::string name = ChatPostFormat::lastPathComponent(message->selectFilePath.value_or(""));
    SheetView::sheetWithTitle("", "", name, answer(0), pf::localized("button_cancel_japanese"), answer(-1));
}

// Only index 0, the attachment's name, opens anything; the tag plays no part. The path is read
// from currentFile_, which optionAttach set before showing the sheet.
void ChatListViewController::actionSheetTag(int64_t /*tag*/, int64_t buttonIndex) {
    if (buttonIndex != 0 || !currentFile_) return;
    ChatAttachmentOpener::open(currentFile_->selectFilePath.value_or(""), navigationController());
}

}  // namespace qv
