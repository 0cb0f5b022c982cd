#pragma once
// The dark rounded box in the middle of the activity overlay: a spinner that runs from the
// start, a one-line white title and a thin progress bar. After setText the box's size is final
// (on a phone it grows or shrinks with the title and its origin returns to 0, 0), so its owner
// places it afterwards. Main thread only.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace pf {
class ActivityIndicatorView;
class Label;
class ProgressView;
}  // namespace pf

namespace qv {

class QVActivityLabel : public pf::View {
public:
    static constexpr double kPhoneWidth = 160;
    static constexpr double kTabletWidth = 206;
    static constexpr double kHeight = 60;

    static std::shared_ptr<QVActivityLabel> initNewQVActivityLabel();

    void setText(const std::string& text);
    // 0 to 1; a value below 0 reads back as 0.
    void setProgress(float progress);
    float progress() const;

    const std::shared_ptr<pf::Label>& labTitle() const { return labTitle_; }
    const std::shared_ptr<pf::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<pf::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }

private:
    QVActivityLabel();

    std::shared_ptr<pf::Label> labTitle_;
    std::shared_ptr<pf::ProgressView> progressView_;
    std::shared_ptr<pf::ActivityIndicatorView> activityIndicator_;
};

}  // namespace qv
