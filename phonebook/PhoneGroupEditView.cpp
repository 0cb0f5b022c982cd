/*
 * Builds and runs the form that creates, edits or shows one contact group. The form works on a
 * deep copy of the group, and the caller's object receives the values once the server has accepted
 * them. The department being chosen lives on the shared hub as shareTarget1: loading seeds it, the
 * department sheet writes it and posts ChgAuthOver, and the observer here, the change check and
 * the save read it back. What may be edited follows from canedit, editpermission and noDelete.
 * Saving uploads synchronously under the overlay, tells the group list to refresh, pops the screen
 * and hands the new name to a waiting contact editor.
 */
#include "phonebook/PhoneGroupEditView.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/QVSegmentedControl.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/TextLengthLimit.h"
#include "phonebook/ChgAuthOver.h"
#include "phonebook/FormCaption.h"
#include "phonebook/PhoneBookResultAlerts.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/facade/HubListCaches.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {

// Segment positions double as the stored shareRange values, so the two are assigned to each other
// without mapping. The third segment, 2, is the company range; it has no constant and is handled
// as neither of these.
constexpr int64_t kEditorOwnRange = 0;
constexpr int64_t kEditorDepartmentRange = 1;

std::shared_ptr<CalendarDataManager> groupHub() { return commonAppDelegate::calDataManger(); }

// Null when there is no hub, so callers test the result before they look up or list departments.
std::shared_ptr<HubListCaches> groupEditorLists() {
    const auto hub = groupHub();
    return hub ? hub->listCaches : nullptr;
}

}  // namespace

// A null group means a new one: the form starts from a default PhoneGroupItem and the upload is
// flagged as a creation. Otherwise the group is deep-copied, so cancelling or a failed upload
// leaves the caller's object as it was, while the original pointer is kept for the copy back in
// send().
std::shared_ptr<PhoneGroupEditView> PhoneGroupEditView::initWithPhoneGroupItem(std::shared_ptr<PhoneGroupItem> group) {
    std::shared_ptr<PhoneGroupEditView> editor(new PhoneGroupEditView());
    editor->phoneGroupInfo_ = std::make_shared<PhoneGroupItem>();
    editor->isNewCreate_ = group == nullptr;
    if (group) {
        editor->phoneGroupInfo_->copyObjectDeep(*group);
        editor->phoneGroupInfoOriginal_ = std::move(group);
    }
    // Registered here and not in the constructor because weakSelf() relies on shared_from_this(),
    // which needs a shared_ptr to own the object already. The weak capture keeps the subscription
    // from holding the editor alive.
    editor->authObserver_ = ChgAuthOver::observe([weak = editor->weakSelf()] {
        if (auto self = weak.lock()) self->onChgAuthOver();
    });
    return editor;
}

std::weak_ptr<PhoneGroupEditView> PhoneGroupEditView::weakSelf() {
    return std::static_pointer_cast<PhoneGroupEditView>(shared_from_this());
}

// The range and the switch are open only when the user has canedit and the group is not marked
// noDelete. Both applyMode() and send() ask this, so a range that was locked on screen is also not
// written on save.
bool PhoneGroupEditView::rangeEditable() const { return phoneGroupInfo_->canedit != 0 && !phoneGroupInfo_->noDelete; }

// ---- the form

void PhoneGroupEditView::loadView() {
    // The hub's targets are seeded from this group before the form exists, replacing whatever an
    // earlier screen left there. isContentsChanged() later compares the hub's shareTarget1 with
    // the group's, so without this an untouched department group could count as changed.
    // applyMode() comes last since it enables and hides controls that buildForm() creates.
    QVViewController::loadView();
    if (const auto hub = groupHub()) {
        hub->shareTarget1 = phoneGroupInfo_->shareTarget1;
        hub->shareTarget2 = phoneGroupInfo_->shareTarget2;
        hub->shareTarget3 = phoneGroupInfo_->shareTarget3;
    }
    buildForm();
    applyMode();
}

