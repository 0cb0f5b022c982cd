/*
 * Runs the contact form on a working copy of the contact. initWithPhoneBookItem fills the copy,
 * loadView builds the controls from it, fillCopyForSave gathers the controls back into it, and
 * sendCopy writes it to the original after a successful upload. The hub is shared state: its share
 * targets hold the department being chosen, and its group array is filtered again when the range
 * changes, so a group's row number has meaning only under the current filter. ChgAuthOver brings
 * the department choice back to the form.
 */
#include "phonebook/PhoneBookEditView.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/QVSegmentedControl.h"
#include "common/SheetView.h"
#include "common/ZoomImageView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/CommonAppConfig.h"
#include "config/KanaIndex.h"
#include "config/TextLengthLimit.h"
#include "phonebook/CardPhoto.h"
#include "phonebook/ChgAuthOver.h"
#include "phonebook/CustomPhoneBookTextView.h"
#include "phonebook/FormCaption.h"
#include "phonebook/PhoneBookResultAlerts.h"
#include "phonebook/PhoneBookRows.h"
#include "phonebook/PhoneGroupEditView.h"
#include "phonebook/fullPagePickerView.h"
#include "screens/ScreenRegistry.h"
#include "storage/schedule/CalendarLogDirectoryInfo.h"
#include "storage/facade/HubListCaches.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/graphics/Font.h"
#include "platform/photos/CaptureDevice.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/time/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace qv {

namespace {

using Field = CalendarLogInfo::Text PhoneBookItem::*;

// The record field of each row, in form order.
constexpr std::array<Field, PhoneBookEditView::kRowCount> kRowFields{
    &PhoneBookItem::name_sei,    &PhoneBookItem::name_mei,     &PhoneBookItem::name_kana,   &PhoneBookItem::phonenumber1,
    &PhoneBookItem::phonenumber2, &PhoneBookItem::phonenumber3, &PhoneBookItem::mailaddres1, &PhoneBookItem::mailaddres2,
    &PhoneBookItem::mailaddres3, &PhoneBookItem::mailnumber,   &PhoneBookItem::address,     &PhoneBookItem::company,
    &PhoneBookItem::organize,    &PhoneBookItem::title,        &PhoneBookItem::url,         &PhoneBookItem::memo};

// These positions follow the order of kRowFields and rows(): a row inserted or moved there needs
// the same change here. kNoRow is one past the last row, so it can't be mistaken for a real one.
constexpr size_t kFamilyRow = 0;
constexpr size_t kGivenRow = 1;
constexpr size_t kReadingRow = 2;
constexpr size_t kFirstPhoneRow = 3;
constexpr size_t kFirstMailRow = 6;
constexpr size_t kZipRow = 9;
constexpr size_t kAddressRow = 10;
constexpr size_t kNoRow = PhoneBookEditView::kRowCount;
// The pitch is 25 points from caption to field, 50 for the field and a gap of 10, the same spacing
// layoutALLViews uses when it stacks the rows again.
constexpr double kRowPitch = 85;
constexpr double kFieldHeight = 50;

std::shared_ptr<CalendarDataManager> editorHub() { return commonAppDelegate::calDataManger(); }

// Null when there is no hub, so callers test the result before they filter or read groups.
std::shared_ptr<HubListCaches> editorLists() {
    const auto hub = editorHub();
    return hub ? hub->listCaches : nullptr;
}

const std::string& textOr(const CalendarLogInfo::Text& text) {
    // The empty string is static because the function returns a reference; a local one would be
    // gone before the caller read it.
    static const std::string empty;
    return text ? *text : empty;
}

// A character other than white space (the full-width space included) and line breaks.
bool holdsNonBlank(std::string text) {
    // The full-width space takes three bytes in UTF-8. It is cut out first, since the loop below
    // looks at single bytes and would take its parts for visible characters.
    for (size_t at = text.find("\u3000"); at != std::string::npos; at = text.find("\u3000")) text.erase(at, 3);
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return true;
    }
    return false;
}

// Spaces (the full-width one too) and tabs at both ends removed.
std::string trimmedPostalCode(std::string text) {
    const auto strip = [&](bool front) {
        // Repeats until a pass removes nothing, because the blanks can be mixed. For a space, a
        // full-width space, a space and "150", the first pass removes two blanks, the second the
        // last one, and the third ends the loop. Blanks inside the code stay.
        for (bool changed = true; changed && !text.empty();) {
            changed = false;
            for (std::string_view blank : {std::string_view(" "), std::string_view("\t"), std::string_view("\u3000")}) {
                if (front && text.starts_with(blank)) {
                    text.erase(0, blank.size());
                    changed = true;
                } else if (!front && text.ends_with(blank)) {
                    text.erase(text.size() - blank.size());
                    changed = true;
                }
            }
        }
    };
    strip(true);
    strip(false);
    return text;
}

// The image name serves as the accessibility label too; buildPhotoArea replaces label and frame
// when it uses this function for the card's shadow.
std::shared_ptr<pf::Button> photoButton(const std::string& image, double left) {
    auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(left, 5, 35, 35));
    button->setImage(pf::Image::named(image));
    button->setImage(pf::Image::named(image), pf::ControlStateSelected);
    button->setAccessibilityLabel(image);
    return button;
}

}  // namespace

const std::array<PhoneBookEditView::Row, PhoneBookEditView::kRowCount>& PhoneBookEditView::rows() {
    // Each entry gives the caption key, the placeholder key, whether the row grows and its length
    // limit. The growing flag decides which class buildRows creates, and the casts on
    // textFieldArray_ elsewhere tell the two kinds apart again. The order must match kRowFields,
    // which is read with the same index.
    static const std::array<Row, kRowCount> table{{
        {"word_first_name", "message_please_input_first_name", false, 30},
        {"word_second_name", "message_please_input_second_name", false, 30},
        {"word_read", "message_please_input_how_to_read", false, 100},
        {"word_phone_number1", "message_please_input_phone_number", false, 30},
        {"word_phone_number2", "message_please_input_phone_number", false, 30},
        {"word_phone_number3", "message_please_input_phone_number", false, 30},
        {"word_mail_address1", "message_please_input_mail", true, 100},
        {"word_mail_address2", "message_please_input_mail", true, 100},
        {"word_mail_address3", "message_please_input_mail", true, 100},
        {"word_postal_code", "message_please_input_postal_code", false, 9},
        {"word_home_address", "message_please_input_address", true, 1000},
        {"word_company_name", "message_please_company_name", true, 64},
        {"word_belongs", "message_please_input_belongs", true, 64},
        {"word_position", "message_please_input_position", true, 64},
        {"word_commpany_home_page", "message_please_input_company_home_page", true, 1000},
        {"word_memo_is", "message_please_input_memo", true, 1000},
    }};
    return table;
}

// ---- opening

