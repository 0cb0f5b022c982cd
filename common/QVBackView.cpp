/*
 * Keeps a set of separator lines as tagged subviews and spreads them evenly over the panel's
 * height. The tags are the only link to the lines, so placing and removing both look them up by
 * number.
 */
#include "common/QVBackView.h"

#include "common/QVBackViewLine.h"
#include "common/QVCommon.h"

namespace qv {

std::shared_ptr<QVBackView> QVBackView::createNewQVBackView(int64_t lineNumber) {
    if (lineNumber < 1) return nullptr;
    auto panel = std::make_shared<QVBackView>();
    panel->setBackgroundColor(QVCommon::createiOS13UIColorlightR(255, 255, 255, 1, 28, 28, 30, 1));
    panel->addLines(0, lineNumber);
    panel->lineNumber_ = lineNumber;
    return panel;
}

// Both ends are included.
void QVBackView::addLines(int64_t from, int64_t to) {
    for (int64_t i = from; i <= to; ++i) {
        auto line = QVBackViewLine::createNewQVBackViewLine();
        line->setTag(kFirstLineTag + i);
        addSubview(line);
    }
}

void QVBackView::setFrame(pf::Rect frame) {
    pf::View::setFrame(frame);
    // Also keeps the division below from meeting a zero row count.
    if (lineNumber_ < 1) return;
    // One point is held back for the last line's thickness: height 101 with 4 rows puts lines at
    // 0, 25, 50, 75 and 100.
    const double spacing = (frame.height() - 1) / static_cast<double>(lineNumber_);
    for (int64_t i = 0; i <= lineNumber_; ++i) {
        if (std::shared_ptr<pf::View> line = viewWithTag(kFirstLineTag + i)) {
            line->setFrame(pf::Rect(0, spacing * static_cast<double>(i), frame.width(), 1));
        }
    }
}

void QVBackView::changeNumber(int64_t lineNumber) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (lineNumber < 1 || lineNumber == lineNumber_) return;
    if (lineNumber > lineNumber_) {
        addLines(lineNumber_ + 1, lineNumber);
    } else {
        for (int64_t i = lineNumber + 1; i <= lineNumber_; ++i) {
            if (std::shared_ptr<pf::View> line = viewWithTag(kFirstLineTag + i)) line->removeFromSuperview();
        }
    }
    lineNumber_ = lineNumber;
}

}  // namespace qv
