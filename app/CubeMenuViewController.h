#pragma once
// The main menu: the screen the login screen pushes after a sign-in, beneath every function
// screen while the user is signed in. It shows the user's functions in the edition's style
// (10 the 3-D cube, 11 tiles, 12 a one-column list), a notice line with the server's
// information text, a status label while the uploads are stopped, and a menu button whose
// sheet holds the secondary commands (offline settings, notice, account, settings, help,
// photo import, upload stop and restart).
//
// A device that cannot draw the cube (no GL context can be made current) shows the cube style's
// functions as the one-column list, under a line saying why.
//
// A choice signs in first when no session is signed in; the calendar and the phone book need
// the network. Switched-off functions leave the lists at the next refresh: when the menu
// comes into view, on a date change and when the application becomes active.
//
// Main thread only, but updateMessage. The notifications it observes may be posted on any
// thread: their handlers run on the main thread.

#include "app/ButtonMenuItemDelegate.h"
#include "app/CubeMenuOpenGLViewDelegate.h"
#include "app/CubeMenuViewDelegate.h"
#include "app/ListMenuItemDelegate.h"
#include "app/MainMenuFunctionTable.h"
#include "screens/QVViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pf {
class AlertController;
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace pf

namespace qv {

class ButtonMenuItem;
class CubeMenuOpenGLView;
class ListMenuItem;
class MainMenuPhotoImport;

class CubeMenuViewController : public QVViewController,
                               public CubeMenuViewDelegate,
                               public ListMenuItemDelegate,
                               public CubeMenuOpenGLViewDelegate,
                               public ButtonMenuItemDelegate,
                               public pf::TableViewDataSource,
                               public pf::TableViewDelegate {
public:
    static constexpr size_t kFunctionCount = MainMenuFunctionTable::kRowCount;
    static constexpr double kRowHeight = 80;
    static constexpr std::string_view kCellIdentifier = "SimpleTableIdentifier";
    static constexpr std::string_view kRowSeparator1 = "----------------row 1----------------";
    static constexpr std::string_view kRowSeparator2 = "----------------row 2----------------";
    // Orientation codes as the platform numbers them (1 and 2 portrait).
    static constexpr int kPortrait = 1;

    // A command item or a row separator of the command list.
    using CommandEntry = std::variant<std::shared_ptr<ButtonMenuItem>, std::string>;

    CubeMenuViewController();
    ~CubeMenuViewController() override;

    // How many menu screens were made in this process.
    static int instancesMade();

    // Sets viewID to the localised "button_home", once per screen.
    void initialize();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    pf::StatusBarStyle preferredStatusBarStyle() const override;

    // The style on screen: the stored one, but the list in place of a cube that cannot draw.
    int64_t shownStyle() const;
    // Why the cube could not be made; empty while it could (or was never asked for).
    const std::string& cubeUnavailableReason() const { return cubeUnavailableReason_; }

    // ---- layout
    void layoutSubViewsWithInterfaceOrientation(int orientation);
    // Places face title, notice line, status label and menu button; answers the top (width)
    // and bottom (height) of the menu area.
    pf::Size getMenuAreaTopAndBottom();
    // Shows the views of the current style and lays them out.
    void refreshView();
    // Lays the visible tiles out in order from `top`, `columns` to a row.
    void placeTiles(double top, int columns);

    // ---- the functions
    // Fills the rows and tiles from the function table as it stands now.
    void updateMenuListIcons();
    // Opens the function of the list item holding `sender`.
    void gotoView(pf::Button& sender);
    void actionAlbum2();
    void actionRecorder2();
    void actionCalendar2();
    void actionMemo2();
    void actionPhone2();
    void actionShare2();
    void actionBinderMemo2();
    void actionChat2();
    // The sign-in attempt each time the menu comes into view.
    void doLogin();

    // ---- the command sheet
    // Adjusts the image import and offline items, then shows the sheet; answers the sheet.
    std::shared_ptr<pf::AlertController> openMenu();
    void doAction(const std::string& actionName) override;
    void showInfo();
    void showInformation();
    void configMenu();
    void offLineSet();
    // The help page: opened by the platform when it can, else on the web screen.
    void helpMenu();

    // ---- notice line, status label and the upload command
    void updateMessage();
    void onLoginEnd(const pf::Notification& notification);
    void onInformationChange(const pf::Notification& notification);
    void onStorageSizeChange(const pf::Notification& notification);
    void onStartUpload(const pf::Notification& notification);
    void onEndUpload(const pf::Notification& notification);
    void onSignificantTimeChange(const pf::Notification& notification);
    void onApplicationDidBecomeActive2(const pf::Notification& notification);
    void clickMessageLabel();
    // Stops the uploads while the command reads "button_upload_stop", else restarts them.
    void retryUpload();

    // ---- photo import (the import class does the work)
    void importPhoto();
    void doUploadTask(const std::vector<pf::Value>& finishInfo);

    // ---- delegates
    std::shared_ptr<pf::NavigationController> getCurrentNavigationController() override;
    void gotoView2(pf::Button& button) override;
    void showhideButton() override {}
    void showhideButton2() override { showhideButton(); }
    std::shared_ptr<pf::ImageView> faceTitleImage() const override { return faceTitleImage_; }
    // The cube's GL context never came: the menu lists its functions under a line saying why.
    void cubeCannotDraw(const std::string& why) override;

    // ---- the one-column list
    int64_t numberOfRowsInSection(pf::TableView& table, int64_t section) override;
    double heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
    std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

    // ---- views and items
    const std::string& viewID() const { return viewID_; }
    const std::shared_ptr<ListMenuItem>& listMenuItem1(size_t row) const { return listMenuItem1_.at(row); }
    const std::shared_ptr<ListMenuItem>& listMenuItem2(size_t tile) const { return listMenuItem2_.at(tile); }
    const std::vector<std::shared_ptr<ListMenuItem>>& oneColumnlistMenuData() const { return oneColumnlistMenuData_; }
    const std::shared_ptr<pf::TableView>& oneColumnListMenuTableView() const { return oneColumnListMenuTableView_; }
    const std::shared_ptr<CubeMenuOpenGLView>& cubeMenuView() const { return cubeMenuView_; }
    const std::shared_ptr<pf::Button>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<pf::Label>& spaceLabel() const { return spaceLabel_; }
    const std::shared_ptr<pf::Label>& cubeUnavailableLabel() const { return cubeUnavailableLabel_; }
    const std::shared_ptr<pf::Button>& menuBtn() const { return menuBtn_; }
    const std::shared_ptr<pf::Button>& listMenuBackground() const { return listMenuBackground_; }
    const std::vector<CommandEntry>& items() const { return items_; }
    const std::shared_ptr<ButtonMenuItem>& buttonUpload() const { return buttonUpload_; }
    const std::shared_ptr<ButtonMenuItem>& buttonImageImport() const { return buttonImageImport_; }
    const std::shared_ptr<ButtonMenuItem>& buttonOffLine() const { return buttonOffLine_; }
    const std::shared_ptr<ButtonMenuItem>& buttonHelp() const { return buttonHelp_; }

private:
    struct SheetEntry;

    template <class Self>
    std::weak_ptr<Self> weakAs();
    template <class Screen>
    void push(std::shared_ptr<Screen> screen);

    void buildCube();
    void noteCubeUnavailable(const std::string& why);
    void buildHeaderViews();
    void buildListViews();
    void buildCommandItems();
    std::shared_ptr<ButtonMenuItem> makeCommand(const char* titleKey, const char* imageName, const char* action);
    void registerObservers();
    void observe(std::string_view name, void (CubeMenuViewController::*handler)(const pf::Notification&));
    // Runs `work` on this screen on the main thread (at once when already there).
    void onMainThread(std::function<void(CubeMenuViewController&)> work);

    void adjustImageImportItem();
    void adjustOfflineItem();
    std::vector<SheetEntry> sheetEntries();
    static void restyleSheetForTallScreen(const std::shared_ptr<pf::AlertController>& sheet);
    bool openRoute(const std::string& action);
    void setUploadTitle(const char* titleKey);

    std::array<std::shared_ptr<ListMenuItem>, kFunctionCount> listMenuItem1_;
    std::array<std::shared_ptr<ListMenuItem>, kFunctionCount> listMenuItem2_;
    std::array<bool, kFunctionCount> tileSwitchedOff_{};
    bool initialized_ = false;
    std::shared_ptr<CubeMenuOpenGLView> cubeMenuView_;
    std::shared_ptr<pf::ImageView> cubeBackgroundImageView_;
    std::shared_ptr<pf::ImageView> faceTitleImage_;
    std::shared_ptr<pf::Button> messageLabel_;
    std::shared_ptr<pf::Label> spaceLabel_;
    std::string cubeUnavailableReason_;
    std::shared_ptr<pf::Label> cubeUnavailableLabel_;
    std::vector<std::shared_ptr<ListMenuItem>> oneColumnlistMenuData_;
    std::shared_ptr<pf::TableView> oneColumnListMenuTableView_;
    std::shared_ptr<ButtonMenuItem> buttonOffLine_;
    std::shared_ptr<ButtonMenuItem> buttonNotification_;
    std::shared_ptr<ButtonMenuItem> buttonInfomation_;
    std::shared_ptr<ButtonMenuItem> buttonHelp_;
    std::shared_ptr<ButtonMenuItem> buttonImageImport_;
    std::shared_ptr<ButtonMenuItem> buttonSettings_;
    std::shared_ptr<ButtonMenuItem> buttonUpload_;
    std::vector<CommandEntry> items_;
    std::shared_ptr<pf::Button> menuBtn_;
    std::string viewID_;
    std::shared_ptr<pf::ImageView> mainMenuBackgroundImageView_;
    std::shared_ptr<pf::Button> listMenuBackground_;
    std::shared_ptr<MainMenuPhotoImport> photoImport_;
    std::vector<pf::ScopedObserver> observers_;
};

}  // namespace qv
