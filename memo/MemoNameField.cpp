/*
 * Checks edits to a memo name by passing them, with a limit chosen from the field's tag and a
 * sample text-file row, to the browser's length rule. The rule's outcome can both rewrite the
 * field and refuse the edit.
 */
#include "memo/MemoNameField.h"

#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "browser/NameFieldLengthRule.h"

#include "platform/ui/TextField.h"

namespace qv {

namespace {

// The row whose extension the browser's rule completes a name with.
const fileInformation& txtRow() {
    // Built on the first call and shared afterwards, so the reference returned stays valid for
    // later edits.
    static const fileInformation row = [] {
        fileInformation made;
        made.displayName = "memo.txt";
        made.fileType = 0;
        return made;
    }();
    return row;
}

}  // namespace

std::string MemoNameField::withTxtExtension(const std::string& name) {
    return Path::makeSureFileNameDisplayName(name, "txt");
}

bool MemoNameField::shouldChange(pf::TextField& field, pf::TextRange range, const std::string& replacement) {
    // Tag 1000 gives 200 and any other tag gives 256, so a field that never got the tag has the
    // looser limit.
    const size_t limit = field.tag() == kNameFieldTag ? kNameFieldLimit : kOtherFieldLimit;
    const auto outcome = NameFieldLengthRule::apply(field.text(), range, replacement, limit, &txtRow());
    // Written only when it differs from the current text. The return value separately tells the
    // field whether to apply the typed change itself.
    if (outcome.replacementText && *outcome.replacementText != field.text()) field.setText(*outcome.replacementText);
    return outcome.acceptEdit;
}

}  // namespace qv
