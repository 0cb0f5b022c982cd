#pragma once
// The base of every folder screen: one list of file records shown 24 rows a page in a table,
// the folder shown (an empty record stands for the screen's root list), the history of the
// folders that led to it, the path bar above the table and the page tabs below it.
//
// The road of a tap: a file goes to the facade's open dispatcher; a folder or a special row is
// listed through the facade inside the activity overlay, a parent row first, sorted by the
// user's sort code, pushed on the history (or popped from it for a parent row) and shown from
// page 0. A listing that fails leaves list, history and page as they were.
//
// Folder screens register as the data hub's albumView when they appear, to receive finished
// thumbnails (FolderThumbnailTarget); the application delegate tells that screen to refresh
// its paste and search buttons when the application becomes active. The open-file dispatcher
// hands it favourite shortcuts to open (FvrtFileDelegate).
//
// What the folder menu, the search, the thumbnail downloads, the upload-queue view and the
// paste bar add is reached through the virtual hooks below; the base's bodies are what a
// screen without them does. Main thread only; notifications posted on other threads are
// handled on the next turn of the main queue.

#include "browser/QVFolderListCell.h"
#include "browser/SortSelectViewDelegate.h"
#include "browser/SortSelectViewDelegate2.h"
#include "common/PageSelectScrollViewDelegate.h"
#include "config/FolderThumbnailTarget.h"
#include "screens/QVViewController.h"
#include "storage/opening/FvrtFileDelegate.h"
#include "storage/files/FvrtFileInfo.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Types.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/MailComposeViewControllerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class TextFieldDelegate;
class View;
}  // namespace pf

