/*
 * Runs a folder-browsing screen that shows rows in pages, opens folders, walks back through a
 * history, and hands menus, search, paste, thumbnails and the upload refresh to helper objects. A
 * tap goes from didSelectRowAtIndexPath to accessFolderList, which picks the upload queue, the
 * root list or a request made by listingRoad; the roads that replace this screen's rows end in
 * showRows. currentDirInfo, accessDirInfoArray, dataArray and currPage describe one state and have
 * to change together. A shared_ptr must own the screen before its view loads, because loadView
 * calls shared_from_this.
 */
#include "browser/DirectoryBaseViewController.h"

#include "browser/FileMenuActions.h"
#include "browser/FileMenuRules.h"
#include "browser/FolderMenuRules.h"
#include "browser/FolderSlideLists.h"
#include "browser/NetPrintViewController.h"
#include "browser/PasteOperation.h"
#include "browser/RenameDialog.h"
#include "browser/TrashOperations.h"
#include "browser/FolderScreenMenu.h"
#include "browser/FolderScreenSearch.h"
#include "browser/FolderSortPicker.h"
#include "browser/LockAndOpen.h"
#include "browser/ReservedFolderRows.h"
#include "browser/NewFolderDialog.h"
#include "browser/SearchViewController.h"
#include "browser/ShortcutCreation.h"
#include "browser/SortMenuItems.h"
#include "browser/ThumbnailDownloadQueue.h"
#include "browser/UploadQueueRows.h"
#include "browser/UploadCategorySelectionDialogRenew.h"
#include "browser/UploadQueueTimer.h"
#include "browser/UploadSetShareViewController.h"
#include "browser/WebPublishViewController.h"
#include "CloudServiceSDK/CloudService/BatchThread.h"
#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/ApplicationShell.h"
#include "common/ImageLabel.h"
#include "common/PageSelectScrollView.h"
#include "common/QVCommon.h"
#include "common/QVTableView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Image.h"
#include "platform/time/DispatchQueue.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "storage/facade/DownloadAlerts.h"
#include "storage/files/FileListSort.h"
#include "storage/offline/OffLineBatchThread.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>

namespace qv {

namespace {

// Notifications the paste bar and the shell post; their owners live above this room.
constexpr std::string_view kUpdatePasteButton = "UPDATE_PASTE_BUTTON";
constexpr std::string_view kWillBeForcedLogout = "NotificationWillBeForcedLogout";
constexpr std::string_view kConfidentialFolderSuffix = "_confidential_distribution";
// Option keys that markConfidentialRows sets to "1" on folder rows: this one for rows listed in a
// folder whose id ends with the suffix above, the next one for rows listed under a folder that
// already carries either mark.
constexpr std::string_view kConfidentialMark = "isALCSubFolder1";
constexpr std::string_view kConfidentialChildMark = "isALCSubFolder2";
constexpr double kLongPressSeconds = 0.8;

// A record with no fields filled in serves as the root: the constructor starts with one as
// currentDirInfo, and goBack passes one to accessFolderList to return to the root list.
std::shared_ptr<fileInformation> emptyRecord() { return std::make_shared<fileInformation>(); }

// A null record matches no key, so callers need no check of their own.
bool hasKey(const fileInformation* record, std::string_view key) { return record && record->uk == key; }

// Rounds up, so a partly filled last page counts. If a page held 100 rows, 100 rows would give 1
// page, 101 would give 2 and 0 would give 0.
int64_t pageCount(size_t rows) {
    return static_cast<int64_t>((rows + DirectoryBaseViewController::kRowsPerPage - 1) /
                                DirectoryBaseViewController::kRowsPerPage);
}

std::shared_ptr<ApplicationShell> shell() { return commonAppDelegate::object(); }

// This text is also a marker: updateLeftButtonTitle puts it on the left button at the root list,
// and goBack compares the button's title with it to decide whether to leave the screen. It is
// empty when there is no shell or no stored name.
std::string previousScreenTitle() {
    const auto application = shell();
    return application ? application->prevViewIDBeforeGotoFileList().value_or("") : std::string();
}

}  // namespace

DirectoryBaseViewController::DirectoryBaseViewController()
    : currentDirInfo(emptyRecord()),
      thumbnails_(ThumbnailDownloadQueue::create()),
      refreshTimer_(std::make_unique<UploadQueueTimer>([this] { refreshCurrentDir(); })),
      search_(std::make_shared<FolderScreenSearch>(*this)),
      menu_(std::make_unique<FolderScreenMenu>(*this)),
      fileMenu_(std::make_unique<FileMenuActions>(*this)),
      paste_(std::make_unique<PasteOperation>(*this)) {
    initialize();
    dataArray = defaultDataArray();
}

// The thumbnail worker holds its queue, not the screen: it is stopped here.
DirectoryBaseViewController::~DirectoryBaseViewController() { thumbnails_->shutdown(); }

void DirectoryBaseViewController::initialize() {
    // A second call must do nothing, or the logout notification would be observed twice and
    // hidePasteView would run twice for one post.
    if (initialized) return;
    initialized = true;
    observe(kWillBeForcedLogout, &DirectoryBaseViewController::hidePasteView);
}

// Registers a member function for a notification and makes sure it runs on the main thread, since
// the handlers touch views. The token goes into observers_, which the screen owns.
void DirectoryBaseViewController::observe(std::string_view name, void (DirectoryBaseViewController::*handler)()) {
    auto& center = pf::NotificationCenter::defaultCenter();
    auto token = center.addObserver(std::string(name), [this, handler](const pf::Notification&) {
        if (pf::RunLoop::isMainThread()) {
            (this->*handler)();
            return;
        }
        // Off the main thread the call is queued with a weak reference only. If the screen has
        // gone by then, or no shared_ptr owns it yet, the lock gives null and the handler is
        // skipped.
        auto weak = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(weak_from_this().lock()));
        pf::DispatchQueue::main()->async([weak, handler] {
            if (auto screen = weak.lock()) ((*screen).*handler)();
        });
    });
    observers_.emplace_back(center, token);
}

std::weak_ptr<DirectoryBaseViewController> DirectoryBaseViewController::weakScreen() {
    return std::static_pointer_cast<DirectoryBaseViewController>(weak_from_this().lock());
}

// Opens the screen on one date folder: with index "2024_05_17" and home path "/HOME", jumpPath
// becomes "2024/05/17" and the requested path "/HOME/2024/05/17". A missing or empty index, or
// "-1", leaves both as they were. A filled jumpPath also changes the first left button title and
// the parent row.
void DirectoryBaseViewController::startAtDateIndex(const std::optional<std::string>& index, std::string_view homePath) {
    if (!index || index->empty() || *index == "-1") return;
    std::string path = *index;
    std::replace(path.begin(), path.end(), '_', '/');
    jumpPath = path;
    setRequestFolderPath(std::string(homePath) + "/" + path);
}

