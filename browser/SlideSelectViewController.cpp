/*
 * Narrows the share screen to picking a PDF or a picture for a slide list. A tap on a file of
 * another kind is dropped in didSelectRowAtIndexPath; documentEdit then either opens a PDF in
 * slide mode or posts a picture as a notification and closes the screen. While alive, the screen
 * is registered as albumView in the shared data manager, from loadView until its destructor.
 */
#include "browser/SlideSelectViewController.h"

#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/QVTableView.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/CalendarDataManager.h"
#include "config/ConfigInfo.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/opening/PdfInfoModel.h"
#include "storage/opening/SlideListFile.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace qv {

SlideSelectViewController::SlideSelectViewController() {
    todoType = kPickerScreenKind;
    homeDirPath.clear();
    // Inside a constructor this call resolves to this class's version, never to an override in a
    // subclass.
    dataArray = defaultDataArray();
}

SlideSelectViewController::~SlideSelectViewController() {
    if (auto hub = commonAppDelegate::calDataManger()) {
        const auto shown = hub->albumView.get().lock();
        // By now a weak reference to this object no longer locks, so its own registration reads as
        // null and is cleared. Another live screen that has registered since is left in place.
        if (!shown || shown.get() == static_cast<FolderThumbnailTarget*>(this)) hub->albumView.set({});
    }
}

DirectoryBaseViewController::Rows SlideSelectViewController::defaultDataArray() {
    Rows rows = ShareViewController::defaultDataArray();
    // Keeps the first two rows of the base list; with fewer than two the result is empty, not a
    // partial list.
    if (rows.size() < 2) return {};
    rows.resize(2);
    return rows;
}

void SlideSelectViewController::refreshDefaultDataArray() {
    dataArray = defaultDataArray();
    refreshLayoutAndData();
}

void SlideSelectViewController::cancel() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SlideSelectViewController::loadView() {
    ShareViewController::loadView();
    if (auto hub = commonAppDelegate::calDataManger()) {
        // Registration waits until here because shared_from_this needs an owning shared_ptr, which
        // doesn't exist yet in the constructor.
        hub->albumView.set(std::static_pointer_cast<DirectoryBaseViewController>(shared_from_this()));
    }
}

void SlideSelectViewController::viewWillAppear(bool animated) {
    // The base runs first so that the title and buttons set below replace any it has set.
    ShareViewController::viewWillAppear(animated);
    const auto config = commonAppDelegate::config();
    setTitle(config ? config->shareViewTitle.get() : std::string());
    // The screen holds the button through its navigation item, so a strong capture would keep both
    // alive.
    const std::weak_ptr<SlideSelectViewController> weak =
        std::static_pointer_cast<SlideSelectViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(std::make_shared<pf::BarButtonItem>(
        pf::localized("button_cancel_japanese"), pf::BarButtonItemStyle::Plain, [weak](pf::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancel();
        }));
    navigationItem().setRightBarButtonItem(nullptr);
}

void SlideSelectViewController::refreshLayoutAndData(const pf::Value& data) {
    ShareViewController::refreshLayoutAndData(data);
    // Can run before the view exists, when there is no table to place.
    if (!isViewLoaded() || !tableView()) return;
    const pf::Rect bounds = view()->bounds();
    tableView()->setFrame({0, kTableTop, bounds.size.width, bounds.size.height - kTableTop});
}

void SlideSelectViewController::didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) {
    const auto row = selectedFileInfo(indexPath);
    const bool slideKind = row && (row->fileExt == StorageServiceLogic::kKindPdf ||
                                   row->fileExt == StorageServiceLogic::kKindPicture);
    // Only files are filtered; folders and positions without a row go on to the base.
    if (row && row->isFile() && !slideKind) return;
    ShareViewController::didSelectRowAtIndexPath(table, indexPath);
}

void SlideSelectViewController::documentEdit(const std::shared_ptr<fileInformation>& row,
                                             std::shared_ptr<OpenFileOption> option) {
    if (!row) return;
    if (row->fileExt == StorageServiceLogic::kKindPdf) {
        // An option passed in is extended, not replaced, so its other settings reach the base
        // along with the slide flag.
        if (!option) option = std::make_shared<OpenFileOption>();
        option->texts[std::string(OpenFileOption::kIsSlideMode2)] = "1";
        ShareViewController::documentEdit(row, option);
        return;
    }
    if (row->fileExt != StorageServiceLogic::kKindPicture) return;
    // A picture isn't opened: it is described as one already selected slide and sent off in an
    // array of one.
    PdfInfoModel slide;
    slide.isImagePIC = true;
    slide.isSelected = true;
    slide.fullPathPDF = SlideListFile::picturePathOf(fileInformation::textOf(row->uk), fileInformation::textOf(row->fullPath));
    const auto record = commonAppDelegate::configDefine();
    slide.registerUser = record ? record->userName.get() : std::string();
    slide.OwnerName = fileInformation::textOf(row->ownername);
    pf::NotificationCenter::defaultCenter().post(std::string(kNotificationGoToSlideSave2), nullptr,
                                                 pf::Value::dictionary({{std::string(kSlideAddArray),
                                                                         pf::Value::array({slide.asValue()})}}));
    // Closes the screen only after the picture is posted; the PDF branch returns before this.
    cancel();
}

}  // namespace qv
