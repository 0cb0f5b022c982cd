/*
 * Saves the notes drawn on a document's pages, to a copy on the device or by uploading them as a
 * document, and asks the questions that go with it. A dialog's button runs a closure that reports
 * a tag and button index to the viewer, and alertViewTag picks the next step from them. Between
 * steps the state lives in members: checkName leaves the chosen name for uploadPDFInfo, and a
 * successful upload leaves its notes for the exit check. The viewer is held weakly, so a dialog
 * that outlives it does nothing.
 */
#include "viewer/AnnotationSaveCommands.h"

#include "viewer/AnnotationNotesViewer.h"
#include "viewer/AnnotationUpload.h"
#include "viewer/PdfImageViewController.h"
#include "viewer/SaveAsNameRule.h"
#include "viewer/annotation/AnnotationNotesStore.h"
#include "viewer/annotation/AnnotationNotesXml.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/QVCommon.h"
#include "common/SheetView.h"
#include "common/commonAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"
#include "storage/facade/DownloadAlerts.h"

#include <algorithm>

namespace qv {

namespace {

void showNetworkAlert() {
    AlertView::alertWithTitle(pf::localized("Network Error"), pf::localized("Can't connect to network."));
}

// The editing surfaces share this list, so it is read under its own monitor. A record without a
// list counts as holding no shapes.
bool holdsShapes(const PSXMLDataObject& record) {
    const auto& list = record.psImageArray();
    if (!list) return false;
    std::lock_guard lock(list->monitor());
    return !list->items().empty();
}

}  // namespace

AnnotationSaveCommands::AnnotationSaveCommands(std::weak_ptr<AnnotationNotesViewer> viewer) : viewer_(std::move(viewer)) {}

std::shared_ptr<fileInformation> AnnotationSaveCommands::document() const {
    const auto viewer = viewer_.lock();
    return viewer ? viewer->notesDocument() : nullptr;
}

// Empty when the viewer is gone or has no document; otherwise the key that tells whose notes the
// kept copy holds.
std::string AnnotationSaveCommands::documentKey() const {
    const auto record = document();
    return record ? fileInformation::textOf(record->uk) : std::string();
}

std::string AnnotationSaveCommands::documentName() const {
    const auto record = document();
    return record ? fileInformation::textOf(record->displayName) : std::string();
}

std::vector<std::shared_ptr<PSXMLDataObject>> AnnotationSaveCommands::loadKeptNotes(int64_t pageCount) {
    auto records = AnnotationNotesStore::recordsFor(documentKey(), pageCount);
    // Remembered so that savePSInfo still offers to save after the user has erased all the loaded
    // shapes; without it the kept copy could not be cleared from the sheet.
    isLoadFromLocalFile_ = std::any_of(records.begin(), records.end(), [](const auto& record) { return holdsShapes(*record); });
    return records;
}

// ---- questions

std::string AnnotationSaveCommands::notesDocument() const {
    const auto viewer = viewer_.lock();
    // With the viewer gone, this converts an empty list of records.
    return AnnotationNotesXml::createUploadXmlDataFromXmlDataArray(viewer ? viewer->notesRecords()
                                                                          : std::vector<std::shared_ptr<PSXMLDataObject>>());
}

bool AnnotationSaveCommands::canSavePSInfo() const {
    const auto viewer = viewer_.lock();
    if (!viewer) return false;
    const auto records = viewer->notesRecords();
    return std::any_of(records.begin(), records.end(), [](const auto& record) { return record && holdsShapes(*record); });
}

// Tells whether leaving would lose notes. The order matters: the last upload is compared first,
// then the copy kept for this document, and without either, having a shape at all counts as
// unsaved.
bool AnnotationSaveCommands::canShowPSExitDialog() const {
    const auto viewer = viewer_.lock();
    if (!viewer || !viewer->isEditingNotes()) return false;
    const std::string current = notesDocument();
    // A successful upload removes the kept copy, so without this test the notes just uploaded
    // would look unsaved below. An empty string means nothing has been uploaded yet.
    if (!uploadSucessString_.empty() && uploadSucessString_ == current) return false;
    const auto kept = AnnotationNotesStore::read();
    // The texts are compared, so erasing all shapes of a kept copy is a change that needs saving
    // too.
    if (kept && kept->uk == documentKey()) return kept->notes != current;
    return canSavePSInfo();
}

bool AnnotationSaveCommands::canPressPSEdit() const {
    // Once the user has agreed to replace another document's notes, this object does not hold
    // editing back again.
    if (isFirstShowDialogDeleteXmlFile_) return true;
    const auto kept = AnnotationNotesStore::read();
    // read() takes no key: it gives the kept copy whichever document that belongs to, so the owner
    // is compared here.
    return !kept || kept->uk == documentKey();
}

// ---- dialogs

std::function<void()> AnnotationSaveCommands::reporting(int64_t tag, int64_t buttonIndex) const {
    // Captures the weak viewer and not this, so a dialog left open neither keeps the viewer alive
    // nor touches commands that are gone.
    return [viewer = viewer_, tag, buttonIndex] {
        if (const auto target = viewer.lock()) target->alertViewTag(tag, buttonIndex, {});
    };
}

void AnnotationSaveCommands::savePSInfo() {
    const auto viewer = viewer_.lock();
    if (!viewer || (!canSavePSInfo() && !isLoadFromLocalFile_)) return;
    // Titles and blocks run in parallel, and the index given to reporting() is the one
    // alertViewTag tests: 0 saves on the device, 1 asks for a name. A read-only document gets the
    // first row alone.
    std::vector<std::string> titles{pf::localized("button_save_editing_photo_note")};
    std::vector<SheetView::Block> blocks{reporting(kSaveSheetTag, 0)};
    if (!viewer->isReadOnlyFile()) {
        titles.push_back(pf::localized("button_save_with_name"));
        blocks.push_back(reporting(kSaveSheetTag, 1));
    }
    (void)SheetView::sheetWithTitle(pf::localized("button_save"), "", titles, blocks, "", nullptr);
}

void AnnotationSaveCommands::goBack() {
    const auto viewer = viewer_.lock();
    if (!viewer) return;
    // Nothing to lose, so the viewer closes without a question. Otherwise cancel reports -1, which
    // alertViewTag matches with neither answer, and the viewer stays open.
    if (!canShowPSExitDialog()) {
        viewer->closeViewer();
        return;
    }
    (void)AlertView::alertWithTitle(pf::localized("message_question_editing_pdf_note_save"), "",
                                    {pf::localized("alert_yes"), pf::localized("alert_no")},
                                    {reporting(kExitQuestionTag, 0), reporting(kExitQuestionTag, 1)},
                                    pf::localized("alert_cancel"), reporting(kExitQuestionTag, -1));
}

// Its OK button closes the viewer through kSavedAlertTag, so this suits the way out; a save from
// the sheet uses a plain alert instead.
void AnnotationSaveCommands::showDialogSaved() {
    (void)AlertView::alertWithTitle(pf::localized("message_save_edits_in_device"), "", {pf::localized("alert_ok")},
                                    {reporting(kSavedAlertTag, 0)}, "", nullptr);
}

// The no button has no block, so declining reports nothing and editing stays off.
void AnnotationSaveCommands::showDialogDeleteXmlFile() {
    (void)AlertView::alertWithTitle(pf::localized("message_save_again_to_delete_editing_data"), "",
                                    pf::localized("alert_yes"), reporting(kReplaceOtherNotesTag, 0),
                                    pf::localized("alert_no"), nullptr);
}

std::shared_ptr<pf::AlertController> AnnotationSaveCommands::showSaveNameDialog() {
    auto dialog = pf::AlertController::alertControllerWithTitle(pf::localized("button_pdf_file_save"), "",
                                                                pf::AlertControllerStyle::Alert);
    const std::string name = documentName();
    // Needs this object to be owned by a shared_ptr; otherwise the pointer is empty and the field
    // gets no delegate to check what is typed.
    const std::weak_ptr<pf::TextFieldDelegate> fieldDelegate = weak_from_this();
    // The handler captures locals by reference, so it must not run after this function has
    // returned.
    dialog->addTextFieldWithConfigurationHandler([&](pf::TextField& field) {
        field.setTag(kNameFieldTag);
        field.setBackgroundColor(QVCommon::dynamicWhiteColor());
        field.setPlaceholder(pf::localized("message_please_input_new_file_name"));
        field.setText(name);
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        field.setDelegate(fieldDelegate);
    });
    // The dialog owns its actions, so a strong pointer captured in one would keep the dialog alive
    // for good.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    dialog->addAction(pf::AlertAction::actionWithTitle(
        pf::localized("alert_ok"), pf::AlertActionStyle::Default, [weakDialog, viewer = viewer_](auto&) {
            const auto shown = weakDialog.lock();
            const auto target = viewer.lock();
            if (!shown || !target) return;
            pf::StringMap option;
            // The field is found by its tag, and its text travels to checkName under
            // kNameFieldKey.
            for (const auto& field : shown->textFields()) {
                if (field->tag() == kNameFieldTag) option[std::string(kNameFieldKey)] = field->text();
            }
            target->alertViewTag(kSaveAsTag, 0, option);
        }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel,
                                                       [](auto&) {}));
    QVCommon::showAlertController(dialog);
    return dialog;
}

