#pragma once
// The buttons that alerts and action sheets built by the toolkit share: block buttons from
// parallel title and block lists, and the cancel button.

#include "platform/ui/AlertAction.h"

#include <functional>
#include <string>
#include <vector>

namespace pf {
class AlertController;
}  // namespace pf

namespace qv {

using AlertBlock = std::function<void()>;

// One default-style button per title, running the block of the same index, in order; none at
// all when the lists are empty or differ in length. A button beyond the end of `enableArray`
// stays enabled.
void addBlockButtons(pf::AlertController& alert, const std::vector<std::string>& titles,
                     const std::vector<AlertBlock>& blocks, const std::vector<bool>& enableArray = {});

// A button running `block` (when there is one), unless the title is empty.
void addCancelButton(pf::AlertController& alert, const std::string& title, pf::AlertActionStyle style,
                     AlertBlock block);

}  // namespace qv