void DirectoryBaseViewController::setRequestFolderPath(const std::string& path) {
    // An unchanged path returns early, so setting the same path again does not refresh the search
    // button, the paste button or the path label.
    if (path == requestFolderPath_) return;
    requestFolderPath_ = path;
    updateSearchButtonStatus();
    updatePasteBtn();
    updatePathViewContent();
    if (viewingSearchResult) setTitle(searchResultTitle());
    // The path can be set before loadView has made the button, hence the check.
    if (rightButton_) rightButton_->setEnabled(enableMenuButton());
}

// Back in the folder that was searched, the title also counts the rows the search left shown.
std::string DirectoryBaseViewController::searchResultTitle() const {
    std::string title = pf::localized("title_search_result");
    if (requestFolderPath_ == originalRequestFolderPath) {
        title += pf::format(pf::localized("custom_how_much"), static_cast<int64_t>(search_->searchResult.size()));
    }
    return title;
}

// ---- set-up and layout

void DirectoryBaseViewController::loadView() {
    QVViewController::loadView();
    const double width = QVCommon::getMainScreenBounds().size.width;
    // Only weak copies of this pointer go into the button and gesture closures. The screen owns
    // those controls, so a strong copy would form a cycle and the screen would not be destroyed.
    const auto self = std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this());

    leftButton_ = std::make_shared<pf::Button>(pf::ButtonType::System);
    // With a jumpPath the screen was opened in the middle of the tree, so the button starts as a
    // plain back button instead of naming the previous screen.
    setLeftButtonTitle(jumpPath.empty() ? previousScreenTitle() : pf::localized("button_back"));
    leftButton_->addTarget(pf::ControlEventTouchUpInside, [weak = std::weak_ptr(self)](pf::Control&) {
        if (auto screen = weak.lock()) screen->goBack();
    });
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(leftButton_));
    rightButton_ = std::make_shared<pf::Button>(pf::ButtonType::System, pf::Rect{0, 0, kBarButtonSide, kBarButtonSide});
    rightButton_->setImage(pf::Image::named("ic_menu_group"));
    rightButton_->setAccessibilityLabel("ic_menu_group");
    rightButton_->addTarget(pf::ControlEventTouchUpInside, [weak = std::weak_ptr(self)](pf::Control&) {
        if (auto screen = weak.lock()) screen->openMenu();
    });
    navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(rightButton_));

    toolbarBack_ = std::make_shared<pf::View>(pf::Rect{0, 0, width, kToolbarHeight});
    toolbarBack_->setBackgroundColor(QVCommon::getToolBarColor());
    toolbarBack_->setUserInteractionEnabled(true);
    view()->addSubview(toolbarBack_);
    pathLabel_ = std::make_shared<ImageLabel>(pf::Rect{0, 0, 0, kToolbarHeight});
    pathLabel_->setImage(pf::Image::named("icon_folder_log"));
    pathLabel_->setFont(pf::Font::systemFont(14));
    toolbarBack_->addSubview(pathLabel_);

    tableView_ = QVTableView::createNewQVTableViewDefault();
    tableView_->setDelegate(self);
    tableView_->setDataSource(self);
    view()->addSubview(tableView_);
    auto longPress = std::make_shared<pf::LongPressGestureRecognizer>([weak = std::weak_ptr(self)](pf::GestureRecognizer& recognizer) {
        // The recognizer reports several states for one press; acting only on Began gives one call
        // to handleLongPress for each press.
        if (recognizer.state() != pf::GestureRecognizerState::Began) return;
        if (auto screen = weak.lock()) screen->handleLongPress(recognizer.locationInView(screen->tableView().get()));
    });
    longPress->setMinimumPressDuration(kLongPressSeconds);
    tableView_->addGestureRecognizer(longPress);

    pageBar_ = std::make_shared<PageSelectScrollView>(pf::Rect{0, 0, width, 0});
    pageBar_->setDelegatePageSelectScrollView(self);
    pageBar_->setHidden(true);
    view()->addSubview(pageBar_);

    // These observers are added after the views are built, because their handlers update the
    // table, the path bar or the refresh timer of a loaded screen.
    observe(kUpdatePasteButton, &DirectoryBaseViewController::updatePasteBtn);
    observe(CloudService::kBatchStarted, &DirectoryBaseViewController::onStartUpload);
    observe(CloudService::kBatchStopped, &DirectoryBaseViewController::onEndUpload);
    observe(DownloadAlerts::kFolderNeedRefresh, &DirectoryBaseViewController::refreshCurrentDir);
    observe(Settings::kNotificationDisableShareChanged, &DirectoryBaseViewController::doDisableShare);
}

void DirectoryBaseViewController::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    if (const auto hub = commonAppDelegate::calDataManger()) {
        // The shared data manager is pointed at whichever folder screen appeared last, so this is
        // repeated on each appearance and not done once in loadView.
        hub->albumView.set(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
    }
    refreshLayoutAndData();
}

// Redraws the whole screen from the current state. With no data the full table is reloaded; with a
// row index under kIndexThumbnailKey only that row is, and only if its page is showing. Before the
// view is loaded it does nothing.
void DirectoryBaseViewController::refreshLayoutAndData(const pf::Value& data) {
    if (!isViewLoaded()) return;
    // This comes first because it can lower currPage and it shows or hides the page bar; both the
    // table layout and the row arithmetic below depend on the result.
    updatePageTabBar();
    updatePathViewContent();
    updatePathViewSize();
    updatePasteBtn();
    updateSearchButtonStatus();
    layoutTableAndPageBar();
    const pf::Value& thumbnailRow = data.isNull() ? data : data.get(std::string(kIndexThumbnailKey));
    if (thumbnailRow.isNull()) {
        tableView_->reloadData();
    } else {
        const int64_t index = thumbnailRow.toInteger();
        // The index counts through the whole of dataArray, not the page. If a page held 100 rows,
        // index 230 would be row 30 of page 2, and it would be skipped while page 0 or 1 is
        // showing.
        if (index / kRowsPerPage == currPage) {
            tableView_->reloadRowsAtIndexPaths({pf::IndexPath::forRow(index - currPage * kRowsPerPage, 0)},
                                               pf::TableViewRowAnimation::None);
        }
    }
    if (setsLeftButtonTitle()) updateLeftButtonTitle();
    rightButton_->setEnabled(enableMenuButton());
}