namespace qv {

class FileMenuActions;
class FolderScreenMenu;
class PasteOperation;
class FolderScreenSearch;
class ImageLabel;
class PageSelectScrollView;
class ThumbnailDownloadQueue;
class UploadQueueTimer;
class QVTableView;
struct OpenFileOption;
class fileInformation;

class DirectoryBaseViewController : public QVViewController,
                                   public pf::TableViewDataSource,
                                   public pf::TableViewDelegate,
                                   public PageSelectScrollViewDelegate,
                                   public SortSelectViewDelegate,
                                   public SortSelectViewDelegate2,
                                   public FolderThumbnailTarget,
                                   public FvrtFileDelegate,
                                   public pf::MailComposeViewControllerDelegate {
public:
    using Rows = std::vector<std::shared_ptr<fileInformation>>;

    static constexpr int64_t kRowsPerPage = 24;
    static constexpr double kToolbarHeight = 42;
    static constexpr double kPageBarHeight = 40;
    static constexpr double kNavigationAreaHeight = 64;
    static constexpr double kTallScreenExtra = 64;  // on a screen 812 points high or wide
    static constexpr double kEmptyRowHeight = 60;
    static constexpr double kBarButtonSide = 44;
    // Key of refreshLayoutAndData's dictionary: the index of the row whose thumbnail arrived.
    static constexpr std::string_view kIndexThumbnailKey = "indexthumnnail";
    static constexpr std::string_view kTabFolder = "TABID_FOLDER";

    // Starts at the root list: rows = defaultDataArray(), no history.
    DirectoryBaseViewController();
    ~DirectoryBaseViewController() override;

    // ---- set-up values of the subclasses; the base's own behaviour does not depend on them
    bool initialized = false;
    std::string homeDirName, homeDirPath, todayDirName;
    int64_t todoType = 0;  // 1 album, 2 memo, 3 recorder, 6 file areas, 11 pickers
    std::string tabID;
    std::string jumpPath;  // a date sub-path the screen was opened at: the parent row is then a "top" row

    // ---- state
    int64_t currPage = 0;
    Rows dataArray;                                // the rows, in display order
    Rows accessDirInfoArray;                       // the history, oldest first
    std::shared_ptr<fileInformation> currentDirInfo;  // the folder shown; empty record: the root list
    std::shared_ptr<fileInformation> currentSelectedFileInfo;
    bool viewingSearchResult = false;

    const std::string& requestFolderPath() const { return requestFolderPath_; }
    void setRequestFolderPath(const std::string& path);
    // initWithIndex: of the date-folder screens: an index "yyyy_MM_dd" opens the screen at that
    // folder below `homePath` (jumpPath "yyyy/MM/dd"); nothing, "" or "-1" leaves the root list.
    void startAtDateIndex(const std::optional<std::string>& index, std::string_view homePath);
    std::string originalRequestFolderPath;

    // ---- views (built by loadView)
    const std::shared_ptr<QVTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<pf::View>& toolbarBack() const { return toolbarBack_; }
    const std::shared_ptr<ImageLabel>& pathLabel() const { return pathLabel_; }
    const std::shared_ptr<PageSelectScrollView>& pageBar() const { return pageBar_; }
    const std::shared_ptr<pf::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<pf::Button>& rightButton() const { return rightButton_; }

    [[nodiscard]] std::weak_ptr<DirectoryBaseViewController> weakScreen();

    // ---- the road
    // Opens a folder or special row (a new empty record: the root list).
    void accessFolderList(const std::shared_ptr<fileInformation>& target);
    // Lists the shown folder again on the next turn of the main queue (at once in the upload-queue view).
    void refreshCurrentDir();
    void refreshCurrentDirInMainThread();
    // The row at (row + currPage × 24), or nullptr past the end.
    std::shared_ptr<fileInformation> selectedFileInfo(pf::IndexPath indexPath) const;
    // Appends the listed entries to the rows, skipping memo and chat folders and marking each
    // entry editable when the signed-in user owns it.
    void addFolderAndFiles(const Rows& entries, Rows& rows) const;
    // Sorts the rows by the user's sort code (stable).
    void sortRows(Rows& rows) const;
    // The root "/" and the first two components of a path, with a trailing "/"; "" stays "".
    static std::string getFolderPathWith2Layer(const std::string& path);
    bool isShowingUploadQueue() const;
    bool isAtRootList() const;

    // ---- server switches of the album, memo and recorder screens
    bool isDisabledConfig() const;
    bool checkDisabled() const;
    bool isDisabled() const;

    // ---- hooks of the subclasses
    // The rows of the root list: today row, home row, upload-queue row.
    virtual Rows defaultDataArray();
    // YES opens the listing of this folder on a new upload-folder browser.
    virtual bool isJumpToUploadSetFolder(const fileInformation& /*folder*/) const { return false; }
    // The screen pushed for such a folder, showing `rows`.
    virtual std::shared_ptr<DirectoryBaseViewController> makeUploadSetFolderScreen(
        const std::shared_ptr<fileInformation>& folder, Rows rows);
    // YES makes the parent row return to the root list directly.
    virtual bool isSearchResultCurrentInfo() const { return false; }
    virtual double rightButtonsAreaLeft() const;
    virtual double leftSpaceWidth() const { return rightButtonsAreaLeft(); }
    virtual void updatePageTabBar();
    virtual void documentEdit(const std::shared_ptr<fileInformation>& row, std::shared_ptr<OpenFileOption> option);
    // The left navigation button.
    virtual void goBack();
    // nothing or {"indexthumnnail": row index}: re-lays out and reloads the table (only that row).
    virtual void refreshLayoutAndData(const pf::Value& data = pf::Value());
    // "Album", "Memo" or "Recorder" for the screens whose server switch isDisabled tests.
    virtual std::optional<std::string> getCurrentBaseUrl() const { return std::nullopt; }
    // Whether the left button's title is set by the list (not on the pickers and result screens).
    virtual bool setsLeftButtonTitle() const { return true; }
    // YES: the parent row of the first level (no history) leaves the screen (goBack).
    virtual bool leavesWithoutHistory() const { return false; }
    // YES: a parent row leading to the root list leaves the screen instead (goBack).
    virtual bool leavesAtRootList() const { return false; }

    // ---- ordering: the sort picker the folder menu opens
    // Opens the picker (closes the paste bar instead while it is shown).
    void sortSelect();
    // Stores and saves the code of the chosen item, re-sorts the list in place and closes the picker.
    void selectSort(const std::string& title) override;
    void cancelSort() override;
    void cancelSort2() override { cancelSort(); }
    void clickBackSortSelectView() { cancelSort(); }
    // The owner items: file-area screens showing a share-area folder (or a chosen upload folder there).
    bool canAddSortByOwnerMenu() const;
    // Sorting has a meaning here: a folder is shown that is not the root list or the offline root.
    bool sortBtnEnable() const;
    // The file-area screens and those built on them answer true.
    virtual bool isShareViewController() const { return false; }

    // ---- the folder menu and the search (FolderScreenMenu, FolderScreenSearch)
    // The right navigation button: the folder menu.
    virtual void openMenu();
    virtual bool enableMenuButton();
    // Builds the search bar (the file-area screens call it from loadView).
    virtual void addSearch();
    // Whether search and a new folder are possible in the folder shown; counted.
    virtual void updateSearchButtonStatus();
    int searchButtonUpdates = 0;
    bool isCanCreateFolder = false;
    [[nodiscard]] bool searchEnabled() const;
    [[nodiscard]] FolderScreenSearch& folderSearch() { return *search_; }
    // The folder menu's "word_search" and the search field's return key.
    void search();
    // The search bar's cancel button: closes the bar.
    void searchCancel();
    void closeSearchBar();
    void doSearch(const std::string& keyword, bool byFileName);
    // The hits of a search run here: pushed on a search-result screen.
    virtual void showSearchHits(Rows hits, const std::string& keyword, bool byFileName);
    // A search-result screen showing its hits themselves.
    virtual bool showsSearchHits() const { return false; }
    // The dispatchers every sheet and confirmation of the screen ends in: sheets 1901 (folder
    // menu: 0 sort, 1 search, 3 new folder) and 1900 (search kind), alert 2000 (no hits);
    // other tags and indexes do nothing. Subclasses and the file menu add their own tags.
    virtual void actionSheetTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option);
    virtual void alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap* option);
    // The new-folder dialog, the creation in the folder shown and its duplicate test.
    void openDialogInputFolderName();
    void createNewFolder(const std::string& name);
    [[nodiscard]] bool fileAlreadyExistWithName(const std::string& name) const;
    [[nodiscard]] bool canMakeDir(const fileInformation* folder) const;
    [[nodiscard]] bool canDeleteDir(const fileInformation* folder) const;
    void toDeleteDir();
    void toDeleteDirReal();

    // ---- the thumbnail downloads (ThumbnailDownloadQueue)
    // Queues the picture rows of the list for thumbnails and starts the worker.
    virtual void startDownloadThumbnail();
    // Moves the rows of the page now shown to the head of the pending queue.
    virtual void reorderThumbnailQueue();
    // Drops the thumbnail downloads not yet started.
    virtual void removeALLThumbnailManagerArray();
    [[nodiscard]] bool thumbnailManagerRunning() const;
    [[nodiscard]] ThumbnailDownloadQueue& thumbnailQueue() const { return *thumbnails_; }
    bool takeThumbnail(const std::string& remoteName, const pf::Image& picture) override;

    // ---- hooks of the upload-queue view
    // The rows of the view: a parent row, then one row per queued upload.
    virtual Rows uploadQueueRows();
    // Starts the view's refresh timer, or stops it when the user stopped the uploads.
    virtual void startOrStopRefreshTimer();
    virtual void stopRefreshTimer();
    [[nodiscard]] bool refreshTimerRunning() const;
    // "BATCH_STARTED": the timer starts while the view is shown; "BATCH_STOPED": it stops.
    virtual void onStartUpload();
    virtual void onEndUpload();
    // A swiped upload-queue row: its upload is cancelled and the row goes.
    virtual void cancelUploadRow(const std::shared_ptr<fileInformation>& row);

    // ---- the paste (PasteOperation) and the file menu (FileMenuActions)
    virtual bool isPasteViewShown() const { return false; }
    virtual void hidePasteView() {}
    // Re-lays out the path bar and the paste button; counted.
    virtual void updatePasteBtn() { ++pasteButtonUpdates; }
    int pasteButtonUpdates = 0;
    // Pastes the held item into the folder shown (the folder menu's "button_paste").
    void doPaste();
    [[nodiscard]] PasteOperation& paste() { return *paste_; }
    // Whether a swipe may delete the row: upload-queue rows, and rows the file menu lets go.
    virtual bool canShowDeleteMenu(const fileInformation& row) const;
    // A row committed for deletion that is not an upload-queue row: the delete decision.
    virtual void deleteFileRow(const std::shared_ptr<fileInformation>& row);
    // The long press that began at the point of the table.
    virtual void handleLongPress(pf::Point pointInTable);
    // Whether a file row may have a file menu (never an upload-queue row).
    virtual bool filterLongTouch(const fileInformation& row) const;
    [[nodiscard]] FileMenuActions& fileMenu() { return *fileMenu_; }
    // The delegate of the name fields of the screen's dialogs (their length rule).
    [[nodiscard]] std::shared_ptr<pf::TextFieldDelegate> nameFieldDelegate() const;
    // The mail item: the composer, presented by this screen, which dismisses it.
    void sendFileByMail(const fileInformation& row);
    void mailComposeControllerDidFinish(pf::MailComposeViewController& controller, pf::MailComposeResult result) override;

    // "menu_set_upfolder": the choice of the functions that upload into the folder.
    virtual void showUploadFolderDialog(const std::string& path, const std::string& shownName);

    // ---- file-menu items whose screens live elsewhere
    // Pushed on the navigation: the net-print and web-link forms for the row.
    virtual void openNetPrint(const fileInformation& row);
    virtual void openWebPublish(const fileInformation& row);
    // The slide panel for the selected row.
    virtual void openSlidePanelView();

    // ---- FvrtFileDelegate (ShortcutCreation)
    // The folder a folder shortcut names, opened here.
    void fvrtFileOpen(const FvrtFileInfo& shortcut) override;
    bool editableFvrt(const fileInformation& target) override;
    // addShortCutFile: — a shortcut to the selected row; `replace` overwrites a same-named one.
    virtual void addShortCutFile(bool isForceWrite);

    // ---- the edit lock (LockAndOpen)
    // lockAndOpenFile:isOpenOtherApp: — a shared file locked, then opened or handed over.
    virtual void lockAndOpenFile(const std::shared_ptr<fileInformation>& row, bool isOpenOtherApp);
    // The application's picture list rebuilt from the picture rows, before a file opens.
    void refreshPicArray();

    // ---- view controller
    void loadView() override;
    void viewWillAppear(bool animated) override;

    // ---- table
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void commitEditingStyle(pf::TableView& table, pf::TableViewCellEditingStyle style, pf::IndexPath indexPath) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- page tabs
    void pageSelectScrollViewClicked() override;

