#pragma once
// The folder screens' new folder: the name dialog (field tag 101016, the default name
// filled in), the duplicate-name test over the list shown (letter case counts) and the
// creation in the folder shown. While the dialog is on screen the per-user record marks it
// (isShowRenameDialog, renameDialog), so the offline engine ends its editing before
// showing a dialog of its own. Main thread.

#include "CloudServiceSDK/CloudService/CommandParameter.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace pf {
class AlertController;
class TextFieldDelegate;
}  // namespace pf

namespace qv {

class fileInformation;

class NewFolderDialog {
public:
    NewFolderDialog() = delete;

    static constexpr int64_t kNameFieldTag = 101016;
    // The option key that carries the dialog's field to createNewFolder.
    static constexpr std::string_view kNameFieldKey = "TEXTFIELD_MKDIR";

    // Marks a name dialog on screen in the per-user record (nullptr: none).
    static void markDialog(const std::shared_ptr<pf::AlertController>& dialog);
    // Shows the dialog; its OK button hands the typed name to `create`.
    static std::shared_ptr<pf::AlertController> open(std::weak_ptr<pf::TextFieldDelegate> fieldDelegate,
                                                     std::function<void(const std::string& name)> create);
    // True when a row's shown name is exactly the name.
    static bool fileAlreadyExistWithName(const FileInfoList& rows, std::string_view name);
    // A name a row already has, or one the name rules refuse, gets its alert and nothing is
    // sent (false). Else the folder is made in the folder shown, under the activity
    // overlay; the facade reports a refusal itself (true either way: the list is refreshed).
    static bool createNewFolder(const std::string& name, const fileInformation& shownFolder, const FileInfoList& rows);
};

}  // namespace qv
