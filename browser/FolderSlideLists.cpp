/*
 * Puts the document of one folder row into a slide list, either a new one or one picked in a
 * panel. Both ways then split by the row's kind: a PDF is handed to the screen's editor together
 * with an option that describes the list, while a picture is written as slide XML and uploaded
 * from here. The panel's button block holds this object, so closing the panel can end its life;
 * methods that go on after closing need a caller that holds it.
 */
#include "browser/FolderSlideLists.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/DirectoryBaseViewController.h"
#include "browser/NewFolderDialog.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/TextHelpers.h"
#include "common/commonAppDelegate.h"
#include "config/AppConfig.h"
#include "config/ConfigInfo.h"
#include "config/Settings.h"
#include "storage/opening/OpenFileOption.h"
#include "storage/opening/SlideListFile.h"
#include "browser/SlidePanelView.h"
#include "storage/facade/StorageServiceLogic.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {

// Empty when there is no configuration record; the slide is then made with an empty user.
std::string signedInUser() {
    const auto record = commonAppDelegate::configDefine();
    return record ? record->userName.get() : std::string();
}

// Does both jobs: a dialog marks it as shown, null clears the mark. Each button of the dialog has
// to pass null, or the record would go on saying that a dialog is open.
void markNameDialog(const std::shared_ptr<pf::AlertController>& dialog) {
    const auto record = commonAppDelegate::configDefine();
    if (!record) return;
    record->isShowRenameDialog = dialog != nullptr;
    record->renameDialog.set(dialog);
}

// On false the alert has already been shown, so callers just return.
bool networkOrAlert() {
    if (commonAppDelegate::networkReachable()) return true;
    AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
    return false;
}

// A picture added from a folder screen: no owner name.
std::shared_ptr<PdfInfoModel> pictureSlideOf(const std::string& path) {
    auto slide = std::make_shared<PdfInfoModel>();
    slide->isImagePIC = true;
    slide->isSelected = true;
    slide->fullPathPDF = path;
    slide->registerUser = signedInUser();
    return slide;
}

}  // namespace

FolderSlideLists::FolderSlideLists(std::weak_ptr<DirectoryBaseViewController> screen, std::shared_ptr<fileInformation> row)
    : screen_(std::move(screen)), row_(std::move(row)) {}

// Null when the screen or the row is missing. The caller may drop the result, because the panel's
// block keeps the object.
std::shared_ptr<FolderSlideLists> FolderSlideLists::openSlidePanelView(
    const std::shared_ptr<DirectoryBaseViewController>& screen, const std::shared_ptr<fileInformation>& row) {
    if (!screen || !row) return nullptr;
    // Creation and showing are separate steps because showPanel calls shared_from_this, which
    // throws until a shared_ptr owns the object.
    std::shared_ptr<FolderSlideLists> work(new FolderSlideLists(screen, row));
    work->showPanel();
    return work;
}

void FolderSlideLists::showPanel() {
    const auto panel = SlidePanelView::create();
    // Kept as a weak pointer: the panel's block holds this object, and a strong pointer back would
    // form a cycle.
    panel_ = panel;
    panel->setDelegate(weak_from_this());
    // The panel's host holds the panel while it is shown, and the panel's block holds this
    // object; this object only looks at the panel. A panel that goes any other way than
    // closePanel (its host gone) takes this object with it.
    panel->setOnButtonTouchUpInside([keep = shared_from_this()](PlovikAlertView&, int64_t) {});
    // The add buttons hold this object weakly, so that clearing the one strong block in closePanel
    // is enough to let it go.
    const std::weak_ptr<FolderSlideLists> weak = weak_from_this();
    panel->btnAddFile()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->addSlideNewFile();
    });
    panel->btnAddFolder()->addTarget(pf::ControlEventTouchUpInside, [weak](pf::Control&) {
        if (auto self = weak.lock()) self->addSlideNewFolder();
    });
    panel->setTitle(pf::localized("pdfpicker_root_myslide"));
    panel->show(pf::Application::shared().statusBarOrientation());
    // A row made up for the slide folder, with only its type and uk filled in, so that the panel
    // can open it as it would a listed folder.
    auto slides = std::make_shared<fileInformation>();
    slides->fileType = 1;
    slides->uk = std::string(SlidePanelView::kSlideFolderUk);
    panel->accessFolder(slides, nullptr);
}

void FolderSlideLists::closePanel() {
    // The local shared pointer keeps the panel alive through its own close and the line after it.
    const auto panel = panel_.lock();
    if (!panel) return;
    panel->close();
    // Drops the reference that kept this object, perhaps the last one. Code that uses members
    // after closePanel must be running under a shared pointer held further up.
    panel->setOnButtonTouchUpInside({});
}

// ---- a new list

