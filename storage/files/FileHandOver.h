#pragma once
// Giving a file of the storage server to the world outside the program: the open-in menu of
// another application, or a new mail with the file attached. Both first copy the file to the
// device with the file copy (FileDownloads: from the server, or from the offline store), then
// hand the local copy to the platform.
//
//   openWithOtherApp: type allowed? ─▶ "export" copy ─▶ read-log entry (offline file, not a
//                     shortcut) ─▶ open-in menu (OpenInHandOver; no application: "title_error")
//   sendFileByMail:   "temp.mail" copy ─▶ composer (subject, body, attachment by MIME type),
//                     presented on the main queue; no mail account: none ─▶ without the cache
//                     setting the copy goes at once (its bytes are in the attachment)
//
// The export copy's name is the display name made one safe file name. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class MailComposeViewControllerDelegate;
class View;
class ViewController;
}  // namespace pf

namespace qv {

class fileInformation;

class FileHandOver {
public:
    FileHandOver() = delete;

    static constexpr std::string_view kExportCategory = "export";
    static constexpr std::string_view kMailCategory = "mail";
    static constexpr std::string_view kMailFileName = "temp.mail";

    // `view` is not used: the menu is anchored on the view the application designates.
    static void openWithOtherApp(const std::shared_ptr<fileInformation>& record, pf::View* view);
    // The mail of the file browser's file menu; the screen presents the composer.
    static void sendFileByMail(const fileInformation& record,
                               const std::weak_ptr<pf::MailComposeViewControllerDelegate>& delegate,
                               const std::shared_ptr<pf::ViewController>& presenter);
    // The attachment's MIME type by the record's kind and, for pictures and movies, the
    // display name's extension compared exactly.
    static std::string mimeTypeForFile(const fileInformation& record);
};

}  // namespace qv