std::shared_ptr<PhoneBookEditView> PhoneBookEditView::initWithPhoneBookItem(std::shared_ptr<PhoneBookItem> contact) {
    std::shared_ptr<PhoneBookEditView> editor(new PhoneBookEditView());
    // The caller's object is kept aside untouched while the edits collect in a separate copy, so
    // leaving without saving changes nothing in it. For a new contact the original is null and the
    // copy starts empty.
    editor->phoneInfoOriginal_ = contact;
    editor->phoneInfo_ = std::make_shared<PhoneBookItem>();
    if (contact) savePhoneBookInfo(*contact, *editor->phoneInfo_);
    // Created before reRangeGroups is called, which sets the picker's row.
    editor->pickerObject_ = std::make_shared<fullPagePickerView>();
    editor->pickerObject_->setDt(editor->weakSelf());
    // viewWillAppear and sendCopy compare this index with kNewContactIndex to tell a new contact
    // from a stored one, so a contact with an empty keyid leaves the initial value in place.
    if (contact && !textOr(contact->keyid).empty()) editor->phoneBookIndex_ = *contact->keyid;
    editor->reRangeGroups();
    // The editor owns this observer, so a strong pointer in the reaction would form a cycle and
    // the editor would stay alive for good. The lock also covers a reaction that was queued just
    // before the editor went away.
    editor->authObserver_ = ChgAuthOver::observe([weak = editor->weakSelf()] {
        if (auto self = weak.lock()) self->onChgAuthOver();
    });
    return editor;
}

PhoneBookEditView::~PhoneBookEditView() {
    // The zoom view is a child of the window, not of this screen's view, and the picker is taken
    // off the window likewise; without these calls they could outlast the editor. The zoom view is
    // null if the form was not loaded.
    if (pickerObject_) pickerObject_->removeFromWindow();
    if (zoomView_) zoomView_->removeFromSuperview();
}

std::weak_ptr<PhoneBookEditView> PhoneBookEditView::weakSelf() {
    // shared_from_this needs an owning shared_ptr, so this can't be used in the constructor;
    // create the editor first, then wire it.
    return std::static_pointer_cast<PhoneBookEditView>(shared_from_this());
}

void PhoneBookEditView::savePhoneBookInfo(const PhoneBookItem& source, PhoneBookItem& target) {
    // Used in both directions: from the contact into the copy on opening, and back after a
    // successful save. A field added to the record must be added here or to kRowFields, otherwise
    // the copy lacks it and the upload is made from a contact without that value.
    for (Field field : kRowFields) target.*field = source.*field;
    target.keyid = source.keyid;
    target.groupIndex = source.groupIndex;
    target.image = source.image;
    target.kanaIndex = source.kanaIndex;
    target.setEditpermission(source.editpermission());
    target.shareRange = source.shareRange;
    target.shareTarget1 = source.shareTarget1;
    target.shareTarget2 = source.shareTarget2;
    target.shareTarget3 = source.shareTarget3;
    target.canedit = source.canedit;
    target.authorname = source.authorname;
    target.author = source.author;
    target.sharerangedetail = source.sharerangedetail;
    target.shareedit = source.shareedit;
}

void PhoneBookEditView::reRangeGroups() {
    const auto lists = editorLists();
    if (!lists) return;
    // Filter first, look up second: the row is a position in the filtered list, so a row found
    // before filtering could point at another group.
    lists->reRangePhoneGroupListByPhoneitem(phoneInfo_->shareRange, textOr(phoneInfo_->shareTarget1));
    pickerObject_->setRowIndex(lists->getPhoneGroupRowByIndex(textOr(phoneInfo_->groupIndex)));
}

// The form has three modes. A nonzero canedit means the owner, who may change everything; canedit
// 0 with a permission allows the texts and the photo but not the range or the group; with both at
// 0 the form is read-only.
bool PhoneBookEditView::isViewer() const { return phoneInfo_->canedit == 0 && phoneInfo_->editpermission() == 0; }

// ---- building the form

void PhoneBookEditView::loadView() {
    QVViewController::loadView();
    // While this is false layoutALLViews returns at once, since it would otherwise reach for
    // captions and share controls that are not built yet.
    isFrameOver_ = false;
    // Emptied so that a second load does not append another set of rows and shift the indexes.
    textFieldArray_.clear();
    oldTextFieldContentArray_.clear();
    const double width = CommonAppConfig::getScreenWidth();
    backView_ = std::make_shared<pf::ScrollView>(pf::Rect(0, 0, width, CommonAppConfig::getScreenHeight() - 20 - 44));
    backView_->setBackgroundColor(pf::Color::fromRgb255(211, 211, 211));
    backView_->setAccessibilityLabel("contact-form");
    view()->addSubview(backView_);
    // Added before the other controls and therefore lying behind them: a tap that misses them all
    // lands here and closes the keyboard. Its frame is set at the end, when the height of the form
    // is known.
    backBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom);
    backBtn_->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->releaseKeyBoard();
    });
    backView_->addSubview(backBtn_);

    const auto weak = weakSelf();
    setTitle(pf::localized(phoneInfo_->canedit != 0 ? "word_phone_edit"
                                                     : (isViewer() ? "view_contact" : "custom_phone_edit_owner")));
    // A viewer gets no save button, so fillCopyForSave is not reached in read-only mode.
    if (!isViewer()) {
        navigationItem().setRightBarButtonItem(std::make_shared<pf::BarButtonItem>(
            pf::localized("button_save"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
                if (auto self = weak.lock()) self->saveClick();
            }));
    }
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("alert_cancel"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->goBack();
        }));

    // The zoom view goes into the window to be able to cover the navigation bar as well. Without a
    // window it stays null and picClick does nothing more than release the keyboard.
    if (const auto window = commonAppDelegate::window()) {
        zoomView_ = ZoomImageView::initWithFrame(window->bounds());
        window->addSubview(zoomView_);
    }
    buildPhotoArea();
    // Each builder takes the free top and the first two return the next one, so their order here
    // is the order on the screen.
    double top = buildRows(kCardTop + CardPhoto::kCardHeight + 20);
    top = buildGroupRow(top);
    buildShareRange(top);
    // Comes after buildGroupRow because it is given the button made there; when groups are
    // switched off the pointer is null.
    pickerObject_->loadControl(groupSelectBtn_);
    // The permission switch starts at top + 110 and is 40 high, so 210 leaves 60 points free
    // beneath it.
    const pf::Size content{view()->bounds().size.width, top + 210};
    backView_->setContentSize(content);
    backBtn_->setFrame(pf::Rect(pf::Point{}, content));
    // Needs the finished controls, since it disables some of them and fills the range caption.
    applyMode();
    // The same rule as in selectAuth: with range 0, the personal one, the permission for other
    // users is not offered.
    permissionLabel_->setHidden(phoneInfo_->shareRange == 0);
    permissionBtn_->setHidden(phoneInfo_->shareRange == 0);
    isFrameOver_ = true;
}

