#pragma once
// The one screen that writes a chat post and shows a posted one. Two modes, fixed before the
// view loads:
//
//   editor (no remoteFileUrl): the text view and the attachment bar (attach / remove, camera,
//     album); Send is enabled while there is text or an attachment. Send ─▶ ChatPostSender ─┬─ 1: pop,
//     the lists reload, 2.05 s later (pf::Clock) "CHATLIST_REFRESH_NOTIFICATION" (not while the
//     list shows search results)
//     └─ anything else: the editor stays with its text and attachment and says why (3 the
//        network alert, 8/11/16 the storage client's own alert, a body too long
//        "message_max_text_count", else "message_save_failed_please_try_again").
//     Cancel asks "word_editing_chat_destory" when anything is typed or attached.
//     "BatchCommandCompleted" never closes it: typed text is not discarded by an upload.
//   viewer (initViewData): the post's whole text read-only, titled by "chat_authorname", the
//     attachment bar when the name carries an attachment, whose button opens it
//     (ChatAttachmentOpener). Leaves on "BatchCommandCompleted" unless the upload was a chat
//     attachment.
//
// Leaving posts "NEED_REFRESH" and pops; the message list it returns to reloads quietly.
// The attachment half (file picker, camera, album) keeps one ChatAttachment; a photo picked in
// the album is uploaded on a thread of its own, which hands the attachment over on the main
// queue. Main thread only, but for that hand-over.

#include "chat/ChatAttachment.h"
#include "screens/QVViewController.h"
#include "screens/VeskImagePickerControllerDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/TextViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class TextView;
class View;
}  // namespace pf

namespace qv {

class ChatEditViewController : public QVViewController,
                               public pf::TextViewDelegate,
                               public pf::ImagePickerControllerDelegate,
                               public VeskImagePickerControllerDelegate {
public:
    static constexpr std::string_view kChatListRefreshNotification = "CHATLIST_REFRESH_NOTIFICATION";
    static constexpr std::string_view kNeedRefreshNotification = "NEED_REFRESH";
    static constexpr std::string_view kAuthorNameKey = "chat_authorname";
    static constexpr double kRefreshDelaySeconds = 2.05;
    static constexpr int64_t kDiscardQuestionTag = 3000;

    static std::shared_ptr<ChatEditViewController> create();
    ~ChatEditViewController() override;

    // initViewData:displayName:timestamp: — the viewer of a posted message.
    void initViewData(std::optional<std::string> uk, std::string displayName, std::optional<std::string> timestamp);
    // parseeChatTextXMLString: — the post body reader.
    static std::optional<std::vector<std::string>> parseeChatTextXMLString(const std::string& body);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- actions
    void addFile();
    void saveChatClick();
    void cancelEditChat();
    void goBack();
    void alertViewTag(int64_t tag, int64_t buttonIndex);
    void handleKeyboardDidShow(const pf::Value& userInfo);
    void batchCommandCompleted(const pf::Value& userInfo);
    // The file picker's pick ("insert_file_or_folder_path_notification").
    void insertFile(const pf::Value& pick);
    void deviceAction();
    void albumAction();
    void albumClickStep2();
    // The photo picker's items (its dictionaries): uploaded on a thread of their own, then the
    // last one shown as the attachment on the main thread.
    void albumItemsPicked(pf::Value::Array items);
    // An attachment ready to show (a pick, a shot, an album item uploaded).
    void showAttachment(ChatAttachment attachment);
    void removeAttachment();

    // ---- text view
    bool shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) override;
    void textViewDidChange(pf::TextView& view) override;

    // ---- camera
    void imagePickerDidFinishPickingMediaWithInfo(pf::ImagePickerController& picker,
                                                  const pf::ImagePickerMediaInfo& info) override;
    void imagePickerDidCancel(pf::ImagePickerController& picker) override;

    // ---- photo picker
    void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                const pf::Value::Array& info) override;
    void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) override;

    // ---- state, for the tests and the walk
    bool isViewer() const { return remoteFileUrl_.has_value(); }
    const std::optional<ChatAttachment>& attachment() const { return attachment_; }
    const std::optional<std::string>& attachPath() const { return attachPath_; }
    bool hasAttachment() const { return hasAttachment_; }
    const std::shared_ptr<pf::TextView>& contentsTextField() const { return contentsTextField_; }
    const std::shared_ptr<pf::View>& attachView() const { return attachView_; }
    const std::shared_ptr<pf::Button>& addAttachmentButton() const { return addAttachment_; }
    const std::shared_ptr<pf::Button>& deviceButton() const { return deviceBtn_; }
    const std::shared_ptr<pf::Button>& albumButton() const { return albumBtn_; }
    const std::shared_ptr<pf::Label>& fileNameLabel() const { return fileNameLabel_; }
    const std::shared_ptr<pf::BarButtonItem>& buttonSave() const { return buttonSave_; }
    const std::optional<std::string>& remoteFileUrl() const { return remoteFileUrl_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& timestamp() const { return timestamp_; }

private:
    ChatEditViewController();
    std::weak_ptr<ChatEditViewController> weakSelf();

    void buildTextView(double width, double height);
    void buildAttachmentBar(double width, double height, double tall);
    void layOutEditorBar();
    void layOutViewer(double height, double tall);
    void showAttachmentIcon(const std::string& path, const std::string& shownName, bool picture);
    void observe();
    void updateSendButton(size_t textUnits);
    void answerSendResult(int64_t result);
    void leaveAfterSend();
    bool enableChatAddFolder() const;
    std::string roomPath() const;

    std::optional<std::string> remoteFileUrl_;
    std::string displayName_;
    std::optional<std::string> timestamp_;
    std::optional<std::string> defaultText_;
    std::optional<std::string> attachPath_;  // viewer: the path the post names
    std::optional<ChatAttachment> attachment_;
    bool hasAttachment_ = false;

    std::shared_ptr<pf::TextView> contentsTextField_;
    std::shared_ptr<pf::View> attachView_;
    std::shared_ptr<pf::Button> addAttachment_;
    std::shared_ptr<pf::Button> deviceBtn_;
    std::shared_ptr<pf::Button> albumBtn_;
    std::shared_ptr<pf::ImageView> fileImageView_;
    std::shared_ptr<pf::Label> fileNameLabel_;
    std::shared_ptr<pf::BarButtonItem> buttonSave_;
    std::shared_ptr<pf::ImagePickerController> imagePicker_;
    std::shared_ptr<pf::ViewController> photoPicker_;

    pf::ScopedObserver batchObserver_;
    pf::ScopedObserver pickObserver_;
    pf::ScopedObserver keyboardObserver_;
};

}  // namespace qv