void DirectoryBaseViewController::layoutTableAndPageBar() {
    const pf::Size screen = pf::Screen::main().bounds().size;
    // The shorter side is used as the width and the longer as the height, so the layout is the
    // upright one even if the screen reports its bounds turned.
    const double shorter = std::min(screen.width, screen.height);
    const double longer = std::max(screen.width, screen.height);
    const double extra = QVCommon::isIphoneXOverScreenSize() ? kTallScreenExtra : 0;
    double tableHeight = longer - kNavigationAreaHeight - kToolbarHeight - extra;
    // Relies on updatePageTabBar having set the hidden state already; otherwise the table would
    // run under the bar or leave a gap above it.
    if (!pageBar_->isHidden()) tableHeight -= kPageBarHeight;
    tableView_->setFrame({0, kToolbarHeight, shorter, tableHeight});
    pageBar_->setFrame({0, longer - kNavigationAreaHeight - kPageBarHeight - extra, shorter, kPageBarHeight});
}

// At the root list the button names the previous screen, anywhere deeper it offers the jump to the
// top. goBack reads this title back, so the two methods have to agree on it.
void DirectoryBaseViewController::updateLeftButtonTitle() {
    setLeftButtonTitle(isAtRootList() ? previousScreenTitle() : pf::localized("button_top"));
}

void DirectoryBaseViewController::setLeftButtonTitle(const std::string& title) {
    // Before loadView there is no button and the title is dropped, not remembered.
    if (!leftButton_) return;
    leftButton_->setTitle(title);
    leftButton_->sizeToFit();
    pf::Rect frame = leftButton_->frame();
    // sizeToFit also changes the height, so the fixed bar height is put back and only the width
    // follows the text.
    frame.size.height = kBarButtonSide;
    leftButton_->setFrame(frame);
}

void DirectoryBaseViewController::updatePageTabBar() {
    if (!isViewLoaded()) return;
    // The upload queue is shown as one long list whatever its length, so it gets no page bar.
    const bool paged = dataArray.size() > static_cast<size_t>(kRowsPerPage) && !isShowingUploadQueue();
    if (!paged) {
        pageBar_->setSelectedTabIndex(0);
        pageBar_->setHidden(true);
        return;
    }
    pageBar_->setHidden(false);
    const int64_t pages = pageCount(dataArray.size());
    const std::string titleFormat = pf::localized("custom_page_number");
    std::vector<std::string> titles;
    titles.reserve(static_cast<size_t>(pages));
    // Titles count from 1 while currPage counts from 0, so the tab for currPage 0 reads as page 1.
    for (int64_t page = 1; page <= pages; ++page) titles.push_back(pf::format(titleFormat, page));
    // The list may have become shorter since the page was chosen; without this the table would ask
    // for rows past the end and stay empty.
    if (currPage >= pages) currPage = pages - 1;
    pageBar_->setTabItems(std::move(titles));
    pageBar_->setSelectedTabIndex(currPage);
    pageBar_->refreshView();
}

void DirectoryBaseViewController::updatePathViewContent() {
    if (!pathLabel_) return;
    const std::string icon = StorageServiceLogic::getFolderImageByFileInfoIphoneInfoPath(*currentDirInfo);
    pathLabel_->setImage(icon.empty() ? pf::Image() : pf::Image::named(icon));
    // titlePathFromFileInfo takes a map of texts, so the offline flag travels as "1" or "0".
    const pf::StringMap folder = {{std::string(TitlePath::kUkKey), fileInformation::textOf(currentDirInfo->uk)},
                                  {std::string(TitlePath::kIsOffLineModeKey), currentDirInfo->isOffLineMode ? "1" : "0"}};
    const auto config = commonAppDelegate::config();
    const auto names = config ? config->dictionaryForCurrentPathShowToChange() : std::nullopt;
    pathLabel_->setText(StorageServiceLogic::titlePathFromFileInfo(folder, tabID, names ? &*names : nullptr).value_or(""));
}

void DirectoryBaseViewController::updatePathViewSize() {
    if (!pathLabel_) return;
    pf::Rect frame = pathLabel_->frame();
    frame.size.width = leftSpaceWidth() - 5;
    pathLabel_->setFrame(frame);
}

double DirectoryBaseViewController::rightButtonsAreaLeft() const {
    return toolbarBack_ ? toolbarBack_->frame().size.width - 2 : 0;
}

// ---- the table

std::shared_ptr<fileInformation> DirectoryBaseViewController::selectedFileInfo(pf::IndexPath indexPath) const {
    // The table knows only rows of the current page; this turns one into an index into dataArray.
    // If a page held 100 rows, row 5 on page 2 would be index 205. Out of range gives null, which
    // the callers test for.
    const int64_t index = indexPath.row + currPage * kRowsPerPage;
    if (index < 0 || index >= static_cast<int64_t>(dataArray.size())) return nullptr;
    return dataArray[static_cast<size_t>(index)];
}

int64_t DirectoryBaseViewController::numberOfRowsInSection(pf::TableView& /*table*/, int64_t /*section*/) {
    const auto count = static_cast<int64_t>(dataArray.size());
    if (isShowingUploadQueue()) return count;
    // With 250 rows, and supposing 100 to a page, pages 0 and 1 show 100 rows and page 2 shows 50.
    // A page past the end would give a negative number, which the clamp turns into 0.
    return std::clamp<int64_t>(count - currPage * kRowsPerPage, 0, kRowsPerPage);
}

std::shared_ptr<pf::TableViewCell> DirectoryBaseViewController::cellForRowAtIndexPath(pf::TableView& table,
                                                                                    pf::IndexPath indexPath) {
    // The upload queue is not paged, so the table row is the index itself; other lists go through
    // the page arithmetic of selectedFileInfo.
    const auto row = isShowingUploadQueue() && indexPath.row < static_cast<int64_t>(dataArray.size())
                         ? dataArray[static_cast<size_t>(indexPath.row)]
                         : selectedFileInfo(indexPath);
    // The table needs a cell for each row it asks about, so a row that no longer has a record gets
    // a blank one.
    if (!row) return std::make_shared<pf::TableViewCell>();
    return QVFolderListCell::folderListCellFromTableView(table, *row, currentDirInfo.get());
}

double DirectoryBaseViewController::heightForRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto row = selectedFileInfo(indexPath);
    return row ? QVFolderListCell::folderListCellHeight(*row) : kEmptyRowHeight;
}

bool DirectoryBaseViewController::canEditRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    const auto row = selectedFileInfo(indexPath);
    return row && canShowDeleteMenu(*row);
}

// Upload-queue rows can be swiped in any case, because for them the delete action cancels the
// upload; the other rows follow the permission rules in FileMenuRules.
bool DirectoryBaseViewController::canShowDeleteMenu(const fileInformation& row) const {
    return row.fileExt == StorageServiceLogic::kKindUploadEntry || FileMenuRules(*this).canShowDeleteMenu(&row);
}

// The row argument is unused here: TrashOperations is given only the screen, and
// commitEditingStyle has stored the row in currentSelectedFileInfo before calling.
void DirectoryBaseViewController::deleteFileRow(const std::shared_ptr<fileInformation>& /*row*/) {
    TrashOperations(*this).deleteDecision();
}

