/*
 * Shows a list of slides as pages and lets the user mark pages for deletion, move them and add new
 * ones. The edits work on the edit list of slideLists(), which initSlideData must have loaded
 * before the page count and the page source are asked for. A change of order or length goes to the
 * page source first, and then notices make the views redraw. Added pages take two steps: the
 * notice puts them into the list, and the next appearance passes them on to the source and the
 * layout.
 */
#include "viewer/SlideImageViewController.h"

#include "viewer/ImageThumbView.h"
#include "viewer/PageNotices.h"
#include "viewer/SlideNumberField.h"
#include "viewer/SlidePageInfo.h"
#include "viewer/SlidePageSource.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "screens/ScreenRegistry.h"

#include <algorithm>

namespace qv {

namespace {

constexpr double kItemSide = 28;
// Pages redrawn after pages were added: the one on screen and the three after it.
constexpr int64_t kRedrawnAfterAdding = 4;

// Missing settings and an unset value both come out as an empty string, so the two readers of the
// list need no check of their own.
std::string heldSlideList() {
    const auto settings = commonAppDelegate::settings();
    return settings ? settings->initialContentOfCurrentFile.get().value_or("") : std::string();
}

// The normal image's name is also the button's accessibility label, so it must not be null; the
// other two are skipped when null.
struct ItemImages {
    const char* normal;
    const char* selected;  // nullptr: none
    const char* disabled;  // nullptr: none
};

// While the move dialog is open the per-user record holds it, as it holds the browser's.
void noteNumberDialog(const std::shared_ptr<pf::AlertController>& dialog) {
    // The flag follows from the pointer, so the two cannot disagree. Both buttons of the dialog
    // pass null; without that the record would go on reporting an open dialog.
    if (const auto record = commonAppDelegate::configDefine()) {
        record->isShowRenameDialog = dialog != nullptr;
        record->renameDialog.set(dialog);
    }
}

}  // namespace

SlideImageViewController::SlideImageViewController(bool isUseCache) : PdfImageViewController(isUseCache) {}

SlideImageViewController::~SlideImageViewController() = default;

SlideListFile::Slides SlideImageViewController::getSlideDataFromXML() { return SlideListFile::pagesOf(heldSlideList()); }

std::shared_ptr<PdfInfoModel> SlideImageViewController::getFirstPageSlideDataFromXML() {
    return SlideListFile::firstPageOf(heldSlideList());
}

void SlideImageViewController::initSlideData() { slideLists().load(getSlideDataFromXML()); }

// ---- building

int64_t SlideImageViewController::openingPageCount() const {
    return static_cast<int64_t>(slideLists().original().size());
}

// The page count passed in is ignored, because the source is built from the edit list itself. The
// pointer is also kept under its own type, since pagesChanged needs setPages, which the general
// page source does not have.
std::shared_ptr<PdfPageSource> SlideImageViewController::makePageSource(PdfPageSource::Document document, int64_t,
                                                                        bool makeThumbs, double screenWidth) {
    slidePageSource_ = SlidePageSource::make(std::move(document), slideLists().edit(), localPathOfCacheFile_.value_or(""),
                                             isUseCache(), state(), makeThumbs, screenWidth);
    return slidePageSource_;
}

void SlideImageViewController::viewDidLoad() {
    PdfImageViewController::viewDidLoad();
    std::weak_ptr<SlideImageViewController> weak = std::static_pointer_cast<SlideImageViewController>(selfPointer());
    auto& center = pf::NotificationCenter::defaultCenter();
    // The notification centre holds this block while the observer is registered; a strong pointer
    // in it would keep the screen alive just as long.
    addObserver_.emplace(center, center.addObserver(std::string(SlideListFile::kNotificationGoToSlideSave2),
                                                    [weak](const pf::Notification& notice) {
                                                        if (auto self = weak.lock()) self->addSlideArray(notice);
                                                    }));
}

void SlideImageViewController::buildSlideItems() {
    std::weak_ptr<SlideImageViewController> weak = std::static_pointer_cast<SlideImageViewController>(selfPointer());
    const auto make = [&weak](const ItemImages& images, void (SlideImageViewController::*command)()) {
        auto button = std::make_shared<pf::Button>(pf::ButtonType::Custom, pf::Rect(0, 0, kItemSide, kItemSide));
        button->setImage(pf::Image::named(images.normal));
        if (images.selected) button->setImage(pf::Image::named(images.selected), pf::ControlStateSelected);
        if (images.disabled) button->setImage(pf::Image::named(images.disabled), pf::ControlStateDisabled);
        button->setAccessibilityLabel(images.normal);
        // The block takes its own copies of weak and command. make holds weak by reference and
        // ends with this method, while the button lives on.
        button->addTarget(pf::ControlEventTouchUpInside, [weak, command](pf::Control&) {
            if (auto self = weak.lock()) ((*self).*command)();
        });
        return std::make_shared<pf::BarButtonItem>(button);
    };
    barButtonItemSlidedelete_ = make({"icon_delete_slide", "icon_delete_slide_sel", "icon_delete_slide_dis"},
                                     &SlideImageViewController::goToSlideDelete);
    barButtonItemSlidechange_ = make({"icon_change_slidenum", nullptr, "icon_change_slidenum_dis"},
                                     &SlideImageViewController::goToSlideChange);
    barButtonItemSlideInfo_ = make({"icon_detail_info", nullptr, nullptr}, &SlideImageViewController::goToSlideInfo);
    barButtonItemSlideAdd_ = make({"chat_file_add", nullptr, "icon_open_attachment"}, &SlideImageViewController::goToSlideAdd);
}

std::vector<std::shared_ptr<pf::BarButtonItem>> SlideImageViewController::rightBarItems() {
    // The four items are made together on the first request, so testing one of them stands for
    // all, and later calls return the same objects with their enabled and selected states.
    if (!barButtonItemSlidedelete_) buildSlideItems();
    // No notes item: the pages are not one document.
    return {barButtonItemSlideSave(),           pageNumberItem(),           fixBarItem(),           barButtonItemSlidedelete_,
            barButtonItemSlidechange_, barButtonItemSlideInfo_, barButtonItemSlideAdd_};
}

// Gives null for a missing item and for one whose custom view is not a button, so callers test the
// result instead of the item.
std::shared_ptr<pf::Button> SlideImageViewController::itemButton(const std::shared_ptr<pf::BarButtonItem>& item) const {
    return item ? std::dynamic_pointer_cast<pf::Button>(item->customView()) : nullptr;
}

// ---- appearing

bool SlideImageViewController::listMayChange() const {
    // Without a file record the read-only test alone decides.
    const auto& record = fileInfo();
    return !isReadOnlyFile() && !(record && record->isRedIconFileForPS());
}

void SlideImageViewController::viewWillAppear(bool animated) {
    PdfImageViewController::viewWillAppear(animated);
    const bool editable = listMayChange();
    for (const auto& item : {barButtonItemSlidedelete_, barButtonItemSlidechange_, barButtonItemSlideAdd_}) {
        if (!item) continue;
        item->setEnabled(editable);
        // The disabled image belongs to the button inside the item, so the button needs the state
        // as well as the item. The info item is left out of the loop because its command changes
        // nothing in the list.
        if (auto button = itemButton(item)) button->setEnabled(editable);
    }
    refreshNavigationBar();
    // Takes up pages that were added while another screen was on top; on other appearances it
    // returns at once.
    NotificationGoToSlideSave4();
}

// ---- the pages

std::shared_ptr<PdfInfoModel> SlideImageViewController::getPdfInfoModelFromPageIndex(int64_t pageIndex) {
    const auto& edit = slideLists().edit();
    // An index outside the list, or any index on an empty list, gives null, and callers rely on
    // that. A page that is found is the list's own shared object, so a change made through it,
    // such as the delete mark, is a change to the list.
    if (pageIndex < 0 || pageIndex >= static_cast<int64_t>(edit.size())) return nullptr;
    return edit[static_cast<size_t>(pageIndex)];
}

std::shared_ptr<PdfInfoModel> SlideImageViewController::getcurrentPagePdfInfoModel() {
    return getPdfInfoModelFromPageIndex(currentPageIndex());
}

std::optional<std::string> SlideImageViewController::gotSlideInfoFromPageNo(int64_t pageIndex) {
    const auto slide = getPdfInfoModelFromPageIndex(pageIndex);
    if (!slide) return std::nullopt;
    return SlidePageInfo::captionOf(*slide);
}

// Has to follow each change of the edit list's order or length, and come before the notices, so
// that a view asking for its image again is answered from the new order. Does nothing until the
// source has been made.
void SlideImageViewController::pagesChanged() {
    if (slidePageSource_) slidePageSource_->setPages(slideLists().edit());
}

// Both ends are included. With last below first, as in 0 to -1 for an empty list, nothing is
// posted.
void SlideImageViewController::postPagesChanged(int64_t first, int64_t last) {
    for (int64_t index = first; index <= last; ++index) {
        PageNotices::post(ImageThumbView::kImageDidDownloadNotification2, static_cast<uint64_t>(index));
    }
}

// ---- delete marks

void SlideImageViewController::refreshSlideStatus() {
    const auto slide = getcurrentPagePdfInfoModel();
    // isSelected is true for a page that stays, so the button looks selected exactly when the
    // current page is marked for deletion. Without a current page it looks unselected.
    if (auto button = itemButton(barButtonItemSlidedelete_)) button->setSelected(slide && !slide->isSelected);
}

void SlideImageViewController::goToSlideDelete() {
    const auto slide = getcurrentPagePdfInfoModel();
    if (!slide) return;
    // Only the mark flips; the page keeps its place in the list, and a second tap takes the mark
    // back. Order and length are unchanged, so the page source need not be told.
    slide->isSelected = !slide->isSelected;
    refreshSlideStatus();
    slideCommands().applySaveButtonRule();
}

// ---- moving a page

void SlideImageViewController::goToSlideChange() {
    // Made once and kept in a member, because the text field is handed only a weak pointer to it.
    // It asks for the counts through the block each time, so pages added after the first use are
    // counted too.
    if (!numberField_) {
        std::weak_ptr<SlideImageViewController> weak = std::static_pointer_cast<SlideImageViewController>(selfPointer());
        numberField_ = std::make_shared<SlideNumberField>([weak] {
            const auto self = weak.lock();
            if (!self) return SlideNumberField::Counts{};
            return SlideNumberField::Counts{self->pageCount(), static_cast<int64_t>(self->slideLists().edit().size())};
        });
    }
    auto dialog = pf::AlertController::alertControllerWithTitle(pf::localized("pdfpicker_ttl_change_slide_num"),
                                                                pf::localized("pdfpicker_change_to_num"),
                                                                pf::AlertControllerStyle::Alert);
    const std::weak_ptr<pf::TextFieldDelegate> fieldDelegate = numberField_;
    dialog->addTextFieldWithConfigurationHandler([&fieldDelegate](pf::TextField& field) {
        field.setPlaceholder(pf::localized("pdfpicker_change_to_num2"));
        field.setTag(SlideNumberField::kFieldTag);
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        field.setKeyboardType(pf::KeyboardType::NumberPad);
        field.setDelegate(fieldDelegate);
    });
    // The dialog owns its actions and they own their blocks, so a strong pointer to the dialog
    // inside one would form a cycle that is never released.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    std::weak_ptr<SlideImageViewController> weak = std::static_pointer_cast<SlideImageViewController>(selfPointer());
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_ok"), pf::AlertActionStyle::Default,
                                                       [weakDialog, weak](auto&) {
                                                           // Comes before the checks, so the record is cleared
                                                           // even when the screen has gone or the dialog has no
                                                           // field.
                                                           noteNumberDialog(nullptr);
                                                           const auto shown = weakDialog.lock();
                                                           const auto self = weak.lock();
                                                           if (!shown || !self || shown->textFields().empty()) return;
                                                           self->changeSlideNumber(shown->textFields().front()->text());
                                                       }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel,
                                                       [](auto&) { noteNumberDialog(nullptr); }));
    noteNumberDialog(dialog);
    QVCommon::showAlertController(dialog);
}

