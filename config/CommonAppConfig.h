#pragma once
// The edition configuration's root class: the built-in, read-mostly description of what this
// build of the client offers (feature switches, labels, function titles, web-link limits) and
// the few values that several parts share at run time (the base UUID, the server's accepted
// API versions and password policy, the received-files list).
//
// Class chain: CommonAppConfig → AppConfig (standard edition) → CommonOemConfig → OemConfig
// (OEM edition). Every difference between the editions is a value or a virtual operation of
// these classes; nothing reads an edition name at run time. Start-up creates the edition
// through EditionFactory::createConfig() and hands it out as commonAppDelegate::config().
//
// Create an edition through its static create() (AppConfig::create(), OemConfig::create()):
// the steps that call the edition's own operations run after the whole chain is constructed.
//
// Threads: created on the main thread, read from every thread. The AtomicField texts and the
// atomic members may be read and set from any thread; every other member is set on the main
// thread only. The received-files list has its own lock.

#include "CloudServiceSDK/CloudService/AtomicField.h"
#include "platform/foundation/Types.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class View;
}  // namespace pf

namespace qv {

class CommonAppConfig {
public:
    virtual ~CommonAppConfig() = default;
    CommonAppConfig(const CommonAppConfig&) = delete;
    CommonAppConfig& operator=(const CommonAppConfig&) = delete;

    // ---- switches (set on the main thread)
    bool forceEnableWebLinkCreating = false;
    bool enableNewOfflineFunction = true;
    bool useHttps = true;
    bool showHelp = true;
    bool resetOfflineNotifyDifferenceWhenLogout = true;
    bool pdfImageViewerShowThumbs = true;
    bool configReferenceLogDefault = false;  // default of the per-user record's showDownloadLogOn
    bool changePasswordEnabled = true;
    bool createDeviceIDEnabled = true;
    std::atomic<bool> isForceUploadFvrt{false};  // set by the file browser, read by uploads
    bool isForceCanSendFileToOtherApp = false;
    bool canUseTrash = true;
    bool canUseNewMemo = false;
    bool canUseChat = true;
    bool isSmallSizeFolderFileName = true;
    bool isHiddenOfflineRealTime = false;
    bool willAutoLogin = false;
    bool enablePersonalConfidentialInfo = false;
    bool enableNewCalendar = false;
    bool enablePasswordReset = true;
    bool enableChatAddFolder = true;

    // ---- web links
    std::string webLinkText;   // localised oemCustomString("menu_file_weblink_create")
    std::string logShareLink;  // localised oemCustomString("log_share_link")
    int64_t webLinkPeriodMin = 1;
    int64_t webLinkPeriodMax = 90;  // days
    int64_t webLinkTimesMin = 1;
    int64_t webLinkTimesMax = 100;  // downloads

    // ---- function titles (localised once at creation)
    AtomicField<std::string> calendarFuncName;
    AtomicField<std::string> phoneBookFuncName;
    AtomicField<std::string> phoneGroupFuncName;
    AtomicField<std::string> configFuncName;
    AtomicField<std::string> albumFuncName;
    AtomicField<std::string> memoFuncName;
    AtomicField<std::string> recorderFuncName;
    AtomicField<std::string> informationFuncName;
    AtomicField<std::string> sharedFolderFuncName;

    // ---- values shared at run time
    AtomicField<std::string> baseUUID;              // empty until start-up settles it
    AtomicField<std::string> oemCustomURL;          // URL prefix of the edition's own links; empty: none
    AtomicField<std::string> currentServerVersion;  // the API versions the server accepts; empty: not reported
    AtomicField<std::string> currentPasswordPolicy;
    AtomicField<std::string> loginViewPasswordPlaceholder;
    std::optional<pf::StringMap> displaynameShowDic;  // nothing sets it

    // ---- class operations (virtual: the editions differ)
    static int64_t defaultFirstFace() { return 0; }
    virtual std::string oemKeyChainDataBase() const { return "KeyChainDB.Quorvane"; }
    virtual std::optional<pf::StringMap> dictionaryForCurrentPathShowToChange() const { return std::nullopt; }
    // The localisation key to use in place of `key`: the key itself in every edition.
    static std::string oemCustomString(const std::string& key) { return key; }

    // Width and height of the main screen's bounds, in points.
    static double getScreenWidth();
    static double getScreenHeight();

    // ---- hooks every edition leaves empty; callers rely only on their running
    virtual void adjustConfig() {}
    virtual void initializePolicy() {}
    virtual void revertDefaultValueWhenLogout() {}
    virtual void addLogoImageToView(pf::View& view) { (void)view; }
    virtual void queryAutoFillComp(std::string& company, std::string& user, std::string& password) {
        (void)company, (void)user, (void)password;
    }

protected:
    // Sets the values above.
    CommonAppConfig();
};

}  // namespace qv