void FolderSlideLists::addSlideNewFile() {
    auto dialog = pf::AlertController::alertControllerWithTitle(pf::localized("pdfpicker_menu_create_slidelist"),
                                                                pf::localized("pdfpicker_msg_enter_slidelist_name"),
                                                                pf::AlertControllerStyle::Alert);
    dialog->addTextFieldWithConfigurationHandler([](pf::TextField& field) {
        field.setPlaceholder(pf::localized("pdfpicker_msg_enter_slidelist_name2"));
        field.setTag(kListNameFieldTag);
        field.setText(pf::format("%@.slist", pf::localized("pdfpicker_name_slidelist_dft")));
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
    });
    // Weak, because the dialog owns its actions; a strong capture would make it keep itself alive.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    const std::weak_ptr<FolderSlideLists> weak = weak_from_this();
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_ok"), pf::AlertActionStyle::Default,
                                                       [weakDialog, weak](auto&) {
                                                           // Cleared before the checks, so the mark goes away
                                                           // even if the dialog or this object is gone.
                                                           markNameDialog(nullptr);
                                                           const auto shown = weakDialog.lock();
                                                           const auto self = weak.lock();
                                                           if (!shown || !self || shown->textFields().empty()) return;
                                                           // self stays locked during the call, which closes
                                                           // the panel and then still reads row_ and screen_.
                                                           self->createNewSildeFile(shown->textFields().front()->text());
                                                       }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel,
                                                       [](auto&) { markNameDialog(nullptr); }));
    markNameDialog(dialog);
    QVCommon::showAlertController(dialog);
}

void FolderSlideLists::addSlideNewFolder() {
    // Creating a folder needs only the panel, so the block does not refer to this object at all.
    const std::weak_ptr<SlidePanelView> weakPanel = panel_;
    NewFolderDialog::open({}, [weakPanel](const std::string& name) {
        const auto panel = weakPanel.lock();
        if (!panel || panel->infoArray().empty()) return;
        // The last entry of infoArray serves as the parent folder, here and in createNewSildeFile,
        // hence the test for an empty array before back(). The list is refreshed only after a
        // folder was created.
        if (NewFolderDialog::createNewFolder(name, *panel->infoArray().back(), panel->dataArrayQV())) {
            panel->refreshFolderList();
        }
    });
}

void FolderSlideLists::createNewSildeFile(const std::string& typedName) {
    const auto panel = panel_.lock();
    if (!panel || panel->infoArray().empty()) return;
    // The name is completed first, so that the duplicate test and the name check both see the name
    // that will be saved.
    const std::string name = Path::makeSureFileNameDisplayName(typedName, std::string(SlideListFile::kExtension));
    if (panel->fileAlreadyExistWithName(name)) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_same_folder_name_exist"));
        return;
    }
    // Like a duplicate name, a refused one leaves the panel open, so the user can try again.
    if (!Path::checkFileName(name, true, nullptr)) return;
    // Folder "/FOLDER/a" and name "b.slist" give "/FOLDER/a/b.slist".
    const std::string path = fileInformation::textOf(panel->infoArray().back()->uk) + "/" + name;
    closePanel();
    // A PDF is not uploaded here: the editor gets the new list's path in the option. A row that is
    // neither PDF nor picture ends with the panel closed and nothing saved.
    if (row_->fileExt == StorageServiceLogic::kKindPdf) {
        auto option = std::make_shared<OpenFileOption>();
        option->texts[std::string(OpenFileOption::kIsSlideMode1)] = "1";
        option->texts[std::string(OpenFileOption::kSlideFileName)] = path;
        if (auto screen = screen_.lock()) screen->documentEdit(row_, option);
    } else if (row_->fileExt == StorageServiceLogic::kKindPicture) {
        goToSlideSaveForImage(path);
    }
}

std::string FolderSlideLists::pictureSlidePath() const {
    return SlideListFile::picturePathOf(fileInformation::textOf(row_->uk), fileInformation::textOf(row_->fullPath));
}

std::string FolderSlideLists::createUploadSlideXmlDataForImage() const {
    // A new list starts with this picture as its only slide.
    return SlideListFile::write({pictureSlideOf(pictureSlidePath())});
}

void FolderSlideLists::goToSlideSaveForImage(const std::string& path) {
    if (!networkOrAlert()) return;
    std::string serverPath = path;
    // The 8 is the length of "/FOLDER/": "/FOLDER/a/b.slist" becomes "/FILE/a/b.slist". Paths with
    // another start are sent unchanged.
    if (serverPath.starts_with("/FOLDER/")) serverPath = "/FILE/" + serverPath.substr(8);
    // The display name is the path as it was before the change, and the null marks the list as
    // new.
    upload(createUploadSlideXmlDataForImage(), serverPath, path, nullptr);
}

// ---- adding to a list

void FolderSlideLists::plovikdialogButtonTouchUpInside(PlovikAlertView& /*dialog*/, int64_t clickedButtonAtIndex) {
    // Holds this object to the end of the call, since closePanel may release the last other
    // reference.
    const auto keep = shared_from_this();
    // Runs before the panel closes, because the choice is read from the panel. Any button other
    // than 0 only closes it.
    if (clickedButtonAtIndex == 0) addToChosenList();
    closePanel();
}