protected:
    // The one-time set-up: observers of the paste bar's notifications.
    virtual void initialize();
    void updatePathViewContent();
    void updatePathViewSize();
    // Runs the handler for the named notification on the main thread.
    void observe(std::string_view name, void (DirectoryBaseViewController::*handler)());
    // Every observer of the screen removed.
    void removeObservers() { observers_.clear(); }
    // The refresh timer stopped and the screen popped.
    void leaveScreen();

private:
    struct Listing;
    void layoutTableAndPageBar();
    void updateLeftButtonTitle();
    void setLeftButtonTitle(const std::string& title);
    [[nodiscard]] std::string searchResultTitle() const;
    void showRows(Rows rows);
    void showRootList(const std::shared_ptr<fileInformation>& root);
    void showUploadQueue(const std::shared_ptr<fileInformation>& target);
    bool listingRoad(const std::shared_ptr<fileInformation>& target);
    void showListing(const std::shared_ptr<fileInformation>& target, const std::shared_ptr<fileInformation>& folder,
                     bool forward, Rows listed);
    void doDisableShare();
    void markConfidentialRows(const fileInformation& opened, Rows& rows) const;
    std::shared_ptr<fileInformation> listedParentRow() const;

    std::string requestFolderPath_;
    std::shared_ptr<QVTableView> tableView_;
    std::shared_ptr<pf::View> toolbarBack_;
    std::shared_ptr<ImageLabel> pathLabel_;
    std::shared_ptr<PageSelectScrollView> pageBar_;
    std::shared_ptr<pf::Button> leftButton_;
    std::shared_ptr<pf::Button> rightButton_;
    std::vector<pf::ScopedObserver> observers_;
    std::shared_ptr<ThumbnailDownloadQueue> thumbnails_;
    std::unique_ptr<UploadQueueTimer> refreshTimer_;
    std::shared_ptr<FolderScreenSearch> search_;
    std::unique_ptr<FolderScreenMenu> menu_;
    std::unique_ptr<FileMenuActions> fileMenu_;
    std::unique_ptr<PasteOperation> paste_;
};

}  // namespace qv
