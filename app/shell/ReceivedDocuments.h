#pragma once
// Documents other applications hand over. The platform copies such a document into the
// "Inbox" folder of Documents and opens the application with its file URL. A signed-in user
// whose server allows it gets the document as the paste source (the folder screens then
// offer to upload it); its name goes into the edition's persisted list of received files.
// Otherwise, or once it has been uploaded, the received files are deleted.
//
// Only "file:" URLs whose file lies directly in the Documents "Inbox" (after resolving links
// and "..") are taken; anything else is refused and changes nothing. A name that is not a
// valid file name gets its alert and the document is deleted. Deleting removes the Inbox
// folder and never another one.
//
// States: none → waiting (while an automatic sign-in is coming) → taken (paste source set,
// URL kept until the upload) → deleted.
//
// Threads: openURL and receiveFromOtherApp on the main thread; loginStatusChanged may come
// from any thread and hops to the main thread. The URL is guarded by its own mutex; the list
// of received files by the edition configuration's lock.

#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class ReceivedDocuments : public std::enable_shared_from_this<ReceivedDocuments> {
public:
    static constexpr std::string_view kUpdatePasteButton = "UPDATE_PASTE_BUTTON";

    // `sender` is the object "UPDATE_PASTE_BUTTON" is posted with (the application delegate).
    static std::shared_ptr<ReceivedDocuments> create(const void* sender);
    ReceivedDocuments(const ReceivedDocuments&) = delete;
    ReceivedDocuments& operator=(const ReceivedDocuments&) = delete;

    // The platform's open-in. True for the edition's own scheme (nothing else done) and for
    // a document in the Inbox (taken now, or kept while an automatic sign-in is coming).
    bool openURL(const std::string& url);
    // Takes the waiting document, if any.
    void receiveFromOtherApp();
    // Observer of "LOGIN_STATUS_CHANGED": receiveFromOtherApp on the main thread.
    void loginStatusChanged(const pf::Notification& notification);
    // Deletes the received files (the Inbox folder) and forgets the waiting document.
    void deleteImportedFiles();

    std::optional<std::string> importedFileURL() const;

    // The URL's text before any query ("?") or fragment ("#"), escapes decoded, then its last
    // path component.
    static std::string getFileNameFromUrl(const std::string& url);
    // The local file of a "file:" URL inside the Documents Inbox; nothing for any other URL.
    static std::optional<std::string> inboxFileOfUrl(const std::string& url);

private:
    explicit ReceivedDocuments(const void* sender) : sender_(sender) {}

    void refuse(const std::string& titleKey, const std::string& messageKey);
    void offerAsPasteSource(const std::string& url, const std::string& name);

    const void* sender_;  // identity only
    mutable std::mutex lock_;
    std::optional<std::string> importedFileURL_;
};

}  // namespace qv
