/*
 * Carries the working list from marked pages to a saved slide list. The state of lists_ decides
 * whether saving is offered and whether leaving asks first. A save runs through
 * goToSlideSaveExecute, which in mode 2 hands the records over by notification and otherwise
 * builds the XML, picks the target and uploads; answer sorts the result codes, and only success
 * reaches saved, which settles the lists. Alert buttons fire after the method that showed them has
 * returned, so their blocks lock a weak viewer pointer and come back in through slideCommands.
 */
#include "viewer/SlideModeCommands.h"

#include "viewer/PdfImageViewController.h"

#include "CloudServiceSDK/CloudService/CurrentNetworkStatus.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/facade/DownloadAlerts.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {

constexpr int64_t kSaved = 1;
constexpr int64_t kNameTaken = 5;
constexpr int64_t kTooLargeForList = 10;
constexpr int64_t kTooLarge = 11;  // the upload layer has said so
constexpr size_t kScreensUnderSlideViewer = 3;

// Shows the alert itself, so a caller only has to return on false.
bool networkOrAlert() {
    if (CurrentNetworkStatus::reachable()) return true;
    AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
    return false;
}

void askToOverwrite(AlertView::Block yes) {
    AlertView::alertWithTitle(pf::localized("message_question_file_exist_update"), "", pf::localized("alert_yes"),
                              std::move(yes), pf::localized("alert_no"), {});
}

}  // namespace

SlideModeCommands::SlideModeCommands(PdfImageViewController& viewer) : viewer_(viewer) {}

// Needs a viewer already held by a shared_ptr, so it can't be used while the viewer is being
// constructed.
std::shared_ptr<PdfImageViewController> SlideModeCommands::viewer() const {
    return std::static_pointer_cast<PdfImageViewController>(viewer_.shared_from_this());
}

// A viewer without a file record counts as changeable unless it is read-only.
bool SlideModeCommands::fileMayChange() const {
    const auto& record = viewer_.fileInfo();
    return !viewer_.isReadOnlyFile() && !(record && record->isRedIconFileForPS());
}

// ---- marking

std::string SlideModeCommands::currentPageKey() const {
    // goToSlideUse stores this key with the page index and getcurrentPagePdfInfoModel looks pages
    // up by the same pair, so both have to build it here. No slash is added: "/FILE" and the full
    // path "/a/b.pdf" give "/FILE/a/b.pdf".
    const auto& record = viewer_.fileInfo();
    if (!record) return {};
    return (record->isShareFileOrFolder() ? "/SHAREFILE" : "/FILE") + fileInformation::textOf(record->fullPath);
}

std::shared_ptr<PdfInfoModel> SlideModeCommands::getcurrentPagePdfInfoModel() const {
    return lists_.pageModel(currentPageKey(), viewer_.currentPageIndex());
}

void SlideModeCommands::goToSlideUse() {
    PdfInfoModel page;
    page.fullPathPDF = currentPageKey();
    page.indexPageNo = viewer_.currentPageIndex();
    const auto record = commonAppDelegate::configDefine();
    page.registerUser = record ? record->userName.get() : std::string();
    if (const auto& file = viewer_.fileInfo()) page.OwnerName = fileInformation::textOf(file->ownername);
    // The button is set from the toggle's answer rather than flipped, so it can't drift from the
    // list.
    const bool inList = lists_.toggle(page);
    if (const auto& item = viewer_.barButtonItemSlideUse()) {
        if (auto pick = std::dynamic_pointer_cast<pf::Button>(item->customView())) pick->setSelected(inList);
    }
    if (const auto& save = viewer_.barButtonItemSlideSave()) save->setEnabled(lists_.canShowSlideExitDialog());
    viewer_.refreshNavigationBar();
}

void SlideModeCommands::applySaveButtonRule() {
    if (const auto& save = viewer_.barButtonItemSlideSave()) {
        save->setEnabled(lists_.canShowSlideExitDialog() && fileMayChange());
    }
    viewer_.refreshNavigationBar();
}

// ---- saving

void SlideModeCommands::goToSlideSave() {
    if (!viewer_.isSlideViewer()) {
        goToSlideSaveExecute(std::nullopt);
        return;
    }
    const std::weak_ptr<PdfImageViewController> weak = viewer();
    // Titles and blocks pair by position, so both lists have to be reordered together.
    AlertView::alertWithTitle(pf::localized("button_save"), "",
                              {pf::localized("pdfpicker_cfm_overwrite"), pf::localized("pdfpicker_cfm_save_as")},
                              {[weak] {
                                   if (auto self = weak.lock()) self->slideCommands().goToSlideFileUpdateConfirm();
                               },
                               [weak] {
                                   if (auto self = weak.lock()) self->slideCommands().showSaveSlideNameDialog();
                               }},
                              "", {});
}

