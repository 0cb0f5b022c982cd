#pragma once
// The contact editor. It works on a private copy of one contact (a fresh record for a new one):
// the card photo area, sixteen captioned text rows (nine of them growing with their text), the
// group row (editions with groups), the share range and the permission for others to edit.
// The owner (and every new contact) edits everything; another user with the owner's
// permission edits the content only; anyone else only looks ("view_contact", no save button).
//
// Input: each text control has its UTF-16 limit; a paste that is too long goes in cut to fit,
// never splitting a surrogate pair; deleting always goes through. Return moves the focus down
// the name rows and from the postal code to the address; a line break typed into a mail address
// moves to the next one (the third to the postal code). Rows below a growing field follow its
// height; the form scrolls the edited field's bottom to within 150 points of the visible top.
//
// Card photo: from the camera (pf::ImagePickerController) or the library (the single-pick
// photo picker of the screen registry), made upright with its shorter side 640 pixels and a
// portrait turned; the turn and delete buttons; a tap enlarges it (ZoomImageView). The editor
// knows whether there is a real photo: none is saved as "image" "", the "cardimage" placeholder
// is only shown; an untouched photo is sent with the text it came with. A new, turned or
// deleted photo is a change that Back asks about.
//
// Saving checks the name, the groups and the department (range 1), trims the postal code, and
// sends the copy synchronously under the overlay; ranges 0 and 2 send no department. Result 1
// copies the copy back into the phone book's record, tells the phone book and pops.
//
// The group picker overlay and the zoom view live in the application window and leave it with
// the editor. Observes "CHG_AUTH_OVER" while it lives. Main thread only.

#include "phonebook/CustomPhoneBookTextViewDelegate.h"
#include "phonebook/FullPagePickerViewDelegate.h"
#include "phonebook/PhoneBookViewControllerDelegate.h"
#include "phonebook/PhoneGroupListViewDelegate.h"
#include "phonebook/RefreshNewGroupDelegate.h"
#include "screens/QVViewController.h"
#include "screens/VeskImagePickerControllerDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/photos/ImagePickerController.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Button;
class Label;
class ScrollView;
class Switch;
class TextField;
class View;
}  // namespace pf

namespace qv {

class CustomPhoneBookTextView;
class PhoneBookItem;
class QVSegmentedControl;
class ZoomImageView;
class fullPagePickerView;

class PhoneBookEditView : public QVViewController,
                          public pf::TextFieldDelegate,
                          public pf::TextViewDelegate,
                          public CustomPhoneBookTextViewDelegate,
                          public FullPagePickerViewDelegate,
                          public PhoneGroupListViewDelegate,
                          public RefreshNewGroupDelegate,
                          public pf::ImagePickerControllerDelegate,
                          public VeskImagePickerControllerDelegate {
public:
    static constexpr std::string_view kNewContactIndex = "-1";
    static constexpr size_t kRowCount = 16;
    static constexpr double kScrollMargin = 150;
    static constexpr double kCardTop = 50;
    static constexpr std::string_view kScrollAnimation = "contentsTextView Flip";

    // One text row of the form.
    struct Row {
        std::string_view label;
        std::string_view placeholder;
        bool growing;
        size_t limit;
    };
    static const std::array<Row, kRowCount>& rows();

    // initWithPhoneBookItem: the contact as the phone book lists it, or none for a new one.
    static std::shared_ptr<PhoneBookEditView> initWithPhoneBookItem(std::shared_ptr<PhoneBookItem> contact);
    ~PhoneBookEditView() override;

    // savePhoneBookInfo:targetEvent: every field of one contact into another.
    static void savePhoneBookInfo(const PhoneBookItem& source, PhoneBookItem& target);
    // The hub's groups filtered for the copy's share range and department, and the picker's
    // row on the copy's group; again after the phone book set a new contact's range.
    void reRangeGroups();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // ---- form
    void layoutALLViews() override;
    void releaseKeyBoard();
    // The appearance rule and the change rule of a growing field's height.
    void resetCustomTextViewIOS7InitUse(CustomPhoneBookTextView& view);
    void resetCustomTextViewIOS7(CustomPhoneBookTextView& view);
    void scrollToField(const pf::View& field);

    // ---- text delegates
    bool shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    bool shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) override;
    void textViewDidChange(pf::TextView& view) override;
    void textViewDidBeginEditing(pf::TextView& view) override;

