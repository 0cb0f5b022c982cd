/*
 * Builds an alert, shows it and hands the controller back, while the answer arrives later through
 * the OK action. The texts' title, message and placeholder are localization keys, but the preset
 * text goes into the field unchanged. When marking is asked for, the mark is set just before
 * showing and cleared by whichever of the two buttons is pressed.
 */
#include "memo/MemoNameDialog.h"

#include "browser/NewFolderDialog.h"
#include "common/QVCommon.h"
#include "memo/MemoNameField.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TextField.h"

namespace qv {

std::shared_ptr<pf::AlertController> MemoNameDialog::open(const Texts& texts,
                                                          std::weak_ptr<pf::TextFieldDelegate> fieldDelegate,
                                                          Answer onOk) {
    auto dialog = pf::AlertController::alertControllerWithTitle(
        pf::localized(texts.title), texts.message.empty() ? std::string() : pf::localized(texts.message),
        pf::AlertControllerStyle::Alert);
    dialog->addTextFieldWithConfigurationHandler([&](pf::TextField& field) {
        field.setTag(MemoNameField::kNameFieldTag);
        if (!texts.placeholder.empty()) field.setPlaceholder(pf::localized(texts.placeholder));
        if (texts.whiteField) field.setBackgroundColor(QVCommon::dynamicWhiteColor());
        field.setText(texts.presetText);
        field.setAutocapitalizationType(pf::TextAutocapitalizationType::None);
        field.setClearButtonMode(pf::TextFieldViewMode::WhileEditing);
        field.setDelegate(fieldDelegate);
    });
    // Copied out because the button actions run after open has returned, when the caller's texts
    // may be gone.
    const bool mark = texts.markInRecord;
    // Weak, since the dialog holds its actions and a strong pointer inside one of them would keep
    // the dialog alive in a cycle.
    const std::weak_ptr<pf::AlertController> weakDialog = dialog;
    dialog->addAction(pf::AlertAction::actionWithTitle(
        pf::localized("alert_ok"), pf::AlertActionStyle::Default, [weakDialog, mark, onOk = std::move(onOk)](auto&) {
            // Cleared before the answer runs; done afterwards, it would wipe the mark of another
            // dialog that onOk might open.
            if (mark) NewFolderDialog::markDialog(nullptr);
            const auto shown = weakDialog.lock();
            // An empty onOk is allowed and skipped here, as calling an empty std::function would
            // throw.
            if (shown && !shown->textFields().empty() && onOk) onOk(*shown->textFields().front());
        }));
    dialog->addAction(pf::AlertAction::actionWithTitle(pf::localized("alert_cancel"), pf::AlertActionStyle::Cancel,
                                                       [mark](auto&) {
                                                           if (mark) NewFolderDialog::markDialog(nullptr);
                                                       }));
    if (mark) NewFolderDialog::markDialog(dialog);
    QVCommon::showAlertController(dialog);
    return dialog;
}

}  // namespace qv