void PhoneBookEditView::buildPhotoArea() {
    const auto weak = weakSelf();
    // Each image name is paired with the method its button runs. With a step of 37 the buttons
    // start at 5, 42, 79 and 116, leaving 2 points between them.
    const std::array<std::pair<const char*, void (PhoneBookEditView::*)()>, 4> actions{{
        {"ic_menu_rotate", &PhoneBookEditView::leftClick},
        {"ic_menu_gallery", &PhoneBookEditView::albumClick},
        {"shutter", &PhoneBookEditView::cameraClick},
        {"exit", &PhoneBookEditView::deleteClick},
    }};
    photoButtons_.clear();
    for (size_t i = 0; i < actions.size(); ++i) {
        auto button = photoButton(actions[i].first, 5 + 37 * static_cast<double>(i));
        // The method pointer is captured by value because the table is local and gone when a tap
        // comes.
        button->addTarget(pf::ControlEventTouchUpInside, [weak, action = actions[i].second](pf::Control&) {
            if (auto self = weak.lock()) ((*self).*action)();
        });
        backView_->addSubview(button);
        photoButtons_.push_back(button);
    }
    const pf::Rect card(5, kCardTop, CardPhoto::kCardWidth, CardPhoto::kCardHeight);
    cardPicBtn_ = std::make_shared<pf::Button>(pf::ButtonType::Custom, card);
    cardPicBtn_->setAccessibilityLabel("cardimage");
    cardPicBtn_->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->picClick();
    });
    // On a repeated load a picture already picked, turned or deleted is kept; decoding again would
    // bring the stored one back over the user's change.
    if (cardImage_.isNull()) {
        const auto decoded = CardPhoto::decode(textOr(phoneInfo_->image));
        // This flag is what separates a photo from the placeholder image, which is shown when
        // decoding fails and must not be turned or encoded as if it were the contact's own.
        hasRealPhoto_ = decoded.has_value();
        cardImage_ = decoded ? *decoded : pf::Image::named("cardimage");
    }
    showCard();
    auto shadow = photoButton("shadow", card.origin.x + 5);
    shadow->setFrame(pf::Rect(card.origin.x + 5, card.origin.y + 5, card.size.width, card.size.height));
    shadow->setAccessibilityLabel("");
    shadow->setUserInteractionEnabled(false);  // the card's shadow: the card takes the taps
    // Added before the card, so it lies underneath; moved by 5 points each way, it shows along the
    // right and bottom edges.
    backView_->addSubview(shadow);
    backView_->addSubview(cardPicBtn_);
}

void PhoneBookEditView::showCard() {
    // The padding is applied to a passing copy. cardImage_ keeps its own proportion, so repeated
    // turns do not collect borders and none are saved.
    const pf::Image shown = hasRealPhoto_ ? CardPhoto::fitToCard(cardImage_) : pf::Image::named("cardimage");
    cardPicBtn_->setImage(shown);
    cardPicBtn_->setImage(shown, pf::ControlStateSelected);
}

double PhoneBookEditView::buildRows(double top) {
    const double width = CommonAppConfig::getScreenWidth() - 20;
    // labels_, textFieldArray_ and oldTextFieldContentArray_ grow by one entry in each round and
    // share the row index; the last two are emptied in loadView. Sixteen rows add 16 * 85 = 1360
    // points to the top that is returned.
    labels_.clear();
    for (size_t index = 0; index < kRowCount; ++index) {
        const Row& row = rows()[index];
        auto label = formCaption(pf::localized(std::string(row.label)), 5, top);
        backView_->addSubview(label);
        labels_.push_back(label);
        const pf::Rect frame(5, top + 25, width, kFieldHeight);
        const std::string text = textOr(phoneInfo_.get()->*kRowFields[index]);
        if (row.growing) {
            auto field = std::make_shared<CustomPhoneBookTextView>(frame);
            field->setFont(pf::Font::systemFont(18));
            field->setText(text);
            field->infoLabel()->setText(pf::localized(std::string(row.placeholder)));
            field->infoLabel()->setHidden(!text.empty());
            field->setDelegate(weakSelf());
            field->setCmDelegate(weakSelf());
            field->layer().setBorderWidth(1);
            field->layer().setCornerRadius(6);
            // Among the growing rows this picks the mail rows 6 to 8, where
            // shouldChangeTextInRange treats Return as a move to the next row. From the address
            // on, Return keeps its meaning as a line break.
            if (index < kZipRow) field->textInputTraits().returnKeyType = pf::ReturnKeyType::Next;
            field->setAccessibilityLabel("contact " + std::string(row.label));
            textFieldArray_.push_back(field);
            backView_->addSubview(field);
        } else {
            auto field = std::make_shared<pf::TextField>(frame);
            field->setDelegate(weakSelf());
            field->setFont(pf::Font::systemFont(18));
            field->setTextAlignment(pf::TextAlignment::Left);
            field->setBorderStyle(pf::TextBorderStyle::RoundedRect);
            field->textInputTraits().returnKeyType = pf::ReturnKeyType::Next;
            field->textInputTraits().autocapitalizationType = pf::TextAutocapitalizationType::None;
            if (index >= kFirstPhoneRow && index < kFirstMailRow) field->textInputTraits().keyboardType = pf::KeyboardType::PhonePad;
            if (index == kZipRow) field->textInputTraits().keyboardType = pf::KeyboardType::NumbersAndPunctuation;
            field->setPlaceholder(pf::localized(std::string(row.placeholder)));
            field->setText(text);
            field->setAccessibilityLabel("contact " + std::string(row.label));
            textFieldArray_.push_back(field);
            backView_->addSubview(field);
        }
        // The text as loaded, against which isContentsChanged later compares the row.
        oldTextFieldContentArray_.push_back(text);
        top += kRowPitch;
    }
    return top;
}

double PhoneBookEditView::buildGroupRow(double top) {
    const auto config = commonAppDelegate::config();
    // A missing configuration counts as having groups. When the row is left out, groupLabel_ and
    // groupSelectBtn_ stay null, which layoutALLViews, applyMode and isContentsChanged allow for
    // by testing the button.
    if (config && !config->hasGroup) return top;
    groupLabel_ = formCaption(pf::localized("word_group"), 5, top);
    backView_->addSubview(groupLabel_);
    const auto lists = editorLists();
    const auto group = lists ? lists->getPhoneGroupByIndex(textOr(phoneInfo_->groupIndex)) : nullptr;
    // Kept as the starting point for isContentsChanged; nullopt means the contact's group was not
    // found in the hub's list.
    groupTitle_ = group ? group->groupName : std::nullopt;
    groupSelectBtn_ = std::make_shared<pf::Button>(pf::ButtonType::System,
                                                   pf::Rect(5, top + 25, CommonAppConfig::getScreenWidth() - 20, 40));
    groupSelectBtn_->setTitle(groupTitle_.value_or(""));
    groupSelectBtn_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    groupSelectBtn_->setAccessibilityLabel("word_group");
    groupSelectBtn_->addTarget(pf::ControlEventTouchUpInside, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->beginClick();
    });
    // A group that could not be found locks the button as well, not just a missing right to edit.
    groupSelectBtn_->setEnabled(group != nullptr && phoneInfo_->canedit != 0);
    backView_->addSubview(groupSelectBtn_);
    // In total 85 points, the same as one form row.
    return top + 25 + 60;
}