bool AnnotationSaveCommands::shouldChangeCharactersInRange(pf::TextField& field, pf::TextRange range,
                                                           const std::string& replacement) {
    // The rule sees the text before the edit, plus the extension of the document's present name.
    // It may supply a whole new text, which is set here, and acceptEdit separately tells the field
    // whether to apply the typed edit as well.
    const auto outcome = SaveAsNameRule::apply(field.text(), range, replacement, Path::pathExtension(documentName()));
    if (outcome.replacementText) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

bool AnnotationSaveCommands::alertViewTag(int64_t tag, int64_t buttonIndex, const pf::StringMap& option) {
    const auto viewer = viewer_.lock();
    // The result says whether the tag belongs to this class, not whether something was done.
    // kNameFieldTag lies inside the range but marks a field, not a dialog, and falls through to
    // default.
    if (tag < kSavedAlertTag || tag > kOverwriteTag) return false;
    // The locked pointer lasts to the end of the call, so the viewer stays alive even when
    // closeViewer drops other references to it.
    if (!viewer) return true;
    switch (tag) {
        case kSavedAlertTag:
            viewer->closeViewer();
            break;
        case kReopenNameDialogTag:
            (void)showSaveNameDialog();
            break;
        case kReplaceOtherNotesTag:
            if (buttonIndex != 0) break;
            // Set before the switch, so canPressPSEdit already answers true if it is asked on the
            // way.
            isFirstShowDialogDeleteXmlFile_ = true;
            viewer->switchNotesEditing();
            break;
        case kExitQuestionTag:
            if (buttonIndex == 0) saveLocally(SaveFrom::exitQuestion);
            if (buttonIndex == 1) viewer->closeViewer();
            break;
        case kSaveSheetTag:
            if (buttonIndex == 0) saveLocally(SaveFrom::sheet);
            if (buttonIndex == 1) (void)showSaveNameDialog();
            break;
        case kSaveAsTag:
            if (buttonIndex == 0) checkName(option);
            break;
        case kOverwriteTag:
            // The name is still in savedPDFFileName_ from checkName; the question itself carries
            // none.
            if (buttonIndex == 0) uploadPDFInfo(true);
            break;
        default:
            break;
    }
    return true;
}

// ---- saving on the device

void AnnotationSaveCommands::saveLocally(SaveFrom from) {
    const std::string notes = notesDocument();
    bool saved = true;
    // Notes without content remove the copy instead of storing an empty one. saved stays true, so
    // the user gets the usual message.
    if (AnnotationNotesXml::isNullContentInXML(notes)) {
        AnnotationNotesStore::remove();
    } else {
        saved = AnnotationNotesStore::write(documentKey(), notes);
    }
    // On the way out, success leads to the alert that closes the viewer, while a failure leaves it
    // open with the notes still on screen. From the sheet the viewer stays open in both cases.
    if (from == SaveFrom::exitQuestion) {
        if (saved) showDialogSaved();
        else AlertView::alertWithMessage(pf::localized("message_save_failed_please_try_again"));
        return;
    }
    AlertView::alertWithTitle(pf::localized(saved ? "message_save_edits_in_device" : "message_save_failed_please_try_again"));
}

// ---- saving as a new document

void AnnotationSaveCommands::checkName(const pf::StringMap& option) {
    const auto typed = option.find(std::string(kNameFieldKey));
    // A missing key and an empty text are treated alike.
    if (typed == option.end() || typed->second.empty()) {
        AlertView::alertWithTitle(pf::localized("message_please_input_file_name"));
        return;
    }
    const std::string name = Path::makeSureFileNameDisplayName(typed->second, std::string(kNewDocumentExtension));
    // Kept in a member because the overwrite question is answered later, through alertViewTag,
    // when this call has long returned.
    savedPDFFileName_ = name;
    if (name != documentName()) {
        // The first attempt does not overwrite; a name already taken comes back as kConflict, and
        // showUploadResult then asks.
        if (Path::checkFileName(name)) uploadPDFInfo(false);
        return;
    }
    // The new document would replace the viewer's own.
    const auto record = document();
    // Checked before the question, so the user is not asked about an upload that cannot start.
    // uploadPDFInfo checks again, as the connection may drop while the question is open.
    if (!commonAppDelegate::networkReachable()) {
        showNetworkAlert();
    } else if (record && record->isRedIconFileForPS()) {
        (void)AlertView::alertWithTitle(pf::localized("message_can_not_update_for_no_permission"), "",
                                        {pf::localized("alert_ok")}, {reporting(kReopenNameDialogTag, 0)}, "", nullptr);
    } else {
        askToOverwrite();
    }
}

// Reached from checkName before an upload, when the name is the viewer's own, and from
// showUploadResult after a conflict. Yes uploads again under the same name with overwrite set; no
// reports nothing.
void AnnotationSaveCommands::askToOverwrite() {
    (void)AlertView::alertWithTitle(pf::localized("message_question_file_exist_update"), "", pf::localized("alert_yes"),
                                    reporting(kOverwriteTag, 0), pf::localized("alert_no"), nullptr);
}

void AnnotationSaveCommands::uploadPDFInfo(bool overwrite) {
    if (!commonAppDelegate::networkReachable()) {
        showNetworkAlert();
        return;
    }
    const auto viewer = viewer_.lock();  // kept while the main loop turns during the upload
    const auto record = viewer ? viewer->notesDocument() : nullptr;
    if (!record) return;
    // Taken once before the upload and handed on to showUploadResult, so what is remembered as
    // uploaded is exactly what was sent, even if the notes change meanwhile.
    const std::string notes = notesDocument();
    const auto parent = viewer->notesOverlayParent();
    const auto overlay = parent ? PdfImageViewController::showActivitorInSubView(parent) : nullptr;
    const int64_t result = AnnotationUpload::upload(*record, savedPDFFileName_, notes, overwrite);
    // Taken down first, so the result's alert does not come up while the overlay still covers the
    // view.
    PdfImageViewController::hideActivitorInSubView(overlay);
    showUploadResult(result, notes);
}

void AnnotationSaveCommands::showUploadResult(int64_t result, const std::string& notes) {
    constexpr int64_t kSizeLimitResult = 10;  // no road of the upload answers it now
    switch (result) {
        case ResultCode::kSuccess:
            // From here canShowPSExitDialog treats these notes as saved until they change, which
            // allows the copy on the device to go.
            uploadSucessString_ = notes;
            AnnotationNotesStore::remove();
            isFolderNeedRefresh_ = true;
            AlertView::alertWithTitle(pf::localized("message_save_edits_to_pdf"));
            return;
        case ResultCode::kConflict:
            askToOverwrite();
            return;
        case kSizeLimitResult:
            AlertView::alertWithTitle(pf::localized("message_upload_failed_maxsize2"));
            return;
        case ResultCode::kTooLarge:
            return;  // the upload itself said so
        default:
            AlertView::alertWithTitle(pf::localized("warning"), pf::localized("get_folder_failed"));
            return;
    }
}

void AnnotationSaveCommands::viewerClosed() {
    // An upload merely sets the flag, so several uploads in one viewer lead to a single refresh
    // when it closes.
    if (isFolderNeedRefresh_) DownloadAlerts::postFolderNeedRefresh();
}

}  // namespace qv
