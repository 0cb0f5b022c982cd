#include "phonebook/PhoneBookEditView.h"

#include "storage/PhoneBookItem.h"

namespace qv {

std::shared_ptr<PhoneBookEditView> PhoneBookEditView::initWithPhoneBookItem(std::shared_ptr<PhoneBookItem> contact) {
    std::shared_ptr<PhoneBookEditView> editor(new PhoneBookEditView());
    editor->phoneInfoOriginal_ = contact;
    editor->phoneInfo_ = std::make_shared<PhoneBookItem>();
    if (contact) savePhoneBookInfo(*contact, *editor->phoneInfo_);
    if (contact && contact->keyid) editor->phoneBookIndex_ = *contact->keyid;
    editor->setTitle("PhoneBookEditView");
    editor->reRangeGroups();
    return editor;
}

void PhoneBookEditView::savePhoneBookInfo(const PhoneBookItem& source, PhoneBookItem& target) {
    for (auto field : {&PhoneBookItem::keyid, &PhoneBookItem::name_sei, &PhoneBookItem::name_mei,
                       &PhoneBookItem::name_kana, &PhoneBookItem::phonenumber1, &PhoneBookItem::phonenumber2,
                       &PhoneBookItem::phonenumber3, &PhoneBookItem::mailaddres1, &PhoneBookItem::mailaddres2,
                       &PhoneBookItem::mailaddres3, &PhoneBookItem::mailnumber, &PhoneBookItem::address,
                       &PhoneBookItem::company, &PhoneBookItem::organize, &PhoneBookItem::title, &PhoneBookItem::url,
                       &PhoneBookItem::groupIndex, &PhoneBookItem::memo, &PhoneBookItem::image}) {
        target.*field = source.*field;
    }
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

void PhoneBookEditView::reRangeGroups() {}

}  // namespace qv