void PhoneBookEditView::buildShareRange(double top) {
    // Starts empty; applyMode fills it once the controls exist.
    authLabel_ = formCaption("", 5, top);
    authLabel_->setAdjustsFontSizeToFitWidth(true);
    backView_->addSubview(authLabel_);
    segControl_ = std::make_shared<QVSegmentedControl>(std::vector<std::string>{
        AppConfig::shareRangePerson(), AppConfig::shareRangeDepartment(), AppConfig::shareRangeCompany()});
    segControl_->setMomentary(false);
    segControl_->setSelectedSegmentIndex(phoneInfo_->shareRange);
    // The old index is what onChgAuthOver returns to when a department choice ends without a
    // department.
    segControl_->setOldSelectedSegmentIndex(phoneInfo_->shareRange);
    // The hub is the working place for the department choice. Loading the contact's targets here
    // replaces whatever an earlier screen left, which would otherwise count as a change or be
    // saved with this contact.
    if (const auto hub = editorHub()) {
        hub->shareTarget1 = phoneInfo_->shareTarget1;
        hub->shareTarget2 = phoneInfo_->shareTarget2;
        hub->shareTarget3 = phoneInfo_->shareTarget3;
    }
    segControl_->addTarget(pf::ControlEventValueChanged, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->selectAuth();
    });
    segControl_->layer().setCornerRadius(4);
    segControl_->setBackgroundColor(QVCommon::dynamicWhiteColor());
    segControl_->setFrame(pf::Rect(5, top + 20, CommonAppConfig::getScreenWidth() - 21, 35));
    backView_->addSubview(segControl_);
    permissionLabel_ = formCaption(pf::localized("word_other_user_allow"), 5, top + 85);
    permissionLabel_->setFrame(pf::Rect(5, top + 85, 200, 25));
    backView_->addSubview(permissionLabel_);
    permissionBtn_ = std::make_shared<pf::Switch>(pf::Rect(5, top + 110, 50, 40));
    permissionBtn_->setOn(phoneInfo_->editpermission() != 0, false);
    // Mirrors the switch from the start, so isContentsChanged sees no difference until it is used.
    isPermission_ = permissionBtn_->isOn();
    permissionBtn_->setAccessibilityLabel("word_other_user_allow");
    // One tap may raise both events. permissionClick just reads the switch, so running twice gives
    // the same result.
    permissionBtn_->addTarget(pf::ControlEventTouchUpInside | pf::ControlEventValueChanged, [weak = weakSelf()](pf::Control&) {
        if (auto self = weak.lock()) self->permissionClick();
    });
    backView_->addSubview(permissionBtn_);
}

void PhoneBookEditView::applyMode() {
    if (phoneInfo_->canedit != 0) {
        changeAuthLabel();
        return;
    }
    // From here on the user is not the owner: range, permission and group are locked, and the
    // caption shows the detail text that came with the contact instead of a looked-up name.
    segControl_->setEnabled(false);
    permissionBtn_->setEnabled(false);
    if (groupSelectBtn_) groupSelectBtn_->setEnabled(false);
    authLabel_->setText(pf::format(pf::localized("custom_share_range"), textOr(phoneInfo_->sharerangedetail)));
    if (!isViewer()) return;
    for (size_t index = 0; index < kRowCount; ++index) {
        // Each control matches exactly one of the two casts, as the two row kinds are locked
        // through different calls.
        if (auto field = std::dynamic_pointer_cast<pf::TextField>(textFieldArray_[index])) field->setEnabled(false);
        if (auto view = std::dynamic_pointer_cast<CustomPhoneBookTextView>(textFieldArray_[index])) view->setEditable(false);
    }
    // The card itself is not among these buttons, so a viewer can still tap it to enlarge the
    // photo.
    for (const auto& button : photoButtons_) button->setEnabled(false);
}

// ---- appearance and re-stacking

void PhoneBookEditView::viewWillAppear(bool animated) {
    QVViewController::viewWillAppear(animated);
    if (phoneBookIndex_ != kNewContactIndex) return;
    // A new contact starts from the hub's current department and its range control is locked. This
    // runs on each appearance, also on return from the group editor or a picker, so the steps must
    // bear repetition.
    if (const auto hub = editorHub()) hub->shareTarget1 = hub->currentBranchDepartName;
    segControl_->setEnabled(false);
    fixValue();
}

void PhoneBookEditView::viewDidAppear(bool animated) {
    QVViewController::viewDidAppear(animated);
    for (const auto& control : textFieldArray_) {
        if (auto view = std::dynamic_pointer_cast<CustomPhoneBookTextView>(control)) resetCustomTextViewIOS7InitUse(*view);
    }
    // Called once after the loop, when the heights are final; stacking after each view would place
    // the lower rows several times.
    layoutALLViews();
}

void PhoneBookEditView::resetCustomTextViewIOS7InitUse(CustomPhoneBookTextView& view) {
    const std::string& text = view.text();
    const double h = view.font().boundingRect(text, {view.frame().size.width - 10, 10000}).size.height;
    // Text measured at 44 points gives a height of 72, or 94 if it ends with a line break, which
    // leaves room for the empty last line. An empty text gets 36 on top of its measured height.
    const double extra = text.empty() ? 36 : (text.ends_with("\n") ? 50 : 28);
    pf::Rect frame = view.frame();
    frame.size.height = h + extra;
    view.setFrame(frame);
}

void PhoneBookEditView::resetCustomTextViewIOS7(CustomPhoneBookTextView& view) {
    const double h = view.font().boundingRect(view.text(), {view.frame().size.width, 1000}).size.height;
    pf::Rect frame = view.frame();
    // The height used after a change of text: 44 measured points give 74. The new frame keeps its
    // top, so the caller has to stack the rows below again.
    frame.size.height = h + 30;
    view.setFrame(frame);
}

void PhoneBookEditView::layoutALLViews() {
    if (!isFrameOver_) return;
    const auto place = [](const std::shared_ptr<pf::View>& view, double top) {
        pf::Rect frame = view->frame();
        frame.origin.y = top;
        view->setFrame(frame);
    };
    // Rows 1 to 7 never move; each later caption follows the control above it.
    for (size_t index = kFirstMailRow + 1; index < kRowCount; ++index) {
        // Row 6 is the first that grows, and growing moves its bottom but not its top, hence the
        // start at 7. If the row above ends at 700, this caption goes to 710 and its field to 735;
        // going downwards, each step uses the position just set by the one before.
        const pf::Rect above = textFieldArray_[index - 1]->frame();
        const double bottom = above.origin.y + above.size.height;
        place(labels_[index], bottom + 10);
        place(textFieldArray_[index], bottom + 35);
    }
    const pf::Rect memo = textFieldArray_.back()->frame();
    double top = memo.origin.y + memo.size.height + 10;
    // Without a group row the share range moves up into its place.
    if (groupSelectBtn_) {
        place(groupLabel_, top);
        place(groupSelectBtn_, top + 25);
        top += 85;
    }
    place(authLabel_, top);
    place(segControl_, top + 25);
    place(permissionLabel_, top + 85);
    place(permissionBtn_, top + 110);
    const pf::Size content{view()->bounds().size.width, top + 210};
    // Both have to follow the new height: with the old size the lowest controls could not be
    // scrolled into view, and taps on the added area would no longer release the keyboard.
    backView_->setContentSize(content);
    backBtn_->setFrame(pf::Rect(pf::Point{}, content));
}

