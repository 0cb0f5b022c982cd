/*
 * Supplies the application's configurable texts and answers questions about web links, server
 * features, the device and telephone URLs. It also keeps the list of files received from other
 * applications, in memory and in a property list; changes to it go through importFileLock_ and are
 * written out at once, and construction clears away what an earlier run left. Feature answers are
 * worked out at each call from the server version, the settings and the per-user record, so they
 * can change while the application runs.
 */
#include "config/CommonAppConfig.h"

#include "config/CallNumber.h"

#include "CloudServiceSDK/CloudService/LocalPath.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "common/LanguageHelpers.h"
#include "common/LogRedirection.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Device.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>

namespace qv {

namespace {

// Shared by telUrl and getPhoneNumberFromURLString, so that the second can undo the first.
constexpr std::string_view kTelScheme = "tel://";

// With isPrefix set, one row covers all identifiers that begin with its text; otherwise the
// identifier must be equal. The table's size is written out, so added rows need a larger number,
// and they belong before the empty row that ends the search.
struct MachineName {
    std::string_view identifier;
    bool isPrefix;
    std::string_view name;
};

// Tried in order; the first match wins.
constexpr std::array<MachineName, 33> kMachineNames = {{
    {"i386", false, "ios_Simulator"},      {"x86_64", false, "ios_Simulator"},
    {"iPhone1,1", false, "iPhone_1G"},     {"iPhone1,2", false, "iPhone_3G"},
    {"iPhone2,1", false, "iPhone_3GS"},    {"iPhone3,1", false, "iPhone_4"},
    {"iPhone3,2", false, "iPhone_4"},      {"iPhone3,3", false, "iPhone_4"},
    {"iPhone4", true, "iPhone_4S"},        {"iPhone5,1", false, "iPhone_5"},
    {"iPhone5,2", false, "iPhone_5"},      {"iPhone5,3", false, "iPhone_5C"},
    {"iPhone6", true, "iPhone_5S"},        {"iPod1,1", false, "iPod_Touch_1G"},
    {"iPod2,1", false, "iPod_Touch_2G"},   {"iPod3,1", false, "iPod_Touch_3G"},
    {"iPod4,1", false, "iPod_Touch_4G"},   {"iPod5,1", false, "iPod_Touch_5G"},
    {"iPad1,1", false, "iPad_1"},          {"iPad2,1", false, "iPad_2"},
    {"iPad2,2", false, "iPad_2"},          {"iPad2,3", false, "iPad_2"},
    {"iPad2,4", false, "iPad_2"},          {"iPad2,5", false, "iPad_MINI"},
    {"iPad2,6", false, "iPad_MINI"},       {"iPad2,7", false, "iPad_MINI"},
    {"iPad3,1", false, "iPad_3"},          {"iPad3,2", false, "iPad_3"},
    {"iPad3,3", false, "iPad_3"},          {"iPad3,4", false, "iPad_4"},
    {"iPad3,5", false, "iPad_4"},          {"iPad3,6", false, "iPad_4"},
    {"", false, ""},
}};

// A text search, not a comparison of versions: the server's version text must contain the feature
// number itself. "2.7" alone does not pass the test for "2.5".
bool versionContains(const AtomicField<std::string>& version, std::string_view feature) {
    return version.get().find(feature) != std::string::npos;
}

// The hyphen keeps other language codes that merely begin with "ja" from matching; "ja-JP"
// matches.
bool isJapanese(const std::string& language) { return language == "ja" || language.rfind("ja-", 0) == 0; }

std::vector<std::string> readImportFiles(bool& readable) {
    std::vector<std::string> names;
    const std::optional<pf::Value> root = pf::PropertyList::readFile(CommonAppConfig::importFilesPath());
    const pf::Value::Array* items = root ? root->asArray() : nullptr;
    // Tells a list that was read and is empty from a file that is missing or holds no array; names
    // is empty in both cases.
    readable = items != nullptr;
    if (items == nullptr) return names;
    for (const pf::Value& item : *items) {
        // Items that are not strings are passed over and the rest are kept.
        if (item.asString() != nullptr) names.push_back(*item.asString());
    }
    return names;
}

}  // namespace

// The texts are looked up once, here, so these members do not follow a later change of language by
// themselves. For the first two, oemCustomString supplies the key that is then localized.
CommonAppConfig::CommonAppConfig()
    : webLinkText(pf::localized(oemCustomString("menu_file_weblink_create"))),
      logShareLink(pf::localized(oemCustomString("log_share_link"))),
      calendarFuncName(pf::localized("word_calendar")),
      phoneBookFuncName(pf::localized("word_phone_book")),
      phoneGroupFuncName(pf::localized("word_group")),
      configFuncName(pf::localized("button_setting")),
      albumFuncName(pf::localized("button_album")),
      memoFuncName(pf::localized("word_memo_book")),
      recorderFuncName(pf::localized("button_recorder")),
      informationFuncName(pf::localized("button_infomation")),
      sharedFolderFuncName(pf::localized("word_share")),
      loginViewPasswordPlaceholder(pf::localized("label_password")) {
    startImportFileArray();
}

double CommonAppConfig::getScreenWidth() { return QVCommon::getMainScreenBounds().size.width; }

double CommonAppConfig::getScreenHeight() { return QVCommon::getMainScreenBounds().size.height; }

pf::StringMap CommonAppConfig::dictionaryForCurrentPathShowToChange2() {
    // Each key is a path built from the title of the parent folder and a fixed subfolder name; the
    // value is the name to show in its place. The map is built anew at each call.
    return {
        {localizedTitlePath("folder_name_myfolder2", "Photos"), pf::localized("folder_name_myalbum2")},
        {localizedTitlePath("folder_name_myfolder2", "Memo"), pf::localized("folder_name_mymemo2")},
        {localizedTitlePath("folder_name_myfolder2", "Recorder"), pf::localized("folder_name_myrecorder2")},
    };
}

// ---- received files

std::string CommonAppConfig::importFilesPath() {
    return Path::fullPathOfTempFile(std::string(kImportFilesName), Path::keepCategory("config"));
}

// iOS puts documents handed over by other applications into this folder.
std::string CommonAppConfig::inboxFolder() { return pf::FileUtil::join(Path::documentDirectory(), "Inbox"); }

// Files received in an earlier run and never stored are deleted; the list starts empty.
void CommonAppConfig::startImportFileArray() {
    bool readable = false;
    std::vector<std::string> names = readImportFiles(readable);
    // An empty list that could be read needs no work. An unreadable one goes on, so that the save
    // at the end replaces a damaged file with an empty list.
    if (readable && names.empty()) return;
    {
        std::lock_guard guard(importFileLock_);
        importFileArray_ = std::move(names);
    }
    // The order matters: this call finds the files to delete through the list, which the next call
    // empties. The empty argument means that no file is kept.
    deleteImportFileArrayWithOut({});
    deleteALLImportFileArrayAndFile();
}

std::vector<std::string> CommonAppConfig::importFileArray() const {
    std::lock_guard guard(importFileLock_);
    // Returns a copy made under the lock, so the caller can walk it while other threads change the
    // list.
    return importFileArray_;
}

void CommonAppConfig::addImportFile(const std::string& name) {
    // saveImportFileArray takes the same lock again while it is held here, so importFileLock_ has
    // to be a mutex that one thread may lock repeatedly. deleteImportFilePath and
    // deleteALLImportFileArrayAndFile rely on this too.
    std::lock_guard guard(importFileLock_);
    importFileArray_.push_back(name);
    (void)saveImportFileArray();
}

bool CommonAppConfig::saveImportFileArray() {
    std::lock_guard guard(importFileLock_);
    // An empty list where none was kept is no change.
    if (importFileArray_.empty() && !pf::FileUtil::exists(importFilesPath())) return true;
    pf::Value::Array items(importFileArray_.begin(), importFileArray_.end());
    // The list of documents the client accepted from other applications: theirs, durable.
    return pf::PropertyList::writeFile(importFilesPath(), pf::Value(std::move(items)), pf::PropertyList::Format::Xml,
                                       pf::FileUtil::Durability::durable);
}

void CommonAppConfig::deleteImportFilePath(const std::string& name) {
    if (name.empty()) return;
    std::lock_guard guard(importFileLock_);
    // Removes all entries equal to the name, duplicates included. Only the list changes; the file
    // in the Inbox stays.
    std::erase(importFileArray_, name);
    (void)saveImportFileArray();
}

void CommonAppConfig::deleteALLImportFileArrayAndFile() {
    std::lock_guard guard(importFileLock_);
    // Empties the list and its saved copy but deletes no received file. To remove the files as
    // well, deleteImportFileArrayWithOut must run first, while the names are still known.
    importFileArray_.clear();
    (void)saveImportFileArray();
}

// Deletes the listed files except keep and leaves the list as it is, so the caller has to update
// that separately. An empty keep spares nothing.
void CommonAppConfig::deleteImportFileArrayWithOut(const std::string& keep) const {
    std::lock_guard guard(importFileLock_);
    const std::string inbox = inboxFolder();
    for (const std::string& name : importFileArray_) {
        if (!keep.empty() && name == keep) continue;
        // A listed name is one file name inside the Inbox, never a path that leaves it.
        const std::optional<std::string> file = LocalPath::resolve(inbox, name);
        // A name whose file is already gone, such as the second of two equal entries, fails the
        // last test and is skipped.
        if (file && LocalPath::isSafeComponent(name) && pf::FileUtil::isRegularFile(*file)) {
            (void)pf::FileUtil::remove(*file);
        }
    }
}

// ---- web link

bool CommonAppConfig::enableWebLinkCreating() const {
    // The force flag comes before the server's setting and the edition's permission, so it also
    // holds while no settings are loaded.
    if (forceEnableWebLinkCreating) return true;
    const std::shared_ptr<Settings> settings = commonAppDelegate::settings();
    // Missing settings count as -1, which is refused like 1: links stay off until the setting is
    // known. With 0, webLinkCreatingAllowed decides.
    const int64_t disableWebDownload = settings ? settings->disableWebDownload.load() : -1;
    if (disableWebDownload == 1 || disableWebDownload == -1) return false;
    return webLinkCreatingAllowed;
}

std::string CommonAppConfig::webLinkCreating() const {
    const std::vector<std::string> languages = pf::Locale::preferredLanguages();
    // Only the first preferred language counts. Japanese puts the object before the verb, so the
    // link text leads and no space is added; otherwise the verb leads, followed by a space.
    if (!languages.empty() && isJapanese(languages.front())) return webLinkText + pf::localized("word_create");
    return pf::localized("word_create") + pf::format(" %@", webLinkText);
}

// ---- server-version tests

bool CommonAppConfig::isEnableFontType() const { return versionContains(currentServerVersion, "2.5"); }

bool CommonAppConfig::isEnableChat() const {
    const std::shared_ptr<ConfigInfo> record = commonAppDelegate::configDefine();
    // Without a per-user record chat counts as not allowed. The server version and canUseChat must
    // agree as well.
    const bool chatAllowed = record && record->disableChat.load() == 0;
    return versionContains(currentServerVersion, "2.1") && chatAllowed && canUseChat;
}

bool CommonAppConfig::isSupportServer2_6() const { return versionContains(currentServerVersion, "2.6"); }

bool CommonAppConfig::isSupportServer2_7() const { return versionContains(currentServerVersion, "2.7"); }

// ---- device and identity

std::string CommonAppConfig::getMachine() {
    struct utsname names {};
    // A failed call gives an empty name, which getOemUserAgent then puts into its text as it is.
    if (::uname(&names) != 0) return {};
    return getMachine(names.machine);
}

std::string CommonAppConfig::getMachine(std::string_view identifier) {
    for (const MachineName& entry : kMachineNames) {
        // "iPhone5,3" gives "iPhone_5C" by equality and "iPhone6,1" gives "iPhone_5S" by prefix.
        // The empty row ends the search, and an identifier without a match is returned unchanged.
        if (entry.identifier.empty()) break;
        const bool matches = entry.isPrefix ? identifier.substr(0, entry.identifier.size()) == entry.identifier
                                            : identifier == entry.identifier;
        if (matches) return std::string(entry.name);
    }
    return std::string(identifier);
}

std::string CommonAppConfig::getOemUserAgent(bool isPhone) {
    const pf::Bundle& bundle = pf::Bundle::main();
    // Gives text of the form "iPhone (system version; machine name) display name/bundle version".
    // The leading word follows the caller's isPhone, not the machine found.
    return pf::format("%@ (%@; %@) %@/%@", isPhone ? "iPhone" : "iPad", pf::Device::current().systemVersion(),
                      getMachine(), bundle.objectForInfoDictionaryKey("CFBundleDisplayName").toString(),
                      bundle.bundleVersion());
}

// ---- pages and telephone

std::string CommonAppConfig::helpUrl() const {
    const std::optional<std::string> page = pf::Bundle::main().pathForResource("helpMenu.html");
    return "file://" + QVCommon::stringEncoded(page.value_or(std::string()));
}

std::string CommonAppConfig::telUrl(const std::string& number) const {
    return pf::format("%@%@", std::string(kTelScheme), number);
}

std::string CommonAppConfig::getPhoneCallAppsURLStringWithURI(const std::optional<std::string>& uri,
                                                              const std::string& number) {
    return CallNumber::urlString(uri, number);
}

std::string CommonAppConfig::getPhoneNumberFromURLString(const std::string& url, const std::string& oldNumber) {
    if (url.rfind(kTelScheme, 0) != 0) return oldNumber;
    return url.substr(kTelScheme.size());
}

// ---- connections

void CommonAppConfig::filterServerIP(std::string&, std::string&, std::string&, std::string&) const {}

bool CommonAppConfig::sslValidateFromIP(const std::string&) const { return true; }

// ---- diagnostics

void CommonAppConfig::setToRedirectNSLogToFile(bool redirect) {
    // Repeating the current value does nothing, so the output is not redirected twice and is
    // restored only after a redirection.
    if (redirect == toRedirectNSLogToFile_) return;
    toRedirectNSLogToFile_ = redirect;
    if (redirect) {
        redirectLogToFile();
    } else {
        restoreLogOutput();
    }
}

}  // namespace qv
