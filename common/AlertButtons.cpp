/*
 * Adds buttons to an alert that the caller owns and presents. Both functions wrap the block in the
 * same handler, so a missing block is accepted.
 */
#include "common/AlertButtons.h"

#include "common/TextHelpers.h"

#include "platform/ui/AlertController.h"

namespace qv {

namespace {

// The block is moved into the handler, which therefore does not depend on the caller's variables;
// an empty one is skipped, since calling it would throw.
pf::AlertAction::Handler running(AlertBlock block) {
    return [block = std::move(block)](pf::AlertAction&) {
        if (block) block();
    };
}

}  // namespace

void addBlockButtons(pf::AlertController& alert, const std::vector<std::string>& titles,
                     const std::vector<AlertBlock>& blocks, const std::vector<bool>& enableArray) {
    if (titles.empty() || titles.size() != blocks.size()) return;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto action = pf::AlertAction::actionWithTitle(titles[i], pf::AlertActionStyle::Default, running(blocks[i]));
        // With three titles and a list of one flag, only the first button is set here.
        if (i < enableArray.size()) action->setEnabled(enableArray[i]);
        alert.addAction(action);
    }
}

void addCancelButton(pf::AlertController& alert, const std::string& title, pf::AlertActionStyle style,
                     AlertBlock block) {
    if (isEmptyString(title)) return;
    alert.addAction(pf::AlertAction::actionWithTitle(title, style, running(std::move(block))));
}

}  // namespace qv