void SlideImageViewController::changeSlideNumber(const std::string& text) {
    auto& edit = slideLists().edit();
    const int64_t from = currentPageIndex();
    // The typed number counts from 1 and the list from 0: with index 2 on screen, typing 3 changes
    // nothing. The insert below depends on placeNumber answering only numbers from 1 to the size
    // of the list.
    const auto number = SlideNumberField::placeNumber(text, {pageCount(), static_cast<int64_t>(edit.size())});
    if (!number || from < 0 || from >= static_cast<int64_t>(edit.size()) || *number - 1 == from) return;
    const int64_t to = *number - 1;
    // The pointer is copied before the erase, which would otherwise drop the list's hold on the
    // page. The target needs no correction for the gap: moving A in A B C D from 0 to 2 leaves B C
    // D, and inserting at 2 gives B C A D, with A at index 2.
    const auto moved = edit[static_cast<size_t>(from)];
    edit.erase(edit.begin() + from);
    edit.insert(edit.begin() + to, moved);
    const int64_t first = std::min(from, to);
    const int64_t last = std::max(from, to);
    // Only the pages between the old and the new place have shifted, so only these take their
    // index as number and are redrawn below. A move from 4 to 1 touches 1 to 4.
    for (int64_t index = first; index <= last; ++index) edit[static_cast<size_t>(index)]->slideNum = index;
    pagesChanged();
    slideCommands().applySaveButtonRule();
    // The index on screen stays the same while another page may now lie there, so the delete
    // button has to show that page's mark.
    refreshSlideStatus();
    postPagesChanged(first, last);
}