void PhoneBookEditView::scrollToField(const pf::View& field) {
    offset_ = backView_->contentOffset();
    const double bottom = field.frame().origin.y + field.frame().size.height;
    // The distance by which the field's bottom passes the margin line, cut to whole points: 40.6
    // scrolls by 40. Below 1 nothing moves, so a field high enough is left alone and the form is
    // not scrolled back up.
    const auto d = static_cast<int64_t>(std::trunc(bottom - offset_.y - kScrollMargin));
    if (d < 1) return;
    pf::Animation::beginAnimations(std::string(kScrollAnimation));
    pf::Animation::setAnimationDuration(0.22);
    pf::Animation::setAnimationCurve(pf::AnimationCurve::Linear);
    backView_->setContentOffset({offset_.x, offset_.y + static_cast<double>(d)});
    pf::Animation::commitAnimations();
}

void PhoneBookEditView::releaseKeyBoard() {
    // The form does not record which field has the focus, so each one is asked to give it up and
    // the answers are ignored.
    for (const auto& control : textFieldArray_) (void)control->resignFirstResponder();
}

// ---- rows

size_t PhoneBookEditView::rowOf(const pf::View& control) const {
    // Compares addresses, not contents, since several rows may hold the same text. A control that
    // is not a form row gives kNoRow.
    for (size_t index = 0; index < textFieldArray_.size(); ++index) {
        if (textFieldArray_[index].get() == &control) return index;
    }
    return kNoRow;
}

std::string PhoneBookEditView::rowText(size_t index) const {
    // An index past the end reads as an empty text; setRowText has no such check and needs a valid
    // index.
    if (index >= textFieldArray_.size()) return {};
    if (auto field = std::dynamic_pointer_cast<pf::TextField>(textFieldArray_[index])) return field->text();
    if (auto view = std::dynamic_pointer_cast<pf::TextView>(textFieldArray_[index])) return view->text();
    return {};
}

void PhoneBookEditView::setRowText(size_t index, const std::string& text) {
    if (auto field = std::dynamic_pointer_cast<pf::TextField>(textFieldArray_[index])) field->setText(text);
    if (auto view = std::dynamic_pointer_cast<CustomPhoneBookTextView>(textFieldArray_[index])) {
        view->setText(text);
        // Called here by hand so that placeholder, height and the rows below follow the text that
        // was set.
        textViewDidChange(*view);
    }
}

void PhoneBookEditView::focusRow(size_t index) {
    if (index < textFieldArray_.size()) (void)textFieldArray_[index]->becomeFirstResponder();
}

bool PhoneBookEditView::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                      const std::string& replacement) {
    const size_t index = rowOf(field);
    if (index == kNoRow) return true;
    // A refused edit may come with a complete replacement text. It is set here and false is
    // returned, so that the edit is not applied a second time on top of it; the comparison avoids
    // setting a text the field already has.
    const auto outcome = TextLengthLimit::apply(field.text(), range, replacement, rows()[index].limit);
    if (!outcome.acceptEdit && outcome.replacementText && *outcome.replacementText != field.text()) {
        field.setText(*outcome.replacementText);
    }
    return outcome.acceptEdit;
}

bool PhoneBookEditView::textFieldShouldReturn(pf::TextField& field) {
    // Return leads from row 0 to 1, 2 and 3, and from the postal code to the address. The other
    // single-line rows have no target and keep the focus.
    switch (rowOf(field)) {
        case kFamilyRow: focusRow(kGivenRow); break;
        case kGivenRow: focusRow(kReadingRow); break;
        case kReadingRow: focusRow(kFirstPhoneRow); break;
        case kZipRow: focusRow(kAddressRow); break;
        default: break;
    }
    return false;
}

void PhoneBookEditView::textFieldDidBeginEditing(pf::TextField& field) { scrollToField(field); }

void PhoneBookEditView::textViewDidBeginEditing(pf::TextView& view) { scrollToField(view); }

bool PhoneBookEditView::shouldChangeTextInRange(pf::TextView& view, pf::TextRange range, const std::string& replacement) {
    const size_t index = rowOf(view);
    if (index == kNoRow) return true;
    // Row 8 leads on to the postal code. The test is for a lone line break, as the Return key
    // sends it; a longer text that contains one goes on to the length check.
    if (index >= kFirstMailRow && index < kZipRow && replacement == "\n") {
        focusRow(index + 1);
        return false;
    }
    // Repeated at each edit, not just at the start, because the bottom of a growing field moves
    // down while the user types.
    scrollToField(view);
    const auto outcome = TextLengthLimit::apply(view.text(), range, replacement, rows()[index].limit);
    if (!outcome.acceptEdit && outcome.replacementText && *outcome.replacementText != view.text()) {
        view.setText(*outcome.replacementText);
        // The method returns false after setting the text itself, so the resizing is started here.
        textViewDidChange(view);
    }
    return outcome.acceptEdit;
}

void PhoneBookEditView::textViewDidChange(pf::TextView& view) {
    auto* growing = dynamic_cast<CustomPhoneBookTextView*>(&view);
    if (!growing) return;
    growing->infoLabel()->setHidden(!growing->text().empty());
    // Height first, stacking second: layoutALLViews places the lower rows by the frame set here.
    resetCustomTextViewIOS7(*growing);
    layoutALLViews();
}

// ---- share range and group

void PhoneBookEditView::filterGroupsForSegment(int64_t segment, const std::string& target) {
    if (const auto lists = editorLists()) lists->reRangePhoneGroupListByPhoneitem(segment, target);
    // The picker has to reload after the list is filtered and before a row is set, or it would
    // show the old rows beside the new numbering.
    pickerObject_->pickerView()->reloadAllComponents();
    followCopysGroup();
}

void PhoneBookEditView::followCopysGroup() {
    const auto lists = editorLists();
    if (!lists) return;
    // The same group can stand at row 4 in one range and row 1 in another, so the row is looked up
    // again after each filtering. If it falls outside the list, the button keeps its title.
    const int64_t row = lists->getPhoneGroupRowByIndex(textOr(phoneInfo_->groupIndex));
    pickerObject_->setRowIndex(row);
    const auto groups = lists->phoneGroupArray.copy();
    if (groupSelectBtn_ && row >= 0 && row < static_cast<int64_t>(groups.size())) {
        groupSelectBtn_->setTitle(groups[static_cast<size_t>(row)]->groupName.value_or(""));
    }
}

void PhoneBookEditView::fixValue() {
    const auto hub = editorHub();
    const auto lists = editorLists();
    if (!hub || !lists) return;
    const int64_t segment = segControl_->selectedSegmentIndex();
    if (segment == 1) {
        // Taken from the hub and not from the copy, since a department chosen but not yet saved
        // exists only there.
        const std::string target = hub->shareTarget1.value_or("");
        if (target.empty()) {
            segControl_->setSelectedSegmentIndex(0);
            return;
        }
        authLabel_->setText(pf::format(pf::localized("custom_share_range"), lists->getShareFolderName(target)));
        filterGroupsForSegment(1, target);
        return;
    }
    changeAuthLabel();
    // The other two ranges belong to no department, hence the empty target.
    filterGroupsForSegment(segment, "");
}