void DirectoryBaseViewController::handleLongPress(pf::Point pointInTable) { fileMenu_->handleLongPress(pointInTable); }

bool DirectoryBaseViewController::filterLongTouch(const fileInformation& row) const {
    return row.fileExt != StorageServiceLogic::kKindUploadEntry;
}

std::shared_ptr<pf::TextFieldDelegate> DirectoryBaseViewController::nameFieldDelegate() const { return search_; }

void DirectoryBaseViewController::sendFileByMail(const fileInformation& row) {
    const auto self = std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this());
    // The screen is passed in two roles. As the mail composer's delegate it gets
    // mailComposeControllerDidFinish, which closes the composer whatever the result was.
    StorageServiceLogic::sendFileByMail(row, self, self);
}

void DirectoryBaseViewController::mailComposeControllerDidFinish(pf::MailComposeViewController& controller,
                                                                 pf::MailComposeResult /*result*/) {
    controller.dismissViewControllerAnimated(true);
}

void DirectoryBaseViewController::doPaste() { paste_->doPaste(); }

void DirectoryBaseViewController::openNetPrint(const fileInformation& row) {
    if (const auto navigation = navigationController()) navigation->pushViewController(NetPrintViewController::createForFile(row), true);
}

void DirectoryBaseViewController::openWebPublish(const fileInformation& row) {
    if (const auto navigation = navigationController()) {
        navigation->pushViewController(WebPublishViewController::createForFile(row), true);
    }
}

void DirectoryBaseViewController::openSlidePanelView() {
    // Does nothing until a row has been selected, and the outcome of the call is deliberately
    // dropped.
    if (currentSelectedFileInfo) (void)FolderSlideLists::openSlidePanelView(weakScreen().lock(), currentSelectedFileInfo);
}


void DirectoryBaseViewController::commitEditingStyle(pf::TableView& /*table*/, pf::TableViewCellEditingStyle style,
                                                     pf::IndexPath indexPath) {
    if (style != pf::TableViewCellEditingStyle::Delete) return;
    const auto row = selectedFileInfo(indexPath);
    if (!row) return;
    // Set before either branch runs, because deleteFileRow leads to code that receives the screen
    // and not the row.
    currentSelectedFileInfo = row;
    if (row->fileExt == StorageServiceLogic::kKindUploadEntry) {
        cancelUploadRow(row);
    } else {
        deleteFileRow(row);
    }
}

// A tap ends in one of four ways: ignored, a folder opened, a file locked and then opened, or a
// file opened directly through documentEdit.
void DirectoryBaseViewController::didSelectRowAtIndexPath(pf::TableView& /*table*/, pf::IndexPath indexPath) {
    if (const auto hub = commonAppDelegate::calDataManger()) {
        if (const auto engine = hub->offlineThread.get()) engine->isTurnOffFromTime();
    }
    const auto row = selectedFileInfo(indexPath);
    if (!row) return;
    // A folder lying in the trash cannot be entered, but the trash folder itself can, which is
    // what the last condition lets through.
    if (row->isFolder() && Path::isTrashFolder(*row) && !row->isTrashFolder()) return;
    if (row->isFolder()) {
        accessFolderList(row);
        return;
    }
    if (LockAndOpen::wantsLock(*row)) {
        lockAndOpenFile(row, false);
        return;
    }
    // Rebuilt just before opening, so the shared picture list matches the rows now on this screen
    // and not those of a folder seen earlier.
    refreshPicArray();
    documentEdit(row, nullptr);
}

void DirectoryBaseViewController::lockAndOpenFile(const std::shared_ptr<fileInformation>& row, bool isOpenOtherApp) {
    LockAndOpen::lockAndOpenFile(*this, row, isOpenOtherApp);
}

void DirectoryBaseViewController::pageSelectScrollViewClicked() {
    // The bar's choice has to be copied first: refreshLayoutAndData calls updatePageTabBar, which
    // writes currPage back to the bar and would undo the tap.
    currPage = pageBar_->selectedTabIndex();
    refreshLayoutAndData();
    // Runs after currPage has changed, so that the queue is reordered for the page now showing.
    reorderThumbnailQueue();
}

// Collects the pictures of all pages, not just the visible one, in the order of dataArray. The
// records are shared with the rows, not copied.
void DirectoryBaseViewController::refreshPicArray() {
    const auto hub = commonAppDelegate::calDataManger();
    if (!hub) return;
    hub->picArray.clear();
    for (const auto& row : dataArray) {
        if (row->fileExt == StorageServiceLogic::kKindPicture) hub->picArray.push_back(row);
    }
}

void DirectoryBaseViewController::documentEdit(const std::shared_ptr<fileInformation>& row,
                                               std::shared_ptr<OpenFileOption> option) {
    // Files in the trash are not opened, whichever caller asks.
    if (Path::isTrashFile(*row)) return;
    if (!option) option = std::make_shared<OpenFileOption>();
    option->fvrtdelegate = std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this());
    // The third argument is true when the row's canEdit is 0, a value addFolderAndFiles sets from
    // the owner's name.
    StorageServiceLogic::openFile(row, option, !editableFvrt(*row), navigationController());
}

// ---- the folder-open road

bool DirectoryBaseViewController::isShowingUploadQueue() const {
    return hasKey(currentDirInfo.get(), ReservedFolderRows::kUploadFolder);
}

// A missing record and an empty one both count as the root list.
bool DirectoryBaseViewController::isAtRootList() const { return !currentDirInfo || currentDirInfo->isNullFileInfo(); }

DirectoryBaseViewController::Rows DirectoryBaseViewController::defaultDataArray() {
    Rows rows;
    const auto today = ReservedFolderRows::ukTodayOfViewController(todoType);
    if (today) rows.push_back(ReservedFolderRows::folderRow(*today, "folder_name_current_upload"));
    const auto home = ReservedFolderRows::ukHomeOfViewController(todoType);
    if (home) {
        rows.push_back(ReservedFolderRows::folderRow(*home, *ReservedFolderRows::defaultFolderNameOfViewController(todoType)));
    }
    rows.push_back(ReservedFolderRows::folderRow(ReservedFolderRows::kUploadFolder, "folder_name_uploading2"));
    return rows;
}

DirectoryBaseViewController::Rows DirectoryBaseViewController::uploadQueueRows() {
    // The parent row is put in front, so there is at least one row to tap even when no upload is
    // waiting.
    Rows rows = {ReservedFolderRows::parentRow(!jumpPath.empty())};
    const Rows queued = UploadQueueRows::queueRows();
    rows.insert(rows.end(), queued.begin(), queued.end());
    return rows;
}

void DirectoryBaseViewController::showRows(Rows rows) {
    // Without this reset a shorter list could come up blank. With 250 rows and page 2 showing,
    // supposing 100 rows to a page, a change to 40 rows would leave numberOfRowsInSection clamping
    // 40 - 200 to 0.
    currPage = 0;
    dataArray = std::move(rows);
    refreshLayoutAndData();
}

