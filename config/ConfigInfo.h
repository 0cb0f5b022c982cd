#pragma once
// The device's one per-user settings record: who signed in last, what the server said at
// sign-in, the stored server policy, the automatic sign-out deadline and the user's choices.
// Created and loaded once by the data hub, reached as commonAppDelegate::configDefine().
// Every writer changes a field and then calls save(); nothing saves on a timer.
//
// File: "ConfigInfo.xml" in the entity format of QuorvaneEntity, with the 64 persisted fields
// below as children in declaration order (kPersistedFieldCount). Booleans are written 1 and 0
// and read true for any non-zero integer. A missing element keeps the field's value, except
// firstFace, which takes the edition's default.
//
// Credentials: userPass, oldPass and authorization live only in the keychain store (keys of
// the same names), never in the file. A file written by an earlier version may still hold
// them: its values win at load and move to the keychain at the next save, which writes the
// file without them; when that file lay at the older Documents location, it is then rewritten
// (atomically) without those three elements, the rest of it unchanged.
//
// Threads: fields are written from request threads and the main thread. Each field is read
// and written whole (atomics and AtomicField). save(): at most one save writes and one waits;
// a third save while both are under way returns at once without loss, because the waiting
// save takes its snapshot only once it holds the record's lock. The save counter is atomic.
// load() runs before the record is shared.

#include "config/QuorvaneEntity.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class AlertController;
}  // namespace pf

namespace qv {

class CommonAppConfig;

class ConfigInfo : public QuorvaneEntity {
public:
    static constexpr std::string_view kEntityName = "ConfigInfo";
    static constexpr size_t kPersistedFieldCount = 64;
    // Keychain keys of the credentials (also their element names in older files).
    static constexpr std::string_view kUserPassKey = "userPass";
    static constexpr std::string_view kOldPassKey = "oldPass";
    static constexpr std::string_view kAuthorizationKey = "authorization";

    // The defaults; firstFace and showDownloadLogOn come from the edition configuration.
    explicit ConfigInfo(const CommonAppConfig& config);

    // ---- persisted, in file order
    AtomicField<std::string> companyCode;
    AtomicField<std::string> userName;
    std::atomic<int64_t> firstFace{0};  // the edition's default, set by the constructor
    AtomicField<std::string> lastLoginTime;
    std::atomic<int64_t> showDownloadLogOn{0};  // the edition's default, set by the constructor
    std::atomic<int64_t> autoFileLockOn{0};
    std::atomic<int64_t> cacheOn{1};
    std::atomic<bool> useCustomizedPdfViewer{false};
    AtomicField<std::string> information;
    AtomicField<std::string> spaceSize;
    AtomicField<std::string> usedSpaceSize;
    AtomicField<std::string> fullName;
    AtomicField<std::string> userKey;
    AtomicField<std::string> kigyoID;
    AtomicField<std::string> deviceID;
    std::atomic<int64_t> leftRightMode{-1};
    AtomicField<std::string> uploadFolderOfAlbum;
    AtomicField<std::string> uploadFolderOfMemo;
    AtomicField<std::string> uploadFolderOfRecorder;
    AtomicField<std::string> uploadFolderOfFvrt;
    std::atomic<bool> savePasswordClient{false};
    std::atomic<bool> savePasswordServer{false};
    std::atomic<bool> lastSessionSignOut{false};
    std::atomic<bool> offlineNotifyDifference{true};
    AtomicField<std::string> dateAppKill;
    std::atomic<bool> isAutoSignOut{false};
    std::atomic<int64_t> autoSignOutTimeOut{0};
    std::atomic<int64_t> defaultPicSizeSelectedIndex{1};
    std::atomic<bool> defaultRedirectSave{false};
    std::atomic<bool> enabledChangePassword{true};
    std::atomic<bool> enableMail{true};
    std::atomic<int64_t> webPublishMaxFileSize{512};
    std::atomic<int64_t> webPublishMaxDay{90};
    std::atomic<int64_t> webPublishMaxCount{100};
    std::atomic<int64_t> webPublishInitDay{2};
    std::atomic<int64_t> webPublishInitCount{3};
    std::atomic<bool> disableAcceptFileFromOtherApp{false};
    std::atomic<bool> disableSendFileToOtherApp{false};
    std::atomic<int64_t> disableCalendar{0};
    std::atomic<int64_t> disablePhoneBookAndGroup{0};
    std::atomic<int64_t> disableTvOut{0};
    std::atomic<int64_t> disableAlbum{0};
    std::atomic<int64_t> disableMemo{0};
    std::atomic<int64_t> disableRecorder{0};
    std::atomic<bool> enablePDFViewer{false};
    std::atomic<bool> disablePDFNote{true};
    std::atomic<bool> disableOffLineLog{true};
    std::atomic<bool> disableCallLog{false};
    std::atomic<bool> disableShare{false};
    std::atomic<bool> firstUseGPS{true};
    std::atomic<int64_t> sortType{0};
    std::atomic<bool> personalConfidentialInfoShowed{false};
    std::atomic<int64_t> fontTypeSetting{0};
    std::atomic<bool> disableOfflineBriefCase{true};
    std::atomic<bool> enableOfflineBriefCase{false};
    std::atomic<int64_t> timeOfflineBriefCase{0};
    std::atomic<int64_t> enableMustCallRecording{0};
    std::atomic<bool> isOfflineBriefCaseDownloading{false};
    std::atomic<int64_t> isUserLogining{0};
    std::atomic<int64_t> disableBinder{1};
    std::atomic<int64_t> disableChat{1};
    std::atomic<int64_t> enableNotification{0};
    std::atomic<int64_t> mainMenuStyleLocal{0};
    std::atomic<bool> isFirstEnterSaaS204{false};

