#pragma once
// The binder memo editor: writes new memos into the current binder's folder of this month,
// shows an existing memo read-only, and edits, duplicates, copies or deletes it.
//
//   new ─ Save ─▶ [default binder made] ─▶ POST ─ 1 ─▶ closes 3.0 s later
//                                               └ else: alert, overlay gone, text kept
//   viewing ─ edit ─▶ editing ─ Save ─▶ move to this month and its new name ─▶ content
//                                        re-uploaded where the file now is ─▶ closes 3.0 s later
//           ├ duplicate ─▶ new (same text, new marker on Save)
//           ├ copy ─▶ pasteboard
//           └ delete ─▶ DELETE ─▶ closes 1.0 s later, whatever the answer
//
// The name, place and body of the file are BinderMemoFile's. An insert bar above the keyboard
// puts the date, the time or a picked file's path before the cursor. The binder button opens
// the binder picker (new memos only). Delayed closes run on pf::Clock timers that end with the
// screen. Tags: 2500 delete, 2600 duplicate, 2700 copy, 3000 discard. Portrait only; main thread.

#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextViewDelegate.h"
#include "screens/QVViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class Button;
class Timer;
}  // namespace pf

namespace qv {

class MemoBottomView;
class MemoEditView;

class MemoCreateViewController : public QVViewController, public pf::TextViewDelegate {
public:
    static constexpr int64_t kDeleteTag = 2500;
    static constexpr int64_t kDuplicateTag = 2600;
    static constexpr int64_t kCopyTag = 2700;
    static constexpr int64_t kDiscardTag = 3000;
    static constexpr double kCloseAfterSaveSeconds = 3.0;
    static constexpr double kCloseAfterDeleteSeconds = 1.0;
    static constexpr double kBarHeight = 40;
    static constexpr double kInsertBarHeight = 30;

    MemoCreateViewController();
    ~MemoCreateViewController() override;

    // initViewData:displayName:timestamp: — an existing memo (key, name, time stamp).
    void initViewData(std::optional<std::string> uk, std::string displayName, std::optional<std::string> timestamp);
    void setBackButtonTitle(std::string title) { backButtonTitle_ = std::move(title); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // ---- actions
    void saveMemoClick();
    // Writes the memo file; the result of the new memo's upload (1 for an edit).
    int64_t willPostText(const std::string& text);
    void cancelEdit();
    void binderSelect();
    void memoFileEditButtonClick(const pf::Button& button);
    void memoTextEditButtonSelect(const pf::Button& button);
    void insertTime(int64_t which);
    void selectFile();
    void insertPath(const pf::Notification& note);
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    void goBack();
    bool isContentsChanged() const { return contentChanged_; }

    // ---- text view
    void textViewDidChange(pf::TextView& view) override;
    bool shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) override;

    // ---- state, for the tests and the walk
    const std::shared_ptr<MemoEditView>& contentsTextField() const { return contentsTextField_; }
    const std::optional<std::string>& remoteFileUrl() const { return remoteFileUrl_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& timestamp() const { return timestamp_; }
    const std::string& backButtonTitle() const { return backButtonTitle_; }
    const std::shared_ptr<MemoBottomView>& oprationsView() const { return oprationsView_; }
    const std::shared_ptr<MemoBottomView>& memoEditExtention() const { return memoEditExtention_; }
    const std::shared_ptr<pf::Button>& groupBtn() const { return groupBtn_; }
    bool isClosing() const { return closeTimer_ != nullptr; }

private:
    std::weak_ptr<MemoCreateViewController> weakSelf();
    void buildOperationsBar(double width, double height, double tall);
    void refreshBinderButton();
    void handleKeyboardDidShow();
    void handleKeyboardWillHide();
    void adjustPanelsWithKeyBordHeight(double keyboardHeight);
    void insertText(const std::string& text);
    int64_t postNewMemo(const std::string& text);
    void postEditedMemo(const std::string& text);
    void reportFailedSave(int64_t result);
    void closeAfter(double seconds);
    // The Save button enabled or not (its bar item set again, so the bar shows the change).
    void setSaveEnabled(bool enabled);
    double textHeight() const;

    bool initialized_ = false;
    bool contentChanged_ = false;
    std::shared_ptr<MemoEditView> contentsTextField_;
    std::optional<std::string> remoteFileUrl_;
    std::string displayName_;
    std::optional<std::string> timestamp_;
    std::string backButtonTitle_;
    std::shared_ptr<MemoBottomView> memoEditExtention_;
    std::shared_ptr<MemoBottomView> oprationsView_;
    std::shared_ptr<pf::Button> groupBtn_;
    std::string defaultText_;
    std::vector<pf::ScopedObserver> observers_;
    std::shared_ptr<pf::Timer> closeTimer_;
};

}  // namespace qv