void DirectoryBaseViewController::showRootList(const std::shared_ptr<fileInformation>& root) {
    currentDirInfo = root;
    // The root has nothing above it, so the history is emptied; an old entry left here would send
    // the next parent row to the wrong folder.
    accessDirInfoArray.clear();
    showRows(defaultDataArray());
}

void DirectoryBaseViewController::showUploadQueue(const std::shared_ptr<fileInformation>& target) {
    startOrStopRefreshTimer();
    Rows rows = uploadQueueRows();
    // The parent row is already among the rows, so its place after sorting is decided by
    // FileListSort.
    sortRows(rows);
    // The folder being left goes on the history before currentDirInfo is overwritten, so that the
    // parent row of the queue leads back to it.
    accessDirInfoArray.push_back(currentDirInfo);
    currentDirInfo = target;
    showRows(std::move(rows));
}

// The single entrance for changing folders. The upload queue is built locally and may run the
// refresh timer; the other two roads stop the timer first. A null target leaves the rows alone.
void DirectoryBaseViewController::accessFolderList(const std::shared_ptr<fileInformation>& target) {
    // Pending thumbnail work refers to rows by their index in the old list, so it is dropped
    // before the list changes.
    removeALLThumbnailManagerArray();
    if (!target) return;
    if (hasKey(target.get(), ReservedFolderRows::kUploadFolder)) {
        showUploadQueue(target);
        return;
    }
    stopRefreshTimer();
    // The root list is made of fixed rows and is shown without asking the server.
    if (target->isNullFileInfo()) {
        showRootList(target);
        return;
    }
    listingRoad(target);
}

// The steps of a listing: which folder, whether the network allows it, the request, the rows.
bool DirectoryBaseViewController::listingRoad(const std::shared_ptr<fileInformation>& target) {
    // Going back is itself a listing, of the last folder in the history. After root, A and B the
    // history holds root and A while B is current: the parent row lists A, and the next one finds
    // the root and shows the fixed rows without a request.
    const bool back = ReservedFolderRows::isParentRow(*target);
    std::shared_ptr<fileInformation> folder = target;
    if (back) {
        // With no history there is no folder to list, so a screen that was opened directly on a
        // folder is left instead.
        if (accessDirInfoArray.empty() && leavesWithoutHistory()) {
            goBack();
            return true;
        }
        folder = accessDirInfoArray.empty() ? nullptr : accessDirInfoArray.back();
        // From a search result the parent row goes to the root list whatever the entry in the
        // history holds.
        if (folder && isSearchResultCurrentInfo()) {
            showRootList(folder);
            return true;
        }
        // The entry is the root itself. Screens that must not show the root rows leave here, the
        // others show them.
        if (folder && folder->isNullFileInfo()) {
            if (leavesAtRootList()) {
                goBack();
                return true;
            }
            showRootList(folder);
            return true;
        }
    }
    // An offline folder is listed without a connection. Stopping here leaves the rows,
    // currentDirInfo and the history as they were.
    if (!(folder && folder->isOffLineMode) && !CurrentNetworkStatus::reachable()) {
        AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
        return false;
    }
    Rows listed;
    commonAppDelegate::showActivitorWithCancelButton();
    const int64_t result = StorageServiceLogic::getFolderInfo(folder.get(), listed);
    // Hidden right after the call and before any of the result checks, so that no early return can
    // leave the indicator on the screen.
    commonAppDelegate::hideActivitor();
    if (result == ResultCode::kGone) AlertView::alertWithTitle(pf::localized("message_sharefolder_gone"));
    if (result == ResultCode::kUnauthorized) AlertView::alertWithTitle("", pf::localized("message_device_failed"));
    // Not found is taken as a folder with whatever rows were delivered, possibly none, and is
    // shown. Any other failure keeps the current list and history, with an alert only for the two
    // codes above.
    if (result != ResultCode::kSuccess && result != ResultCode::kNotFound) return false;
    showListing(target, folder, !back, std::move(listed));
    return true;
}

void DirectoryBaseViewController::showListing(const std::shared_ptr<fileInformation>& target,
                                              const std::shared_ptr<fileInformation>& folder, bool forward,
                                              Rows listed) {
    // The parent row is added here, since the server's listing goes into a separate vector.
    Rows rows = {listedParentRow()};
    addFolderAndFiles(listed, rows);
    markConfidentialRows(*target, rows);
    if (folder->uk == ReservedFolderRows::kShareFolder) {
        // Receives the listing as delivered, including the folders addFolderAndFiles left out of
        // the visible rows.
        if (const auto settings = commonAppDelegate::settings()) settings->removeOldReadOnlyOfFileInfo(listed);
    }
    sortRows(rows);
    // Such a folder opens in a screen of its own. This screen returns with its rows, current
    // folder and history unchanged, so it looks the same when the new one is closed.
    if (isJumpToUploadSetFolder(*folder)) {
        const auto browser = makeUploadSetFolderScreen(folder, std::move(rows));
        if (const auto navigation = navigationController()) navigation->pushViewController(browser, true);
        // Works only because makeUploadSetFolderScreen has loaded the view; without a button
        // setLeftButtonTitle would drop the text.
        browser->setLeftButtonTitle(pf::localized("button_top"));
        browser->startDownloadThumbnail();
        return;
    }
    // Moving forward stores the old folder and makes the new one current; moving back takes the
    // last entry as current and then removes it. This waits until the listing has succeeded, so a
    // failed request does not upset the history.
    if (forward) {
        accessDirInfoArray.push_back(currentDirInfo);
        currentDirInfo = folder;
    } else {
        currentDirInfo = accessDirInfoArray.back();
        accessDirInfoArray.pop_back();
    }
    showRows(std::move(rows));
    // Has to follow showRows, because the downloads are queued from dataArray and their callback
    // compares against currPage.
    startDownloadThumbnail();
}

std::shared_ptr<DirectoryBaseViewController> DirectoryBaseViewController::makeUploadSetFolderScreen(
    const std::shared_ptr<fileInformation>& folder, Rows rows) {
    auto browser = std::make_shared<UploadSetShareViewController>(folder);
    // Replaces the default rows set by the base constructor, and does so before the view loads, so
    // the new screen needs no request of its own.
    browser->dataArray = std::move(rows);
    browser->loadViewIfNeeded();
    return browser;
}

std::shared_ptr<fileInformation> DirectoryBaseViewController::listedParentRow() const {
    return ReservedFolderRows::parentRow(!jumpPath.empty());
}