// Also reached from the save-as dialog when the typed name is the open list's own.
void SlideModeCommands::goToSlideFileUpdateConfirm() {
    const std::weak_ptr<PdfImageViewController> weak = viewer();
    askToOverwrite([weak] {
        if (auto self = weak.lock()) self->slideCommands().goToSlideSaveExecute(std::nullopt);
    });
}

void SlideModeCommands::showSaveSlideNameDialog() {
    auto dialog = pf::AlertController::alertControllerWithTitle(pf::localized("pdfpicker_cfm_save_as"), "",
                                                                pf::AlertControllerStyle::Alert);
    const std::string shownName = viewer_.fileInfo() ? fileInformation::textOf(viewer_.fileInfo()->displayName) : "";
    dialog->addTextFieldWithConfigurationHandler([&shownName](pf::TextField& field) {
        field.setTag(kSaveNameFieldTag);
        field.setBackgroundColor(QVCommon::dynamicWhiteColor());
        field.setPlaceholder(pf::localized("message_please_input_new_file_name"));
        field.setText(shownName);
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    });
    // The dialog keeps its actions and their blocks; a strong pointer to the dialog inside one
    // would form a cycle that never frees it.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    const std::weak_ptr<PdfImageViewController> weak = viewer();
    dialog->addAction(pf::AlertAction::actionWithTitle(
        pf::localized("alert_ok"), pf::AlertActionStyle::Default, [weakDialog, weak](auto&) {
            const auto shown = weakDialog.lock();
            const auto self = weak.lock();
            // The text field list is checked before front(), which is undefined on an empty
            // vector.
            if (!shown || !self || shown->textFields().empty()) return;
            self->slideCommands().doSaveOtherSlideName(shown->textFields().front()->text());
        }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel, {}));
    QVCommon::showAlertController(dialog);
}

void SlideModeCommands::doSaveOtherSlideName(const std::optional<std::string>& typed) {
    if (!typed || typed->empty()) {
        AlertView::alertWithTitle(pf::localized("message_please_input_file_name"));
        return;
    }
    // Done before the comparison below, so that the display name is compared with the name that
    // would be uploaded and not with the raw typed text.
    const std::string name = Path::makeSureFileNameDisplayName(*typed, std::string(SlideListFile::kExtension));
    const auto& record = viewer_.fileInfo();
    // Typing the open list's own name means an overwrite, not a new list. It goes on without a
    // name, so saveTarget picks overwrite and the upload carries the list's time stamp and edit
    // permission.
    if (record && name == fileInformation::textOf(record->displayName)) {
        if (!networkOrAlert()) return;
        if (record->isRedIconFileForPS()) {
            AlertView::alertWithTitle(pf::localized("message_can_not_update_for_no_permission"), "",
                                      pf::localized("alert_ok"));
            return;
        }
        goToSlideFileUpdateConfirm();
        return;
    }
    if (!Path::checkFileName(name)) return;
    goToSlideSaveExecute(name);
}

std::string SlideModeCommands::createUploadSlideXmlData() const { return SlideListFile::write(lists_.edit()); }

std::optional<std::string> SlideModeCommands::createUploadSlideXmlData3() const {
    const auto settings = commonAppDelegate::settings();
    // Missing settings and missing content both become empty text, which counts as a list without
    // slides; the result then holds the working list alone.
    const std::string held = settings ? settings->initialContentOfCurrentFile.get().value_or("") : std::string();
    // Text that is not a slide list is kept from being replaced by the new pages alone.
    const auto existing = held.empty() ? SlideListFile::Slides() : SlideListFile::read(held);
    if (!existing) return std::nullopt;
    return SlideListFile::write(*existing, lists_.edit());
}

// The name counts only in the slide viewer, and only with a file record, since newListBeside takes
// the record by reference. In the other modes the target comes from the viewer: the list chosen
// for mode 3, else the slide file name.
SlideListUpload::Target SlideModeCommands::saveTarget(const std::optional<std::string>& name) const {
    if (viewer_.isSlideViewer()) {
        if (name && viewer_.fileInfo()) return SlideListUpload::newListBeside(*viewer_.fileInfo(), *name);
        return SlideListUpload::overwrite(viewer_.fileInfo());
    }
    if (viewer_.isSlideMode3()) return SlideListUpload::overwrite(viewer_.slideFileInfoForSave());
    return SlideListUpload::newList(viewer_.slideFileName().value_or(""));
}

