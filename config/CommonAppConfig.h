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
#include "platform/photos/PhotoLibrary.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class View;
}  // namespace pf

namespace qv {

class VeskImagePickerController;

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

    // ---- received files: names of documents other applications handed over (they lie in
    // Documents/Inbox). Persisted as "ImportFiles.xml" (an XML property list, root array of
    // texts) in the kept configuration folder. Emptied at every launch, the listed Inbox files
    // deleted. Every change and every write holds the list's lock.
    static constexpr std::string_view kImportFilesName = "ImportFiles.xml";
    static std::string importFilesPath();
    static std::string inboxFolder();
    std::vector<std::string> importFileArray() const;
    // Appends the name and saves the list.
    void addImportFile(const std::string& name);
    // Writes the list, atomically; false when it could not be written.
    bool saveImportFileArray();
    // Removes every entry equal to the name and saves; nothing for an empty name.
    void deleteImportFilePath(const std::string& name);
    // Empties the list and saves it; the received documents stay where they are.
    void deleteALLImportFileArrayAndFile();
    // Deletes from the Inbox every listed file that is there, except the one named `keep`
    // (none is spared for an empty name); the list itself is not changed.
    void deleteImportFileArrayWithOut(const std::string& keep) const;

    // ---- web link
    bool webLinkCreatingAllowed = true;  // the stored switch ("enableWebLinkCreating")
    // Forced on, else off while the server's switch is off or not yet sent, else the stored switch.
    bool enableWebLinkCreating() const;
    // The web-link menu item's title, in the word order of the device's first language.
    std::string webLinkCreating() const;

    // ---- server-version tests: plain substring tests of currentServerVersion
    bool isEnableFontType() const;
    // Also needs the per-user record's disableChat 0 and canUseChat.
    bool isEnableChat() const;
    bool isSupportServer2_6() const;
    virtual bool isSupportServer2_7() const;

    // ---- device and identity
    // The device model name of the machine's identifier (uname).
    static std::string getMachine();
    // The model name of a hardware model identifier; an unknown identifier as it is.
    static std::string getMachine(std::string_view identifier);
    // "iPhone|iPad (<system version>; <model>) <display name>/<bundle version>".
    static std::string getOemUserAgent(bool isPhone);

    // ---- pages and telephone
    // The help page: the bundle's "helpMenu.html" as a file URL (OEM: its web page).
    virtual std::string helpUrl() const;
    static std::string webLinkPublishUrl(const std::string& url) { return url; }
    // The URL that calls the number ("tel://<number>"; OEM: its dialer's keypad when it opens).
    virtual std::string telUrl(const std::string& number) const;
    // The template with the number in place of "%@"; the number itself for an empty template
    // (CallNumber::urlString).
    static std::string getPhoneCallAppsURLStringWithURI(const std::optional<std::string>& uri,
                                                        const std::string& number);
    // The text after "tel://" of such a URL; else the old number.
    static std::string getPhoneNumberFromURLString(const std::string& url, const std::string& oldNumber);

    // ---- connections
    // The four connection defaults before they are registered (OEM: its fixed hosts when any
    // of them is empty).
    virtual void filterServerIP(std::string& serverIP, std::string& serverPort, std::string& loginIP,
                                std::string& loginPort) const;
    // Whether the storage client validates the server's certificate: always. A server reached
    // by IP address uses the trusted-CA or pinned-certificate setting instead of no check.
    virtual bool sslValidateFromIP(const std::string& host) const;

    // ---- diagnostics: standard error to dated log files while set (acts only on a change)
    bool toRedirectNSLogToFile() const { return toRedirectNSLogToFile_; }
    void setToRedirectNSLogToFile(bool redirect);

    // ---- the photo picker's export (main thread only): the chosen items and the picker itself
    // while it exports and closes, so both outlive the screens that started it; none otherwise.
    std::vector<pf::PhotoAsset> tmpSelectedAssetsImages;
    std::shared_ptr<VeskImagePickerController> tmpVeskImagePickerController;

    // ---- class operations (virtual: the editions differ)
    static int64_t defaultFirstFace() { return 0; }
    virtual std::string oemKeyChainDataBase() const { return "KeyChainDB.Quorvane"; }
    virtual std::optional<pf::StringMap> dictionaryForCurrentPathShowToChange() const { return std::nullopt; }
    // Shown names of the current path: My Folder's photo, memo and recorder folders.
    static pf::StringMap dictionaryForCurrentPathShowToChange2();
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
    // Sets the values above and takes over the received-files list of the last run (its
    // listed Inbox files are deleted and the list starts empty).
    CommonAppConfig();

private:
    void startImportFileArray();

    mutable std::recursive_mutex importFileLock_;  // guards the list and its file
    std::vector<std::string> importFileArray_;
    bool toRedirectNSLogToFile_ = false;
};

}  // namespace qv