// Folder rows opened from a confidential-distribution folder, or from a row inside one, carry
// the marks the permission rules read.
void DirectoryBaseViewController::markConfidentialRows(const fileInformation& opened, Rows& rows) const {
    // The marks pass down the tree. Rows listed in a folder with the suffix get the first mark;
    // opening one of those rows gives its subfolders the second, and opening any of these passes
    // the second on again. File rows stay unmarked.
    const bool confidential = fileInformation::textOf(opened.folderid).ends_with(kConfidentialFolderSuffix);
    const bool inside = opened.optionText(std::string(kConfidentialMark)) == "1" ||
                        opened.optionText(std::string(kConfidentialChildMark)) == "1";
    for (const auto& row : rows) {
        if (!row->isFolder()) continue;
        if (confidential) row->addOptionValue("1", std::string(kConfidentialMark));
        if (inside) row->addOptionValue("1", std::string(kConfidentialChildMark));
    }
}

void DirectoryBaseViewController::addFolderAndFiles(const Rows& entries, Rows& rows) const {
    const auto record = commonAppDelegate::configDefine();
    const std::string userName = record ? record->userName.get() : std::string();
    const auto settings = commonAppDelegate::settings();
    for (const auto& entry : entries) {
        const std::string& key = fileInformation::textOf(entry->uk);
        // Leaves out the one folder with exactly this memo key and each folder with the chat part
        // anywhere in its key. Files with such keys are kept, because the test applies to folders
        // only.
        if (entry->isFolder() && (key == "/FOLDER/.MEMO." || key.find("/.CHAT.") != std::string::npos)) continue;
        // Set afresh on each listing from the owner's name; documentEdit and editableFvrt read it
        // later. The records are shared, so the caller's list sees the change too.
        entry->canEdit = entry->owner == userName ? 1 : 0;
        if (settings) settings->processReadOnlyOfFileInfo(*entry, true);
        rows.push_back(entry);
    }
}

void DirectoryBaseViewController::sortRows(Rows& rows) const {
    const auto record = commonAppDelegate::configDefine();
    // Uses the stored sort order, the same one selectSort changes, and falls back to sorting by
    // name when there is no configuration record.
    const int64_t code = record ? record->sortType.load() : FileListSort::kSortByName;
    FileListSort::sortRows(rows, code);
}

// Reloads the folder in place without touching the history. The refresh timer and the
// folder-changed notification both end up here. For the upload queue the rows are rebuilt at once;
// any other folder needs a request, which is queued on the main thread.
void DirectoryBaseViewController::refreshCurrentDir() {
    if (isShowingUploadQueue()) {
        startOrStopRefreshTimer();
        showRows(uploadQueueRows());
        return;
    }
    stopRefreshTimer();
    // The queued block holds the screen weakly, so a screen closed before its turn is not kept
    // alive for a request nobody will see.
    auto weak = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
    pf::DispatchQueue::main()->async([weak] {
        if (auto screen = weak.lock()) screen->refreshCurrentDirInMainThread();
    });
}

void DirectoryBaseViewController::refreshCurrentDirInMainThread() {
    Rows listed;
    commonAppDelegate::showActivitorWithCancelButton();
    const int64_t result = StorageServiceLogic::getFolderInfo(currentDirInfo.get(), listed);
    commonAppDelegate::hideActivitor();
    // A failed refresh ends without an alert and the old rows stay on show.
    if (result != ResultCode::kSuccess && result != ResultCode::kNotFound) return;
    Rows rows = {listedParentRow()};
    // Dropped only now that the new rows have arrived; after a failed request the queue goes on
    // serving the old ones.
    removeALLThumbnailManagerArray();
    addFolderAndFiles(listed, rows);
    sortRows(rows);
    showRows(std::move(rows));
    startDownloadThumbnail();
}

// The left button does the first of these that applies: close the paste bar, leave the screen from
// the root list, jump from a deeper folder to the root list, or leave a search result.
void DirectoryBaseViewController::goBack() {
    stopRefreshTimer();
    // An open paste bar uses up the tap, so leaving the folder takes a second one.
    if (isPasteViewShown()) {
        hidePasteView();
        return;
    }
    const auto navigation = navigationController();
    // The title decides, not the folder: if it names the previous screen, the list is at its root
    // and the screen is popped.
    if (leftButton_ && leftButton_->currentTitle() == previousScreenTitle()) {
        if (navigation) navigation->popViewControllerAnimated(true);
        return;
    }
    if (!viewingSearchResult) {
        // Goes to the root in one step from any depth; going up a single level is the job of the
        // parent row.
        accessFolderList(emptyRecord());
        return;
    }
    if (navigation) navigation->popViewControllerAnimated(true);
}