void PhoneGroupEditView::buildForm() {
    const double width = CommonAppConfig::getScreenWidth();
    backView_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, width, CommonAppConfig::getScreenHeight() - 64));
    backView_->setBackgroundColor(pf::Color::fromRgb255(211, 211, 211));
    backView_->setIndicatorStyle(pf::ScrollViewIndicatorStyle::White);
    backView_->setContentSize({width, 400});
    view()->addSubview(backView_);
    // Covers the whole 400-point content and is added before the captions and fields, so it lies
    // beneath them: a tap on empty space closes the keyboard, while a tap on a control still
    // reaches that control.
    backBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, width, 400));
    backBtn_->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->releaseKeyBoard();
    });
    backView_->addSubview(backBtn_);

    const PhoneGroupItem& group = *phoneGroupInfo_;
    backView_->addSubview(formCaption(pf::localized("word_group_name"), 5, 15));
    groupNameTextField_ = createTextField(pf::localized("message_please_group_name"), group.groupName.value_or(""), 5, 40);
    groupNameTextField_->setAccessibilityLabel("word_group_name");
    backView_->addSubview(formCaption(pf::localized("button_commit"), 5, 100));
    memoTextField_ = createTextField(pf::localized("message_please_input_comment"), group.groupDetail.value_or(""), 5, 125);
    memoTextField_->setAccessibilityLabel("button_commit");
    authLabel_ = formCaption("", 5, 185);
    authLabel_->setAdjustsFontSizeToFitWidth(true);
    backView_->addSubview(authLabel_);

    segControl_ = std::make_shared<QVSegmentedControl>(std::vector<std::string>{
        AppConfig::shareRangePerson(), AppConfig::shareRangeDepartment(), AppConfig::shareRangeCompany()});
    segControl_->setMomentary(false);
    segControl_->setSelectedSegmentIndex(group.shareRange);
    // Gives the control a segment to return to when the department sheet is cancelled with no
    // department set; see onChgAuthOver().
    segControl_->setOldSelectedSegmentIndex(group.shareRange);
    segControl_->layer().setCornerRadius(4);
    segControl_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    segControl_->setTintColor(pf::Color(0, 0.48, 1));
    segControl_->setFrame(pf::Rect(5, 205, width - 21, 35));
    segControl_->addTarget(pf::ControlEventValueChanged, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->selectAuth();
    });
    backView_->addSubview(segControl_);

    lbl_ = formCaption(pf::localized("word_other_user_allow"), 5, 255);
    lbl_->setFrame(pf::Rect(5, 255, 200, 25));
    backView_->addSubview(lbl_);
    permissionBtn_ = std::make_shared<pf::Switch>(pf::Rect(5, 280, 50, 40));
    permissionBtn_->setBackgroundColor(pf::Color::fromRgb255(211, 211, 211));
    permissionBtn_->setOn(group.editpermission() != 0, false);
    // Mirrors the switch from the start, so isContentsChanged() sees no difference until the user
    // flips it.
    isPermission_ = permissionBtn_->isOn();
    permissionBtn_->setAccessibilityLabel("word_other_user_allow");
    permissionBtn_->addTarget(pf::ControlEventValueChanged, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->permissionClick();
    });
    backView_->addSubview(permissionBtn_);
}

// Besides building the field, this appends it and its starting text to two parallel arrays, which
// isContentsChangedText() compares index by index. A field made elsewhere would be missed both by
// that check and by releaseKeyBoard(). backView_ must exist before the call.
std::shared_ptr<pf::TextField> PhoneGroupEditView::createTextField(const std::string& placeholder,
                                                                   const std::string& text, double left, double top) {
    auto field = std::make_shared<pf::TextField>(pf::Rect(left, top, CommonAppConfig::getScreenWidth() - 20, 50));
    field->setFont(pf::Font::systemFont(18));
    field->setTextAlignment(pf::TextAlignment::Left);
    field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
    field->setContentVerticalAlignment(pf::ContentVerticalAlignment::Center);
    field->setAutocapitalizationType(pf::TextAutocapitalizationType::None);
    field->setReturnKeyType(pf::ReturnKeyType::Next);
    field->setPlaceholder(placeholder);
    field->setText(text);
    field->setDelegate(weakSelf());
    textFieldArray_.push_back(field);
    oldTextFieldContentArray_.push_back(text);
    backView_->addSubview(field);
    return field;
}

