#pragma once
// The standard edition: main-menu layout and images, labels, the outgoing-call methods and
// the edition's switches, over the common values of CommonAppConfig.
//
// Function indices (keys of the main-menu images, values of listMenuOrder): 0 album,
// 1 recorder, 2 calendar, 3 memo, 4 phone book, 5 share folder, 6 binder, 7 chat.
// Main-menu styles: 10 cube, 11 tile, 12 list.

#include "config/CommonAppConfig.h"

#include "platform/graphics/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class AppConfig : public CommonAppConfig {
public:
    // The standard edition, fully set up.
    static std::shared_ptr<AppConfig> create();

    enum MainMenuStyle : int32_t { kMenuStyleCube = 10, kMenuStyleTile = 11, kMenuStyleList = 12 };

    bool hasGroup = true;
    bool enableSendingMail = true;
    bool enableNetPrint = false;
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

    virtual int32_t defaultMainMenuStyle() const { return kMenuStyleCube; }

protected:
    AppConfig();
    // Runs once the whole chain is constructed, so that the edition's own operations apply.
    virtual void finishCreation() {}

    template <class Edition>
    static std::shared_ptr<Edition> createEdition() {
        std::shared_ptr<Edition> edition(new Edition());
        edition->finishCreation();
        return edition;
    }
};

}  // namespace qv
