/*
 * Arranges a spinner, a title and a progress bar in one dark box and lays them out again whenever
 * the text changes. On a phone the box takes its width from the title; on a tablet the width is
 * fixed and spinner and title are centered as a pair. Progress values go straight to the bar and
 * leave the layout alone.
 */
#include "common/QVActivityLabel.h"

#include "common/commonAppDelegate.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

namespace qv {

namespace {

constexpr double kTitleX = 46;
constexpr double kActivityTitleHeight = 40;
constexpr double kBarTop = 15;
constexpr double kSpinnerToTitle = 42;
constexpr pf::Rect kSpinnerFrame{4, 20, 40, 40};

}  // namespace

std::shared_ptr<QVActivityLabel> QVActivityLabel::initNewQVActivityLabel() {
    return std::shared_ptr<QVActivityLabel>(new QVActivityLabel());
}

QVActivityLabel::QVActivityLabel()
    : pf::View(pf::Rect(0, 0, commonAppDelegate::isIPad() ? kTabletWidth : kPhoneWidth, kHeight)) {
    labTitle_ = std::make_shared<pf::Label>(pf::Rect(kTitleX, kBarTop, 116, kActivityTitleHeight));
    labTitle_->setTextColor(pf::Color::white());
    addSubview(labTitle_);
    progressView_ = std::make_shared<pf::ProgressView>(pf::ProgressViewStyle::Default);
    progressView_->setProgress(0);
    progressView_->setFrame(pf::Rect(5, kBarTop, 150, progressView_->sizeThatFits({150, 0}).height));
    addSubview(progressView_);
    activityIndicator_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::WhiteLarge);
    activityIndicator_->setFrame(kSpinnerFrame);
    addSubview(activityIndicator_);
    activityIndicator_->startAnimating();
    setBackgroundColor(pf::Color(0, 0, 0, 0.7));
    layer().setCornerRadius(10);
}

void QVActivityLabel::setText(const std::string& text) {
    labTitle_->setText(text);
    // sizeToFit changes both dimensions; the fixed height is put back so that only the width
    // follows the text.
    labTitle_->sizeToFit();
    pf::Rect title = labTitle_->frame();
    title.size.height = kActivityTitleHeight;
    labTitle_->setFrame(title);
    const pf::Rect bar = progressView_->frame();
    if (!commonAppDelegate::isIPad()) {
        // A title 100 wide gives a box of 46 + 100 + 10 = 156 and a bar of 146, leaving 5 on
        // either side.
        const double width = title.minX() + title.width() + 10;
        setFrame(pf::Rect(0, 0, width, frame().height()));
        progressView_->setFrame(pf::Rect(5, bar.minY(), width - 10, bar.height()));
        return;
    }
    const double width = frame().width();
    // Spinner and title count as one block. For a title 100 wide in a box of 206, the spinner
    // starts at (206 - 100 - 42) / 2 = 32 and the title at 74, which leaves 32 on the right.
    const double x = (width - title.width() - kSpinnerToTitle) / 2 + kSpinnerToTitle;
    labTitle_->setFrame(pf::Rect(x, title.minY(), title.width(), title.height()));
    activityIndicator_->setFrame(pf::Rect(x - kSpinnerToTitle, kSpinnerFrame.minY(), kSpinnerFrame.width(),
                                          kSpinnerFrame.height()));
    progressView_->setFrame(pf::Rect(10, bar.minY(), width - 20, bar.height()));
}

void QVActivityLabel::setProgress(float progress) { progressView_->setProgress(progress, false); }

float QVActivityLabel::progress() const { return static_cast<float>(progressView_->progress()); }

}  // namespace qv