// Unlike goBack, this ignores the paste bar and the button title and pops the screen from any
// depth.
void DirectoryBaseViewController::leaveScreen() {
    stopRefreshTimer();
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void DirectoryBaseViewController::showUploadFolderDialog(const std::string& path, const std::string& shownName) {
    UploadCategorySelectionDialogRenew::showWithTmpUploadFolder(path, shownName);
}

void DirectoryBaseViewController::doDisableShare() {
    const auto record = commonAppDelegate::configDefine();
    // The notification tells of a change in either direction; the screen closes only if sharing is
    // now switched off.
    if (!record || !record->disableShare.load()) return;
    stopRefreshTimer();
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Keeps the first two parts of a path, with a slash at both ends: "/HOME/2024/05/17" becomes
// "/HOME/2024/" and "HOME" becomes "/HOME/". An empty path comes back empty, and "/" stays "/".
std::string DirectoryBaseViewController::getFolderPathWith2Layer(const std::string& path) {
    if (path.empty()) return path;
    std::string cut = "/";
    int components = 0;
    size_t start = 0;
    while (components < 2 && start < path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // Leading and doubled slashes give empty parts, which are neither copied nor counted, so
        // "/a//b/c" gives "/a/b/".
        if (end > start) {
            cut += path.substr(start, end - start) + "/";
            ++components;
        }
        start = end + 1;
    }
    return cut;
}

// ---- ordering

void DirectoryBaseViewController::sortSelect() {
    // As in goBack, an open paste bar is closed first and the sort choices wait for the next
    // request.
    if (isPasteViewShown()) {
        hidePasteView();
        return;
    }
    SortMenuItems::Offer offer;
    // The choices depend on what is listed: whether there is any row that is not a folder, whether
    // this is the trash, and whether sorting by owner makes sense here.
    offer.hasFiles = std::any_of(dataArray.begin(), dataArray.end(),
                                 [](const auto& row) { return row->fileExt != StorageServiceLogic::kKindFolder; });
    offer.inTrash = currentDirInfo && currentDirInfo->isTrashFolder();
    offer.ownerItems = canAddSortByOwnerMenu();
    auto items = SortMenuItems::items(offer);
    const auto record = commonAppDelegate::configDefine();
    const int64_t stored = record ? record->sortType.load() : FileListSort::kSortByName;
    const int64_t checked = SortMenuItems::checkedCode(stored, items);
    const auto self = std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this());
    FolderSortPicker::present(std::move(items), checked, self, self);
}

void DirectoryBaseViewController::selectSort(const std::string& title) {
    const auto record = commonAppDelegate::configDefine();
    if (record) {
        // A title without a known code leaves the stored order as it was; the rows are then sorted
        // by that order again.
        if (const auto code = SortMenuItems::codeOfTitle(title)) record->sortType = *code;
        (void)record->save();
    }
    if (!dataArray.empty()) {
        Rows rows = dataArray;
        sortRows(rows);
        dataArray = std::move(rows);
        // The rows change places but the page stays, so the same page number now shows other rows.
        if (tableView_) tableView_->reloadData();
    }
    cancelSort();
}

void DirectoryBaseViewController::cancelSort() { FolderSortPicker::dismiss(); }

// Sorting by owner is offered only in shared folders. The reserved keys below do not show where
// they point, so for them the configured upload folder is tested: with "UK_TODAYMEMO" as the key,
// "/SHAREFOLDER/x/" gives true and "/FOLDER/x/" false. Any other key is tested directly.
bool DirectoryBaseViewController::canAddSortByOwnerMenu() const {
    if (!isShareViewController() || !currentDirInfo) return false;
    const auto record = commonAppDelegate::configDefine();
    const std::string& key = fileInformation::textOf(currentDirInfo->uk);
    if (record) {
        const std::pair<const char*, const AtomicField<std::string>*> chosen[] = {
            {"UK_TODAYALBUM", &record->uploadFolderOfAlbum},
            {"UK_TODAYMEMO", &record->uploadFolderOfMemo},
            {"UK_TODAYRECORDER", &record->uploadFolderOfRecorder},
            {"UK_FVRTFOLDER", &record->uploadFolderOfFvrt},
        };
        for (const auto& [uk, folder] : chosen) {
            if (key == uk) return folder->get().starts_with("/SHAREFOLDER/");
        }
    }
    return key.starts_with("/SHAREFOLDER/");
}

// Neither the fixed rows of the root list nor the offline folder can be sorted.
bool DirectoryBaseViewController::sortBtnEnable() const {
    return currentDirInfo && !currentDirInfo->isNullFileInfo() &&
           currentDirInfo->uk != ReservedFolderRows::kOfflineFolder;
}

// ---- server switches

bool DirectoryBaseViewController::isDisabledConfig() const {
    const auto record = commonAppDelegate::configDefine();
    // A missing configuration record counts as nothing disabled, and so does a screen type without
    // a switch.
    if (!record) return false;
    switch (todoType) {
        case ReservedFolderRows::kAlbumScreen: return record->disableAlbum.load() != 0;
        case ReservedFolderRows::kMemoScreen: return record->disableMemo.load() != 0;
        case ReservedFolderRows::kRecorderScreen: return record->disableRecorder.load() != 0;
        default: return false;
    }
}

bool DirectoryBaseViewController::checkDisabled() const {
    if (!isDisabledConfig()) return false;
    const auto config = commonAppDelegate::config();
    // The setting only decides whether the user is told; the function is reported as disabled
    // either way.
    if (config && config->showAlertIfFunctionDisabled) {
        AlertView::alertWithMessage(pf::localized("message_capability_not_provided"));
    }
    return true;
}

bool DirectoryBaseViewController::isDisabled() const {
    const auto base = getCurrentBaseUrl();
    const auto record = commonAppDelegate::configDefine();
    if (!base || !record) return false;
    if (*base == "Album") return record->disableAlbum.load() != 0;
    if (*base == "Memo") return record->disableMemo.load() != 0;
    if (*base == "Recorder") return record->disableRecorder.load() != 0;
    return false;
}

// ---- thumbnails and shortcuts

// The row's key is part of the command's path.
bool DirectoryBaseViewController::takeThumbnail(const std::string& remoteName, const pf::Image& picture) {
    if (dataArray.empty()) return false;
    // Scaled once before the search, so the cost is paid even when no row matches.
    const pf::Image thumbnail = QVCommon::rescaleImage(picture, CalendarDataManager::kThumbnailRowSide);
    for (size_t index = 0; index < dataArray.size(); ++index) {
        const auto& row = dataArray[index];
        // Rows without a key and rows that are not pictures are passed over. The question mark in
        // the next test closes the key, so "/a/1" does not match a request for "/a/10?".
        if (!row || row->fileExt != StorageServiceLogic::kKindPicture || !row->uk) continue;
        // The command asked for the escaped key followed by the thumbnail query.
        if (!remoteName.starts_with(Path::requestPathFromPath(*row->uk) + "?")) continue;
        // Stored on the shared record, not on the cell, so the thumbnail is still there when the
        // row scrolls back into view or its page is chosen later.
        row->imgThumnails()[std::string(CalendarDataManager::kThumbnailSizeKey)] = std::make_shared<pf::Image>(thumbnail);
        const auto weakScreen = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
        const auto rowIndex = static_cast<int64_t>(index);
        // The redraw is posted to the main queue and carries the index within the whole list;
        // refreshLayoutAndData works out whether that row's page is showing.
        pf::DispatchQueue::main()->async([weakScreen, rowIndex] {
            if (auto target = weakScreen.lock()) {
                target->refreshLayoutAndData(pf::Value::dictionary({{std::string(kIndexThumbnailKey), pf::Value(rowIndex)}}));
            }
        });
        return true;
    }
    return false;
}

// True for any value of canEdit other than 0, which addFolderAndFiles gives to rows owned by the
// current user.
bool DirectoryBaseViewController::editableFvrt(const fileInformation& target) { return target.canEdit != 0; }

void DirectoryBaseViewController::fvrtFileOpen(const FvrtFileInfo& shortcut) { ShortcutCreation::fvrtFileOpen(*this, shortcut); }

void DirectoryBaseViewController::addShortCutFile(bool replace) { ShortcutCreation::addShortCutFile(*this, replace); }

// ---- the folder menu and the search

void DirectoryBaseViewController::openMenu() { menu_->openMenu(); }

bool DirectoryBaseViewController::enableMenuButton() { return menu_->enableMenuButton(); }

void DirectoryBaseViewController::addSearch() { search_->addSearch(); }

void DirectoryBaseViewController::updateSearchButtonStatus() {
    ++searchButtonUpdates;
    search_->updateSearchButtonStatus();
}

bool DirectoryBaseViewController::searchEnabled() const { return search_->searchEnabled; }

void DirectoryBaseViewController::search() { search_->search(); }

void DirectoryBaseViewController::searchCancel() { search_->closeSearchBar(); }

void DirectoryBaseViewController::closeSearchBar() { search_->closeSearchBar(); }

void DirectoryBaseViewController::doSearch(const std::string& keyword, bool byFileName) {
    search_->doSearch(keyword, byFileName);
}

void DirectoryBaseViewController::showSearchHits(Rows hits, const std::string& keyword, bool byFileName) {
    auto result = std::make_shared<SearchViewController>(currentDirInfo);
    // The hits are handed over before the screen is pushed, so its first layout already has them;
    // the thumbnails start afterwards.
    result->takeHits(std::move(hits), keyword, byFileName);
    if (const auto navigation = navigationController()) navigation->pushViewController(result, true);
    result->startDownloadThumbnail();
    closeSearchBar();
}

void DirectoryBaseViewController::actionSheetTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    if (tag == FileMenuActions::kFileMenuTag) {
        // Menu entries are recognised by their title, not by their position, so a file menu whose
        // entries vary by row needs no index table.
        if (option) fileMenu_->dispatch(pf::optionValue(option, FileMenuActions::kTitleKey));
        return;
    }
    if (tag == FolderScreenSearch::kKindSheetTag) {
        search_->chooseKind(buttonIndex);
        return;
    }
    if (tag != FolderScreenMenu::kFolderMenuTag) return;
    // The button index is compared with the action values themselves, so the sheet must report an
    // action's value and not its position. An index that matches none of the four falls through
    // without effect.
    switch (static_cast<uint64_t>(buttonIndex)) {
    case static_cast<uint64_t>(FolderMenuRules::Action::sort): sortSelect(); break;
    case static_cast<uint64_t>(FolderMenuRules::Action::search): search(); break;
    case static_cast<uint64_t>(FolderMenuRules::Action::paste): doPaste(); break;
    case static_cast<uint64_t>(FolderMenuRules::Action::createFolder): openDialogInputFolderName(); break;
    default: break;
    }
}