    // ---- buttons
    void saveClick();
    void goBack();
    void beginClick();
    void selectAuth();
    void permissionClick();
    void leftClick();
    void albumClick();
    void cameraClick();
    void deleteClick();
    void picClick();
    void pickerOver() override;
    // The group editor opened from here saved a group of that name.
    void passNewGroupInfo(const std::string& groupName) override;
    // The group editor saved: nothing to do here (the name comes through passNewGroupInfo).
    void needRefreshPhoneGroupListView() override {}
    void onChgAuthOver();
    // A picture from the camera or the library (nothing: the card stays).
    void usePickedPicture(const pf::Image& picture);
    void imagePickerDidFinishPicking(pf::ImagePickerController& picker, const pf::Image& original) override;
    void imagePickerDidCancel(pf::ImagePickerController& picker) override;
    // The photo picker in single-pick mode: the first item's file read as the card photo.
    void veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& picker,
                                                                const pf::Value::Array& info) override;
    void veskImagePickerControllerDidCancel(VeskImagePickerController& picker) override;

    bool isContentsChanged() const;

    // ---- state, for the phone book, the tests and the walk
    const std::shared_ptr<PhoneBookItem>& phoneInfo() const { return phoneInfo_; }
    const std::shared_ptr<PhoneBookItem>& phoneInfoOriginal() const { return phoneInfoOriginal_; }
    const std::string& phoneBookIndex() const { return phoneBookIndex_; }
    void setDelegatePhoneBookViewController(std::weak_ptr<PhoneBookViewControllerDelegate> delegate) {
        delegatePhoneBookViewController_ = std::move(delegate);
    }
    const std::vector<std::shared_ptr<pf::View>>& textFieldArray() const { return textFieldArray_; }
    const std::vector<std::shared_ptr<pf::Label>>& labels() const { return labels_; }
    const std::shared_ptr<pf::ScrollView>& backView() const { return backView_; }
    const std::shared_ptr<pf::Button>& cardPicBtn() const { return cardPicBtn_; }
    const std::vector<std::shared_ptr<pf::Button>>& photoButtons() const { return photoButtons_; }
    const std::shared_ptr<pf::Button>& groupSelectBtn() const { return groupSelectBtn_; }
    const std::shared_ptr<pf::Label>& authLabel() const { return authLabel_; }
    const std::shared_ptr<QVSegmentedControl>& segControl() const { return segControl_; }
    const std::shared_ptr<pf::Label>& permissionLabel() const { return permissionLabel_; }
    const std::shared_ptr<pf::Switch>& permissionBtn() const { return permissionBtn_; }
    const std::shared_ptr<fullPagePickerView>& pickerObject() const { return pickerObject_; }
    const std::shared_ptr<ZoomImageView>& zoomView() const { return zoomView_; }
    const pf::Image& cardImage() const { return cardImage_; }
    bool hasRealPhoto() const { return hasRealPhoto_; }
    const std::string& imageStr() const { return imageStr_; }
    // The text of row `index` (0–15).
    std::string rowText(size_t index) const;

private:
    PhoneBookEditView() = default;
    std::weak_ptr<PhoneBookEditView> weakSelf();
    bool isViewer() const;
    void buildPhotoArea();
    double buildRows(double top);
    double buildGroupRow(double top);
    void buildShareRange(double top);
    void applyMode();
    void setRowText(size_t index, const std::string& text);
    size_t rowOf(const pf::View& control) const;
    void focusRow(size_t index);
    void showCard();
    void fixValue();
    void changeAuthLabel();
    void filterGroupsForSegment(int64_t segment, const std::string& target);
    void followCopysGroup();
    void showDepartmentSheet();
    void openNewGroupEditor();
    void openPhotoPicker();
    bool fillCopyForSave();
    void sendCopy();
    void leave();

    std::shared_ptr<PhoneBookItem> phoneInfo_;
    std::shared_ptr<PhoneBookItem> phoneInfoOriginal_;
    std::string phoneBookIndex_{kNewContactIndex};
    std::weak_ptr<PhoneBookViewControllerDelegate> delegatePhoneBookViewController_;

    std::shared_ptr<pf::ScrollView> backView_;
    std::shared_ptr<pf::Button> backBtn_;
    std::shared_ptr<ZoomImageView> zoomView_;
    std::shared_ptr<pf::Button> cardPicBtn_;
    std::vector<std::shared_ptr<pf::Button>> photoButtons_;
    std::vector<std::shared_ptr<pf::View>> textFieldArray_;
    std::vector<std::string> oldTextFieldContentArray_;
    std::vector<std::shared_ptr<pf::Label>> labels_;
    std::shared_ptr<pf::Label> groupLabel_;
    std::shared_ptr<pf::Button> groupSelectBtn_;
    std::optional<std::string> groupTitle_;
    std::shared_ptr<fullPagePickerView> pickerObject_;
    std::shared_ptr<pf::Label> authLabel_;
    std::shared_ptr<QVSegmentedControl> segControl_;
    std::shared_ptr<pf::Label> permissionLabel_;
    std::shared_ptr<pf::Switch> permissionBtn_;
    pf::Point offset_;
    bool isFrameOver_ = false;
    bool isPermission_ = false;

    pf::Image cardImage_;
    bool hasRealPhoto_ = false;
    bool photoChanged_ = false;
    std::string imageStr_;
    std::shared_ptr<pf::ImagePickerController> imagePicker_;
    std::shared_ptr<pf::ViewController> photoPicker_;
    pf::ScopedObserver authObserver_;
};

}  // namespace qv