void PhoneBookEditView::changeAuthLabel() {
    const int64_t segment = segControl_->selectedSegmentIndex();
    std::string name;
    if (segment == 1) {
        const auto lists = editorLists();
        // Reads the copy's department, which is the one last saved; fixValue and onChgAuthOver
        // show the hub's choice instead.
        name = lists ? lists->getShareFolderName(textOr(phoneInfo_->shareTarget1)) : std::string();
    } else {
        name = segment == 2 ? AppConfig::shareRangeCompany() : AppConfig::shareRangePerson();
    }
    authLabel_->setText(pf::format(pf::localized("custom_share_range"), name));
}

void PhoneBookEditView::selectAuth() {
    const auto hub = editorHub();
    const auto lists = editorLists();
    const int64_t segment = segControl_->selectedSegmentIndex();
    if (segment == 1) {
        if (lists && lists->shareFolderArray.size() > 0) {
            // With the department range, caption and groups stay as they are for now: the sheet
            // has just been opened, and onChgAuthOver updates them when the choice has ended.
            releaseKeyBoard();
            showDepartmentSheet();
        } else {
            const auto config = commonAppDelegate::config();
            const std::string what = config ? config->departmentToSelect() : std::string();
            AlertView::alertWithTitle(what, pf::format(pf::localized("custom_not_exist"), what));
        }
    } else {
        authLabel_->setText(pf::format(pf::localized("custom_share_range"),
                                       segment == 2 ? AppConfig::shareRangeCompany() : AppConfig::shareRangePerson()));
        // Drops a department chosen earlier. Otherwise it would stay in the hub and be taken for
        // the current choice when the department range is selected again.
        if (hub) hub->shareTarget1 = hub->shareTarget2 = hub->shareTarget3 = std::string();
        filterGroupsForSegment(segment, "");
    }
    permissionLabel_->setHidden(segment == 0);
    permissionBtn_->setHidden(segment == 0);
}

void PhoneBookEditView::showDepartmentSheet() {
    const auto lists = editorLists();
    if (!lists) return;
    // Names and blocks are made from one copy, so entry n of the sheet and its action refer to the
    // same department.
    const auto departments = lists->shareFolderArray.copy();
    std::vector<std::string> names;
    std::vector<AlertView::Block> blocks;
    const auto post = [] { ChgAuthOver::post(); };
    for (const auto& department : departments) {
        names.push_back(department->dirName.value_or(""));
        const std::string key = textOr(department->shareTarget1);
        // The key is captured by value because the block runs after this method has returned.
        blocks.emplace_back([key, post] {
            if (const auto hub = editorHub()) {
                // onChgAuthOver and fillCopyForSave read the first field; viewWillAppear uses the
                // second to preset the department of a new contact. Both are set before the post,
                // as the observers read the hub.
                hub->shareTarget1 = key;
                hub->currentBranchDepartName = key;
            }
            post();
        });
    }
    // Cancelling posts as well, without touching the hub. onChgAuthOver then finds the former
    // target, or an empty one that makes it put the old segment back.
    SheetView::sheetWithTitle(PhoneBookRows::displayName(*phoneInfo_), "", names, blocks,
                              pf::localized("alert_cancel"), post);
}

void PhoneBookEditView::onChgAuthOver() {
    const auto hub = editorHub();
    const auto lists = editorLists();
    // The observer is active from initWithPhoneBookItem on, and other screens post the same
    // notification, so it can arrive before loadView has made the control.
    if (!hub || !lists || !segControl_) return;
    const std::string target = hub->shareTarget1.value_or("");
    // No department was chosen, so the department segment can't stay selected.
    if (target.empty()) {
        segControl_->setSelectedSegmentIndex(segControl_->oldSelectedSegmentIndex());
        return;
    }
    authLabel_->setText(pf::format(pf::localized("custom_share_range"), lists->getShareFolderName(target)));
    filterGroupsForSegment(1, target);
}

void PhoneBookEditView::permissionClick() {
    releaseKeyBoard();
    // Held here until saving; the copy still has the old value, and that difference is what
    // isContentsChanged looks for.
    isPermission_ = permissionBtn_->isOn();
}

void PhoneBookEditView::beginClick() {
    releaseKeyBoard();
    pickerObject_->showControl();
}

void PhoneBookEditView::pickerOver() {
    const auto lists = editorLists();
    if (!lists) return;
    const auto groups = lists->phoneGroupArray.copy();
    const int64_t row = pickerObject_->rowIndex();
    // The row is checked against the list as it is now, because filtering may have shortened it
    // since the picker was filled.
    if (row < 0 || row >= static_cast<int64_t>(groups.size())) return;
    const std::string name = groups[static_cast<size_t>(row)]->groupName.value_or("");
    // The entry for a new group is recognised by its localized name, so the list must build that
    // entry from the same key.
    if (name == pf::localized("create_new_phonegroup")) {
        // The group editor reports the new group through passNewGroupInfo; until then the
        // button shows the group it showed.
        followCopysGroup();
        openNewGroupEditor();
        return;
    }
    // Written to the copy at once, since followCopysGroup reads it there after a change of range.
    // This is why isContentsChanged compares button titles and not group indexes.
    phoneInfo_->groupIndex = groups[static_cast<size_t>(row)]->keyid;
    groupSelectBtn_->setTitle(name);
}