void SlideModeCommands::goToSlideSaveExecute(const std::optional<std::string>& name) {
    // Tested before the network, because the hand-back uploads nothing and has to work offline.
    if (viewer_.isSlideMode2()) {
        goToSlideSave2();
        return;
    }
    if (!networkOrAlert()) return;
    const auto xml = viewer_.isSlideMode3() ? createUploadSlideXmlData3() : createUploadSlideXmlData();
    // Only mode 3 can end here, when the held text doesn't parse; nothing has been sent by then.
    if (!xml) {
        AlertView::alertWithTitle(pf::localized("title_error"));
        return;
    }
    upload(*xml, saveTarget(name));
}

void SlideModeCommands::upload(const std::string& xml, const SlideListUpload::Target& target) {
    // Closing the viewer during that wait could otherwise destroy it, and this object with it,
    // before the result is handled.
    const auto keep = viewer();  // the overlay's wait turns the main loop
    const auto overlay = PdfImageViewController::showActivitorInSubView(viewer_.view());
    const int64_t result = SlideListUpload::send(xml, target);
    // The overlay goes before the answer, which may put up an alert.
    PdfImageViewController::hideActivitorInSubView(overlay);
    answer(result, xml, target);
}

void SlideModeCommands::answer(int64_t result, const std::string& xml, const SlideListUpload::Target& target) {
    if (result == kSaved) {
        saved();
    } else if (result == kNameTaken) {
        const std::weak_ptr<PdfImageViewController> weak = viewer();
        // The text and target are captured by value because the references end with this call,
        // while the user may answer much later. The second upload reports back through answer as
        // well.
        askToOverwrite([weak, xml, target] {
            if (auto self = weak.lock()) self->slideCommands().upload(xml, SlideListUpload::forcedOver(target));
        });
    } else if (result == kTooLargeForList) {
        AlertView::alertWithTitle(pf::localized("message_upload_failed_maxsize2"));
    } else if (result != kTooLarge) {
        AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_folder_failed"));
    }
}

// The lists are settled first: the button rule reads them and would otherwise leave the save
// button enabled for changes already stored. The viewer's hook runs last, on settled lists.
void SlideModeCommands::saved() {
    DownloadAlerts::postFolderNeedRefresh();
    lists_.saved(viewer_.isSlideViewer());
    if (!viewer_.isSlideMode2()) applySaveButtonRule();
    viewer_.slideListDidSave();
}

// The records travel as plain values inside the notification, so the receiver needs no pointer to
// this viewer. The notification goes out even when there is no navigation controller to pop.
void SlideModeCommands::goToSlideSave2() {
    pf::Value::Array slides;
    for (const auto& slide : lists_.arrayForSlideSave2()) slides.push_back(slide->asValue());
    pf::NotificationCenter::defaultCenter().post(
        std::string(SlideListFile::kNotificationGoToSlideSave2), nullptr,
        pf::Value::dictionary({{std::string(SlideListFile::kSlideAddArray), pf::Value(std::move(slides))}}));
    const auto navigation = viewer_.navigationController();
    if (!navigation) return;
    const auto screens = navigation->viewControllers();
    // The screen to return to is the third from the top: of five screens, index 5 - 3 = 2 stays
    // and the two above it are popped. With fewer than three the unsigned subtraction would wrap
    // round, so nothing is popped.
    if (screens.size() < kScreensUnderSlideViewer) return;
    (void)navigation->popToViewController(screens[screens.size() - kScreensUnderSlideViewer], true);
}

// ---- leaving

bool SlideModeCommands::askBeforeLeaving() {
    const bool slideWork = viewer_.slideMode() != 0 || viewer_.isSlideViewer();
    // One failed condition lets the viewer leave at once. A read-only document with marked pages,
    // for example, isn't asked about.
    if (!slideWork || !lists_.canShowSlideExitDialog() || !fileMayChange()) return false;
    const std::weak_ptr<PdfImageViewController> weak = viewer();
    // Yes starts the ordinary save, which in the slide viewer asks its own questions next; no
    // leaves through forceGoBack; cancel has no block, so the viewer and its changes stay as they
    // are.
    AlertView::alertWithTitle(pf::localized(std::string(kExitQuestion)), "",
                              {pf::localized("alert_yes"), pf::localized("alert_no")},
                              {[weak] {
                                   if (auto self = weak.lock()) self->slideCommands().goToSlideSave();
                               },
                               [weak] {
                                   if (auto self = weak.lock()) self->forceGoBack();
                               }},
                              pf::localized("alert_cancel"), {});
    return true;
}

}  // namespace qv