// Derives title, buttons and enabled controls from the rights. With canedit set the title is the
// edit one; with canedit 0 and editpermission 1 it is custom_group_edit_owner and saving is still
// offered; with both 0 it is view_group and there is no save button.
void PhoneGroupEditView::applyMode() {
    const PhoneGroupItem& group = *phoneGroupInfo_;
    const bool owner = group.canedit != 0;
    const bool othersMayEdit = group.editpermission() != 0;
    setTitle(pf::localized(owner ? "word_group_edit" : othersMayEdit ? "custom_group_edit_owner" : "view_group"));
    // Takes the place of the plain back button so that leaving passes through goBack() and its
    // question about unsaved changes.
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("alert_cancel"), pf::BarButtonItemStyle::Plain, [weak = weakSelf()](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->goBack();
        }));
    if (owner || othersMayEdit) {
        navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
            pf::localized("button_save"), pf::BarButtonItemStyle::Plain, [weak = weakSelf()](pf::BarButtonItem&) {
                if (auto self = weak.lock()) self->saveClick();
            }));
    }
    groupNameTextField_->setEnabled(!group.noDelete && (owner || othersMayEdit));
    // The name and the memo differ for a noDelete group. With canedit 1, noDelete set and
    // editpermission 1, the name is locked but the memo stays open; with editpermission 0 both are
    // locked. Without canedit, the memo depends on editpermission alone.
    memoTextField_->setEnabled(owner ? (!group.noDelete || othersMayEdit) : othersMayEdit);
    if (rangeEditable()) {
        changeAuthLabel(group.shareRange);
        return;
    }
    // Range and switch are locked from here on. The label uses the sharerangedetail text that came
    // with the group, so no department lookup is needed.
    segControl_->setEnabled(false);
    permissionBtn_->setEnabled(false);
    authLabel_->setText(pf::format(pf::localized("custom_share_range"), group.sharerangedetail.value_or("")));
    setSwitchShown(group.shareRange != kEditorOwnRange);
}

void PhoneGroupEditView::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    // Existing groups were set up fully by applyMode(). A new one starts from the department last
    // used on the hub, which replaces the target loadView() seeded; fixValue() then brings label
    // and switch in line with the segment. This runs on each appearance, not just the first.
    if (!isNewCreate_) return;
    if (const auto hub = groupHub()) hub->shareTarget1 = hub->currentBranchDepartName;
    // A group created from within the contact editor keeps the range it starts with.
    if (isFromPhoneBookEditView_) segControl_->setEnabled(false);
    fixValue();
}

// ---- the share range

void PhoneGroupEditView::setSwitchShown(bool shown) {
    lbl_->setHidden(!shown);
    permissionBtn_->setHidden(!shown);
}

// departmentId matters for the department range only; callers pass an empty string for the others.
// Without the hub's lists the department name comes out empty.
void PhoneGroupEditView::showRangeText(int64_t range, const std::string& departmentId) {
    std::string name;
    if (range == kEditorDepartmentRange) {
        const auto lists = groupEditorLists();
        name = lists ? lists->getShareFolderName(departmentId) : std::string();
    } else {
        name = range == kEditorOwnRange ? AppConfig::shareRangePerson() : AppConfig::shareRangeCompany();
    }
    authLabel_->setText(pf::format(pf::localized("custom_share_range"), name));
}

void PhoneGroupEditView::changeAuthLabel(int64_t range) {
    showRangeText(range, phoneGroupInfo_->shareTarget1.value_or(""));
    // The department range leaves the switch as it is, visible since buildForm(). A personal group
    // has no other users to allow, so the switch is hidden there.
    if (range != kEditorDepartmentRange) setSwitchShown(range != kEditorOwnRange);
}

// Settles the form of a new group without opening the department sheet, which selectAuth() would
// do for the department segment. That segment needs a target: with none on the hub, the selection
// falls back to the personal one. The other segments go through selectAuth().
void PhoneGroupEditView::fixValue() {
    const auto hub = groupHub();
    const int64_t segment = segControl_->selectedSegmentIndex();
    if (segment == kEditorDepartmentRange) {
        const std::string target = hub ? hub->shareTarget1.value_or("") : std::string();
        if (target.empty()) {
            segControl_->setSelectedSegmentIndex(kEditorOwnRange);
            return;
        }
        showRangeText(kEditorDepartmentRange, target);
        setSwitchShown(true);
        return;
    }
    selectAuth();
}