void PhoneBookEditView::openNewGroupEditor() {
    const auto hub = editorHub();
    if (!hub) return;
    hub->noNeedRefresh = true;
    const int64_t segment = segControl_->selectedSegmentIndex();
    hub->currentSegmentSelectIndex = segment;
    auto editor = PhoneGroupEditView::initWithPhoneGroupItem(nullptr);
    PhoneGroupItem& fresh = *editor->phoneGroupInfo();
    // The range selected on the form right now, which can differ from the copy's until
    // fillCopyForSave runs. The values are set before the push, so the group editor opens with
    // them.
    fresh.shareRange = segment;
    fresh.shareTarget1 = phoneInfo_->shareTarget1;
    fresh.shareTarget2 = phoneInfo_->shareTarget2;
    fresh.shareTarget3 = phoneInfo_->shareTarget3;
    // The pointers passed are weak, so the pushed editor does not keep this one alive.
    editor->setDelegatePhoneGroupListView(weakSelf());
    editor->setDelegate(weakSelf());
    editor->setIsFromPhoneBookEditView(true);
    editor->setHidesBottomBarWhenPushed(true);
    if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void PhoneBookEditView::passNewGroupInfo(const std::string& groupName) {
    const auto hub = editorHub();
    const auto lists = editorLists();
    if (!hub || !lists) return;
    commonAppDelegate::showActivitor();
    (void)lists->refreshPhoneGroup();
    commonAppDelegate::hideActivitor();
    const int64_t segment = segControl_->selectedSegmentIndex();
    // The list is filtered again after the refresh, so that the search below runs over the groups
    // that fit the selected range.
    lists->reRangePhoneGroupListByPhoneitem(segment, segment == 1 ? hub->shareTarget1.value_or("") : std::string());
    for (const auto& group : lists->phoneGroupArray.copy()) {
        // The name is all that the group editor reports, so the first group bearing it is taken.
        // An entry without keyid is passed over, as the contact could not refer to it; with no
        // match the former group stays.
        if (group->groupName.value_or("") != groupName || !group->keyid) continue;
        phoneInfo_->groupIndex = group->keyid;
        fixValue();
        return;
    }
}

// ---- card photo

void PhoneBookEditView::cameraClick() {
    releaseKeyBoard();
    if (!pf::ImagePickerController::isSourceTypeAvailable(pf::ImagePickerSourceType::camera)) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("word_camera_not_exist"));
        return;
    }
    const auto status = pf::CaptureDevice::authorizationStatusForVideo();
    // The other states, the undecided one included, go on to the camera picker.
    if (status == pf::PhotoAuthorizationStatus::Restricted || status == pf::PhotoAuthorizationStatus::Denied) {
        AlertView::alertWithTitle("", pf::localized("messgae_privacy_camera_setting"));
        return;
    }
    // Kept as a member so that leave() can dismiss a camera still open when the editor closes.
    imagePicker_ = std::make_shared<pf::ImagePickerController>();
    imagePicker_->setSourceType(pf::ImagePickerSourceType::camera);
    imagePicker_->setMediaTypes(pf::ImagePickerController::availableMediaTypesForSourceType(pf::ImagePickerSourceType::camera));
    imagePicker_->setDelegate(weakSelf());
    presentViewController(imagePicker_, true);
}

void PhoneBookEditView::imagePickerDidFinishPicking(pf::ImagePickerController& picker, const pf::Image& original) {
    picker.dismissViewControllerAnimated(true);
    // Forgotten after the dismissal, so leave() does not dismiss it again. The picker parameter
    // must not be used from here on, since this may have been its last owner.
    imagePicker_.reset();
    usePickedPicture(original);
}

void PhoneBookEditView::imagePickerDidCancel(pf::ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
    imagePicker_.reset();
}

void PhoneBookEditView::albumClick() {
    releaseKeyBoard();
    auto& library = pf::PhotoLibrary::shared();
    const auto status = library.authorizationStatus();
    // In these two states access is requested and the method ends; the album is then opened from
    // the answer, not from here.
    if (status == pf::PhotoAuthorizationStatus::NotDetermined || status == pf::PhotoAuthorizationStatus::Restricted) {
        library.requestAuthorization([weak = weakSelf()](pf::PhotoAuthorizationStatus answer) {
            // The answer need not come on the main thread, so presenting and alerts are moved
            // there. The editor is locked inside the inner block, as it may close while the
            // question is on the screen.
            pf::DispatchQueue::main()->async([weak, answer] {
                const auto self = weak.lock();
                if (!self) return;
                if (answer == pf::PhotoAuthorizationStatus::Authorized) {
                    self->openPhotoPicker();
                } else {
                    AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_album_not_exist"));
                }
            });
        });
        return;
    }
    if (status == pf::PhotoAuthorizationStatus::Denied) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("messgae_load_image_setting"));
        return;
    }
    openPhotoPicker();
}

void PhoneBookEditView::openPhotoPicker() {
    if (!pf::PhotoLibrary::shared().isSavedPhotosAlbumAvailable()) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_album_not_exist"));
        return;
    }
    photoPicker_ = ScreenRegistry::makePhotoPicker(1, weakSelf(), ScreenRegistry::PhotoPickMode::firstTapFinishes);
    // A registry that supplies no picker is reported like a missing album.
    if (!photoPicker_) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_album_not_exist"));
        return;
    }
    presentViewController(photoPicker_, true);
}

void PhoneBookEditView::veskImagePickerControllerDidFinishPickingMediaWithInfo(VeskImagePickerController& /*picker*/,
                                                                               const pf::Value::Array& info) {
    std::string path;
    // The first entry is the one used; with none the path stays empty and the card is left alone.
    if (!info.empty()) path = info.front().get(std::string(kMediaURL)).toString();
    // Moving the pointer empties the member before the dismissal, so a second callback finds
    // nothing to dismiss, while the local pointer keeps the picker alive during the call.
    if (auto picker = std::move(photoPicker_)) picker->dismissViewControllerAnimated(true);
    if (!path.empty()) usePickedPicture(pf::Image::fromFile(path));
}

void PhoneBookEditView::veskImagePickerControllerDidCancel(VeskImagePickerController& /*picker*/) {
    if (auto picker = std::move(photoPicker_)) picker->dismissViewControllerAnimated(true);
}

void PhoneBookEditView::usePickedPicture(const pf::Image& picture) {
    if (picture.isNull()) return;
    // A picture that makes no card leaves the card as it was.
    pf::Image card = CardPhoto::fromPicked(CalendarDataManager::scaleAndRotateImage(picture));
    if (card.isNull()) return;
    cardImage_ = std::move(card);
    // Set before showCard, which reads it to choose between photo and placeholder. photoChanged_
    // makes isContentsChanged report a change and fillCopyForSave encode the picture anew.
    hasRealPhoto_ = true;
    photoChanged_ = true;
    showCard();
}

void PhoneBookEditView::leftClick() {
    if (!hasRealPhoto_) return;
    // A quarter turn clockwise per tap, applied to the unpadded picture. Four taps bring back the
    // first position, but the photo still counts as changed.
    cardImage_ = CardPhoto::rotateImage(cardImage_, pf::ImageOrientation::Right);
    photoChanged_ = true;
    pf::Animation::beginAnimations("IMAGE SHOW");
    pf::Animation::setAnimationDuration(0.2);
    showCard();
    pf::Animation::commitAnimations();
}

void PhoneBookEditView::deleteClick() {
    // Tested before the flag is cleared: removing a photo is a change, tapping delete on the
    // placeholder is not. fillCopyForSave then stores an empty image text.
    if (hasRealPhoto_) photoChanged_ = true;
    hasRealPhoto_ = false;
    cardImage_ = pf::Image::named("cardimage");
    showCard();
}

void PhoneBookEditView::picClick() {
    releaseKeyBoard();
    if (!zoomView_) return;
    pf::Rect start = cardPicBtn_->frame();
    const auto navigation = navigationController();
    // The form begins below the navigation bar while the zoom view fills the window, so the bar's
    // height is added; 44 is used when there is no navigation controller.
    start.origin.y += navigation ? navigation->navigationBar().frame().size.height : 44;
    // Views added to the window after loadView could otherwise cover the enlarged photo.
    if (const auto window = commonAppDelegate::window()) window->bringSubviewToFront(zoomView_.get());
    zoomView_->showImage(cardPicBtn_->imageForState(pf::ControlStateNormal), start);
}

// ---- saving and leaving

