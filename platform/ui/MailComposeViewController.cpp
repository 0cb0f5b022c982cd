/*
 * Collects a mail's fields and builds them into a fixed sheet, without sending anything. The
 * setters only store values, and loadView reads them when it builds the views, so a value set
 * later does not reach labels already made. Both buttons end in finishWithResult, which records
 * the first result and passes it to the delegate.
 */
#include "platform/ui/MailComposeViewController.h"

#include "platform/foundation/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace pf {

namespace {

constexpr double kMargin = 16;
constexpr double kBarHeight = 64;
constexpr double kRowHeight = 44;
const Color kSheetColor(Rgba{1, 1, 1, 1}, Rgba{0.11, 0.11, 0.12, 1});
const Color kLineColor = Color::fromRgb255(198, 198, 200);
const Color kBarButtonBlue = Color::fromRgb255(0, 122, 255);

std::shared_ptr<Label> textLine(const std::string& text, Font font, Rect frame) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(std::move(font));
    return label;
}

// Starts at the left margin and runs to the right edge: at width 320 it spans 16 to 320.
std::shared_ptr<View> separator(double top, double width) {
    auto line = std::make_shared<View>(Rect(kMargin, top, width - kMargin, 0.5));
    line->setBackgroundColor(kLineColor);
    return line;
}

std::string sizeText(size_t bytes) {
    constexpr size_t kKilo = 1024;
    if (bytes < kKilo) return format("%ld bytes", static_cast<int64_t>(bytes));
    return format("%.1f KB", static_cast<double>(bytes) / static_cast<double>(kKilo));
}

}  // namespace

MailComposeViewController::MailComposeViewController() = default;

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
    if (!canSendMail()) return nullptr;
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    return std::shared_ptr<MailComposeViewController>(new MailComposeViewController());
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
}

void MailComposeViewController::addAttachmentData(Bytes data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

void MailComposeViewController::finishWithResult(MailComposeResult result) {
    if (finished_) return;
    // Set before the delegate is called, so a second finish from inside its callback returns at
    // once.
    finished_ = true;
    result_ = result;
    // The delegate may drop the last other reference while dismissing; this one keeps the
    // controller alive until the call returns.
    const auto keepAlive = shared_from_this();
    if (const auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinish(*this, result);
}

void MailComposeViewController::loadView() {
    const Rect screen = Screen::main().bounds();
    const double width = screen.width();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(kSheetColor);
    setView(root);
    // The button handlers hold the controller weakly, since a strong capture would let its own
    // view tree keep it alive.
    std::weak_ptr<MailComposeViewController> weak = std::static_pointer_cast<MailComposeViewController>(shared_from_this());

    auto cancel = std::make_shared<Button>(ButtonType::System, Rect(kMargin / 2, 24, 80, 36));
    cancel->setTitle(kCancelTitle);
    cancel->setTitleColor(kBarButtonBlue);
    cancel->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->finishWithResult(MailComposeResult::Cancelled);
    });
    root->addSubview(cancel);
    auto send = std::make_shared<Button>(ButtonType::System, Rect(width - 80 - kMargin / 2, 24, 80, 36));
    send->setTitle(kSendTitle);
    send->setTitleColor(kBarButtonBlue);
    send->addTarget(ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->finishWithResult(MailComposeResult::Sent);
    });
    root->addSubview(send);
    // The title begins 8 points after Cancel, which ends at 88, and stops 8 points before Send.
    root->addSubview(textLine(subject_.empty() ? "New Message" : subject_, Font::boldSystemFont(17),
                              Rect(96, 24, width - 192, 36)));

    double top = kBarHeight;
    std::string to = "To:";
    // "To:" is three characters long, so a longer string means a recipient is already there: two
    // give "To: a, b".
    for (const auto& recipient : toRecipients_) to += (to.size() > 3 ? ", " : " ") + recipient;
    root->addSubview(textLine(to, Font::systemFont(15), Rect(kMargin, top, width - 2 * kMargin, kRowHeight)));
    root->addSubview(separator(top + kRowHeight, width));
    top += kRowHeight;
    root->addSubview(textLine("Subject: " + subject_, Font::systemFont(15), Rect(kMargin, top, width - 2 * kMargin, kRowHeight)));
    root->addSubview(separator(top + kRowHeight, width));
    top += kRowHeight + 8;

    auto body = textLine(body_, Font::systemFont(15), Rect(kMargin, top, width - 2 * kMargin, 120));
    body->setNumberOfLines(0);
    root->addSubview(body);
    // The body's 120 points plus a gap of 8. The body starts at 160, so the first attachment box
    // is at 288 and the next, 56 high with the same gap, at 352.
    top += 128;
    for (const Attachment& attachment : attachments_) {
        auto box = std::make_shared<View>(Rect(kMargin, top, width - 2 * kMargin, 56));
        box->setBackgroundColor(Color(Rgba{0.94, 0.94, 0.96, 1}, Rgba{0.2, 0.2, 0.22, 1}));
        box->layer().setCornerRadius(8);
        box->addSubview(textLine(attachment.fileName, Font::boldSystemFont(15), Rect(12, 6, box->bounds().width() - 24, 22)));
        box->addSubview(textLine(attachment.mimeType + " · " + sizeText(attachment.data.size()), Font::systemFont(12),
                                 Rect(12, 30, box->bounds().width() - 24, 18)));
        box->setAccessibilityLabel(attachment.fileName);
        root->addSubview(box);
        top += 64;
    }
}

}  // namespace pf