// The confirmations of the rename (600), the move to the trash (1400), the paste (1700) and
// the replacing upload of a received document (1800) and the shortcut's replace question
// (2300); other tags and indexes do nothing.
void DirectoryBaseViewController::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option) {
    switch (tag) {
    case RenameDialog::kRenameTag:
        // The index goes along with the typed name, so the decision about a cancelled rename is
        // made in RenameDialog and not here.
        RenameDialog::answer(*this, buttonIndex, pf::optionValue(option, RenameDialog::kNameFieldKey));
        break;
    case TrashOperations::kMoveToTrashTag:
        // In this alert, as in the two upload and shortcut questions below, button 0 is the one
        // that goes ahead.
        if (buttonIndex == 0) TrashOperations(*this).moveToTrash();
        break;
    // The paste question may have more than one useful answer, so the index is passed on as it is.
    case PasteOperation::kPasteTag: paste_->pasteWithChoice(buttonIndex); break;
    case PasteOperation::kReplaceTag:
        if (buttonIndex == 0) paste_->pasteRemoteFile(false);
        break;
    case ShortcutCreation::kReplaceShortcutTag:
        if (buttonIndex == 0) addShortCutFile(true);
        break;
    default: break;
    }
}

// Only a weak reference goes into the dialog's callback; a name confirmed after the screen has
// closed creates nothing.
void DirectoryBaseViewController::openDialogInputFolderName() {
    auto weak = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
    (void)NewFolderDialog::open(search_, [weak](const std::string& name) {
        if (const auto screen = weak.lock()) screen->createNewFolder(name);
    });
}

void DirectoryBaseViewController::createNewFolder(const std::string& name) {
    if (!currentDirInfo) return;
    // The current rows are passed along with the folder. The list is reloaded only when creation
    // reports success.
    if (NewFolderDialog::createNewFolder(name, *currentDirInfo, dataArray)) refreshCurrentDir();
}

bool DirectoryBaseViewController::fileAlreadyExistWithName(const std::string& name) const {
    return NewFolderDialog::fileAlreadyExistWithName(dataArray, name);
}

bool DirectoryBaseViewController::canMakeDir(const fileInformation* folder) const {
    return FolderMenuRules::canMakeDir(folder, showsSearchHits(), false);
}

bool DirectoryBaseViewController::canDeleteDir(const fileInformation* folder) const {
    return FolderMenuRules::canDeleteDir(folder, dataArray);
}

void DirectoryBaseViewController::toDeleteDir() { menu_->toDeleteDir(); }

void DirectoryBaseViewController::toDeleteDirReal() { menu_->toDeleteDirReal(); }

// ---- the thumbnail downloads

void DirectoryBaseViewController::startDownloadThumbnail() {
    auto weak = std::weak_ptr(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
    // The callback gets an index into the whole list and reloads the table only if that row's page
    // is still showing. Without the page test, downloads for other pages would redraw the visible
    // one for nothing.
    thumbnails_->startDownloadThumbnail(dataArray, [weak](int64_t index) {
        const auto screen = weak.lock();
        if (!screen || !screen->tableView() || index / kRowsPerPage != screen->currPage) return;
        screen->tableView()->reloadData();
    });
}

void DirectoryBaseViewController::reorderThumbnailQueue() { thumbnails_->reorderForPage(currPage); }

void DirectoryBaseViewController::removeALLThumbnailManagerArray() { thumbnails_->removeALLThumbnailManagerArray(); }

bool DirectoryBaseViewController::thumbnailManagerRunning() const { return thumbnails_->thumbnailManagerRunning(); }

// ---- the upload-queue view

void DirectoryBaseViewController::startOrStopRefreshTimer() { refreshTimer_->followForceStop(); }

void DirectoryBaseViewController::stopRefreshTimer() { refreshTimer_->stopTimer(); }

bool DirectoryBaseViewController::refreshTimerRunning() const { return refreshTimer_->isRunning(); }

void DirectoryBaseViewController::onStartUpload() {
    // Uploads can start while any folder is open, but only the queue view changes with their
    // progress.
    if (isShowingUploadQueue()) refreshTimer_->startTimer();
}

// Stops without checking the folder, because the user may have left the queue since the timer was
// started.
void DirectoryBaseViewController::onEndUpload() { refreshTimer_->stopTimer(); }

void DirectoryBaseViewController::cancelUploadRow(const std::shared_ptr<fileInformation>& row) {
    // If the cancellation is refused the row stays in the list.
    if (!row || !UploadQueueRows::cancelUpload(*row)) return;
    // Looked up by the record and not by a remembered position, because the timer may have rebuilt
    // the rows in the meantime; a row that is no longer there needs no removal.
    const auto found = std::find(dataArray.begin(), dataArray.end(), row);
    if (found == dataArray.end()) return;
    const auto index = static_cast<int64_t>(found - dataArray.begin());
    // The record goes before the table row, so numberOfRowsInSection already gives the smaller
    // count when the table asks. The index can be used as the table row because the upload queue
    // is not paged.
    dataArray.erase(found);
    if (tableView_) tableView_->deleteRowsAtIndexPaths({pf::IndexPath::forRow(index, 0)}, pf::TableViewRowAnimation::Automatic);
}

}  // namespace qv