bool PhoneBookEditView::fillCopyForSave() {
    // All checks come before the first write, so a refused save leaves the copy as it was. Each
    // refusal has shown its own alert by the time false is returned.
    const auto hub = editorHub();
    const auto lists = editorLists();
    // One of the two names is enough. A name made of blanks alone, full-width ones included,
    // counts as missing.
    if (!holdsNonBlank(rowText(kFamilyRow)) && !holdsNonBlank(rowText(kGivenRow))) {
        focusRow(kFamilyRow);
        AlertView::alertWithTitle(pf::localized("menu_file_edit"), pf::localized("message_please_input_full_name"));
        return false;
    }
    const auto groups = lists ? lists->phoneGroupArray.copy() : std::vector<std::shared_ptr<PhoneGroupItem>>{};
    // Without groups a contact can't be saved; a missing hub ends in the same alert, and the code
    // below relies on the hub being there.
    if (groups.empty() || !hub) {
        AlertView::alertWithTitle(pf::localized("word_group"), pf::localized("word_group_can_not_get"));
        return false;
    }
    const bool owner = phoneInfo_->canedit != 0;
    // Anyone but the owner has the range control locked, so the contact's own range is used for
    // them.
    const int64_t segment = owner ? segControl_->selectedSegmentIndex() : phoneInfo_->shareRange;
    if (owner && segment == 1 && hub->shareTarget1.value_or("").empty()) {
        const auto config = commonAppDelegate::config();
        AlertView::alertWithTitle(pf::format(pf::localized("custom_select"), config ? config->departmentToSelect() : ""),
                                  pf::localized("word_please_select_one"));
        return false;
    }
    // Done before the loop, which reads the rows back: the trimmed code thus appears on the form
    // and in the copy alike.
    setRowText(kZipRow, trimmedPostalCode(rowText(kZipRow)));
    for (size_t index = 0; index < kRowCount; ++index) phoneInfo_.get()->*kRowFields[index] = rowText(index);
    const int64_t row = pickerObject_->rowIndex();
    // The picker's row counts in the currently filtered list. If it is out of range or its entry
    // has no keyid, the group already in the copy stays.
    if (row >= 0 && row < static_cast<int64_t>(groups.size()) && groups[static_cast<size_t>(row)]->keyid) {
        phoneInfo_->groupIndex = groups[static_cast<size_t>(row)]->keyid;
    }
    phoneInfo_->setKanaIndex(KanaIndex::ofKana(rowText(kReadingRow)));
    if (owner) {
        phoneInfo_->setEditpermission(isPermission_ ? 1 : 0);
        phoneInfo_->shareRange = segment;
        // Only the department range takes a target from the hub. The other ranges clear all three,
        // so that no former department remains in the saved contact.
        if (segment == 1) {
            phoneInfo_->shareTarget1 = hub->shareTarget1.value_or("");
        } else {
            phoneInfo_->shareTarget1 = phoneInfo_->shareTarget2 = phoneInfo_->shareTarget3 = std::string();
        }
    } else {
        // The range, targets and permission of the copy are left unchanged for a user who is not
        // the owner.
        phoneInfo_->shareedit = 1;
    }
    // An unchanged photo keeps its stored text. Encoding it again would compress an already
    // compressed JPEG once more and lose detail at every save.
    if (photoChanged_) {
        imageStr_ = hasRealPhoto_ ? CardPhoto::encode(cardImage_) : std::string();
        phoneInfo_->image = imageStr_;
    }
    return true;
}

void PhoneBookEditView::saveClick() {
    releaseKeyBoard();
    if (!fillCopyForSave()) return;
    sendCopy();
}

void PhoneBookEditView::sendCopy() {
    commonAppDelegate::showActivitor(pf::localized("word_saving"));
    // The call hands back its result directly, so the waiting display is put up before it and
    // taken down before any alert.
    const int64_t result = StorageServiceLogic::uploadPhoneBook(*phoneInfo_, phoneBookIndex_ == kNewContactIndex);
    commonAppDelegate::hideActivitor();
    // After a failure the editor stays open with the user's input and the original is still
    // unchanged, so the save can be tried again.
    if (result != ResultCode::kSuccess) {
        PhoneBookResultAlerts::showSaveFailure(result);
        return;
    }
    // The original is updated in place before the delegate is told to refresh, so a list holding
    // the same object already finds the new values. A new contact has no original.
    if (phoneInfoOriginal_) savePhoneBookInfo(*phoneInfo_, *phoneInfoOriginal_);
    if (auto delegate = delegatePhoneBookViewController_.lock()) delegate->needRefreshPhoneBookViewController();
    if (const auto hub = editorHub()) hub->noNeedRefresh = false;
    leave();
}

bool PhoneBookEditView::isContentsChanged() const {
    const auto lists = editorLists();
    // Without groups fillCopyForSave would refuse anyway, so nothing is reported as changed and
    // goBack leaves without a question.
    if (!lists || lists->phoneGroupArray.size() == 0) return false;
    for (size_t index = 0; index < textFieldArray_.size(); ++index) {
        if (rowText(index) != oldTextFieldContentArray_[index]) return true;
    }
    if (isPermission_ != (phoneInfo_->editpermission() != 0)) return true;
    if (groupSelectBtn_) {
        // The title stands for the group here, as pickerOver has already put the new index into
        // the copy: "Family" on the button against "Sales" at loading means a change. An empty
        // title counts as no group.
        const auto shown = groupSelectBtn_->titleForState(pf::ControlStateNormal);
        const bool shownSet = shown && !shown->empty();
        if (shownSet != groupTitle_.has_value() || (shownSet && *shown != *groupTitle_)) return true;
    }
    if (phoneInfo_->canedit != 0) {
        if (segControl_->selectedSegmentIndex() != phoneInfo_->shareRange) return true;
        const auto hub = editorHub();
        // Reached when the segment itself is unchanged, so within the department range another
        // department is the one remaining difference.
        if (phoneInfo_->shareRange == 1 && hub && hub->shareTarget1.value_or("") != textOr(phoneInfo_->shareTarget1)) {
            return true;
        }
    }
    return photoChanged_;
}

void PhoneBookEditView::goBack() {
    // A viewer is let out without the comparison, having nothing to save.
    if (isViewer() || !isContentsChanged()) {
        leave();
        return;
    }
    const auto weak = weakSelf();
    AlertView::alertWithTitle(
        pf::localized("menu_file_edit"), pf::localized("message_question_phone_change_ok"),
        pf::localized("button_destory"),
        [weak] {
            // The alert may be answered after the editor has gone, so the block holds a weak
            // pointer. Cancel has an empty block and leaves the form open.
            const auto self = weak.lock();
            if (!self) return;
            // The opposite of what sendCopy sets after a successful save.
            if (const auto hub = editorHub()) hub->noNeedRefresh = true;
            self->leave();
        },
        pf::localized("alert_cancel"), {});
}

void PhoneBookEditView::leave() {
    // A camera still open is closed first, without animation, so that it does not run alongside
    // the animated pop.
    if (imagePicker_) imagePicker_->dismissViewControllerAnimated(false);
    if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

}  // namespace qv