// Runs when the user picks a segment. The department segment only opens the sheet; label and
// switch wait for the answer in onChgAuthOver(). With no departments to offer, an alert says so
// instead.
void PhoneGroupEditView::selectAuth() {
    const int64_t segment = segControl_->selectedSegmentIndex();
    if (segment == kEditorDepartmentRange) {
        const auto lists = groupEditorLists();
        if (lists && lists->shareFolderArray.size() > 0) {
            releaseKeyBoard();
            showGroupSelectView(phoneGroupInfo_->groupName.value_or(""));
        } else {
            const auto config = commonAppDelegate::config();
            const std::string what = config ? config->departmentToSelect() : std::string();
            AlertView::alertWithTitle(what, pf::format(pf::localized("custom_not_exist"), what));
        }
        return;
    }
    showRangeText(segment, "");
    setSwitchShown(segment != kEditorOwnRange);
    // A personal or company range has no department, so a target left from an earlier choice is
    // dropped. Going from department to company and back to department therefore starts with an
    // empty target, and cancelling the sheet then reverts the segment.
    if (const auto hub = groupHub()) hub->shareTarget1 = hub->shareTarget2 = hub->shareTarget3 = std::string();
}

void PhoneGroupEditView::showGroupSelectView(const std::string& title) {
    const auto lists = groupEditorLists();
    if (!lists) return;
    std::vector<std::string> names;
    std::vector<AlertView::Block> blocks;
    for (const auto& department : lists->shareFolderArray.copy()) {
        names.push_back(department->dirName.value_or(""));
        // Each block captures its department's key by value, since it runs after this method has
        // returned. The key is also stored as currentBranchDepartName, which makes it the starting
        // department of the next new group.
        blocks.emplace_back([key = department->shareTarget1.value_or("")] {
            if (const auto hub = groupHub()) {
                hub->shareTarget1 = key;
                hub->currentBranchDepartName = key;
            }
            ChgAuthOver::post();
        });
    }
    // Cancel posts the same notice as a choice but leaves the hub alone, so the observer can tell
    // the cases apart by the target it finds.
    SheetView::sheetWithTitle(title, "", names, blocks, pf::localized("alert_cancel"), [] { ChgAuthOver::post(); });
}

void PhoneGroupEditView::onChgAuthOver() {
    const auto hub = groupHub();
    // The observer is registered before loadView(), so a notice may arrive while the form does not
    // exist yet.
    if (!hub || !segControl_) return;
    const std::string target = hub->shareTarget1.value_or("");
    // An empty target means the sheet closed without a department, and the segment goes back to
    // the remembered one. If a department was already set, cancelling lands below instead and
    // shows that department again.
    if (target.empty()) {
        segControl_->setSelectedSegmentIndex(segControl_->oldSelectedSegmentIndex());
        return;
    }
    showRangeText(kEditorDepartmentRange, target);
    setSwitchShown(true);
}

// Updates the mirror used by the change check; send() reads the switch itself.
void PhoneGroupEditView::permissionClick() {
    releaseKeyBoard();
    isPermission_ = permissionBtn_->isOn();
}

void PhoneGroupEditView::releaseKeyBoard() {
    for (const auto& field : textFieldArray_) (void)field->resignFirstResponder();
}

// ---- text

bool PhoneGroupEditView::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                       const std::string& replacement) {
    // The limit is chosen by comparing addresses, as both fields share this delegate.
    const size_t limit = &field == groupNameTextField_.get() ? kNameLimit
                         : &field == memoTextField_.get()    ? kCommentLimit
                                                             : kOtherLimit;
    const auto outcome = TextLengthLimit::apply(field.text(), range, replacement, limit);
    // A refused edit may come with a text to show in its place. It is set by hand and the method
    // still returns false, so the field does not apply the typed characters on top. Equal text is
    // not set again.
    if (!outcome.acceptEdit && outcome.replacementText && *outcome.replacementText != field.text()) {
        field.setText(*outcome.replacementText);
    }
    return outcome.acceptEdit;
}

bool PhoneGroupEditView::textFieldShouldReturn(pf::TextField& field) {
    (void)field.resignFirstResponder();
    return true;
}

// ---- leaving and saving

bool PhoneGroupEditView::isContentsChangedText() const {
    for (size_t i = 0; i < textFieldArray_.size(); ++i) {
        if (textFieldArray_[i]->text() != oldTextFieldContentArray_[i]) return true;
    }
    return false;
}

