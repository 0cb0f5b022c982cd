/*
 * Accepts a document that another application hands over by file URL and turns it into the paste
 * source of a signed-in user. openURL checks that the URL points into the Inbox, keeps it under
 * the mutex and either goes on to receiveFromOtherApp at once or leaves that to
 * loginStatusChanged. receiveFromOtherApp repeats the checks against the current login state and
 * ends in offerAsPasteSource, refuse or deleteImportedFiles. The kept URL links these steps: while
 * it is empty, receiveFromOtherApp does nothing.
 */
#include "app/shell/ReceivedDocuments.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Localization.h"

#include <filesystem>
#include <system_error>

namespace qv {

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

// The URL without its query and fragment: the part that names the file.
std::string withoutQueryAndFragment(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The URL's path, escapes decoded; nothing for a URL that is not a local file URL.
std::optional<std::string> localPathOfFileUrl(const std::string& url) {
    if (!url.starts_with(kFileScheme)) return std::nullopt;
    // The cut comes before the decoding, so an escaped "%3F" or "%23" stays part of the file name
    // instead of ending it.
    std::string rest = withoutQueryAndFragment(url.substr(kFileScheme.size()));
    if (rest.starts_with(kLocalHost)) rest.erase(0, kLocalHost.size());
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string path = Path::pathFromUrlPath(rest);
    // An escaped "%00" decodes to a NUL, at which C file functions would end the path, so the file
    // opened could differ from the one checked.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace

std::shared_ptr<ReceivedDocuments> ReceivedDocuments::create(const void* sender) {
    // The constructor is private, which rules out make_shared. The object must be owned by a
    // shared_ptr, or weak_from_this in loginStatusChanged would yield nothing.
    return std::shared_ptr<ReceivedDocuments>(new ReceivedDocuments(sender));
}

std::optional<std::string> ReceivedDocuments::inboxFileOfUrl(const std::string& url) {
    const std::optional<std::string> path = localPathOfFileUrl(url);
    if (!path) return std::nullopt;
    std::error_code error;
    const auto inbox = std::filesystem::weakly_canonical(CommonAppConfig::inboxFolder(), error);
    if (error) return std::nullopt;
    const auto file = std::filesystem::weakly_canonical(*path, error);
    // Both sides are canonical, so links and ".." are resolved before the comparison. The parent
    // must equal the Inbox exactly: "Inbox/a%2Fb.pdf" decodes to "Inbox/a/b.pdf", whose parent is
    // "Inbox/a", and is refused.
    if (error || !file.has_filename() || file.parent_path() != inbox) return std::nullopt;
    return file.string();
}

std::string ReceivedDocuments::getFileNameFromUrl(const std::string& url) {
    return pf::FileUtil::lastComponent(Path::pathFromUrlPath(withoutQueryAndFragment(url)));
}

std::optional<std::string> ReceivedDocuments::importedFileURL() const {
    std::lock_guard guard(lock_);
    return importedFileURL_;
}

bool ReceivedDocuments::openURL(const std::string& url) {
    const auto config = commonAppDelegate::config();
    const std::string ownScheme = config ? config->oemCustomURL.get() : std::string();
    // starts_with is true for an empty prefix, so without the empty check an edition with no
    // scheme of its own would claim every URL here.
    if (!ownScheme.empty() && url.starts_with(ownScheme)) return true;
    if (!inboxFileOfUrl(url)) return false;
    {
        std::lock_guard guard(lock_);
        // A newer document replaces the URL of one still waiting.
        importedFileURL_ = url;
    }
    const auto hub = commonAppDelegate::calDataManger();
    const auto record = commonAppDelegate::configDefine();
    // Waiting makes sense only when a login status change will follow. In every other case, a
    // missing hub included, receiveFromOtherApp runs now and either takes or refuses the document;
    // the result is true both ways.
    const bool automaticSignInComing =
        hub && record && hub->loginStatus() == CalendarDataManager::kSignedOut && !record->lastSessionSignOut;
    if (!automaticSignInComing) receiveFromOtherApp();
    return true;
}

void ReceivedDocuments::loginStatusChanged(const pf::Notification& notification) {
    (void)notification;
    std::weak_ptr<ReceivedDocuments> weak = weak_from_this();
    // The weak pointer lets the object go while the call is still queued; the call then does
    // nothing.
    QVCommon::runInMainThread([weak] {
        if (auto self = weak.lock()) self->receiveFromOtherApp();
    });
}

void ReceivedDocuments::receiveFromOtherApp() {
    // Works on a copy taken under the lock. The mutex is not recursive and deleteImportedFiles
    // locks it again, so it must not be held through this method. The URL also survives a
    // successful offer, so a later call offers the same file again, or deletes it if the user is
    // no longer signed in.
    const std::optional<std::string> url = importedFileURL();
    if (!url) return;
    const auto hub = commonAppDelegate::calDataManger();
    const auto record = commonAppDelegate::configDefine();
    if (!hub || hub->loginStatus() != CalendarDataManager::kSignedIn) {
        refuse("alert", "message_not_login");
        return;
    }
    if (record && record->disableAcceptFileFromOtherApp) {
        refuse({}, "message_capability_not_provided");
        return;
    }
    // The name checked, shown and listed is the one of the file taken: both come from the
    // URL cut before its query and fragment.
    const std::optional<std::string> file = inboxFileOfUrl(*url);
    const std::string name = getFileNameFromUrl(*url);
    // checkFileName shows its own alert for a name the server would refuse.
    if (!file || !Path::checkFileName(name)) {
        deleteImportedFiles();
        return;
    }
    offerAsPasteSource(*url, name);
}

void ReceivedDocuments::offerAsPasteSource(const std::string& url, const std::string& name) {
    if (const auto config = commonAppDelegate::config()) {
        if (!config->importFileArray().empty()) {
            config->deleteImportFileArrayWithOut(name);
            config->deleteALLImportFileArrayAndFile();
        }
        config->addImportFile(name);
    }
    auto received = std::make_shared<fileInformation>();
    received->displayName = name;
    received->url = url;
    received->copyFromOtherApp = true;
    received->fileType = 0;
    if (const auto hub = commonAppDelegate::calDataManger()) {
        hub->copyingSourceFileInfo.set(received);
        hub->copyingSourceID.set(std::nullopt);
    }
    // Posted last, so that an observer reading the hub finds the new source already set.
    pf::NotificationCenter::defaultCenter().post(std::string(kUpdatePasteButton), sender_);
}

void ReceivedDocuments::refuse(const std::string& titleKey, const std::string& messageKey) {
    if (titleKey.empty()) {
        AlertView::alertWithMessage(pf::localized(messageKey));
    } else {
        AlertView::alertWithTitle(pf::localized(titleKey), pf::localized(messageKey));
    }
    deleteImportedFiles();
}

void ReceivedDocuments::deleteImportedFiles() {
    {
        std::lock_guard guard(lock_);
        // The URL is forgotten even when the folder does not exist, and the lock is released
        // before the file work.
        importedFileURL_.reset();
    }
    // Only Inbox URLs are ever kept, so the folder that held the document is the Inbox.
    const std::string inbox = CommonAppConfig::inboxFolder();
    if (pf::FileUtil::exists(inbox)) Path::deleteFile(inbox);
}

}  // namespace qv