// ---- where a page comes from

void SlideImageViewController::goToSlideInfo() {
    const auto slide = getcurrentPagePdfInfoModel();
    if (!slide) return;
    AlertView::alertWithTitle(pf::localized("pdfpicker_ttl_slide_info"), SlidePageInfo::messageOf(*slide));
}

// ---- adding pages

void SlideImageViewController::goToSlideAdd() {
    // Nothing is awaited here: added pages reach this screen by notice, in addSlideArray. Without
    // a picker or a navigation controller the tap does nothing.
    const auto picker = ScreenRegistry::make(ScreenKind::slidePicker);
    const auto navigation = navigationController();
    if (picker && navigation) navigation->pushViewController(picker, true);
}

void SlideImageViewController::addSlideArray(const pf::Notification& notice) {
    const pf::Value added = notice.userInfo.get(std::string(SlideListFile::kSlideAddArray));
    // Points into the local value above, which therefore has to live until the loop ends. A
    // missing entry, one that is not an array and an empty array all leave the list and the flag
    // alone.
    const auto* slides = added.asArray();
    if (!slides || slides->empty()) return;
    auto& edit = slideLists().edit();
    // Numbered after the largest number, so a list with gaps keeps its order when saved.
    int64_t next = slideLists().getLastSlideNum();
    for (const pf::Value& value : *slides) {
        auto slide = PdfInfoModel::fromValue(value);
        // A value that yields no slide is passed over and uses up no number.
        if (!slide) continue;
        slide->slideNum = next++;
        edit.push_back(std::move(slide));
    }
    // Only noted here. Until NotificationGoToSlideSave4 runs, the edit list is longer than the
    // list the page source works from.
    isNeedRefreshForAdd_ = true;
}

