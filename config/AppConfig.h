#pragma once
// The standard edition: main-menu layout and images, labels, the outgoing-call methods and
// the edition's switches, over the common values of CommonAppConfig.
//
// Function indices (keys of the main-menu images, values of listMenuOrder): 0 album,
// 1 recorder, 2 calendar, 3 memo, 4 phone book, 5 share folder, 6 binder, 7 chat.
// Main-menu styles: 10 cube, 11 tile, 12 list.

#include "config/CommonAppConfig.h"

#include "config/PhoneCallApps.h"
#include "config/TodayInfo.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Label;
class TableView;
}  // namespace pf

namespace qv {

class ConfigInfo;
class fileInformation;

class AppConfig : public CommonAppConfig {
public:
    // The standard edition, fully set up.
    static std::shared_ptr<AppConfig> create();

    enum MainMenuStyle : int32_t { kMenuStyleCube = 10, kMenuStyleTile = 11, kMenuStyleList = 12 };

    bool hasGroup = true;
    bool enableSendingMail = true;
    bool enableNetPrint = false;
    // The net-print service's notice page, opened from the account screen: scheme, host and
    // path. No page while the host is empty.
    std::string netPrintNoticeScheme = "http";
    AtomicField<std::string> netPrintNoticeHost;
    std::string netPrintNoticePath = "/cgi-bin/webs/msg.cgi";
    std::optional<std::string> netPrintNoticeURL() const;
    bool checkFunctionDisabled = true;
    bool showAlertIfFunctionDisabled = true;
    bool movePopIconIfFunctionDisabled = false;
    bool selectUploadFolderEnabled = true;
    bool callAppSetEnabled = false;
    bool showPhoneIncomingHistory = true;
    bool mainViewShowFaceTitle = true;
    bool mainViewShowNotification = true;
    bool mainViewShowUserIDLabel = true;
    bool mainViewShowSpaceLabel = true;
    bool informationViewShowCompanyCode = true;
    bool phonebookMapEnabled = true;
    // The scheme and host of the maps service a contact's address opens in ("/maps?q=…").
    std::string phonebookMapBase = "http://maps.example.com";
    bool loginViewUserAndCompInOneField = false;
    pf::Color loginViewSaveLoginInfoLabelTextColor = pf::Color::black();
    AtomicField<std::string> shareViewTitle;
    bool hasPhotoShop = false;
    bool hasShortCut = true;
    bool hasFileLock = true;
    double cubeBackDis = -10.0;
    int64_t copyLightLines = 1;  // lines of the account screen's version label
    bool isCube2DBackGroundImage = false;
    bool isHaveTopMenuTypeList = false;
    std::atomic<int32_t> mainMenuStyle{0};  // the style in use; the data hub sets it at start-up
    std::vector<int64_t> listMenuOrder{5, 7, 0, 6, 3, 1, 2, 4};
    AtomicField<std::string> companyCodeText;
    AtomicField<std::string> oemVersion;  // the bundle version, "1.00" when it has none

    // The outgoing-call methods, loaded at creation from the saved list and the defaults.
    std::shared_ptr<PhoneCallApps> callApps;

    virtual int32_t defaultMainMenuStyle() const { return kMenuStyleCube; }
    virtual pf::Image mainMenuBackgroundImage() const { return {}; }
    // The edition's outgoing-call methods, built anew on each call.
    virtual PhoneCallApps::Apps callAppsDefaultList() const;

    // ---- main-menu images by function index: the edition's textures are drawn when first
    // asked for (the main menu's), not when the configuration is made (before the login screen).
    // Nothing for a null image or the image already stored.
    void setMainMenuImage(const pf::Image& image, int64_t index);
    void setMainMenuHighlightedImage(const pf::Image& image, int64_t index);
    // The stored image; for the calendar (2) without one, today's calendar icon.
    pf::Image mainMenuImageAtIndex(int64_t index) const;
    pf::Image mainMenuHighlightedImageAtIndex(int64_t index) const;
    const std::map<std::string, pf::Image>& mainMenuImages() const { return builtMainMenuImages(); }
    const std::map<std::string, pf::Image>& mainMenuHighlightedImages() const { return mainMenuHighlightedImages_; }
    // The calendar icon of a day: its weekday and day of the month drawn on the calendar page.
    static pf::Image mainMenuCalendarImage(const TodayInfo& day);
    // The calendar icon of today, by the local clock.
    static pf::Image mainMenuCalendarImage();

    // ---- labels and small rules
    static std::string shareRangePerson();
    static std::string shareRangeDepartment();
    static std::string shareRangeCompany();
    std::string departmentToSelect() const;
    std::string groupText() const;
    std::string displayNameByFilter(const fileInformation& record) const;
    // Fills the account screen's version label.
    virtual void getOemInfo(pf::Label& label) const;
    static double oemInfoRowHeightInTableView(const pf::TableView& tableView);
    static std::string unableToOpenWithOtherAppMessageFileType(int64_t fileType);
    static bool filterOpenWithOtherApp(int64_t fileType) { return (void)fileType, true; }
    // Whether net print takes files of the extension (case ignored).
    static bool filterNetPrintFileByExtension(const std::string& extension);
    // The localised titles a file list offers on a long press on the file, in display order
    // (isDisabled: the list's disabled mode; editable: the file opens for editing). The rule
    // is the file browser's (FileLongPressMenu), which it installs at start-up; nothing is
    // offered while none is installed.
    std::vector<std::string> longTouchMenuItems(bool isDisabled, bool senderIsInSharedFolder, const std::string& tabID,
                                                const fileInformation& fileInfo, bool editable) const;
    using LongTouchMenuRule =
        std::function<std::vector<std::string>(const AppConfig& config, const ConfigInfo* settings, bool disabled,
                                                bool inSharedFolder, const std::string& tabID,
                                                const fileInformation& record, bool editable)>;
    static void installLongTouchMenuRule(LongTouchMenuRule rule);

protected:
    AppConfig();
    // Runs once the whole chain is constructed, so that the edition's own operations apply:
    // builds the main-menu images and loads the call methods.
    virtual void finishCreation();

    template <class Edition>
    static std::shared_ptr<Edition> createEdition() {
        std::shared_ptr<Edition> edition(new Edition());
        edition->finishCreation();
        return edition;
    }

private:
    // The textures drawn on the first call (any thread: once).
    std::map<std::string, pf::Image>& builtMainMenuImages() const;
    static void storeImage(std::map<std::string, pf::Image>& images, const pf::Image& image, int64_t index);

    mutable std::once_flag mainMenuImagesDrawn_;
    mutable std::map<std::string, pf::Image> mainMenuImages_;     // key: the index in decimal
    std::map<std::string, pf::Image> mainMenuHighlightedImages_;  // no edition stores any
};

}  // namespace qv
