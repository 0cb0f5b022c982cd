#pragma once
// The answer of a web link: the download address (the sign-in server's address followed by the
// server's key), the password the server made, and the validity in hours and until when. The
// user copies one text with all of it, mails it (two mails: address and validity, then 0.5 s
// after the first composer closes the password; nothing without mail), or closes: after a
// confirmation the navigation returns to the folder screen the file menu was opened on. The
// password is only shown, copied and mailed, never stored. Main thread only.

#include "screens/QVViewController.h"

#include "platform/foundation/Types.h"
#include "platform/ui/MailComposeViewControllerDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pf {
class Button;
class Label;
class ScrollView;
class TextView;
}  // namespace pf

namespace qv {

class QVBackView;
class QVLabel;

class WebPublishResultViewController : public QVViewController, public pf::MailComposeViewControllerDelegate {
public:
    static constexpr double kSecondMailDelaySeconds = 0.5;

    static std::shared_ptr<WebPublishResultViewController> create();

    // Prepares every text from the facade's answer ("validDay", "downloadUrl",
    // "downloadPassword", "period"); called before the screen is pushed.
    void doShowPublishResult(const pf::StringMap& answer);
    // The expiry as shown: "MMM dd, yyyy HH:mm", or the Japanese form on a "_JP" locale, in
    // the device's zone; "" for a date that does not parse.
    static std::string validDayText(const std::string& httpDate);

    void copy();
    void mail();
    void sendMessage(const std::string& text);
    void close();
    void handleTap();
    void mailComposeControllerDidFinish(pf::MailComposeViewController& controller, pf::MailComposeResult result) override;
    void refreshData();
    void refreshView();

    void loadView() override;
    void viewWillAppear(bool animated) override;

    const std::string& validDay() const { return validDay_; }
    const std::string& downloadUrl() const { return downloadUrl_; }
    const std::string& downloadPassword() const { return downloadPassword_; }
    const std::string& content() const { return content_; }
    const std::string& content1() const { return content1_; }
    const std::string& content2() const { return content2_; }
    int64_t hours() const { return hours_; }
    bool content1Sent() const { return content1Sent_; }
    const std::shared_ptr<pf::Button>& buttonCopy() const { return buttonCopy_; }
    const std::shared_ptr<pf::Button>& buttonMail() const { return buttonMail_; }
    const std::shared_ptr<pf::Button>& buttonClose() const { return buttonClose_; }

private:
    WebPublishResultViewController() = default;
    std::weak_ptr<WebPublishResultViewController> weakSelf();
    double placePanel(QVBackView& panel, pf::View& content, double top, double contentHeight);

    bool content1Sent_ = false;
    std::string validDay_, downloadUrl_, downloadPassword_, content_, content1_, content2_;
    int64_t hours_ = 0;
    std::shared_ptr<pf::ScrollView> mainScroll_;
    std::shared_ptr<pf::TextView> url_, password_;
    std::shared_ptr<pf::Label> validTime_;
    std::shared_ptr<QVBackView> urlBackView_, passwordBackView_, validTimeBackView_;
    std::shared_ptr<QVLabel> labCreate_, labDownload_, labPass_, labHours_;
    std::shared_ptr<pf::Button> buttonCopy_, buttonMail_, buttonClose_;
};

}  // namespace qv