    // ---- in the keychain store only
    AtomicField<std::string> userPass;
    AtomicField<std::string> oldPass;
    AtomicField<std::string> authorization;

    // ---- in memory only
    AtomicField<std::string> theNewPass;
    std::atomic<int64_t> maxLogCount{50};
    std::atomic<bool> isShowRenameDialog{false};
    AtomicField<std::shared_ptr<pf::AlertController>> renameDialog;
    std::atomic<int32_t> omeFlag{1};

    std::unique_ptr<XmlDocument> entity2XmlElement() const override;
    void xmlElement2Entity(const XmlElement* element) override;
    // Stores the credentials in the keychain store and writes the file, under the record's
    // lock; returns at once (true) when one save is writing and another waiting.
    bool save() override;
    // Reads the file, then takes the credentials from it or else from the keychain store.
    void load() override;
    // Does nothing; the forced logout calls it.
    void revertDefaultValue() {}
    // Company code, user name and password all stored: enough for an automatic sign-in.
    bool hasStoredAccount() const {
        return !companyCode.get().empty() && !userName.get().empty() && !userPass.get().empty();
    }

    // Saves under way (writing or waiting).
    int64_t syncCount() const { return syncCount_.load(); }

protected:
    // Test seams of save(): after the save is counted, and once the record's lock is held,
    // before the snapshot is taken.
    virtual void saveCounted() {}
    virtual void saveLocked() {}

    Properties describedProperties() const override;

private:
    // Credential elements found in the file at the last load (an earlier version wrote them).
    struct Credentials {
        std::optional<std::string> userPass;
        std::optional<std::string> oldPass;
        std::optional<std::string> authorization;
    };

    void writeUnderLock();
    void storeCredentials() const;
    void takeCredentials();
    void dropCredentialsFromOlderFile();

    int64_t defaultFirstFace_ = 0;
    std::atomic<int64_t> syncCount_{0};
    std::recursive_mutex lock_;
    Credentials fileCredentials_;
    // The older Documents file that still holds credentials, until a save has replaced it.
    AtomicField<std::string> olderFileWithCredentials_;
};

}  // namespace qv