void SlideImageViewController::NotificationGoToSlideSave4() {
    if (!isNeedRefreshForAdd_) return;
    // Cleared first, so one round of additions is handled once, however often the screen appears
    // afterwards.
    isNeedRefreshForAdd_ = false;
    pagesChanged();
    // Had all earlier pages arrived, the source would still count as complete and its sweeps would
    // end without fetching the new pages.
    if (slidePageSource_) slidePageSource_->setDownloadCompleted(false);
    pageCountChanged();
    const int64_t current = currentPageIndex();
    // The range includes its last index, hence the minus one: from index 5 it posts 5, 6, 7 and 8.
    postPagesChanged(current, current + kRedrawnAfterAdding - 1);
    std::weak_ptr<SlideImageViewController> weak = std::static_pointer_cast<SlideImageViewController>(selfPointer());
    // Held weakly because the block may run after the screen has gone. The strip is tested as
    // well, since there may be none.
    QVCommon::runInMainThread([weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->slideCommands().applySaveButtonRule();
        self->updateLayout();
        self->tilePages();
        if (const auto& strip = self->imageThumbView()) strip->tileThumbs();
    });
}

// ---- after a save

void SlideImageViewController::slideListDidSave() {
    // The source gets the saved list before the count and the notices, as after a move. Here every
    // page is redrawn, because any index may now stand for another page.
    pagesChanged();
    pageCountChanged();
    postPagesChanged(0, pageCount() - 1);
    std::weak_ptr<SlideImageViewController> weak = std::static_pointer_cast<SlideImageViewController>(selfPointer());
    QVCommon::runInMainThread([weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->resetPageJumpRow();
        self->slideCommands().applySaveButtonRule();
        self->updateLayout();
        // Goes back to the first page, since the old index need not name the page that was on
        // screen before the save.
        self->gotoPageAtIndex(0, true);
    });
}

}  // namespace qv