// Text counts in every mode. Where noDelete is set or canedit is 0, the range and the switch are
// locked, so the check stops after the text.
bool PhoneGroupEditView::isContentsChanged() const {
    if (isContentsChangedText()) return true;
    const PhoneGroupItem& group = *phoneGroupInfo_;
    if (group.noDelete || group.canedit == 0) return false;
    if (isPermission_ != (group.editpermission() != 0)) return true;
    if (segControl_->selectedSegmentIndex() != group.shareRange) return true;
    const auto hub = groupHub();
    // Reached only when the segment equals the stored range. Moving from department A to
    // department B keeps segment 1 on both sides, so the difference shows only in the target on
    // the hub.
    return group.shareRange == kEditorDepartmentRange && hub &&
           hub->shareTarget1.value_or("") != group.shareTarget1.value_or("");
}

// A user with neither right leaves at once, as does anyone with nothing changed. Otherwise the pop
// waits for the discard button, and the cancel button keeps the form open.
void PhoneGroupEditView::goBack() {
    const PhoneGroupItem& group = *phoneGroupInfo_;
    if ((group.canedit == 0 && group.editpermission() == 0) || !isContentsChanged()) {
        leave();
        return;
    }
    AlertView::alertWithTitle(
        pf::localized("menu_file_edit"), pf::localized("message_question_group_changed_destory"),
        pf::localized("button_destory"),
        [weak = weakSelf()] {
            const auto self = weak.lock();
            if (!self) return;
            // Discarding changed nothing on the server, so the hub is told that no refresh is
            // needed; a successful save sets the flag to false.
            if (const auto hub = groupHub()) hub->noNeedRefresh = true;
            self->leave();
        },
        pf::localized("alert_cancel"), {});
}

// The group name is the one required entry. When it is empty, the cursor goes to that field under
// the alert.
bool PhoneGroupEditView::checkContents() {
    if (!groupNameTextField_->text().empty()) return true;
    (void)groupNameTextField_->becomeFirstResponder();
    AlertView::alertWithTitle(pf::localized("menu_file_edit"), pf::localized("message_please_group_name"));
    return false;
}

void PhoneGroupEditView::saveClick() {
    releaseKeyBoard();
    // The overlay goes up before the check, so each way out must take it down: here when the name
    // is empty, in send() once the upload has returned.
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    if (!checkContents()) {
        commonAppDelegate::hideActivitor();
        return;
    }
    send();
}

// Moves the form into the working copy, then uploads it and waits for the result. On failure the
// alert is shown and the screen stays open with the entries in place, so the user can save again.
void PhoneGroupEditView::send() {
    PhoneGroupItem& group = *phoneGroupInfo_;
    group.groupName = groupNameTextField_->text();
    group.groupDetail = memoTextField_->text();
    // Marks a save made by a user without canedit.
    if (group.canedit == 0) group.shareedit = 1;
    if (rangeEditable()) {
        group.shareRange = segControl_->selectedSegmentIndex();
        const auto hub = groupHub();
        // The target is taken from the hub for the department range only; for the others the
        // group's own shareTarget1 is left untouched.
        if (group.shareRange == kEditorDepartmentRange && hub) group.shareTarget1 = hub->shareTarget1.value_or("");
    }
    // In a locked form the disabled switch still holds the value loaded from the group, so that
    // permission is sent back unchanged.
    group.setEditpermission(permissionBtn_->isOn() ? 1 : 0);
    const int64_t result = StorageServiceLogic::uploadPhoneBookGroup(group, isNewCreate_);
    commonAppDelegate::hideActivitor();
    if (result != ResultCode::kSuccess) {
        PhoneBookResultAlerts::showGroupSaveFailure(result);
        return;
    }
    // The caller's object takes the new values only now, after the server accepted them. A new
    // group has no original, and the list learns of it through the refresh.
    if (phoneGroupInfoOriginal_) phoneGroupInfoOriginal_->copyObjectDeep(group);
    if (const auto list = delegatePhoneGroupListView_.lock()) list->needRefreshPhoneGroupListView();
    if (const auto hub = groupHub()) hub->noNeedRefresh = false;
    const std::string name = group.groupName.value_or("");
    // The name and the contact editor are held in locals before leave(), because popping may
    // release the last owner of this screen. The contact editor is told after the pop and only
    // when the group was created from there.
    const auto contactEditor = isFromPhoneBookEditView_ ? delegate_.lock() : nullptr;
    leave();
    if (contactEditor) contactEditor->passNewGroupInfo(name);
}

void PhoneGroupEditView::leave() {
    // Does nothing when the screen is not in a navigation stack.
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace qv
