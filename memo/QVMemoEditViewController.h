#pragma once
// The folder memo editor: a full-screen text on a rounded white card. Save hands the whole
// text (LF as CR LF, UTF-8) to the persisted upload queue and closes at once: a new memo goes
// into the memo upload folder under its name (the folder as of the moment of saving), an
// opened memo file is written back where it is. Cancel asks first when the text changed.
// Tag 0: the discard question. Portrait only; main thread.

#include "platform/ui/TextViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pf {
class View;
}

namespace qv {

class MemoEditView;

class QVMemoEditViewController : public QVViewController, public pf::TextViewDelegate {
public:
    static constexpr int64_t kDiscardTag = 0;

    // initViewRemoteFileUrl:displayName:timestamp:defaultText:
    QVMemoEditViewController(std::optional<std::string> remoteFileUrl, std::string displayName,
                             std::optional<std::string> timestamp, std::string defaultText);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    void saveAction();
    void cancelAction();
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    // The server path a save writes.
    std::string savePath() const;

    void textViewDidChange(pf::TextView& view) override;
    bool shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) override;

    const std::optional<std::string>& remoteFileUrl() const { return remoteFileUrl_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& timestamp() const { return timestamp_; }
    const std::string& defaultText() const { return defaultText_; }
    bool contentChanged() const { return contentChanged_; }
    const std::shared_ptr<MemoEditView>& textView() const { return textView_; }

private:
    void close();

    bool contentChanged_ = false;
    std::optional<std::string> remoteFileUrl_;
    std::string displayName_;
    std::optional<std::string> timestamp_;
    std::string defaultText_;
    std::shared_ptr<pf::View> backView_;
    std::shared_ptr<MemoEditView> textView_;
};

}  // namespace qv