void FolderSlideLists::addToChosenList() {
    const auto panel = panel_.lock();
    if (!panel) return;
    const auto& rows = panel->dataArrayQV();
    const int64_t chosen = panel->selectIndex();
    // Both ends are tested before the cast; a negative index would turn into a huge size_t.
    if (chosen < 0 || chosen >= static_cast<int64_t>(rows.size())) return;
    const auto list = rows[static_cast<size_t>(chosen)];
    const auto config = commonAppDelegate::config();
    // Nothing is added, and no alert is shown here, for a folder, an offline row, or a
    // configuration that is absent or does not report isSupportServer2_7.
    if (!list || !list->isFile() || list->isOffLineMode || !config || !config->isSupportServer2_7()) return;
    const std::weak_ptr<FolderSlideLists> weak = weak_from_this();
    // The block captures the row by shared pointer, so it stays valid even if the panel replaces
    // its rows.
    StorageServiceLogic::downloadFileToMemory(*list, [weak, list](const pf::Bytes& data) {
        const auto self = weak.lock();
        if (!self) return;
        self->addToList(list, decodeTextFileData(data));
    });
}

void FolderSlideLists::addToList(const std::shared_ptr<fileInformation>& list, const std::optional<std::string>& text) {
    // A list that is neither empty nor a slide list in a known encoding is left alone: saving
    // would replace it with the new slides alone.
    if (!text || (!text->empty() && !SlideListFile::read(*text))) {
        AlertView::alertWithTitle(pf::localized("title_error"));
        return;
    }
    // The list's present text travels through the settings, not as an argument:
    // createUploadSlideXmlData3 reads it back from there. It therefore has to be set before either
    // branch below runs.
    if (auto settings = commonAppDelegate::settings()) settings->initialContentOfCurrentFile.set(*text);
    if (row_->fileExt == StorageServiceLogic::kKindPdf) {
        auto option = std::make_shared<OpenFileOption>();
        option->texts[std::string(OpenFileOption::kIsSlideMode3)] = "1";
        // The editor gets the row of the existing list here, where a new list is described by its
        // path alone.
        option->slideFileInfoForSave = list;
        if (auto screen = screen_.lock()) screen->documentEdit(row_, option);
    } else if (row_->fileExt == StorageServiceLogic::kKindPicture) {
        goToSlideSaveForImage3(*list);
    }
}

// Makes the text of the whole list anew, from the slides already held plus this picture, because
// the upload replaces the file and does not append to it. An empty optional tells the caller to
// upload nothing.
std::optional<std::string> FolderSlideLists::createUploadSlideXmlData3() const {
    const auto settings = commonAppDelegate::settings();
    const std::string held = settings ? settings->initialContentOfCurrentFile.get().value_or("") : std::string();
    // An empty list has no slides yet; any other text must be a slide list, or the save would
    // replace the list with one slide.
    const auto existing = held.empty() ? SlideListFile::Slides() : SlideListFile::read(held);
    if (!existing) return std::nullopt;
    return SlideListFile::write(*existing, {pictureSlideOf(pictureSlidePath())});
}

void FolderSlideLists::goToSlideSaveForImage3(const fileInformation& list) {
    if (!networkOrAlert()) return;
    const auto xml = createUploadSlideXmlData3();
    if (!xml) {
        AlertView::alertWithTitle(pf::localized("title_error"));
        return;
    }
    // An existing list is addressed by its own uk, without the prefix change a new list gets;
    // passing the row makes this a replacement.
    upload(*xml, fileInformation::textOf(list.uk), fileInformation::textOf(list.displayName), &list);
}

// replaced is null for a new list and otherwise the row being overwritten. It decides the new
// flag, the timestamp, the permission and the meaning of result 5.
void FolderSlideLists::upload(const std::string& xml, const std::string& serverPath, const std::string& displayName,
                              const fileInformation* replaced) {
    UploadCommandBuilder::MemoryUpload upload;
    upload.data = pf::Bytes(xml.begin(), xml.end());
    upload.datePath = Path::urlPathFromPath(serverPath);
    upload.urlPath = upload.datePath;
    upload.uploadType = kNewListUploadType;
    upload.newFlag = replaced == nullptr;
    upload.displayName = displayName;
    if (replaced) {
        // A replacement carries the timestamp and permission of the listed row; a new list sets no
        // timestamp here and sends "1" as its permission.
        upload.timestamp = replaced->timestamp;
        upload.editpermission = std::to_string(replaced->editpermission);
    } else {
        upload.editpermission = "1";
    }
    commonAppDelegate::showActivitor();
    const int64_t result = StorageServiceLogic::uploadFile(upload);
    // Hidden before the result is examined, so none of the returns below can leave the indicator
    // showing.
    commonAppDelegate::hideActivitor();
    if (result == 1) return;
    // Has to come before the next test: result 5 ends quietly for a replacement, and only a new
    // list gets the message about a name already in use.
    if (result == 5 && replaced) return;
    if (result == 5) {
        AlertView::alertWithTitle(pf::localized("title_error"), pf::localized("message_same_folder_name_exist"));
    } else if (result == 10) {
        AlertView::alertWithTitle(pf::localized("message_upload_failed_maxsize2"));
    } else {
        // Any result not handled above ends in this general message.
        AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_folder_failed"));
    }
}

}  // namespace qv
