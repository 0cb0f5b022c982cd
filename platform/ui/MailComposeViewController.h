#pragma once
// The mail composer stand-in: a new mail with a subject, a plain or HTML body and attachments
// (bytes, MIME type, file name), drawn as a sheet with "Cancel" and "Send", the subject, the
// body and one line per attachment. Nothing leaves the device: "Send" and "Cancel" (tapped,
// or finishWithResult from a test) only tell the delegate, which dismisses the composer.
//
// Whether a mail account is set up is the process's setting (off until a test or the driver
// turns it on); without one, create() makes no composer, as the platform's does not.
//
// Main thread only, except the account setting (any thread).

#include "platform/foundation/Types.h"
#include "platform/ui/MailComposeViewControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace pf {

class MailComposeViewController : public ViewController {
public:
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kSendTitle = "Send";

    struct Attachment {
        Bytes data;
        std::string mimeType;
        std::string fileName;
    };

    static bool canSendMail() { return canSendMail_.load(); }
    static void setCanSendMail(bool can) { canSendMail_.store(can); }
    // Null without a mail account.
    static std::shared_ptr<MailComposeViewController> create();

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(Bytes data, std::string mimeType, std::string fileName);

    const std::string& subject() const { return subject_; }
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    const std::vector<Attachment>& attachments() const { return attachments_; }
    // The result the delegate heard, once it heard one.
    bool isFinished() const { return finished_; }
    MailComposeResult result() const { return result_; }

    // Ends the composer with the result, as its buttons do: the delegate hears it once.
    void finishWithResult(MailComposeResult result);

    void loadView() override;

private:
    MailComposeViewController();

    static inline std::atomic<bool> canSendMail_{false};
    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> toRecipients_;
    std::string subject_;
    std::string body_;
    bool bodyIsHTML_ = false;
    std::vector<Attachment> attachments_;
    bool finished_ = false;
    MailComposeResult result_ = MailComposeResult::Cancelled;
};

}  // namespace pf
